// The input reader: keyboard axes, the touch buttons and tilt steering.
#include <gtest/gtest.h>

#include <vector>

#include "content/RiderLauncher.h"
#include "platform/Input.h"
#include "platform/World.h"
#include "rider/PlayerScript.h"

namespace {

// Feeds hand-made input events to PlayerScript::GetHorAndVerInp and checks the throttle, steering
// and finger fields it leaves on the rider. No engine loop runs: each Frame call advances the
// clock, passes the events to the world's input and calls the reader once, so it is exactly one
// step of smoothing or ramping. Held keys and touches last until an event ends them, so an empty
// Frame repeats them. OnPC selects the keyboard; otherwise ControlWith selects turn buttons (1) or
// tilt (0), and tests set both before their first frame.
constexpr float kDt = 1.0f / 60.0f;
constexpr float kW = 1280.0f;
constexpr float kH = 720.0f;

class PlayerScriptInput : public ::testing::Test {
protected:
    pl::World world;
    PlayerScript* rider = nullptr;

    void SetUp() override {
        rider = world.CreateGameObject("Rider")->AddComponent<PlayerScript>();
        rider->_ScreenWidth = kW;
        rider->_ScreenHeight = kH;
        hud::DefaultLayout(kW / kH, true, rider->GUIPositions, rider->GUISizes);
    }

    // One frame of input with `events`, then the reader.
    void Frame(std::vector<pl::InputEvent> events = {}) {
        // The clock and the input must both be on the new frame before the reader runs, since it
        // uses this frame's axes, touches and time step.
        world.time().BeginFrame(kDt);
        world.input().BeginFrame(kDt, events);
        rider->GetHorAndVerInp();
    }
    // A point inside HUD element k, in touch pixels (from the bottom-left).
    pl::Vector2 Inside(int k) const {
        const pl::Vector2 p = rider->GUIPositions[static_cast<size_t>(k)];
        const pl::Vector2 s = rider->GUISizes[static_cast<size_t>(k)];
        const float x = kW * p.x + kW * s.x * 0.5f;
        // Both sizes are fractions of the screen width, so the height is scaled by kW too. An
        // element at (0.1, 0.5) sized (0.1, 0.1) has its centre at x = 128 + 64 = 192 and 360 + 64
        // = 424 from the top, which is y = 296 from the bottom.
        const float guiY = kH * p.y + kW * s.y * 0.5f;
        return {x, kH - guiY};
    }
    static pl::InputEvent Touch(int id, pl::TouchPhase phase, pl::Vector2 at) {
        return pl::TouchEvent{id, phase, at};
    }
    static pl::InputEvent Key(pl::KeyCode k, bool down) { return pl::KeyEvent{k, down}; }
};

TEST_F(PlayerScriptInput, KeyboardHalfPressedForwardPedalsAtHalfAndBackPassesThrough) {
    rider->OnPC = true;
    Frame({Key(pl::KeyCode::UpArrow, true)});
    ASSERT_GT(world.input().GetAxis("Vertical"), 0.0f);
    ASSERT_LT(world.input().GetAxis("Vertical"), 0.5f);
    // One frame after the press the axis is still below 0.5, yet the throttle is already lifted to
    // exactly 0.5.
    EXPECT_EQ(rider->VerInp, 0.5f);
    EXPECT_EQ(rider->FingerOnSpeed, 1);

    Frame({Key(pl::KeyCode::UpArrow, false)});
    Frame();
    Frame();
    ASSERT_EQ(world.input().GetAxis("Vertical"), 0.0f);
    EXPECT_EQ(rider->VerInp, 0.0f);
    EXPECT_EQ(rider->FingerOnSpeed, 0);

    Frame({Key(pl::KeyCode::DownArrow, true)});
    const float v = world.input().GetAxis("Vertical");
    ASSERT_LT(v, 0.0f);
    // Backward has no such minimum: the small negative axis value arrives unchanged.
    EXPECT_EQ(rider->VerInp, v);
    EXPECT_EQ(rider->FingerOnSpeed, 2);
}

TEST_F(PlayerScriptInput, KeyboardSteeringIsSmoothed) {
    rider->OnPC = true;
    float expected = 0.0f;
    Frame({Key(pl::KeyCode::RightArrow, true)});
    for (int i = 0; i < 20; ++i) {
        const float h = world.input().GetAxis("Horizontal");
        // With the axis fully at 1 this would give 0.15, then 0.15 + 0.85 * 0.15 = 0.2775. Each
        // result feeds the next, so the loop stops at the first mismatch.
        expected = 0.15f * h + 0.85f * expected;
        ASSERT_FLOAT_EQ(rider->HorInp, expected) << i;
        ASSERT_EQ(rider->PrevHorInp, rider->HorInp);
        ASSERT_EQ(rider->FingerOnTurn, 2);
        Frame();
    }
    Frame({Key(pl::KeyCode::RightArrow, false), Key(pl::KeyCode::LeftArrow, true)});
    // Long enough for the old rightward steering to fade: 0.85 to the 30th power leaves under 1%
    // of it.
    for (int i = 0; i < 30; ++i)
        Frame();
    EXPECT_LT(rider->HorInp, 0.0f);
    EXPECT_EQ(rider->FingerOnTurn, 1);
}

// Element 4 alone gives 1 and element 5 alone gives -0.2; one touch inside both must give the
// second result, not a sum.
TEST_F(PlayerScriptInput, ATouchOnBothForwardAndBackLeavesTheBrake) {
    rider->OnPC = false;
    rider->ControlWith = 1;
    // The two buttons laid over each other.
    rider->GUIPositions[5] = rider->GUIPositions[4];
    rider->GUISizes[5] = rider->GUISizes[4];
    Frame({Touch(0, pl::TouchPhase::Began, Inside(4))});
    EXPECT_EQ(rider->VerInp, -0.2f);
    EXPECT_EQ(rider->FingerOnSpeed, 2);
}

TEST_F(PlayerScriptInput, TouchThrottleTakesOnlyThreeValues) {
    rider->OnPC = false;
    rider->ControlWith = 1;
    Frame({Touch(0, pl::TouchPhase::Began, Inside(4))});
    EXPECT_EQ(rider->VerInp, 1.0f);
    EXPECT_EQ(rider->FingerOnSpeed, 1);
    // The same finger slides without lifting, so the throttle has to follow where it is now, not
    // where it went down.
    Frame({Touch(0, pl::TouchPhase::Moved, Inside(5))});
    EXPECT_EQ(rider->VerInp, -0.2f);
    EXPECT_EQ(rider->FingerOnSpeed, 2);
    // Off the buttons (the screen's middle): no throttle.
    Frame({Touch(0, pl::TouchPhase::Moved, {kW * 0.5f, kH * 0.5f})});
    EXPECT_EQ(rider->VerInp, 0.0f);
    EXPECT_EQ(rider->FingerOnSpeed, 0);
}

// A step is 3 / 60 = 0.05. From 0.3 the first left frame gives -0.05, not 0.25; ten frames give
// -0.5, and forty would give -2 but stop at -1.
TEST_F(PlayerScriptInput, TurnButtonsRampAtThreePerSecondAndSnapBack) {
    rider->OnPC = false;
    rider->ControlWith = 1;
    rider->HorInp = 0.3f;
    Frame({Touch(0, pl::TouchPhase::Began, Inside(6))});
    // Steering right is dropped first, then the left ramp starts.
    EXPECT_FLOAT_EQ(rider->HorInp, -3.0f * kDt);
    EXPECT_EQ(rider->FingerOnTurn, 1);
    for (int i = 0; i < 9; ++i)
        Frame();
    EXPECT_NEAR(rider->HorInp, -3.0f * kDt * 10.0f, 1e-4f);
    for (int i = 0; i < 30; ++i)
        Frame();
    EXPECT_EQ(rider->HorInp, -1.0f) << "never below -1";
    Frame({Touch(0, pl::TouchPhase::Ended, Inside(6))});
    Frame();
    // Exactly 0 two frames after the finger was last down: ramping back from -1 at 0.05 a frame
    // would have taken twenty.
    EXPECT_EQ(rider->HorInp, 0.0f);
    EXPECT_EQ(rider->FingerOnTurn, 0);

    Frame({Touch(1, pl::TouchPhase::Began, Inside(7))});
    EXPECT_FLOAT_EQ(rider->HorInp, 3.0f * kDt);
    EXPECT_EQ(rider->FingerOnTurn, 2);
}

TEST_F(PlayerScriptInput, TiltSteeringFollowsTheTiltEvenOnATurnButton) {
    rider->OnPC = false;
    rider->ControlWith = 0;
    hud::DefaultLayout(kW / kH, false, rider->GUIPositions, rider->GUISizes);
    float expected = 0.0f;
    const float tilts[] = {0.2f, 0.2f, 0.5f, -0.1f};
    bool first = true;
    for (float x : tilts) {
        std::vector<pl::InputEvent> events = {pl::TiltEvent{{x, 0.0f, -1.0f}}};
        // This touch is never ended, so the finger rests on the turn button through all four
        // tilts.
        if (first)
            events.push_back(Touch(0, pl::TouchPhase::Began, Inside(6)));
        first = false;
        Frame(events);
        // Tilt is tripled and clamped before smoothing. The targets are 0.6, 0.6, 1 (from 1.5) and
        // -0.3, giving about 0.09, 0.1665, 0.2915 and 0.2028.
        expected = 0.85f * expected + 0.15f * pl::Mathf::Clamp(3.0f * x, -1.0f, 1.0f);
        EXPECT_FLOAT_EQ(rider->HorInp, expected) << x;
        EXPECT_EQ(rider->FingerOnTurn, 0) << "the turn buttons are not read";
    }
}

}  // namespace
