// The benchmark's account of where a window frame's time went.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/FrameParts.h"

using namespace pl;

namespace {

// A part left out of the list keeps the value FramePartTimes starts with, and one listed twice
// takes the last value, since this assigns and does not add.
FramePartTimes Parts(std::initializer_list<std::pair<FramePart, double>> values) {
    FramePartTimes t;
    for (const auto& [part, ms] : values) t[part] = ms;
    return t;
}

}  // namespace

// Mark charges the time since the previous mark, or since BeginFrame, to the part it names. The
// Opaque mark comes straight after an Update mark, so it gets next to nothing and both sleeps land
// in Update: 2 + 2 = 4 ms or more.
TEST(FrameParts, MarksSplitTheFrameAndAPartMarkedTwiceAddsUp) {
    FrameParts parts;
    parts.BeginFrame();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    parts.Mark(FramePart::Update);
    parts.Mark(FramePart::Opaque);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    parts.Mark(FramePart::Update);
    const FramePartTimes& t = parts.times();
    EXPECT_GE(t[FramePart::Update], 4.0);
    EXPECT_LT(t[FramePart::Opaque], t[FramePart::Update]);
    EXPECT_EQ(t[FramePart::Shadow], 0.0);  // never marked
    EXPECT_DOUBLE_EQ(t.total(), t[FramePart::Update] + t[FramePart::Opaque]);
    // A new frame starts from nothing.
    parts.BeginFrame();
    EXPECT_EQ(parts.times().total(), 0.0);
}

TEST(FrameParts, MedianOfEachPartOverTheFrames) {
    struct Case {
        std::vector<double> copyMs;
        double median;
    } cases[] = {
        {{}, 0.0},
        {{7.0}, 7.0},
        {{9.0, 1.0, 5.0}, 5.0},
        {{4.0, 1.0, 30.0, 2.0}, 3.0},  // even count: the mean of the middle two
    };
    for (const Case& c : cases) {
        std::vector<FramePartTimes> frames;
        // Swap stays at 1 while Copy varies, which shows that the median is taken part by part.
        // For 4, 1, 30, 2 the sorted middle is 2 and 4, so Copy gives 3 and the 30 does not pull
        // it up.
        for (double ms : c.copyMs) frames.push_back(Parts({{FramePart::Copy, ms}, {FramePart::Swap, 1.0}}));
        const FramePartTimes m = MedianParts(frames);
        EXPECT_DOUBLE_EQ(m[FramePart::Copy], c.median) << c.copyMs.size() << " frames";
        EXPECT_DOUBLE_EQ(m[FramePart::Swap], c.copyMs.empty() ? 0.0 : 1.0);
    }
}

TEST(FrameParts, ASlowFrameNamesItsPartsAndThePartThatGrewMost) {
    const FramePartTimes usual = Parts({{FramePart::Opaque, 3.0}, {FramePart::Copy, 7.0}, {FramePart::Gui, 4.5}});
    // GUI grew by 19.75 - 4.5 = 15.25, against 0.5 for opaque and 1.0 for copy. The growth is
    // taken before rounding: 19.8 - 4.5 would read +15.3.
    SlowFrame slow{212, 31.25, Parts({{FramePart::Opaque, 3.5}, {FramePart::Copy, 8.0}, {FramePart::Gui, 19.75}})};
    EXPECT_EQ(DescribeSlowFrame(slow, usual),
              "frame 212: 31.2 ms = opaque 3.5, copy 8.0, GUI 19.8 (over the usual: GUI +15.2)");
    // Nothing over the usual: no part is blamed.
    slow.parts = Parts({{FramePart::Swap, 26.0}});
    EXPECT_EQ(DescribeSlowFrame(slow, Parts({{FramePart::Swap, 30.0}})), "frame 212: 31.2 ms = swap 26.0");
}
