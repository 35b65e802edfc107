// Game pads: which eighth a stick points into, when a binding is active, and
// a bound pad control holding its key through Input exactly as a key would.
#include <gtest/gtest.h>

#include <vector>

#include "platform/Gamepad.h"
#include "platform/Input.h"

namespace {

using namespace pl;

// Sectors are 45 degrees wide and centred on their directions, so up reaches 22.5 degrees to
// either side. (0.38, 0.92) leans about 22.4 degrees to the right and is still sector 0, while
// (0.39, 0.92) leans about 23 and falls into sector 7. A stick inside the dead zone gives -1.
TEST(Gamepad, StickSectorsCountFromUpCounterClockwise) {
    const struct {
        Vector2 stick;
        int sector;
    } cases[] = {
        {{0, 1}, 0},         {{-0.7f, 0.7f}, 1}, {{-1, 0}, 2},      {{-0.7f, -0.7f}, 3}, {{0, -1}, 4},
        {{0.7f, -0.7f}, 5},  {{1, 0}, 6},        {{0.7f, 0.7f}, 7}, {{0.1f, 0.1f}, -1},  {{0.38f, 0.92f}, 0},
        {{0.39f, 0.92f}, 7}, {{0, 0.5f}, -1},  // on the dead zone's edge is still inside
    };
    for (const auto& c : cases)
        EXPECT_EQ(StickSector(c.stick, 0.5f), c.sector) << c.stick.x << ", " << c.stick.y;
}

TEST(Gamepad, BindingsActOnlyOnAConnectedPadBeyondTheirThreshold) {
    PadState pad;
    pad.buttons[static_cast<size_t>(PadButton::A)] = true;
    pad.axes[static_cast<size_t>(PadAxis::LeftX)] = -0.6f;
    pad.axes[static_cast<size_t>(PadAxis::RightX)] = 0.9f;
    // After the kind come the control's index, the threshold, the sector and the key to hold. A
    // button has no use for the threshold and the sector, so both are 0.
    const PadBinding a{PadBinding::Kind::Button, static_cast<int>(PadButton::A), 0, 0, KeyCode::Space};
    // AxisBelow takes a positive threshold and compares with its negative: -0.6 is beyond -0.5, so
    // this one is active, but not beyond the -0.7 that leftFar asks for.
    const PadBinding left{PadBinding::Kind::AxisBelow, static_cast<int>(PadAxis::LeftX), 0.5f, 0,
                          KeyCode::LeftArrow};
    const PadBinding leftFar{PadBinding::Kind::AxisBelow, static_cast<int>(PadAxis::LeftX), 0.7f, 0,
                             KeyCode::LeftArrow};
    const PadBinding right{PadBinding::Kind::AxisAbove, static_cast<int>(PadAxis::LeftX), 0.5f, 0,
                           KeyCode::RightArrow};
    // For a stick sector the index picks the stick, here 1 for the right one. RightX at 0.9 is
    // outside the 0.5 dead zone and points right, which is sector 6; the same stick leaves the
    // binding for sector 0 inactive.
    const PadBinding rightStickRight{PadBinding::Kind::StickSector, 1, 0.5f, 6, KeyCode::Alpha7};
    const PadBinding rightStickUp{PadBinding::Kind::StickSector, 1, 0.5f, 0, KeyCode::Alpha1};
    // A is already down in the state, so the connected flag alone holds the binding back.
    EXPECT_FALSE(PadBindingActive(pad, a)) << "not connected";
    pad.connected = true;
    EXPECT_TRUE(PadBindingActive(pad, a));
    EXPECT_TRUE(PadBindingActive(pad, left));
    EXPECT_FALSE(PadBindingActive(pad, leftFar));
    EXPECT_FALSE(PadBindingActive(pad, right));
    EXPECT_TRUE(PadBindingActive(pad, rightStickRight));
    EXPECT_FALSE(PadBindingActive(pad, rightStickUp));
    // An index that names no button must leave the binding inactive, even though the pad is
    // connected by now.
    const PadBinding broken{PadBinding::Kind::Button, 99, 0, 0, KeyCode::Space};
    EXPECT_FALSE(PadBindingActive(pad, broken));
}

// Pad events go into Input through BeginFrame, where the bindings turn them into held keys. The
// tests then ask for those keys with the same calls as for a keyboard.
class PadInput : public ::testing::Test {
protected:
    Input input;
    void SetUp() override {
        input.SetPadBindings({
            {PadBinding::Kind::Button, static_cast<int>(PadButton::A), 0, 0, KeyCode::Space},
            {PadBinding::Kind::AxisAbove, static_cast<int>(PadAxis::TriggerRight), 0.3f, 0, KeyCode::UpArrow},
            {PadBinding::Kind::AxisAbove, static_cast<int>(PadAxis::LeftX), 0.25f, 0, KeyCode::RightArrow},
        });
    }
    // One call is one frame, so edges such as GetKeyDown describe the latest call. The step of 0.1
    // s matters only where an axis ramps over time.
    void Frame(std::vector<InputEvent> events, float dt = 0.1f) { input.BeginFrame(dt, events); }
    static PadEvent Button(PadButton b, bool down) {
        return {down ? PadEvent::Kind::ButtonDown : PadEvent::Kind::ButtonUp, static_cast<int>(b), 0};
    }
    static PadEvent Axis(PadAxis a, float v) { return {PadEvent::Kind::Axis, static_cast<int>(a), v}; }
};

TEST_F(PadInput, ABoundControlHoldsItsKeyWithBothEdges) {
    Frame({Button(PadButton::A, true)});
    EXPECT_TRUE(input.GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(input.GetKey(KeyCode::Space));
    // A frame without events changes nothing on the pad: the button stays down, so the key stays
    // held, but its down edge is over.
    Frame({});
    EXPECT_FALSE(input.GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(input.GetKey(KeyCode::Space));
    Frame({Button(PadButton::A, false)});
    EXPECT_TRUE(input.GetKeyUp(KeyCode::Space));
    EXPECT_FALSE(input.GetKey(KeyCode::Space));

    // A trigger is pressed past its threshold and not before.
    Frame({Axis(PadAxis::TriggerRight, 0.2f)});
    EXPECT_FALSE(input.GetKey(KeyCode::UpArrow));
    // The trigger goes from 0.2, under its threshold of 0.3, to 0.8. The down edge comes in the
    // frame that crosses the threshold, as if a key had been struck.
    Frame({Axis(PadAxis::TriggerRight, 0.8f)});
    EXPECT_TRUE(input.GetKeyDown(KeyCode::UpArrow));
}

TEST_F(PadInput, TheStickRampsTheAxisLikeTheKey) {
    // A second Input without bindings gets the real key at the same frame and with the same time
    // steps, so the two axes can be compared frame by frame.
    Input keys;
    for (int f = 0; f < 5; ++f) {
        // The stick reports once, in frame 0, and keeps its place until another event moves it,
        // just as the key stays down without being repeated.
        Frame(f == 0 ? std::vector<InputEvent>{Axis(PadAxis::LeftX, 0.9f)} : std::vector<InputEvent>{});
        keys.BeginFrame(0.1f, f == 0 ? std::vector<InputEvent>{KeyEvent{KeyCode::RightArrow, true}}
                                     : std::vector<InputEvent>{});
        EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), keys.GetAxis("Horizontal")) << "frame " << f;
    }
    // The stick stands at 0.9, yet the axis ends at 1: the binding only says whether the key is
    // held, and how far the stick is pushed beyond the threshold does not count.
    EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), 1.0f);
}

// A key is held while the keyboard or the pad holds it, and the edges belong to that combined
// state. Down comes with the first holder and up with the last one to let go.
TEST_F(PadInput, KeyboardAndPadHoldingOneKeyAreOneHeldKey) {
    Frame({KeyEvent{KeyCode::Space, true}});
    EXPECT_TRUE(input.GetKeyDown(KeyCode::Space));
    Frame({Button(PadButton::A, true)});
    EXPECT_FALSE(input.GetKeyDown(KeyCode::Space)) << "already held";
    Frame({KeyEvent{KeyCode::Space, false}});
    EXPECT_FALSE(input.GetKeyUp(KeyCode::Space)) << "the pad still holds it";
    EXPECT_TRUE(input.GetKey(KeyCode::Space));
    Frame({Button(PadButton::A, false)});
    EXPECT_TRUE(input.GetKeyUp(KeyCode::Space));
}

TEST_F(PadInput, APadThatGoesAwayReleasesItsKeysAndSaysSoOnce) {
    // Events of one frame apply in order, so the pad is connected and its button pressed within
    // the same frame.
    Frame({PadEvent{PadEvent::Kind::Connected, 0, 0}, Button(PadButton::A, true)});
    EXPECT_FALSE(input.padDisconnectedThisFrame());
    // No ButtonUp comes from a pad that is gone. The disconnection itself has to release the key,
    // with its up edge, or Space would stay held.
    Frame({PadEvent{PadEvent::Kind::Disconnected, 0, 0}});
    EXPECT_TRUE(input.padDisconnectedThisFrame());
    EXPECT_TRUE(input.GetKeyUp(KeyCode::Space));
    EXPECT_FALSE(input.pad().connected);
    Frame({});
    // The notice lasts for one frame; without another event it is gone in the next.
    EXPECT_FALSE(input.padDisconnectedThisFrame());
    // Losing a pad that was never there is no news.
    Frame({PadEvent{PadEvent::Kind::Disconnected, 0, 0}});
    EXPECT_FALSE(input.padDisconnectedThisFrame());
}

TEST_F(PadInput, ResetForgetsHeldControlsWhoseReleasesWillNotCome) {
    Frame({Button(PadButton::A, true), Axis(PadAxis::LeftX, 1.0f)});
    input.Reset();
    // Bindings are applied again in this frame. Had Reset cleared the keys but kept the pad's
    // button and stick, Space and RightArrow would be held once more.
    Frame({});
    EXPECT_FALSE(input.GetKey(KeyCode::Space));
    EXPECT_FALSE(input.GetKey(KeyCode::RightArrow));
    // No Connected event was sent in this test, yet the pad counts as connected. Reset drops what
    // is held, not the connection.
    EXPECT_TRUE(input.pad().connected);
}

}  // namespace
