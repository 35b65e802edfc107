#pragma once
// The command line of the game binary.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace parkline {

enum class AppMode { Window, Headless, Prefs, Backup, Help, Version };

struct AppOptions {
    AppMode mode = AppMode::Window;
    int scene = 0;
    int gameMode = 0;
    bool gameModeGiven = false;  // --mode was on the command line (a soak rides free mode otherwise)
    int frames = 600;
    float dt = 1.0f / 60.0f;
    std::optional<std::filesystem::path> inputFile;
    std::optional<std::filesystem::path> dumpFile;
    int dumpEvery = 0;
    std::optional<std::filesystem::path> dataDir;
    uint64_t seed = 1;
    bool touch = false;
    std::vector<std::string> prefsArgs;  // after "prefs" (after "backup" in AppMode::Backup)

    // The window (and the hidden one of a headless screenshot).
    int windowWidth = 1280;
    int windowHeight = 720;
    bool fullscreen = false;
    // Save a picture of frame `screenshotFrame` (counted from 0) and quit.
    std::optional<std::filesystem::path> screenshotFile;
    int screenshotFrame = 0;
    bool demo = false;               // the renderer's demo scene instead of the scene's content
    std::optional<int> quality;      // graphics quality level 0..5 for this run
    std::optional<float> renderScale;  // the scene's share of the window; 0 automatic (the default)

    // Write the run as a replay (with --soak: where a failing run's replay goes).
    std::optional<std::filesystem::path> recordFile;
    // Play a replay instead of the command line's scene and input.
    std::optional<std::filesystem::path> replayFile;
    // Open the replay theatre on this replay (over the menu).
    std::optional<std::filesystem::path> theatreFile;
    // Stop at the first state hash that differs from the replay's.
    bool verify = false;
    // A random-input soak run of this many game minutes per scene with a rider.
    std::optional<float> soakMinutes;
    // Time the frames and print medians and p99 instead of playing.
    bool bench = false;
    // With --bench in the window: wait for the GL driver after every part of
    // the frame, so the slow frames' parts each hold their own pixels.
    bool finishParts = false;
};

struct ParseResult {
    bool ok = false;
    std::string error;
    AppOptions options;
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
std::string UsageText();
// The scenes a player can ask for, for error messages.
std::string SceneList();
// "parkline: there is no scene N (scenes: ...)".
std::string NoSceneMessage(int scene);

// --data-dir if given, else $XDG_DATA_HOME/parkline, else ~/.local/share/parkline.
std::filesystem::path ResolveDataDir(const AppOptions& options);

}  // namespace parkline
