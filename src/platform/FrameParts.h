#pragma once
// Where one window frame's time went, part by part, for the benchmark's
// report of its slow frames. The front end starts the frame and marks the
// swap; the renderer marks the parts it draws. A part that was not reached
// this frame (no shadows at this quality level, no scaled copy) stays 0.
//
// A GL driver queues work, so a part timed on the CPU is what it cost the
// game's thread, and the pixels it queued are paid later where the driver
// waits (the copy that reads the scene, the swap). With `finishEachPart` the
// renderer waits for the driver at every mark instead, so each part holds
// its own pixels; that costs the overlap and is for finding causes only.
#include <array>
#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace pl {

enum class FramePart { Update, Shadow, Opaque, Sky, Transparent, Copy, Gui, Swap, Count };

inline constexpr std::size_t kFramePartCount = static_cast<std::size_t>(FramePart::Count);

const char* FramePartName(FramePart part);

// One frame's parts in milliseconds.
struct FramePartTimes {
    std::array<double, kFramePartCount> ms{};
    double& operator[](FramePart part) { return ms[static_cast<std::size_t>(part)]; }
    double operator[](FramePart part) const { return ms[static_cast<std::size_t>(part)]; }
    double total() const;
};

class FrameParts {
public:
    using Clock = std::chrono::steady_clock;

    bool finishEachPart = false;

    void BeginFrame();
    // The time since the previous mark (or the frame's start) goes to `part`;
    // marking a part twice in a frame adds up.
    void Mark(FramePart part);
    const FramePartTimes& times() const { return m_times; }

private:
    FramePartTimes m_times;
    Clock::time_point m_last;
};

// The frames over a threshold, with their parts, and what the parts cost in
// the usual frame: the lines a benchmark prints about its slow frames.
struct SlowFrame {
    int frame = 0;
    double ms = 0.0;
    FramePartTimes parts;
};

// The median of each part over all frames.
FramePartTimes MedianParts(const std::vector<FramePartTimes>& frames);

// "frame 212: 31.2 ms = update 2.1, opaque 8.0, ... (over the usual: copy +12.3)":
// every part that took time, then the part that grew most against `usual`.
std::string DescribeSlowFrame(const SlowFrame& slow, const FramePartTimes& usual);

}  // namespace pl
