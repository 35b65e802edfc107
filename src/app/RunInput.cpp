/*
 * Turns the command line into the options, script and profile a run is played from; a replay takes
 * precedence over an input script, and with neither the options pass through as they are.
 */
#include "app/RunInput.h"

namespace parkline {

// After a false, `out` may be partly filled and is not fit to play from.
bool LoadRunInput(const AppOptions& commandLine, RunInput& out, std::ostream& err) {
    out.options = commandLine;
    if (commandLine.replayFile) {
        auto loaded = LoadReplay(*commandLine.replayFile, out.replay);
        if (!loaded.ok) {
            err << "replay " << commandLine.replayFile->string() << ": " << loaded.error << '\n';
            return false;
        }
        if (out.replay.header.version != PARKLINE_VERSION)
            err << "replay " << commandLine.replayFile->string() << " was recorded by build "
                << out.replay.header.version << ", this is " << PARKLINE_VERSION
                << "; its hashes may differ\n";
        if (!out.profile.Create(out.replay.header)) {
            err << "cannot prepare the replay's profile (see the log)\n";
            return false;
        }
        // This waits for Create to succeed, because the profile's folder becomes the run's data
        // folder.
        out.options = OptionsForReplay(commandLine, out.replay, out.profile.dir());
        out.script = out.replay.input;
    } else if (commandLine.inputFile) {
        auto parsed = pl::InputScript::Load(*commandLine.inputFile, out.script);
        if (!parsed.ok) {
            err << "input script " << commandLine.inputFile->string() << ": " << parsed.error << '\n';
            return false;
        }
    }
    return true;
}

}  // namespace parkline
