// The trick input: digit and shift keys, the manual and flip keys, and on
// touch screens the trick pad's eight directions, the special button's
// latch, the flip buttons and the manual button.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/RiderLauncher.h"
#include "platform/Animator.h"
#include "platform/AnimatorController.h"
#include "platform/Input.h"
#include "platform/World.h"
#include "rider/PlayerScript.h"

namespace {

// One sixtieth of a second per frame, passed to the world clock and to the input alike in Frame().
constexpr float kDt = 1.0f / 60.0f;
// The size that all GUI points below are worked out from. SetUp copies it into the rider, and the
// two must agree, or the touches would land beside the elements the rider looks for.
constexpr float kW = 1280.0f;
constexpr float kH = 720.0f;

std::shared_ptr<const pl::AnimatorController> TrickParameters() {
    auto graph = std::make_shared<pl::AnimatorController>();
    // The trick step writes these two integers and the tests read them back with GetInteger. The
    // graph gets one state and no transitions, so a changed value moves nothing else.
    for (const char* i : {"Trick", "Manual"}) {
        pl::AnimatorParameter p;
        p.name = i;
        p.type = pl::AnimatorParameterType::Int;
        graph->AddParameter(p);
    }
    pl::AnimatorState idle;
    idle.name = "SitIdle";
    graph->AddState(idle);
    graph->SetDefaultState(0);
    graph->Finish();
    return graph;
}

// A bare rider (no model, no labels) whose input the test feeds frame by
// frame before calling the trick input step itself.
class RiderTricksInput : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so the world, its clock and the keys held
    // down start fresh. Within one test they carry over from frame to frame, and several tests
    // rely on that.
    pl::World world;
    PlayerScript* rider = nullptr;
    pl::Animator* anim = nullptr;

    void SetUp() override {
        rider = world.CreateGameObject("Rider")->AddComponent<PlayerScript>();
        rider->_ScreenWidth = kW;
        rider->_ScreenHeight = kH;
        rider->FirstPerson = false;
        // Starting on the ground means that flips are refused until a test clears this flag.
        rider->Grounded = true;
        // Fills the positions and sizes that Element() turns into pixels, so the touches follow
        // the real layout instead of fixed coordinates.
        hud::DefaultLayout(kW / kH, false, rider->GUIPositions, rider->GUISizes);
        anim = world.CreateGameObject("Model")->AddComponent<pl::Animator>();
        anim->SetController(TrickParameters());
        rider->Anim = anim;
    }

    // The clock and the input must be advanced before CheckForTricks reads them. Events are
    // changes, not states: a key sent down once stays held through later empty frames until its up
    // event. Nothing but the trick step runs on the rider, so values such as SaltoRotated have to
    // be set by the test.
    void Frame(std::vector<pl::InputEvent> events = {}) {
        world.time().BeginFrame(kDt);
        world.input().BeginFrame(kDt, events);
        rider->CheckForTricks();
    }
    static pl::InputEvent Key(pl::KeyCode k, bool down) { return pl::KeyEvent{k, down}; }
    static pl::InputEvent Touch(int id, pl::TouchPhase phase, pl::Vector2 guiPoint) {
        // GUI points count y down from the top while touch events count it up from the bottom, so
        // a GUI y of 100 is sent as 620.
        return pl::TouchEvent{id, phase, {guiPoint.x, kH - guiPoint.y}};
    }

    // GUI points (from the top-left) of HUD elements.
    pl::Rect Element(int k) const {
        const pl::Vector2 p = rider->GUIPositions[static_cast<size_t>(k)];
        const pl::Vector2 s = rider->GUISizes[static_cast<size_t>(k)];
        // The height is scaled by the screen width too, since sizes are fractions of the width on
        // both axes: a size of (0.1, 0.1) is a square of 128 by 128 pixels. Positions use the
        // width for x and the height for y.
        return {kW * p.x, kH * p.y, kW * s.x, kW * s.y};
    }
    pl::Vector2 Centre(int k) const {
        const pl::Rect r = Element(k);
        return {r.x + r.width / 2.0f, r.y + r.height / 2.0f};
    }
    // The pad's centre moved by (dx, dy) screen widths; +dy is down the screen.
    pl::Vector2 OnPad(float dx, float dy) const {
        const pl::Vector2 c = Centre(0);
        // Both offsets use the width, so 0.12 is 153.6 pixels either way and the angle from the
        // centre is not distorted.
        return {c.x + dx * kW, c.y + dy * kW};
    }
    pl::Vector2 SpecialHalf(bool upper) const {
        const pl::Rect r = Element(1);
        // A quarter and three quarters of the height are the middles of the two halves, well away
        // from the line between them.
        return {r.x + r.width / 2.0f, r.y + r.height * (upper ? 0.25f : 0.75f)};
    }
};

// ---- keyboard -------------------------------------------------------------------

struct KeysCase {
    std::vector<pl::KeyCode> held;
    // The digit plus 8 for the left shift or 16 for the right one, and 0 when no digit is held.
    int trick;
    int special;
};

class RiderTricksKeys : public RiderTricksInput, public ::testing::WithParamInterface<KeysCase> {};

TEST_P(RiderTricksKeys, DigitsPlusEightTimesTheShiftPickTheTrick) {
    // Selects the keyboard path; the touch tests leave this flag alone.
    rider->OnPC = true;
    std::vector<pl::InputEvent> down;
    for (pl::KeyCode k : GetParam().held)
        down.push_back(Key(k, true));
    Frame(down);
    EXPECT_EQ(rider->PressingTrick, GetParam().trick);
    EXPECT_EQ(rider->PressingSpecial, GetParam().special);
    EXPECT_EQ(anim->GetInteger("Trick"), GetParam().trick);
    EXPECT_FALSE(rider->PressTrick) << "only the touch pad sets it";
}

using K = pl::KeyCode;
// Left shift and 3 give 3 + 8 = 11, right shift and 3 give 3 + 16 = 19. With both shifts the right
// one counts, so 2 becomes 18. A shift without a digit sets the modifier but leaves the trick at
// 0.
INSTANTIATE_TEST_SUITE_P(
    , RiderTricksKeys,
    ::testing::Values(KeysCase{{}, 0, 0}, KeysCase{{K::Alpha1}, 1, 0}, KeysCase{{K::Alpha8}, 8, 0},
                      KeysCase{{K::LeftShift, K::Alpha3}, 11, 1}, KeysCase{{K::RightShift, K::Alpha3}, 19, 2},
                      KeysCase{{K::LeftShift, K::RightShift, K::Alpha2}, 18, 2},
                      KeysCase{{K::RightShift, K::Alpha8}, 24, 2},
                      KeysCase{{K::Alpha5, K::Alpha3}, 5, 0},  // the highest wins
                      KeysCase{{K::LeftShift}, 0, 1}),
    [](const auto& info) {
        // The index keeps the names unique, as GoogleTest requires: trick 0 occurs twice in the
        // list.
        return "Trick" + std::to_string(info.param.trick) + "Case" + std::to_string(info.index);
    });

TEST_F(RiderTricksInput, LettingGoOfAHigherDigitDropsTheTrickForThatFrame) {
    rider->OnPC = true;
    Frame({Key(K::Alpha3, true), Key(K::Alpha5, true)});
    ASSERT_EQ(rider->PressingTrick, 5);
    // The 3 is still down here, yet the trick reads 0 for this one frame and returns to 3 on the
    // next. The animator therefore sees 5, 0, 3 and not a direct change from 5 to 3.
    Frame({Key(K::Alpha5, false)});
    EXPECT_EQ(rider->PressingTrick, 0);
    EXPECT_EQ(anim->GetInteger("Trick"), 0);
    Frame();
    EXPECT_EQ(rider->PressingTrick, 3);
    EXPECT_EQ(anim->GetInteger("Trick"), 3);
}

TEST_F(RiderTricksInput, QAndEStartTheTwoManualsWhenOneMayStart) {
    rider->OnPC = true;
    Frame({Key(K::E, true)});
    EXPECT_EQ(rider->Manual, 2);
    EXPECT_EQ(anim->GetInteger("Manual"), 2);
    // E is still held from the frame before, and the new Q press must not turn kind 2 into kind 1.
    Frame({Key(K::Q, true)});
    EXPECT_EQ(rider->Manual, 2) << "a manual under way is not changed";
    Frame({Key(K::Q, false), Key(K::E, false)});

    // Q and E together: Q is read first. Nothing starts while falling,
    // while a manual is being stopped or on a rail.
    struct Blocker {
        const char* what;
        // A plain function pointer: the lambdas below capture nothing, so the rider and the world
        // are passed in.
        void (*set)(PlayerScript&, pl::World&);
    };
    const Blocker blockers[] = {
        {"none", [](PlayerScript&, pl::World&) {}},
        {"falling", [](PlayerScript& r, pl::World&) { r.Falling = true; }},
        {"stopping a manual", [](PlayerScript& r, pl::World&) { r.StopManual = true; }},
        {"on a rail", [](PlayerScript& r, pl::World& w) { r.Sliding = w.CreateGameObject("Rail"); }},
    };
    for (const Blocker& b : blockers) {
        // One rider serves all the cases and a setter changes one field, so everything is put back
        // first. The "none" case leaves a manual of 1 behind, in the rider and in the animator,
        // which would otherwise spoil the blocked cases after it.
        rider->Manual = 0;
        rider->Falling = false;
        rider->StopManual = false;
        rider->Sliding = nullptr;
        anim->SetInteger("Manual", 0);
        b.set(*rider, world);
        Frame({Key(K::Q, true), Key(K::E, true)});
        const int expected = std::string(b.what) == "none" ? 1 : 0;
        EXPECT_EQ(rider->Manual, expected) << b.what;
        EXPECT_EQ(anim->GetInteger("Manual"), expected) << b.what;
        Frame({Key(K::Q, false), Key(K::E, false)});
    }
}

TEST_F(RiderTricksInput, FlipKeysStartAFlipAndASecondOnlyLateInTheFirst) {
    rider->OnPC = true;
    Frame({Key(K::H, true)});
    EXPECT_FALSE(rider->PressingFlipBack) << "not on the ground";
    EXPECT_EQ(rider->SaltoDir, 0.0f);

    rider->Grounded = false;
    // No new event is needed: H is still held from the ground, and a flip starts from the held key
    // as soon as the rider is in the air.
    Frame();
    EXPECT_TRUE(rider->PressingFlipBack);
    EXPECT_EQ(rider->SaltoDir, -1.0f);
    EXPECT_EQ(rider->SaltoTimes, 1);
    EXPECT_EQ(rider->TrickPointsThisFly, 250);

    struct Step {
        float rotated;
        // Running totals after the frame, not gains. At exactly 315 degrees nothing is added, at
        // 316 the second flip brings 250 more, and at 340 there is no third.
        int times;
        int points;
    };
    // A second flip after more than 315 degrees, once.
    for (Step s : {Step{200.0f, 1, 250}, Step{315.0f, 1, 250}, Step{316.0f, 2, 500}, Step{340.0f, 2, 500}}) {
        rider->SaltoRotated = s.rotated;
        Frame();
        EXPECT_EQ(rider->SaltoTimes, s.times) << s.rotated;
        EXPECT_EQ(rider->TrickPointsThisFly, s.points) << s.rotated;
    }
    EXPECT_TRUE(rider->SaltoDouble);
}

TEST_F(RiderTricksInput, YFlipsForwardAndHWinsOverIt) {
    rider->OnPC = true;
    rider->Grounded = false;
    Frame({Key(K::Y, true)});
    EXPECT_TRUE(rider->PressingFlipForw);
    EXPECT_EQ(rider->SaltoDir, 1.0f);
    // Clears the forward flip so that a new one can start. Y stays down, so the next frame has
    // both keys held and shows which one is taken.
    rider->SaltoDir = 0.0f;
    Frame({Key(K::H, true)});
    EXPECT_TRUE(rider->PressingFlipBack);
    EXPECT_FALSE(rider->PressingFlipForw);
    EXPECT_EQ(rider->SaltoDir, -1.0f);

    // No flips along a wall or on a rail.
    for (int blocker = 0; blocker < 2; ++blocker) {
        // The rider is still in the air with H and Y down, so a flip would start again if the wall
        // or the rail did not prevent it.
        rider->SaltoDir = 0.0f;
        rider->WallRiding = blocker == 0;
        rider->Sliding = blocker == 1 ? world.CreateGameObject("Rail") : nullptr;
        Frame();
        EXPECT_EQ(rider->SaltoDir, 0.0f) << blocker;
        EXPECT_FALSE(rider->PressingFlipBack) << blocker;
    }
}

// ---- touch ---------------------------------------------------------------------

struct PadCase {
    float dx, dy;  // screen widths from the pad's centre; +dy down the screen
    int direction;
};

class RiderTricksPad : public RiderTricksInput, public ::testing::WithParamInterface<PadCase> {};

TEST_P(RiderTricksPad, TheDirectionFollowsTheAngleAsSeenOnScreen) {
    const PadCase c = GetParam();
    Frame({Touch(0, pl::TouchPhase::Began, OnPad(c.dx, c.dy))});
    EXPECT_EQ(rider->PressingTrick, c.direction);
    EXPECT_EQ(rider->PressTrick, c.direction != 0);
    EXPECT_EQ(anim->GetInteger("Trick"), c.direction);
}

// About 0.085 on each axis, which keeps a diagonal touch 0.12 from the centre like the straight
// ones and so outside the dead zone.
const float kDiag = 0.12f / std::sqrt(2.0f);
// With dx from the sine and dy from the cosine, the angle starts straight down and turns towards
// the right: 0 degrees is down, 90 right and 180 up.
float Sin(float deg) {
    return 0.12f * std::sin(deg * pl::Mathf::Deg2Rad);
}
float Cos(float deg) {
    return 0.12f * std::cos(deg * pl::Mathf::Deg2Rad);
}

// Directions run from up (1) through left (3), down (5) and right (7), with the diagonals between
// them. The sectors are 45 degrees wide and centred on these, so the edges next to down and up lie
// at 22.5 and 157.5 degrees: 22 gives 5 and 23 gives 6, 157 gives 8 and 158 gives 1.
INSTANTIATE_TEST_SUITE_P(
    , RiderTricksPad,
    ::testing::Values(PadCase{0.0f, -0.12f, 1}, PadCase{-kDiag, -kDiag, 2}, PadCase{-0.12f, 0.0f, 3},
                      PadCase{-kDiag, kDiag, 4}, PadCase{0.0f, 0.12f, 5}, PadCase{kDiag, kDiag, 6},
                      PadCase{0.12f, 0.0f, 7}, PadCase{kDiag, -kDiag, 8},
                      // The dead zone around the centre picks nothing.
                      PadCase{0.0f, 0.0f, 0}, PadCase{0.07f, 0.0f, 0}, PadCase{0.0f, -0.074f, 0},
                      // Either side of the first sector's edge at 22.5 degrees.
                      PadCase{Sin(22.0f), Cos(22.0f), 5}, PadCase{Sin(23.0f), Cos(23.0f), 6},
                      PadCase{-Sin(23.0f), Cos(23.0f), 4}, PadCase{Sin(157.0f), Cos(157.0f), 8},
                      PadCase{Sin(158.0f), Cos(158.0f), 1}),
    [](const auto& info) {
        return "Direction" + std::to_string(info.param.direction) + "Case" + std::to_string(info.index);
    });

TEST_F(RiderTricksInput, ATouchOffThePadPicksNothing) {
    const pl::Rect pad = Element(0);
    // Five pixels past the right edge. The point is far outside the dead zone and has a clear
    // angle, so it is the pad's bounds that must refuse it.
    Frame({Touch(0, pl::TouchPhase::Began, {pad.x + pad.width + 5.0f, pad.y + 10.0f})});
    EXPECT_EQ(rider->PressingTrick, 0);
    EXPECT_FALSE(rider->PressTrick);
}

TEST_F(RiderTricksInput, TheSpecialModifierStaysLatchedWhileThePadIsHeld) {
    struct Half {
        bool upper;
        int special;
    };
    for (Half half : {Half{true, 1}, Half{false, 2}}) {
        // Special button and pad (right) together.
        Frame({Touch(0, pl::TouchPhase::Began, SpecialHalf(half.upper)),
               Touch(1, pl::TouchPhase::Began, OnPad(0.12f, 0.0f))});
        EXPECT_EQ(rider->PressingSpecial, half.special);
        // The pad's right is 7, so the upper half gives 15 and the lower half 23.
        EXPECT_EQ(rider->PressingTrick, 7 + 8 * half.special);
        // Special let go, pad kept: the modifier stays.
        Frame({Touch(0, pl::TouchPhase::Ended, SpecialHalf(half.upper))});
        // A further frame without the special finger shows that the latch outlasts the frame in
        // which it was lifted.
        Frame();
        EXPECT_EQ(rider->PressingTrick, 7 + 8 * half.special);
        // Pad let go: nothing pressed, and the next press is plain again.
        Frame({Touch(1, pl::TouchPhase::Ended, OnPad(0.12f, 0.0f))});
        Frame();
        EXPECT_EQ(rider->PressingTrick, 0);
        EXPECT_FALSE(rider->PressTrick);
        EXPECT_EQ(anim->GetInteger("Trick"), 0);
        Frame({Touch(2, pl::TouchPhase::Began, OnPad(0.12f, 0.0f))});
        // A plain 7 proves the latch went with the pad finger. The second pass of the loop also
        // needs this clean start.
        EXPECT_EQ(rider->PressingTrick, 7);
        Frame({Touch(2, pl::TouchPhase::Ended, OnPad(0.12f, 0.0f))});
        Frame();
    }
}

TEST_F(RiderTricksInput, TheManualButtonsHalvesPickTheKind) {
    const pl::Rect button = Element(9);
    const pl::Vector2 lower{button.x + button.width / 2.0f, button.y + button.height * 0.75f};
    const pl::Vector2 upper{button.x + button.width / 2.0f, button.y + button.height * 0.25f};
    // The lower half gives kind 1, as Q does, and the upper half kind 2, as E does. This is the
    // reverse of the special button, whose upper half gives 1.
    Frame({Touch(0, pl::TouchPhase::Began, lower)});
    EXPECT_EQ(rider->Manual, 1);
    EXPECT_EQ(anim->GetInteger("Manual"), 1);
    Frame({Touch(0, pl::TouchPhase::Ended, lower)});
    Frame();
    // A manual under way is not replaced by a new press, so it is ended by hand before the other
    // half is tried.
    rider->Manual = 0;
    Frame({Touch(1, pl::TouchPhase::Began, upper)});
    EXPECT_EQ(rider->Manual, 2);
}

TEST_F(RiderTricksInput, ABlockedManualButtonHidesTheFingersAfterIt) {
    const pl::Vector2 manual = Centre(9);
    // Falling: the manual finger comes first, the pad finger is not read.
    rider->Falling = true;
    // Fingers are read in the order of the touch list. The blocked button ends the reading, so the
    // pad's down direction, otherwise 5, is never reached.
    Frame({Touch(0, pl::TouchPhase::Began, manual), Touch(1, pl::TouchPhase::Began, OnPad(0.0f, 0.12f))});
    EXPECT_EQ(rider->Manual, 0);
    EXPECT_EQ(rider->PressingTrick, 0);
    Frame({Touch(0, pl::TouchPhase::Ended, manual), Touch(1, pl::TouchPhase::Ended, OnPad(0.0f, 0.12f))});
    Frame();
    // Pad finger first: it is read before the blocked button.
    Frame({Touch(2, pl::TouchPhase::Began, OnPad(0.0f, 0.12f)), Touch(3, pl::TouchPhase::Began, manual)});
    EXPECT_EQ(rider->PressingTrick, 5);
    EXPECT_EQ(rider->Manual, 0);
}

TEST_F(RiderTricksInput, FlipButtonsWorkOnlyInTheAir) {
    const pl::Vector2 forw = Centre(2);
    const pl::Vector2 back = Centre(3);
    Frame({Touch(0, pl::TouchPhase::Began, forw)});
    EXPECT_FALSE(rider->PressingFlipForw) << "on the ground";
    EXPECT_EQ(rider->SaltoDir, 0.0f);
    // The finger is lifted before take-off so that a press held from the ground cannot start the
    // flip tested next.
    Frame({Touch(0, pl::TouchPhase::Ended, forw)});
    Frame();

    rider->Grounded = false;
    Frame({Touch(1, pl::TouchPhase::Began, back)});
    EXPECT_TRUE(rider->PressingFlipBack);
    EXPECT_EQ(rider->SaltoDir, -1.0f);
    EXPECT_EQ(rider->SaltoTimes, 1);
    EXPECT_EQ(rider->TrickPointsThisFly, 250);
    // Held on: no second flip until late in the first.
    Frame();
    EXPECT_EQ(rider->SaltoTimes, 1);
    // Past the 315 degrees after which a second flip is accepted, the same limit as for the keys;
    // the finger has stayed on the button since the first flip.
    rider->SaltoRotated = 320.0f;
    Frame();
    EXPECT_EQ(rider->SaltoTimes, 2);
    EXPECT_TRUE(rider->SaltoDouble);
    EXPECT_EQ(rider->TrickPointsThisFly, 500);
    Frame({Touch(1, pl::TouchPhase::Ended, back)});
    Frame();

    // Along a wall the flip buttons are not read.
    rider->SaltoDir = 0.0f;
    // All traces of the double flip are removed, and the rider is still in the air, so the wall is
    // the one thing left that can stop this flip.
    rider->SaltoTimes = 0;
    rider->SaltoRotated = 0.0f;
    rider->SaltoDouble = false;
    rider->WallRiding = true;
    Frame({Touch(2, pl::TouchPhase::Began, forw)});
    EXPECT_FALSE(rider->PressingFlipForw);
    EXPECT_EQ(rider->SaltoDir, 0.0f);
}

}  // namespace
