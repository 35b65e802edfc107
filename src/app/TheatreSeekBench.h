#pragma once
// The replay theatre's seek timing (--headless --bench --replay FILE): opens
// the replay as the theatre does, then seeks to twenty points spread over
// the run in a fixed random order (a seek back re-simulates from the start,
// one forward goes on from where the playback is), each timed on its own,
// and a seek from the start to the very end, the worst case.
#include <iosfwd>

#include "app/CommandLine.h"

namespace parkline {

// Returns the exit code: 0 done, 1 a replay the theatre refuses.
int RunTheatreSeekBench(const AppOptions& options, std::ostream& out, std::ostream& err);

}  // namespace parkline
