/*
 * Feeds hand-written event lists to an Input object one frame at a time and checks what a poller
 * then reads: keys, axes, touches, pointer, tilt and the state after a reset. A BeginFrame call
 * stands for one frame, taking its length in seconds and its events, which count in list order.
 * Edges and touch deltas belong to the frame just begun, while held keys, live fingers, axis
 * values and the pointer position carry over, so the order of the calls within a test matters. The
 * key name tests stand apart and need no Input. The axis and key name tables are run by a single
 * loop each, with the row's name traced on failure.
 */
#include "platform/Input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/Log.h"

namespace pl {
namespace {

using Events = std::vector<InputEvent>;

KeyEvent Down(KeyCode k) {
    return {k, true};
}
KeyEvent Up(KeyCode k) {
    return {k, false};
}
TouchEvent Finger(int id, TouchPhase phase, float x, float y) {
    return {id, phase, {x, y}};
}

// Expected answers in the order held, down, up. The tests fill it by position, so reordering the
// fields would silently change what they check.
struct KeyFlags {
    bool held, down, up;
};

// Compares all three queries for one key. The checks are non-fatal, so one run shows each flag
// that differs, and the key name is printed because the reported line is in this helper rather
// than in the calling test.
void ExpectKey(const Input& in, KeyCode k, KeyFlags want) {
    EXPECT_EQ(in.GetKey(k), want.held) << KeyName(k) << " held";
    EXPECT_EQ(in.GetKeyDown(k), want.down) << KeyName(k) << " down";
    EXPECT_EQ(in.GetKeyUp(k), want.up) << KeyName(k) << " up";
}

// ---- key names ----

TEST(InputKeyCode, EveryKeyNameReadsBack) {
    // Walks the enum by number, so a key added below kKeyCount is covered without touching this
    // test.
    for (int i = 1; i < kKeyCount; ++i) {
        KeyCode key = static_cast<KeyCode>(i);
        std::string_view name = KeyName(key);
        ASSERT_FALSE(name.empty());
        auto back = KeyFromName(name);
        // Catches a key that was left without a name: KeyName answers "None" for values it does
        // not know, and "None" does not read back. It must be fatal because the next line
        // dereferences the optional.
        ASSERT_TRUE(back.has_value()) << name;
        // Two keys sharing one name fail here, since that name can read back to just one of them.
        EXPECT_EQ(*back, key) << name;
    }
}

TEST(InputKeyCode, NamesAndDigits) {
    struct Case {
        const char* name;
        // nullopt means the name must be refused.
        std::optional<KeyCode> key;
    };
    // Digits have two accepted spellings, "7" and "Alpha3", but only as single digits, so "10" is
    // refused. Matching is exact: case and a trailing space both count.
    const Case cases[] = {
        {"A", KeyCode::A},
        {"Z", KeyCode::Z},
        {"0", KeyCode::Alpha0},
        {"7", KeyCode::Alpha7},
        {"9", KeyCode::Alpha9},
        {"Alpha3", KeyCode::Alpha3},
        {"Space", KeyCode::Space},
        {"Escape", KeyCode::Escape},
        {"LeftShift", KeyCode::LeftShift},
        {"RightShift", KeyCode::RightShift},
        {"UpArrow", KeyCode::UpArrow},
        {"DownArrow", KeyCode::DownArrow},
        {"LeftArrow", KeyCode::LeftArrow},
        {"RightArrow", KeyCode::RightArrow},
        {"F12", KeyCode::F12},
        {"a", std::nullopt},      // case-sensitive
        {"space", std::nullopt},  // case-sensitive
        {"None", std::nullopt},   // not a key
        {"Count", std::nullopt},  // not a key
        {"", std::nullopt},
        {"10", std::nullopt},
        {"F13", std::nullopt},
        {"Space ", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KeyFromName(c.name), c.key);
    }
    // Going the other way, a digit key gives its long name, not "5".
    EXPECT_EQ(KeyName(KeyCode::Alpha5), "Alpha5");
    EXPECT_EQ(KeyName(KeyCode::None), "None");
    // A value outside the enum gets the same name as None instead of reading past the known keys.
    EXPECT_EQ(KeyName(static_cast<KeyCode>(9999)), "None");
}

// ---- keys ----

TEST(InputKeys, PressHoldRelease) {
    // The down edge lasts for the frame of the press and the up edge for the frame of the release;
    // held covers the frames from the press up to, but not including, the release.
    Input in;
    in.BeginFrame(0.016f, {Down(KeyCode::Space)});
    ExpectKey(in, KeyCode::Space, {true, true, false});
    ExpectKey(in, KeyCode::N, {false, false, false});
    in.BeginFrame(0.016f, {});
    ExpectKey(in, KeyCode::Space, {true, false, false});
    in.BeginFrame(0.016f, {Up(KeyCode::Space)});
    ExpectKey(in, KeyCode::Space, {false, false, true});
    in.BeginFrame(0.016f, {});
    ExpectKey(in, KeyCode::Space, {false, false, false});
}

TEST(InputKeys, DownAndUpInOneFrameReportsBothEdges) {
    Input in;
    // Held reflects the state after the last event of the frame, so a quick tap is visible through
    // the edges alone. Code that polls just GetKey misses it.
    in.BeginFrame(0.016f, {Down(KeyCode::N), Up(KeyCode::N)});
    ExpectKey(in, KeyCode::N, {false, true, true});
    in.BeginFrame(0.016f, {});
    ExpectKey(in, KeyCode::N, {false, false, false});
}

TEST(InputKeys, UpAndDownAgainInOneFrameStaysHeld) {
    Input in;
    in.BeginFrame(0.016f, {Down(KeyCode::Q)});
    // Q is already held from the frame before, so the up is a real release and the down a real new
    // press. Both edges are set and the key ends held.
    in.BeginFrame(0.016f, {Up(KeyCode::Q), Down(KeyCode::Q)});
    ExpectKey(in, KeyCode::Q, {true, true, true});
}

TEST(InputKeys, RepeatDownDoesNotRetrigger) {
    Input in;
    in.BeginFrame(0.016f, {Down(KeyCode::Alpha1)});
    // Keyboards that auto-repeat send more downs while a key stays pressed. A down edge needs a
    // change from released to held, so these leave the flag false.
    in.BeginFrame(0.016f, {Down(KeyCode::Alpha1), Down(KeyCode::Alpha1)});
    ExpectKey(in, KeyCode::Alpha1, {true, false, false});
    // Repeats inside the first frame do not double anything either.
    Input other;
    other.BeginFrame(0.016f, {Down(KeyCode::E), Down(KeyCode::E), Up(KeyCode::E)});
    ExpectKey(other, KeyCode::E, {false, true, true});
}

TEST(InputKeys, StrayUpAndInvalidKeysAreIgnored) {
    Input in;
    // An up for a key that is not held gives no up edge. The other four codes lie outside the real
    // keys, on both sides of the range, and must be dropped before they are used to look anything
    // up.
    in.BeginFrame(0.016f, {Up(KeyCode::H), Down(KeyCode::None), Down(KeyCode::Count),
                           Down(static_cast<KeyCode>(-3)), Down(static_cast<KeyCode>(100000))});
    ExpectKey(in, KeyCode::H, {false, false, false});
    // The queries must tolerate the same bad codes as the events do, answering false.
    EXPECT_FALSE(in.GetKey(KeyCode::None));
    EXPECT_FALSE(in.GetKeyDown(KeyCode::Count));
    EXPECT_FALSE(in.GetKeyUp(static_cast<KeyCode>(-1)));
}

TEST(InputKeys, KeysAreIndependent) {
    Input in;
    in.BeginFrame(0.016f, {Down(KeyCode::LeftShift), Down(KeyCode::Alpha8)});
    in.BeginFrame(0.016f, {Up(KeyCode::Alpha8)});
    ExpectKey(in, KeyCode::LeftShift, {true, false, false});
    ExpectKey(in, KeyCode::Alpha8, {false, false, true});
    ExpectKey(in, KeyCode::RightShift, {false, false, false});
}

// ---- axes ----

struct AxisStep {
    // Applied before the axis moves, so a press already counts in its own frame.
    Events events;
    float dt;
    // Smoothed value expected after the frame.
    float horizontal;
    // Direction the held keys ask for at the end of the frame: -1, 0 or 1, without smoothing.
    float horizontalRaw;
};

// The steps of a case share one Input, so each expected value builds on the one before.
struct AxisCase {
    const char* name;
    std::vector<AxisStep> steps;
};

TEST(InputAxis, RampTable) {
    // Right and D push towards 1, left and A towards -1. The cases mix arrows and letters to show
    // that they feed the same axis.
    const KeyCode R = KeyCode::RightArrow, L = KeyCode::LeftArrow, D = KeyCode::D, A = KeyCode::A;
    // The value moves towards the raw direction by 3 * dt and stops there: a 0.1 s frame adds 0.3,
    // so 0.9 becomes 1, not 1.2. On a reversal it first jumps to 0: from 0.6, a 0.1 s frame to the
    // left gives -0.3, not 0.3. Holding both sides aims at 0 without that jump, so 0.6 falls to
    // 0.3 and then stops at 0. Negative, NaN and infinite frame times add nothing, yet a finite 10
    // s frame is accepted and clamped.
    const AxisCase cases[] = {
        {"the first frame already counts its own dt",
         {{{Down(R)}, 1.0f / 60.0f, 0.05f, 1}, {{}, 1.0f / 60.0f, 0.1f, 1}}},
        {"ramps at 3 per second and stops at 1",
         {{{Down(D)}, 0.1f, 0.3f, 1},
          {{}, 0.1f, 0.6f, 1},
          {{}, 0.1f, 0.9f, 1},
          {{}, 0.1f, 1.0f, 1},
          {{}, 0.1f, 1.0f, 1}}},
        {"a long frame does not overshoot",
         {{{Down(R)}, 10.0f, 1.0f, 1}, {{Up(R), Down(L)}, 10.0f, -1.0f, -1}}},
        {"gravity brings it back to 0 at 3 per second",
         {{{Down(R)}, 0.2f, 0.6f, 1},
          {{Up(R)}, 0.1f, 0.3f, 0},
          {{}, 0.05f, 0.15f, 0},
          {{}, 0.1f, 0.0f, 0},
          {{}, 0.1f, 0.0f, 0}}},
        {"reversing snaps through 0 before ramping",
         {{{Down(R)}, 0.2f, 0.6f, 1},
          {{Up(R), Down(L)}, 0.1f, -0.3f, -1},
          {{}, 0.1f, -0.6f, -1},
          {{Up(L), Down(D)}, 0.05f, 0.15f, 1}}},
        {"both directions held aim at 0 and fall back by gravity",
         {{{Down(R)}, 0.2f, 0.6f, 1},
          {{Down(A)}, 0.1f, 0.3f, 0},
          {{}, 0.2f, 0.0f, 0},
          {{Up(A)}, 0.1f, 0.3f, 1}}},
        {"both pressed together from rest stay at 0", {{{Down(L), Down(D)}, 0.1f, 0.0f, 0}}},
        {"arrow and letter of one side count once",
         {{{Down(R), Down(D)}, 0.1f, 0.3f, 1}, {{Up(R)}, 0.1f, 0.6f, 1}, {{Up(D)}, 0.1f, 0.3f, 0}}},
        {"A steers left", {{{Down(A)}, 0.1f, -0.3f, -1}}},
        {"a key tapped within one frame does not move the axis", {{{Down(R), Up(R)}, 0.1f, 0.0f, 0}}},
        {"bad frame times do not move it",
         {{{Down(R)}, 0.1f, 0.3f, 1},
          {{}, -1.0f, 0.3f, 1},
          {{}, std::numeric_limits<float>::quiet_NaN(), 0.3f, 1},
          {{}, std::numeric_limits<float>::infinity(), 0.3f, 1},
          {{}, 0.1f, 0.6f, 1}}},
    };
    for (const AxisCase& c : cases) {
        SCOPED_TRACE(c.name);
        Input in;
        int step = 0;
        for (const AxisStep& s : c.steps) {
            SCOPED_TRACE(testing::Message() << "step " << step++);
            in.BeginFrame(s.dt, s.events);
            // The smoothed value is a sum of rounded float steps, hence the tolerance. The raw
            // value is a whole number and is compared exactly.
            EXPECT_NEAR(in.GetAxis("Horizontal"), s.horizontal, 1e-5f);
            EXPECT_EQ(in.GetAxisRaw("Horizontal"), s.horizontalRaw);
            // None of the keys in the table belongs to the vertical axis, so it must stay at
            // exactly 0.
            EXPECT_EQ(in.GetAxis("Vertical"), 0.0f);
        }
    }
}

TEST(InputAxis, VerticalFromArrowsAndWS) {
    Input in;
    in.BeginFrame(0.1f, {Down(KeyCode::W)});
    EXPECT_NEAR(in.GetAxis("Vertical"), 0.3f, 1e-5f);
    EXPECT_EQ(in.GetAxisRaw("Vertical"), 1.0f);
    EXPECT_EQ(in.GetAxis("Horizontal"), 0.0f);
    // Same snap as on the horizontal axis: 0.3 drops to 0 first, then 0.1 s downwards gives -0.3.
    in.BeginFrame(0.1f, {Up(KeyCode::W), Down(KeyCode::DownArrow)});
    EXPECT_NEAR(in.GetAxis("Vertical"), -0.3f, 1e-5f);
    // S takes over the downward side as the down arrow is released, while the up arrow pulls the
    // other way, so the raw direction is 0.
    in.BeginFrame(0.1f, {Up(KeyCode::DownArrow), Down(KeyCode::UpArrow), Down(KeyCode::S)});
    EXPECT_NEAR(in.GetAxis("Vertical"), 0.0f, 1e-5f);  // -0.3 falls back by 0.3
    EXPECT_EQ(in.GetAxisRaw("Vertical"), 0.0f);
}

TEST(InputAxis, UnknownNameReadsZeroAndIsLoggedOnce) {
    Input in;
    in.BeginFrame(0.1f, {Down(KeyCode::RightArrow)});
    // The log is shared by the whole process, so lines left by earlier tests have to go before
    // counting.
    Log::ClearRecent();
    EXPECT_EQ(in.GetAxis("Mouse X"), 0.0f);
    EXPECT_EQ(in.GetAxisRaw("Mouse X"), 0.0f);
    EXPECT_EQ(in.GetAxis("horizontal"), 0.0f);  // names are case-sensitive
    // Third read of the same unknown name. Smoothed and raw reads share one report, so these three
    // must leave a single line, while "horizontal" gets its own.
    EXPECT_EQ(in.GetAxis("Mouse X"), 0.0f);
    int mouseLines = 0, lowerLines = 0;
    for (const std::string& line : Log::Recent()) {
        if (line.find("\"Mouse X\"") != std::string::npos)
            ++mouseLines;
        if (line.find("\"horizontal\"") != std::string::npos)
            ++lowerLines;
    }
    EXPECT_EQ(mouseLines, 1);
    EXPECT_EQ(lowerLines, 1);
    // Reading unknown names must not disturb the real axis.
    EXPECT_NEAR(in.GetAxis("Horizontal"), 0.3f, 1e-5f);
}

// ---- touches ----

TEST(InputTouch, Lifecycle) {
    // Follows one finger from press to removal. Its entry stays listed while the finger is silent,
    // and for the whole frame in which it ends.
    Input in;
    in.BeginFrame(0.016f, {Finger(3, TouchPhase::Began, 100, 200)});
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.GetTouch(0).fingerId, 3);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(in.GetTouch(0).position, Vector2(100, 200));
    EXPECT_EQ(in.GetTouch(0).deltaPosition, Vector2(0, 0));

    in.BeginFrame(0.016f, {});  // silent finger
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(in.GetTouch(0).position, Vector2(100, 200));
    EXPECT_EQ(in.GetTouch(0).deltaPosition, Vector2(0, 0));

    in.BeginFrame(0.016f, {Finger(3, TouchPhase::Moved, 110, 190)});
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(in.GetTouch(0).position, Vector2(110, 190));
    // Measured from the position at the end of the previous frame: 110 - 100 and 190 - 200.
    EXPECT_EQ(in.GetTouch(0).deltaPosition, Vector2(10, -10));

    // Several moves in one frame: the delta spans the whole frame.
    in.BeginFrame(0.016f, {Finger(3, TouchPhase::Moved, 115, 190), Finger(3, TouchPhase::Moved, 130, 195)});
    // From (110, 190) to (130, 195); the stop at (115, 190) in between is not seen by the poller.
    EXPECT_EQ(in.GetTouch(0).deltaPosition, Vector2(20, 5));

    in.BeginFrame(0.016f, {});  // after moving, silence is Stationary again with no delta
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(in.GetTouch(0).deltaPosition, Vector2(0, 0));

    in.BeginFrame(0.016f, {Finger(3, TouchPhase::Ended, 131, 196)});
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(in.GetTouch(0).position, Vector2(131, 196));
    // The lift event carries its own position, so the last bit of movement, from (130, 195) to
    // (131, 196), is still reported.
    EXPECT_EQ(in.GetTouch(0).deltaPosition, Vector2(1, 1));

    // The ended touch was kept for one frame so that it could be polled; the next BeginFrame drops
    // it.
    in.BeginFrame(0.016f, {});
    EXPECT_EQ(in.touchCount(), 0);
    EXPECT_TRUE(in.touches().empty());
}

TEST(InputTouch, CanceledIsRemovedNextFrameToo) {
    Input in;
    in.BeginFrame(0.016f, {Finger(1, TouchPhase::Began, 5, 5)});
    in.BeginFrame(0.016f, {Finger(1, TouchPhase::Canceled, 5, 5)});
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Canceled);
    in.BeginFrame(0.016f, {});
    EXPECT_EQ(in.touchCount(), 0);
}

TEST(InputTouch, FingersKeepTheOrderTheyBegan) {
    Input in;
    in.BeginFrame(0.016f, {Finger(7, TouchPhase::Began, 10, 10)});
    // Finger 2's event comes first in the list, yet finger 7 keeps index 0 because it began a
    // frame earlier.
    in.BeginFrame(0.016f, {Finger(2, TouchPhase::Began, 50, 50), Finger(7, TouchPhase::Moved, 12, 10)});
    ASSERT_EQ(in.touchCount(), 2);
    EXPECT_EQ(in.GetTouch(0).fingerId, 7);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(in.GetTouch(1).fingerId, 2);
    EXPECT_EQ(in.GetTouch(1).phase, TouchPhase::Began);

    // The first finger lifts; the second stays and moves to the front.
    in.BeginFrame(0.016f, {Finger(7, TouchPhase::Ended, 12, 10)});
    ASSERT_EQ(in.touchCount(), 2);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(in.GetTouch(1).phase, TouchPhase::Stationary);
    // The ended entry of finger 7 has to go before the new events are applied. The reused id then
    // starts a fresh touch at the back, behind finger 2.
    in.BeginFrame(0.016f, {Finger(7, TouchPhase::Began, 80, 80)});
    ASSERT_EQ(in.touchCount(), 2);
    EXPECT_EQ(in.GetTouch(0).fingerId, 2);
    EXPECT_EQ(in.GetTouch(1).fingerId, 7);
    EXPECT_EQ(in.GetTouch(1).phase, TouchPhase::Began);
}

TEST(InputTouch, SecondBeganRestartsTheFinger) {
    Input in;
    in.BeginFrame(0.016f, {Finger(1, TouchPhase::Began, 10, 10), Finger(2, TouchPhase::Began, 20, 20)});
    in.BeginFrame(0.016f, {Finger(1, TouchPhase::Moved, 15, 10)});
    // Finger 1 is still down, with no end seen. The new press replaces the old touch, moves to the
    // back of the order and has no delta, rather than a jump of 285 from x = 15.
    in.BeginFrame(0.016f, {Finger(1, TouchPhase::Began, 300, 300)});
    ASSERT_EQ(in.touchCount(), 2);
    EXPECT_EQ(in.GetTouch(0).fingerId, 2);
    const Touch& restarted = in.GetTouch(1);
    EXPECT_EQ(restarted.fingerId, 1);
    EXPECT_EQ(restarted.phase, TouchPhase::Began);
    EXPECT_EQ(restarted.position, Vector2(300, 300));
    EXPECT_EQ(restarted.deltaPosition, Vector2(0, 0));
}

TEST(InputTouch, BeganAndMovedInOneFrameStaysBegan) {
    Input in;
    // A touch shows one phase per frame and Began wins, so a poller does not miss the press. The
    // position still follows the move, but the delta stays zero.
    in.BeginFrame(0.016f, {Finger(4, TouchPhase::Began, 10, 10), Finger(4, TouchPhase::Moved, 14, 13)});
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(in.GetTouch(0).position, Vector2(14, 13));
    EXPECT_EQ(in.GetTouch(0).deltaPosition, Vector2(0, 0));
    in.BeginFrame(0.016f, {Finger(4, TouchPhase::Moved, 20, 13)});
    // 20 - 14: the next delta starts from the moved position, not from where the finger began.
    EXPECT_EQ(in.GetTouch(0).deltaPosition, Vector2(6, 0));
}

TEST(InputTouch, TapWithinOneFrameReportsBeganThenEnded) {
    Input in;
    // A key can report both edges in one frame, but a touch has a single phase. The lift is
    // therefore held back a frame, and its position with it: this frame still shows (40, 60), not
    // (42, 61).
    in.BeginFrame(0.016f, {Finger(9, TouchPhase::Began, 40, 60), Finger(9, TouchPhase::Ended, 42, 61)});
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(in.GetTouch(0).position, Vector2(40, 60));

    // Moves that arrive after the finger has lifted do not bring it back.
    in.BeginFrame(0.016f, {Finger(9, TouchPhase::Moved, 90, 90)});
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(in.GetTouch(0).position, Vector2(42, 61));
    // From the press at (40, 60) to the lift at (42, 61); the late move to (90, 90) adds nothing.
    EXPECT_EQ(in.GetTouch(0).deltaPosition, Vector2(2, 1));

    in.BeginFrame(0.016f, {});
    EXPECT_EQ(in.touchCount(), 0);
}

TEST(InputTouch, MovedIsNotHiddenByALaterStationary) {
    Input in;
    in.BeginFrame(0.016f, {Finger(1, TouchPhase::Began, 0, 0)});
    // The later Stationary must not overwrite the phase, or a finger that travelled 5 units would
    // look still.
    in.BeginFrame(0.016f, {Finger(1, TouchPhase::Moved, 5, 0), Finger(1, TouchPhase::Stationary, 5, 0)});
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(in.GetTouch(0).deltaPosition, Vector2(5, 0));
}

TEST(InputTouch, EventsForFingersThatNeverBeganAreIgnored) {
    Input in;
    in.BeginFrame(0.016f, {Finger(5, TouchPhase::Moved, 1, 1), Finger(6, TouchPhase::Ended, 2, 2),
                           Finger(7, TouchPhase::Stationary, 3, 3)});
    EXPECT_EQ(in.touchCount(), 0);
    // Nor do events after the end bring a finger back once it is gone.
    in.BeginFrame(0.016f, {Finger(1, TouchPhase::Began, 0, 0)});
    // Once the end is seen, a later move in the same frame changes neither the phase nor the
    // position.
    in.BeginFrame(0.016f, {Finger(1, TouchPhase::Ended, 0, 0), Finger(1, TouchPhase::Moved, 9, 9)});
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(in.GetTouch(0).position, Vector2(0, 0));
    in.BeginFrame(0.016f, {Finger(1, TouchPhase::Moved, 9, 9)});
    EXPECT_EQ(in.touchCount(), 0);
}

TEST(InputTouch, OutOfRangeIndexGivesAnEmptyTouch) {
    Input in;
    // With one live touch, index 1 is just past the end and -1 just before the start.
    in.BeginFrame(0.016f, {Finger(1, TouchPhase::Began, 0, 0)});
    EXPECT_EQ(in.GetTouch(1).fingerId, -1);
    EXPECT_EQ(in.GetTouch(-1).fingerId, -1);
    // Phase Canceled keeps a caller that forgot to check the index from seeing a new press.
    EXPECT_EQ(in.GetTouch(-1).phase, TouchPhase::Canceled);
}

TEST(InputTouch, NonFinitePositionsAreDropped) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Input in;
    // One bad coordinate discards the whole event, so no touch is created, and the valid Began for
    // the same id below starts normally.
    in.BeginFrame(0.016f, {Finger(1, TouchPhase::Began, nan, 0)});
    EXPECT_EQ(in.touchCount(), 0);
    in.BeginFrame(0.016f, {Finger(1, TouchPhase::Began, 3, 4)});
    // The x of 5 is valid but is dropped together with the infinite y; the finger then counts as
    // silent for this frame.
    in.BeginFrame(0.016f, {Finger(1, TouchPhase::Moved, 5, std::numeric_limits<float>::infinity())});
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(in.GetTouch(0).position, Vector2(3, 4));
}

// ---- pointer ----

TEST(InputPointer, PressHoldReleaseAndMove) {
    using K = PointerEvent::Kind;
    // The pointer acts as mouse button 0 here, and button 1 stays false throughout. Move, Down and
    // Up each update the position, whether or not the button is held.
    Input in;
    EXPECT_FALSE(in.GetMouseButton(0));
    in.BeginFrame(0.016f, {PointerEvent{K::Move, {30, 40}}});
    EXPECT_FALSE(in.GetMouseButton(0));
    EXPECT_FALSE(in.GetMouseButtonDown(0));
    EXPECT_EQ(in.mousePosition(), Vector2(30, 40));

    in.BeginFrame(0.016f, {PointerEvent{K::Down, {31, 41}}});
    EXPECT_TRUE(in.GetMouseButton(0));
    EXPECT_TRUE(in.GetMouseButtonDown(0));
    EXPECT_FALSE(in.GetMouseButtonUp(0));
    EXPECT_EQ(in.mousePosition(), Vector2(31, 41));
    EXPECT_FALSE(in.GetMouseButton(1));
    EXPECT_FALSE(in.GetMouseButtonDown(1));

    in.BeginFrame(0.016f, {PointerEvent{K::Move, {50, 60}}, PointerEvent{K::Down, {50, 60}}});
    EXPECT_TRUE(in.GetMouseButton(0));
    EXPECT_FALSE(in.GetMouseButtonDown(0)) << "a second down while held is not a new press";
    EXPECT_EQ(in.mousePosition(), Vector2(50, 60));

    in.BeginFrame(0.016f, {PointerEvent{K::Up, {52, 61}}});
    EXPECT_FALSE(in.GetMouseButton(0));
    EXPECT_TRUE(in.GetMouseButtonUp(0));
    EXPECT_EQ(in.mousePosition(), Vector2(52, 61));

    in.BeginFrame(0.016f, {});
    EXPECT_FALSE(in.GetMouseButtonUp(0));
    EXPECT_EQ(in.mousePosition(), Vector2(52, 61));
}

TEST(InputPointer, ClickWithinOneFrameReportsBothEdges) {
    using K = PointerEvent::Kind;
    Input in;
    // As with keys, both edges are set while held is already false. The position is that of the
    // last event, (3, 4).
    in.BeginFrame(0.016f, {PointerEvent{K::Down, {1, 2}}, PointerEvent{K::Up, {3, 4}}});
    EXPECT_TRUE(in.GetMouseButtonDown(0));
    EXPECT_TRUE(in.GetMouseButtonUp(0));
    EXPECT_FALSE(in.GetMouseButton(0));
    EXPECT_EQ(in.mousePosition(), Vector2(3, 4));
    in.BeginFrame(0.016f, {});
    EXPECT_FALSE(in.GetMouseButtonDown(0));
    EXPECT_FALSE(in.GetMouseButtonUp(0));
}

// ---- tilt ----

TEST(InputTilt, DefaultsFlatAndPersists) {
    // Before any sample arrives the reading is the flat default, and an empty frame leaves it
    // alone.
    Input in;
    EXPECT_EQ(in.acceleration(), Vector3(0, 0, -1));
    in.BeginFrame(0.016f, {});
    EXPECT_EQ(in.acceleration(), Input::kFlatAcceleration);
    in.BeginFrame(0.016f, {TiltEvent{{0.2f, -0.5f, -0.8f}}, TiltEvent{{0.3f, -0.5f, -0.8f}}});
    // Exact comparison works because a sample is stored as it came, without smoothing or
    // averaging.
    EXPECT_EQ(in.acceleration(), Vector3(0.3f, -0.5f, -0.8f));  // the last one wins
    in.BeginFrame(0.016f, {});
    in.BeginFrame(0.016f, {Down(KeyCode::A)});
    EXPECT_EQ(in.acceleration(), Vector3(0.3f, -0.5f, -0.8f));
    // A sample with a NaN part is dropped whole, so the last good reading stays.
    in.BeginFrame(0.016f, {TiltEvent{{std::numeric_limits<float>::quiet_NaN(), 0, 0}}});
    EXPECT_EQ(in.acceleration(), Vector3(0.3f, -0.5f, -0.8f));
}

// ---- reset ----

TEST(InputReset, ReleasesEverythingWithoutEdges) {
    using K = PointerEvent::Kind;
    Input in;
    // Puts something into each kind of state first, so that the checks after the reset mean
    // something. The 0.2 s frame brings the axis to 0.6.
    in.BeginFrame(0.2f, {Down(KeyCode::RightArrow), Down(KeyCode::Space), Finger(1, TouchPhase::Began, 5, 5),
                         PointerEvent{K::Down, {7, 8}}, TiltEvent{{0.5f, 0, -0.5f}}});
    ASSERT_GT(in.GetAxis("Horizontal"), 0.0f);
    // Reset takes effect at once, without waiting for a new frame, and produces no up edges, so
    // nothing reacts as if the user had let go.
    in.Reset();
    ExpectKey(in, KeyCode::Space, {false, false, false});
    EXPECT_EQ(in.GetAxis("Horizontal"), 0.0f);
    EXPECT_EQ(in.GetAxisRaw("Horizontal"), 0.0f);
    EXPECT_EQ(in.touchCount(), 0);
    EXPECT_FALSE(in.GetMouseButton(0));
    EXPECT_FALSE(in.GetMouseButtonDown(0));
    // Pointer position and tilt are last known readings, not presses, so they survive the reset.
    EXPECT_EQ(in.mousePosition(), Vector2(7, 8));
    EXPECT_EQ(in.acceleration(), Vector3(0.5f, 0, -0.5f));

    // The releases of keys held before the reset arrive late and are ignored;
    // the finger that was down is forgotten until it touches again.
    in.BeginFrame(0.1f, {Up(KeyCode::Space), Up(KeyCode::RightArrow), Finger(1, TouchPhase::Moved, 6, 6),
                         PointerEvent{K::Up, {7, 8}}});
    ExpectKey(in, KeyCode::Space, {false, false, false});
    // The button is no longer held, so a late up makes no edge, just as for keys.
    EXPECT_FALSE(in.GetMouseButtonUp(0));
    EXPECT_EQ(in.touchCount(), 0);
    EXPECT_EQ(in.GetAxis("Horizontal"), 0.0f);
}

}  // namespace
}  // namespace pl
