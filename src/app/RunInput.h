#pragma once
// What a run is played from, for both front ends: the command line's own
// options and input script, or a replay's (its scene, mode, seed, frame
// times, input and a private copy of its profile, so the player's profile
// is neither used nor changed).
#include <ostream>

#include "app/CommandLine.h"
#include "app/ReplayFile.h"
#include "app/ReplaySession.h"
#include "platform/InputScript.h"

namespace parkline {

struct RunInput {
    ReplayData replay;      // empty unless the command line names a replay
    ReplayProfile profile;  // the replay's profile folder, while the run lasts
    AppOptions options;     // the command line's, or the replay's in its place
    pl::InputScript script;
};

// Loads the replay or input script that `commandLine` names into `out`.
// False, with one message written to `err`, when either cannot be used; a
// replay from another build is played with a warning.
bool LoadRunInput(const AppOptions& commandLine, RunInput& out, std::ostream& err);

}  // namespace parkline
