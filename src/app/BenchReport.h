#pragma once
// Timing runs (--bench): the frame times of a scripted ride, summarised as
// median and 99th percentile, with the start-up, scene load and peak memory
// of the same process. Figures go to stdout, one per line, to be read by people.
#include <chrono>
#include <iosfwd>
#include <string>
#include <vector>

#include "platform/FrameParts.h"
#include "platform/InputScript.h"

namespace parkline {

struct TimingSummary {
    size_t samples = 0;
    double median = 0.0;
    double p99 = 0.0;
    double mean = 0.0;
    double max = 0.0;
};

// Nearest-rank percentiles; the input is sorted in place.
TimingSummary Summarise(std::vector<double>& samples);

// Seconds since this program's static initialisation, which runs just
// before main() (after the dynamic loader).
double SecondsSinceProgramStart();

// The process's peak resident set so far, in MiB.
double PeakResidentMiB();

// The ride the benchmarks play when no input script is given: pedalling
// with turns both ways, a brake, jumps and trick keys, over `frames` frames.
pl::InputScript BenchRide(int frames);

// Frames at the start that are left out of the frame statistics: the first
// frames warm caches, compile shaders and start the rider's sequences.
inline constexpr int kBenchWarmUpFrames = 30;

void PrintTiming(std::ostream& out, const std::string& label, std::vector<double> millis);

// A window frame over this is "slow": twice the 60 Hz budget would be 33 ms,
// so these are the frames that come near it and set the 99th percentile.
inline constexpr double kSlowFrameMs = 25.0;

// The median of every part of the frame over all frames, and over the slow
// frames alone with their count (always the same numbers, so the lines of
// several runs line up).
void PrintFrameParts(std::ostream& out, const std::vector<pl::FramePartTimes>& all,
                     const std::vector<pl::SlowFrame>& slow, size_t frames);

// Heap allocations of single frames: median, 99th percentile, max and the
// number of frames that made none.
void PrintAllocations(std::ostream& out, const std::string& label, std::vector<double> counts);

// The start-up spans the program recorded (pl::StartupPhases), indented by nesting.
void PrintStartupPhases(std::ostream& out);
// What the disk caches did in this run: hits, misses, entries refused and written, per kind.
void PrintCacheUse(std::ostream& out);

}  // namespace parkline
