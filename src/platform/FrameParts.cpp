/*
 * Splits a frame's elapsed time into parts and turns the results into report text. BeginFrame
 * zeroes the times and starts the clock, then each Mark charges the time since the previous one to
 * its part, so the parts add up to the span from BeginFrame to the last Mark. MedianParts
 * condenses many frames into a usual one, against which DescribeSlowFrame names the part that grew
 * most.
 */
#include "platform/FrameParts.h"

#include <algorithm>
#include <cstdio>

namespace pl {

const char* FramePartName(FramePart part) {
    switch (part) {
        case FramePart::Update: return "update";
        case FramePart::Shadow: return "shadow";
        case FramePart::Opaque: return "opaque";
        case FramePart::Sky: return "sky";
        case FramePart::Transparent: return "transparent";
        case FramePart::Copy: return "copy";
        case FramePart::Gui: return "GUI";
        case FramePart::Swap: return "swap";
        case FramePart::Count: break;
    }
    return "?";
}

double FramePartTimes::total() const {
    double sum = 0.0;
    for (double v : ms) sum += v;
    return sum;
}

void FrameParts::BeginFrame() {
    m_times = {};
    m_last = Clock::now();
}

void FrameParts::Mark(FramePart part) {
    const Clock::time_point now = Clock::now();
    m_times[part] += std::chrono::duration<double, std::milli>(now - m_last).count();
    m_last = now;
}

// Each part gets its own median, so the result need not match any real frame. No frames give all
// zeros.
FramePartTimes MedianParts(const std::vector<FramePartTimes>& frames) {
    FramePartTimes out;
    if (frames.empty()) return out;
    std::vector<double> column(frames.size());
    for (std::size_t p = 0; p < kFramePartCount; ++p) {
        for (std::size_t i = 0; i < frames.size(); ++i) column[i] = frames[i].ms[p];
        std::sort(column.begin(), column.end());
        const std::size_t n = column.size();
        // An even count averages the middle two: 1, 2, 4, 9 gives 3.
        out.ms[p] = n % 2 ? column[n / 2] : 0.5 * (column[n / 2 - 1] + column[n / 2]);
    }
    return out;
}

std::string DescribeSlowFrame(const SlowFrame& slow, const FramePartTimes& usual) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "frame %d: %.1f ms =", slow.frame, slow.ms);
    std::string line = buffer;
    bool first = true;
    // kFramePartCount stands for no part having grown.
    std::size_t grew = kFramePartCount;
    double most = 0.0;
    for (std::size_t p = 0; p < kFramePartCount; ++p) {
        const double v = slow.parts.ms[p];
        // Smaller values would print as 0.0.
        if (v >= 0.05) {
            std::snprintf(buffer, sizeof buffer, "%s %s %.1f", first ? "" : ",",
                          FramePartName(static_cast<FramePart>(p)), v);
            line += buffer;
            first = false;
        }
        // Strictly greater, so on a tie the earlier part stays.
        if (v - usual.ms[p] > most) {
            most = v - usual.ms[p];
            grew = p;
        }
    }
    if (first) line += " (no parts)";
    if (grew < kFramePartCount) {
        std::snprintf(buffer, sizeof buffer, " (over the usual: %s +%.1f)", FramePartName(static_cast<FramePart>(grew)),
                      most);
        line += buffer;
    }
    return line;
}

}  // namespace pl
