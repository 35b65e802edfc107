#pragma once
// The numbered scenes of the game: 0 the main menu, 1..10 the maps, 11 the
// custom park. Each is built by a function from the designer data.
#include "platform/World.h"

namespace parkline {

// What the command line asks of a run: used by the scene builders and by the
// run manager's launcher (RunManagerTemplate.h).
struct LaunchSettings {
    int scene = 0;
    int gameMode = 0;     // 0 timed run, 1 S-K-A-T-E, 2 free mode
    bool touch = false;   // run the rider as a touch build
};

void RegisterScenes(pl::World& world);

}  // namespace parkline
