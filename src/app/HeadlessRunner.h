#pragma once
// Runs the game without a window, sound or GPU: a fixed number of frames at
// a fixed frame time, input from a script, the state dumped as JSON. It also
// records a run as a replay (--record) and plays one back (--replay), with
// --verify stopping at the first state hash that differs from the recording.
#include <iosfwd>

#include "app/CommandLine.h"

namespace parkline {

// Returns the process exit code: 0 done, 1 a file could not be read or
// written, 2 no such scene, 3 the replay diverged from its recording (--verify).
int RunHeadless(const AppOptions& options, std::ostream& err);

}  // namespace parkline
