#pragma once
// The headless timing run (--headless --bench): a scripted ride on a scene
// with every behaviour and the physics but no rendering, and, in the same
// process on the same world, the bare world cost of a frame (one physics
// step and the rider's ray casts), so the ratio shows what the game adds.
#include <iosfwd>

#include "app/CommandLine.h"

namespace parkline {

// Returns the exit code: 0 done, 1 a bad input script, 2 no such scene.
int RunHeadlessBench(const AppOptions& options, std::ostream& out, std::ostream& err);

}  // namespace parkline
