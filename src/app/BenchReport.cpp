#include "app/BenchReport.h"

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <numeric>
#include <ostream>
#include <sstream>

#include "platform/CacheFile.h"
#include "platform/CacheFolder.h"
#include "platform/StartupPhases.h"

namespace parkline {

namespace {

const std::chrono::steady_clock::time_point kProgramStart = std::chrono::steady_clock::now();

double Rank(const std::vector<double>& sorted, double fraction) {
    // Nearest rank: the smallest value with at least `fraction` of the samples at or below it.
    size_t rank = static_cast<size_t>(std::ceil(fraction * static_cast<double>(sorted.size())));
    rank = std::clamp<size_t>(rank, 1, sorted.size());
    return sorted[rank - 1];
}

}  // namespace

TimingSummary Summarise(std::vector<double>& samples) {
    TimingSummary s;
    s.samples = samples.size();
    if (samples.empty()) return s;
    std::sort(samples.begin(), samples.end());
    const size_t n = samples.size();
    s.median = n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2.0;
    s.p99 = Rank(samples, 0.99);
    s.mean = std::accumulate(samples.begin(), samples.end(), 0.0) / static_cast<double>(n);
    s.max = samples.back();
    return s;
}

double SecondsSinceProgramStart() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - kProgramStart).count();
}

double PeakResidentMiB() {
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0) return 0.0;
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // Linux reports KiB
}

pl::InputScript BenchRide(int frames) {
    pl::InputScript ride;
    using pl::KeyCode;
    auto key = [&](int frame, KeyCode k, bool down) {
        if (frame < frames) ride.Add(frame, pl::KeyEvent{k, down});
    };
    key(0, KeyCode::UpArrow, true);
    // Every four seconds: a turn one way, a jump with a trick key, a turn the other way.
    for (int t = 60; t < frames; t += 240) {
        key(t, KeyCode::RightArrow, true);
        key(t + 45, KeyCode::RightArrow, false);
        key(t + 80, KeyCode::Space, true);
        key(t + 100, KeyCode::Space, false);
        key(t + 105, KeyCode::Alpha2, true);
        key(t + 130, KeyCode::Alpha2, false);
        key(t + 150, KeyCode::LeftArrow, true);
        key(t + 200, KeyCode::LeftArrow, false);
        key(t + 210, KeyCode::DownArrow, true);
        key(t + 225, KeyCode::DownArrow, false);
    }
    return ride;
}

void PrintTiming(std::ostream& out, const std::string& label, std::vector<double> millis) {
    TimingSummary s = Summarise(millis);
    // Formatted apart, so the caller's stream keeps its own number format.
    std::ostringstream line;
    line << std::fixed << std::setprecision(3) << "  " << label << ": median " << s.median << " ms, p99 " << s.p99
        << " ms, mean " << s.mean << " ms, max " << s.max << " ms (" << s.samples << " samples)";
    if (s.median > 0) line << std::setprecision(0) << ", " << 1000.0 / s.median << " per second at the median";
    out << line.str() << '\n';
}

namespace {

void PartList(std::ostream& line, const pl::FramePartTimes& parts) {
    for (size_t p = 0; p < pl::kFramePartCount; ++p)
        line << (p ? ", " : "") << pl::FramePartName(static_cast<pl::FramePart>(p)) << ' ' << parts.ms[p];
}

}  // namespace

void PrintFrameParts(std::ostream& out, const std::vector<pl::FramePartTimes>& all,
                     const std::vector<pl::SlowFrame>& slow, size_t frames) {
    std::vector<pl::FramePartTimes> slowParts;
    for (const pl::SlowFrame& s : slow) slowParts.push_back(s.parts);
    std::ostringstream line;
    line << std::fixed << std::setprecision(2) << "  frame parts, median (ms): ";
    PartList(line, pl::MedianParts(all));
    line << "\n  frames over " << std::setprecision(0) << kSlowFrameMs << " ms: " << slow.size() << " of " << frames
         << std::setprecision(2) << "; their parts, median (ms): ";
    PartList(line, pl::MedianParts(slowParts));
    out << line.str() << '\n';
}

void PrintAllocations(std::ostream& out, const std::string& label, std::vector<double> counts) {
    const size_t none = static_cast<size_t>(std::count(counts.begin(), counts.end(), 0.0));
    TimingSummary s = Summarise(counts);
    std::ostringstream line;
    line << std::fixed << std::setprecision(0) << "  " << label << ": median " << s.median << ", p99 " << s.p99
         << ", max " << s.max << std::setprecision(2) << ", mean " << s.mean << "; " << none << " of " << s.samples
         << " frames allocate nothing";
    out << line.str() << '\n';
}

void PrintStartupPhases(std::ostream& out) {
    const auto& phases = pl::StartupPhases::All();
    if (phases.empty()) return;
    std::ostringstream lines;
    lines << std::fixed << std::setprecision(2) << "  start-up by phase (nested spans are part of the one above):\n";
    for (const pl::StartupPhase& p : phases)
        lines << "    " << std::string(static_cast<size_t>(p.depth) * 2, ' ') << p.name << ": " << p.millis << " ms\n";
    out << lines.str();
}

void PrintCacheUse(std::ostream& out) {
    const auto all = pl::CacheStats::All();
    out << "  disk caches (" << (pl::CacheFolder().empty() ? std::string("none") : "the cache folder") << "):";
    if (all.empty())
        out << " not used";
    for (size_t i = 0; i < all.size(); ++i) {
        const auto& s = all[i];
        const char* what = s.kind == "AGRF"   ? "animation graph"
                           : s.kind == "MBVH" ? "mesh colliders"
                           : s.kind == "PICT" ? "pictures"
                           : s.kind == "SNDC" ? "sounds"
                                              : s.kind.c_str();
        out << (i ? ";" : "") << " " << what << " " << s.hits << " hits, " << s.misses << " missing, " << s.rejected
            << " refused, " << s.writes << " written";
    }
    out << "\n";
}

}  // namespace parkline
