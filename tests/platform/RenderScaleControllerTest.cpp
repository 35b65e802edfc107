// The automatic render scale: the step rule on its own, then the controller
// fed simulated frames whose cost follows the scale like a fill-bound frame.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/render/RenderScaleController.h"

using pl::render::NextRenderScale;
using pl::render::RenderScaleController;
using pl::render::RenderScaleLimits;

namespace {

constexpr double kMs = 1e-3;
const RenderScaleLimits kLimits;  // 0.5..1 in steps of 0.1 at 60 Hz

struct StepCase {
    float scale;
    double medianMs;
    float expected;
    const char* why;
};

// A frame that costs `fixedMs` whatever the scale plus `pixelMs` at the full size.
struct FillBoundFrame {
    double fixedMs, pixelMs;
    double at(float scale) const { return (fixedMs + pixelMs * scale * scale) * kMs; }
};

// Runs `frames` frames and returns the scale each one was drawn at.
template <typename Cost>
std::vector<float> RunFrames(RenderScaleController& control, int frames, Cost cost) {
    std::vector<float> drawnAt;
    float scale = control.scale();
    for (int i = 0; i < frames; ++i) {
        drawnAt.push_back(scale);
        scale = control.Frame(cost(scale, i));
    }
    return drawnAt;
}

int Changes(const std::vector<float>& scales, size_t from = 0) {
    int n = 0;
    for (size_t i = from + 1; i < scales.size(); ++i) n += scales[i] != scales[i - 1];
    return n;
}

}  // namespace

TEST(RenderScaleRule, StepsByTheSquareOfTheScaleAndRisesOnlyWithRoom) {
    const StepCase cases[] = {
        {1.0f, 40.0, 0.6f, "40 ms at full size: the budget holds 0.645, the level under it is 0.6"},
        {1.0f, 21.0, 0.8f, "just over: 0.9 would still cost 17 ms, so 0.8"},
        {1.0f, 19.0, 1.0f, "under budget x 1.2 is left alone"},
        {0.6f, 1000.0, 0.5f, "never under the smallest scale"},
        {0.5f, 80.0, 0.5f, "already at the smallest"},
        {0.5f, 16.5, 0.5f, "at 0.6 it would cost 23.8 ms: stays"},
        {0.5f, 9.0, 0.6f, "at 0.6 it would cost 13 ms: one step up"},
        {0.5f, 2.0, 0.6f, "one step up at a time, however quick"},
        {0.9f, 12.0, 0.9f, "at 1.0 it would cost 14.8 ms, over the room to rise"},
        {0.9f, 11.0, 1.0f, "at 1.0 it would cost 13.6 ms"},
        {1.0f, 1.0, 1.0f, "nothing above the full size"},
        {0.7f, 0.0, 0.7f, "no measurement, no change"},
        {0.7f, std::nan(""), 0.7f, "nor for a broken one"},
    };
    for (const StepCase& c : cases)
        EXPECT_FLOAT_EQ(NextRenderScale(c.scale, c.medianMs * kMs, kLimits), c.expected)
            << c.scale << " at " << c.medianMs << " ms: " << c.why;
}

TEST(RenderScaleController, SettlesWithinAFewWindowsAndNeverPumps) {
    // (fixed, pixels): a software rasterizer, a weak GPU, a frame that fits at full size.
    const FillBoundFrame frames[] = {{4.0, 36.0}, {2.0, 50.0}, {6.0, 15.0}, {1.0, 80.0}, {8.0, 9.0}};
    for (const FillBoundFrame& f : frames) {
        RenderScaleController control;
        const std::vector<float> drawnAt = RunFrames(control, 6000, [&](float s, int) { return f.at(s); });
        const float settled = drawnAt.back();
        EXPECT_LE(Changes(drawnAt), 3) << f.fixedMs << " + " << f.pixelMs;
        // Settled by the end of the benchmark's warm-up, and for good.
        EXPECT_EQ(Changes(drawnAt, 3 * RenderScaleController::kWindowFrames), 0) << f.fixedMs << " + " << f.pixelMs;
        EXPECT_TRUE(f.at(settled) <= kLimits.budgetSeconds * kLimits.overBudget || settled == kLimits.minScale)
            << f.fixedMs << " + " << f.pixelMs << " settled at " << settled;
    }
}

TEST(RenderScaleController, OneSlowFrameInAWindowMovesNothingAndPausesAreLeftOut) {
    RenderScaleController control;
    // Quick frames with a fall's or a first picture's 200 ms frame in every window.
    std::vector<float> drawnAt = RunFrames(control, 1200, [](float, int i) { return (i % 12 == 5 ? 200.0 : 12.0) * kMs; });
    EXPECT_EQ(Changes(drawnAt), 0);
    EXPECT_FLOAT_EQ(control.scale(), 1.0f);
    // Loading screens and dragged windows are gaps, not frames.
    drawnAt = RunFrames(control, 1200, [](float, int i) { return i % 2 ? 2.0 : 12.0 * kMs; });
    EXPECT_EQ(Changes(drawnAt), 0);
}

TEST(RenderScaleController, ComesBackUpWhenFramesGetQuick) {
    RenderScaleController control;
    FillBoundFrame heavy{4.0, 60.0}, light{2.0, 10.0};
    RunFrames(control, 240, [&](float s, int) { return heavy.at(s); });
    EXPECT_FLOAT_EQ(control.scale(), 0.5f);
    RunFrames(control, 240, [&](float s, int) { return light.at(s); });
    EXPECT_FLOAT_EQ(control.scale(), 1.0f);
}

TEST(RenderScaleController, AtTheDisplaysPaceTriesUpRarelyAndBacksOff) {
    RenderScaleLimits paced = kLimits;
    paced.paced = true;
    const int window = RenderScaleController::kWindowFrames;
    const double refresh = paced.budgetSeconds;
    // With vsync a frame lasts whole refreshes: 0.5 fits in one, 0.6 does not.
    FillBoundFrame f{4.0, 40.0};
    auto vsynced = [&](float s, int) { return std::ceil(f.at(s) / refresh - 1e-9) * refresh; };
    RenderScaleController control(paced);
    control.Reset(0.5f);
    const int frames = 400 * window;
    const std::vector<float> drawnAt = RunFrames(control, frames, vsynced);
    std::vector<int> tries;
    for (int i = 1; i < frames; ++i)
        if (drawnAt[i] > drawnAt[i - 1]) tries.push_back(i / window);
    // The first try after probeAfterWindows windows, then each after twice the wait before it.
    ASSERT_GE(tries.size(), 2u);
    EXPECT_NEAR(tries[0], paced.probeAfterWindows, 1);
    for (size_t k = 1; k < tries.size(); ++k) EXPECT_GE(tries[k] - tries[k - 1], (paced.probeAfterWindows << k) - 2) << k;
    for (size_t i = 0; i < drawnAt.size(); ++i) ASSERT_LE(drawnAt[i], 0.6f + 1e-6f) << i;

    // Where the larger size does fit the refresh, a try stays up.
    FillBoundFrame light{2.0, 8.0};
    RenderScaleController rising(paced);
    rising.Reset(0.5f);
    RunFrames(rising, 8 * paced.probeAfterWindows * window,
        [&](float s, int) { return std::ceil(light.at(s) / refresh - 1e-9) * refresh; });
    EXPECT_FLOAT_EQ(rising.scale(), 1.0f);
}
