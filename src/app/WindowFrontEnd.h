#pragma once
// The game in a window: the real-time loop of polling input, running one
// frame of the engine with the real frame time, and showing the picture.
// Also serves headless screenshots: a hidden window (SDL's offscreen driver
// when it can) renders a fixed number of frames at the fixed frame time.
#include <iosfwd>

#include "app/CommandLine.h"

namespace parkline {

// Returns the process exit code: 0 done, 1 no window / GL, a bad input
// script or a screenshot that could not be written.
int RunWindow(const AppOptions& options, std::ostream& err);

}  // namespace parkline
