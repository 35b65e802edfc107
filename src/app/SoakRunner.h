#pragma once
// The soak run (--headless --soak MINUTES): the soak bot rides every scene
// that has a rider (or the one --scene names) for that many game minutes at
// the fixed frame time, and the soak checks run after every frame. With
// --touch it rides with fingers on the HUD and tilt (SoakTouchBot); in a
// timed run (--mode 0) it presses through the results screens and starts
// the next run, so the rider rides the whole time. The first
// failure writes the replay that reproduces it (--record FILE, else
// "soak-scene<N>-seed<S>.replay" in the current folder) and ends the run.
// Every scene starts from a fresh, empty profile, so the seed alone decides
// the run; --data-dir only says where the log goes.
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/SoakChecks.h"

namespace parkline {

struct SceneSoak {
    bool failed = false;
    bool writeFailed = false;
    bool noScene = false;
    std::optional<SoakFailure> failure;
    std::filesystem::path replayFile;  // written when a check failed
    std::string summary;               // when every check held
};

// One scene for options.soakMinutes game minutes under `limits`.
SceneSoak SoakScene(const AppOptions& options, int scene, const SoakLimits& limits, std::ostream& out,
                    std::ostream& err);

// The scenes a soak without --scene rides: every scene of the scene table
// (but the menu) that has a rider once launched as the command line
// launches it, maps through their run manager.
std::vector<int> SoakScenes(const AppOptions& options);

// Returns the exit code: 0 every check held, 1 a check failed (or a file
// could not be written), 2 no scene to soak.
int RunSoak(const AppOptions& options, std::ostream& out, std::ostream& err);

}  // namespace parkline
