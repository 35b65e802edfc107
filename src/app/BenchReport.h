#pragma once
// Timing runs (--bench): the frame times of a scripted ride, summarised as
// median and 99th percentile, with the start-up, scene load and peak memory
// of the same process. Figures go to stdout, one per line, to be read by people.
#include <chrono>
#include <iosfwd>
#include <string>
#include <vector>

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

// Heap allocations of single frames: median, 99th percentile, max and the
// number of frames that made none.
void PrintAllocations(std::ostream& out, const std::string& label, std::vector<double> counts);

// The start-up spans the program recorded (pl::StartupPhases), indented by nesting.
void PrintStartupPhases(std::ostream& out);
// What the disk caches did in this run: hits, misses, entries refused and written, per kind.
void PrintCacheUse(std::ostream& out);

}  // namespace parkline
