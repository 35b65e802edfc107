#pragma once
// The game in a window: the real-time loop of polling input, running one
// frame of the engine with the real frame time, and showing the picture.
// Also serves headless screenshots: a hidden window (SDL's offscreen driver
// when it can) renders a fixed number of frames at the fixed frame time.
// It records a run (--record), plays a replay at its recorded pace
// (--replay, with the recorded frame times and screen size, so the game runs
// the same as when it was recorded), and times frames (--bench: vsync off,
// the fixed frame time, a scripted ride).
#include <iosfwd>

#include "app/CommandLine.h"

namespace parkline {

// Returns the process exit code: 0 done, 1 no window / GL, a bad input
// script or replay, or a file that could not be written; 3 the replay
// diverged from its recording (--verify).
int RunWindow(const AppOptions& options, std::ostream& err);

}  // namespace parkline
