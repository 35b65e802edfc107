#include "app/App.h"

#include <iostream>

#include "app/BenchDataFolder.h"
#include "app/BenchRunner.h"
#include "app/TheatreSeekBench.h"
#include "app/CommandLine.h"
#include "app/HeadlessRunner.h"
#include "app/SoakRunner.h"
#include "app/WindowFrontEnd.h"
#include "platform/Log.h"
#include "platform/PrefsCommand.h"
#include "save/SaveCommands.h"

namespace parkline {

namespace {

void OpenLogFile(const std::filesystem::path& dataDir) {
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (!pl::Log::OpenFile(dataDir / "parkline.log"))
        pl::Log::Warn("cannot open the log file in the data folder; logging to stderr only");
}

}  // namespace

int RunApp(const std::vector<std::string>& args) {
    ParseResult parsed = ParseCommandLine(args);
    if (!parsed.ok) {
        std::cerr << "parkline: " << parsed.error << "\n" << UsageText();
        return 2;
    }
    AppOptions& options = parsed.options;
    const BenchDataFolder benchFolder(options);
    switch (options.mode) {
        case AppMode::Help:
            std::cout << UsageText();
            return 0;
        case AppMode::Version:
            std::cout << "parkline " << PARKLINE_VERSION << "\n";
            return 0;
        case AppMode::Prefs:
            // The array words belong to the saved-state layer, the plain ones to the engine.
            if (IsPrefsArraysCommand(options.prefsArgs))
                return RunPrefsArraysCommand(options.prefsArgs, ResolveDataDir(options), std::cout, std::cerr);
            return pl::RunPrefsCommand(options.prefsArgs, ResolveDataDir(options), std::cout, std::cerr);
        case AppMode::Backup:
            return RunBackupCommand(options.prefsArgs, std::cout, std::cerr);
        case AppMode::Headless:
            OpenLogFile(ResolveDataDir(options));
            // A picture needs GL: a hidden window draws it, at the fixed frame time.
            if (options.screenshotFile) return RunWindow(options, std::cerr);
            if (options.theatreFile) {
                std::cerr << "parkline: --theatre shows a window; headless it needs --screenshot\n";
                return 2;
            }
            if (options.soakMinutes) return RunSoak(options, std::cout, std::cerr);
            if (options.bench && options.replayFile) return RunTheatreSeekBench(options, std::cout, std::cerr);
            if (options.bench) return RunHeadlessBench(options, std::cout, std::cerr);
            return RunHeadless(options, std::cerr);
        case AppMode::Window:
            OpenLogFile(ResolveDataDir(options));
            return RunWindow(options, std::cerr);
    }
    return 2;
}

}  // namespace parkline
