/*
 * Turns the words after the program name into an AppOptions, or into one error message for the
 * first thing that is wrong. A single pass reads the options and checks each value on its own;
 * rules between options wait until the pass is over, so the order of the words does not matter to
 * them. Options that a replay would decide are also noted by name during the pass, and the later
 * checks use that list to name the offender. The texts shown to the user and the choice of the
 * data folder are worked out here too.
 */
#include "app/CommandLine.h"

#include "app/ReplayFile.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

#include "content/maps/TestPark.h"

namespace parkline {

namespace {

// The whole text must be the number, in plain decimal: no blanks around it,
// no "+", no hexadecimal, no "nan" or "inf". from_chars ignores the locale.
bool ParseInt(const std::string& text, long long lo, long long hi, long long& out) {
    long long v = 0;
    const char* end = text.data() + text.size();
    // from_chars stops at the first character it cannot use, so "12x" leaves ptr short of end and
    // is refused. A number too large for long long sets ec.
    auto [ptr, ec] = std::from_chars(text.data(), end, v);
    if (text.empty() || ec != std::errc() || ptr != end || v < lo || v > hi) return false;
    // Written only on success: after a refusal the caller's variable still holds its old value.
    out = v;
    return true;
}

bool ParseFloat(const std::string& text, float lo, float hi, float& out) {
    float v = 0;
    const char* end = text.data() + text.size();
    // The general format also takes an exponent, so 2e-2 reads as 0.02. It accepts "nan" and "inf"
    // as well, which is why isfinite is needed: a NaN would pass both range comparisons, since
    // each of them is false for it.
    auto [ptr, ec] = std::from_chars(text.data(), end, v, std::chars_format::general);
    if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(v) || v < lo || v > hi) return false;
    out = v;
    return true;
}

// "1280x720": both sides within what a window or a screenshot can be.
bool ParseSize(const std::string& text, int& width, int& height) {
    // Splits at the first x, so "1x2x3" fails on its second half "2x3". Both sides are parsed into
    // locals first, and a bad height therefore leaves the width unchanged too.
    size_t x = text.find('x');
    if (x == std::string::npos) return false;
    long long w = 0, h = 0;
    if (!ParseInt(text.substr(0, x), 64, 16384, w) || !ParseInt(text.substr(x + 1), 64, 16384, h)) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// Replays, soaks and benchmarks each own part of a run; these are the mixes that cannot work.
std::optional<std::string> CheckRunCombinations(const AppOptions& o, bool headless,
                                                const std::vector<std::string>& runSetters) {
    // Returns the message for the first rule broken, or nullopt when the mix can run. Where
    // several rules are broken, the order of the tests decides which one the user reads.
    if (o.verify && !o.replayFile) return "--verify needs --replay FILE";
    if (o.replayFile) {
        if (o.recordFile) return "--replay and --record cannot be combined";
        // The list is in command line order, so "--seed 5 --scene 3 --replay FILE" complains about
        // --seed.
        if (!runSetters.empty())
            return runSetters.front() + " cannot be combined with --replay: the replay sets the scene, mode, seed, "
                                        "input and frames";
        if (o.demo) return "--demo cannot be combined with --replay";
        if (o.screenshotFile) return "--screenshot cannot be combined with --replay";
    }
    if (o.theatreFile && (o.replayFile || o.recordFile || o.soakMinutes || o.bench))
        return "--theatre cannot be combined with --replay, --record, --soak or --bench";
    if (o.soakMinutes) {
        if (!headless) return "--soak needs --headless";
        if (o.replayFile) return "--soak and --replay cannot be combined";
        // A soak may still be told its scene, seed, touch and mode. That leaves --frames, --dt and
        // --input to be refused here, the first one given being named.
        for (const std::string& setter : runSetters)
            if (setter != "--scene" && setter != "--seed" && setter != "--touch" && setter != "--mode")
                return setter + " cannot be combined with --soak: the soak makes its own input and frames";
        if (o.dumpFile || o.screenshotFile || o.demo) return "--soak cannot be combined with --dump, --screenshot or --demo";
    }
    if (o.finishParts && (!o.bench || headless))
        return "--finish-parts needs --bench in the window";
    if (o.bench) {
        if (o.recordFile || o.soakMinutes) return "--bench cannot be combined with --record or --soak";
        // With a replay it times the theatre's seeks, which run headless.
        if (o.replayFile && o.mode != AppMode::Headless) return "--bench with --replay needs --headless";
        if (o.dumpFile || o.screenshotFile || o.demo) return "--bench cannot be combined with --dump, --screenshot or --demo";
    }
    return std::nullopt;
}

}  // namespace

// One string made of joined literals, each carrying its own line break. Nothing ties it to the
// parser, so an option added to ParseCommandLine has to be written in here by hand.
std::string UsageText() {
    return "usage:\n"
           "  parkline [--scene N] [--mode M] [--touch] [--data-dir DIR] [--size WxH] [--fullscreen]\n"
           "           [--quality Q] [--demo] [--screenshot FILE [--at-frame K]]\n"
           "  parkline --headless --scene N [--mode M] [--frames F] [--dt S] [--input FILE]\n"
           "           [--dump FILE] [--dump-every K] [--data-dir DIR] [--seed S] [--touch]\n"
           "  parkline --headless --screenshot FILE [--at-frame K] [--size WxH] [--scene N] [--demo]\n"
           "           [--quality Q] [--dt S] [--input FILE] [--data-dir DIR] [--seed S] [--touch]\n"
           "  parkline [--headless] --record FILE [run options]      record a run as a replay\n"
           "  parkline [--headless] --replay FILE [--verify] [--dump FILE] [--data-dir DIR]\n"
           "  parkline --headless --soak MINUTES [--scene N] [--mode M] [--seed S] [--record FILE]\n"
           "  parkline [--headless] --bench [--scene N] [--frames F] [--input FILE] [--size WxH] [--quality Q]\n"
           "           [--render-scale auto|S] [--finish-parts]\n"
           "  parkline --headless --bench --replay FILE            time the replay theatre's seeks\n"
           "  parkline [--headless --screenshot FILE] --theatre FILE [--input FILE]   watch a replay\n"
           "  parkline prefs [--data-dir DIR] list | get KEY | set-int KEY V | set-float KEY V |\n"
           "                 set-string KEY V | delete KEY | set-int-array KEY 1,2,3 |\n"
           "                 set-vector3-array KEY x,y,z;x,y,z | get-int-array KEY | get-vector3-array KEY\n"
           "  parkline backup show FILE | backup write FILE --xp N --board a,b,c,d,e\n"
           "  parkline --help | --version\n";
}

// Shared by the --scene error and NoSceneMessage. Only the test park's number follows its
// constant; the menu, map and custom park numbers are written out and must be changed here if the
// scene table changes.
std::string SceneList() {
    return "scenes: 0 the main menu, 1 to 10 the maps, 11 the custom park; development scenes: " +
           std::to_string(kTestParkScene) + " the test park";
}

// For a number that parsed but names no loadable scene. It ends without a line break, which the
// caller adds.
std::string NoSceneMessage(int scene) {
    return "parkline: there is no scene " + std::to_string(scene) + " (" + SceneList() + ")";
}

// Expects the arguments without the program name, since args[0] is compared with the command
// words. Parsing ends at the first error, and the options then hold whatever was read up to that
// point, so callers must look at ok first. When a value option is repeated, the last one counts.
ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    ParseResult r;
    AppOptions& o = r.options;
    auto fail = [&](std::string message) {
        r.ok = false;
        r.error = std::move(message);
        return r;
    };

    size_t i = 0;
    // The command word counts only in first place; anywhere later "prefs" is an unknown argument.
    if (!args.empty() && args[0] == "prefs") {
        o.mode = AppMode::Prefs;
        i = 1;
    }
    // The backup file is named on the line: everything after the word is the command's.
    if (!args.empty() && args[0] == "backup") {
        o.mode = AppMode::Backup;
        // Returns before the loop, so not even --data-dir is picked out here: "backup show FILE"
        // leaves {show, FILE}.
        o.prefsArgs.assign(args.begin() + 1, args.end());
        r.ok = true;
        return r;
    }
    bool sawHeadless = false;
    bool sawAtFrame = false;
    // What a replay decides for itself, so the command line may not set it too.
    std::vector<std::string> runSetters;
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next word as it stands and moves i past it, so the loop does not read it again
        // as an option. At the end of the line it returns false and leaves out alone. The
        // reference a stays on the option's own word, which the code below still needs.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        long long n = 0;
        // In this mode only --data-dir is taken out; each other word, even one like --help, goes
        // to the command in its order. "prefs --data-dir D get KEY" leaves {get, KEY}.
        if (o.mode == AppMode::Prefs) {
            if (a == "--data-dir") {
                if (!value(v) || v.empty()) return fail("--data-dir needs a folder");
                o.dataDir = v;
            } else {
                o.prefsArgs.push_back(a);
            }
            continue;
        }
        if (a == "--help" || a == "-h") {
            // Parsing goes on after this, so a bad word later on the line still gives an error,
            // and of --help and --version the later one wins.
            o.mode = AppMode::Help;
        } else if (a == "--version") {
            o.mode = AppMode::Version;
        } else if (a == "--headless") {
            // Only noted here and applied after the loop, so that it cannot replace a mode set by
            // --help or --version.
            sawHeadless = true;
        } else if (a == "--touch") {
            o.touch = true;
            runSetters.push_back(a);
        } else if (a == "--scene") {
            runSetters.push_back(a);
            // The range only bounds the number. Whether such a scene exists is asked later of the
            // world, which holds the scene table.
            if (!value(v) || !ParseInt(v, 0, 999, n)) return fail("--scene needs a scene number (" + SceneList() + ")");
            o.scene = static_cast<int>(n);
        } else if (a == "--mode") {
            runSetters.push_back(a);
            if (!value(v) || !ParseInt(v, 0, 2, n)) return fail("--mode needs a game mode 0 to 2");
            o.gameMode = static_cast<int>(n);
            o.gameModeGiven = true;
        } else if (a == "--frames") {
            runSetters.push_back(a);
            // Zero frames is allowed, and the upper limit fits an int, so the cast loses nothing.
            if (!value(v) || !ParseInt(v, 0, 100'000'000, n)) return fail("--frames needs a count 0 to 100000000");
            o.frames = static_cast<int>(n);
        } else if (a == "--dt") {
            runSetters.push_back(a);
            float f = 0;
            // The game cuts longer frames to 0.1 s: a longer --dt would not be what runs.
            if (!value(v) || !ParseFloat(v, kMinFrameTime, kMaxFrameTime, f))
                return fail(std::string("--dt needs seconds from ") + kMinFrameTimeText + " to " + kMaxFrameTimeText +
                            ", like 0.02");
            o.dt = f;
        } else if (a == "--input") {
            runSetters.push_back(a);
            if (!value(v) || v.empty()) return fail("--input needs a file");
            o.inputFile = v;
        } else if (a == "--dump") {
            if (!value(v) || v.empty()) return fail("--dump needs a file");
            o.dumpFile = v;
        } else if (a == "--dump-every") {
            // Starts at 1 because 0, the default, means the option was not given; the check after
            // the loop relies on that.
            if (!value(v) || !ParseInt(v, 1, 100'000'000, n)) return fail("--dump-every needs a frame count of at least 1");
            o.dumpEvery = static_cast<int>(n);
        } else if (a == "--data-dir") {
            if (!value(v) || v.empty()) return fail("--data-dir needs a folder");
            o.dataDir = v;
        } else if (a == "--seed") {
            runSetters.push_back(a);
            // The parser works in signed long long, so seeds go up to its maximum and the cast to
            // unsigned keeps their value.
            if (!value(v) || !ParseInt(v, 0, std::numeric_limits<long long>::max(), n)) return fail("--seed needs a whole number");
            o.seed = static_cast<uint64_t>(n);
        } else if (a == "--size") {
            if (!value(v) || !ParseSize(v, o.windowWidth, o.windowHeight))
                return fail("--size needs WIDTHxHEIGHT, each 64 to 16384, like 1280x720");
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--screenshot") {
            if (!value(v) || v.empty()) return fail("--screenshot needs a file");
            o.screenshotFile = v;
        } else if (a == "--at-frame") {
            if (!value(v) || !ParseInt(v, 0, 100'000'000, n)) return fail("--at-frame needs a frame number 0 to 100000000");
            o.screenshotFrame = static_cast<int>(n);
            // Frame 0 is both a valid request and the default, so the number alone cannot show
            // that the option was given.
            sawAtFrame = true;
        } else if (a == "--demo") {
            o.demo = true;
        } else if (a == "--record") {
            if (!value(v) || v.empty()) return fail("--record needs a file");
            o.recordFile = v;
        } else if (a == "--replay") {
            if (!value(v) || v.empty()) return fail("--replay needs a file");
            o.replayFile = v;
        } else if (a == "--theatre") {
            if (!value(v) || v.empty()) return fail("--theatre needs a replay file");
            o.theatreFile = v;
        } else if (a == "--verify") {
            o.verify = true;
        } else if (a == "--soak") {
            float minutes = 0;
            if (!value(v) || !ParseFloat(v, 0.01f, 100000.0f, minutes))
                return fail("--soak needs game minutes, 0.01 to 100000");
            o.soakMinutes = minutes;
        } else if (a == "--bench") {
            o.bench = true;
        } else if (a == "--finish-parts") {
            o.finishParts = true;
        } else if (a == "--render-scale") {
            float f = 0.0f;
            // "auto" is tested first, so the number parser never sees it and f stays 0.
            if (!value(v) || !(v == "auto" || ParseFloat(v, 0.5f, 1.0f, f)))
                return fail("--render-scale needs auto or a share of the window from 0.5 to 1");
            // Zero can stand for automatic because a given share is at least 0.5.
            o.renderScale = v == "auto" ? 0.0f : f;
        } else if (a == "--quality") {
            if (!value(v) || !ParseInt(v, 0, 5, n)) return fail("--quality needs a graphics quality level 0 to 5");
            o.quality = static_cast<int>(n);
        } else {
            return fail("unknown argument \"" + a + "\"");
        }
    }
    // The mode is settled from here on. CheckRunCombinations reads it, so this has to come before
    // that call.
    if (o.mode == AppMode::Window && sawHeadless) o.mode = AppMode::Headless;
    if (sawAtFrame && !o.screenshotFile) return fail("--at-frame needs --screenshot FILE");
    // A headless screenshot runs through the window front end, which writes no dump.
    if (o.mode == AppMode::Headless && o.screenshotFile && o.dumpFile)
        return fail("--screenshot and --dump cannot be combined; run them as two commands");
    if (o.mode == AppMode::Headless && o.demo && !o.screenshotFile)
        return fail("--demo needs the window or --screenshot FILE");
    if (o.dumpEvery > 0 && !o.dumpFile) return fail("--dump-every needs --dump FILE");
    // The folder option does not count as a command: "prefs --data-dir D" alone still ends here.
    if (o.mode == AppMode::Prefs && o.prefsArgs.empty()) return fail("prefs needs a command");
    // Only modes that run the game are checked, so --help next to a clashing mix of run options
    // still shows the help.
    if (o.mode == AppMode::Window || o.mode == AppMode::Headless) {
        if (auto error = CheckRunCombinations(o, sawHeadless, runSetters)) return fail(*error);
    }
    r.ok = true;
    return r;
}

// The first source that is set wins, and the path is only worked out here, not created.
std::filesystem::path ResolveDataDir(const AppOptions& options) {
    // Used exactly as given, with no "parkline" added: --data-dir /tmp/a means /tmp/a itself,
    // while XDG_DATA_HOME=/tmp/a gives /tmp/a/parkline.
    if (options.dataDir) return *options.dataDir;
    // An empty variable counts as unset. Otherwise the path would come out as a bare relative
    // "parkline", placed wherever the program was started.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "parkline";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "parkline";
    // Last resort when neither variable is usable; the result then depends on the folder the
    // program was started in.
    return std::filesystem::current_path() / "parkline-data";
}

}  // namespace parkline
