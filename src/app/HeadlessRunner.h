#pragma once
// Runs the game without a window, sound or GPU: a fixed number of frames at
// a fixed frame time, input from a script, the state dumped as JSON.
#include <iosfwd>

#include "app/CommandLine.h"

namespace parkline {

// Returns the process exit code: 0 done, 1 a file could not be read or written.
int RunHeadless(const AppOptions& options, std::ostream& err);

}  // namespace parkline
