// A pad-only path through SDL itself, on SDL's virtual joystick (no pad on
// the test machines): the controller is found, its D-pad walks the focus of
// a screen, its A presses the focused button, and on the ride its trigger
// and a rebound button hold their riding keys.
#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/Gui.h"
#include "platform/GuiRecorder.h"
#include "platform/SdlInputSource.h"
#include "platform/World.h"
#include "rider/RideBindings.h"
#include "../platform/GuiTestScreen.h"

namespace {

// Drives the real SDL event path with a virtual controller and checks what reaches the GUI and the
// ride's key bindings. The fixture sets raw joystick state, and Frames turns it into SDL events,
// hands them to the input source and runs one engine frame. A change to a button or axis therefore
// has no effect until the next Frames call. The GUI draws into a recorder, from which the focus is
// read back, while button presses collect in a list. SetUp must attach the device before its first
// frames, and it skips the test where SDL lacks the support.
class VirtualPad : public ::testing::Test, protected guitest::GuiWorld {
protected:
    pl::SdlInputSource source;
    SDL_Joystick* joystick = nullptr;
    int deviceIndex = -1;
    std::vector<std::string> pressed;

    void SetUp() override {
        // Other tests' windows may be open without the focus; a pad's
        // events must still arrive.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        if (!source.OpenGamepads())
            GTEST_SKIP() << "no controller support in this SDL";
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        // Sized by the controller enums, so the tests can pass a controller axis or button value
        // as the raw joystick index.
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Virtual test pad";
        deviceIndex = SDL_JoystickAttachVirtualEx(&desc);
        if (deviceIndex < 0)
            GTEST_SKIP() << "no virtual joystick: " << SDL_GetError();
        joystick = SDL_JoystickOpen(deviceIndex);
        ASSERT_NE(joystick, nullptr) << SDL_GetError();
        ASSERT_TRUE(SDL_IsGameController(deviceIndex)) << "a virtual game controller gets a mapping";
        // Its triggers read a whole joystick axis: the bottom of it is released.
        SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_JOYSTICK_AXIS_MIN);
        // Left at 0, the middle of the raw range, a trigger would read as about half pulled before
        // any test touched it.
        SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, SDL_JOYSTICK_AXIS_MIN);

        gui.SetBackend(&recorder);
        world.SetService<pl::Gui>(&gui);
        engine.SetInputSource(&source);
        engine.SetRenderer(&frame);
        rider::ApplyRideBindings(world.input(), rider::DefaultRideBindings());
        auto* screen = world.CreateGameObject("screen")->AddComponent<guitest::DrawnScreen>();
        screen->draw = [this](pl::Gui& g) {
            for (int i = 0; i < 3; ++i) {
                const std::string name = "Button " + std::to_string(i);
                if (g.Button(pl::Rect{100, 100.0f + 80.0f * static_cast<float>(i), 200, 50}, name))
                    pressed.push_back(name);
            }
        };
        // Gives the source the events of the newly attached device; the pad must be known to both
        // the source and the world's input before a test body starts.
        Frames(2);
        ASSERT_TRUE(source.hasGamepad());
        ASSERT_TRUE(world.input().pad().connected);
    }
    // Runs after a skip or a failed assertion in SetUp too, so the handle may still be null and
    // the index -1. The joystick is closed before its device is detached.
    void TearDown() override {
        if (joystick)
            SDL_JoystickClose(joystick);
        if (deviceIndex >= 0)
            SDL_JoystickDetachVirtual(deviceIndex);
    }
    // Pumps SDL's events into the source, as the window does, then runs a frame.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            // Must come before the poll loop: it queues the events for virtual state set since the
            // last frame.
            SDL_JoystickUpdate();
            SDL_Event e;
            while (SDL_PollEvent(&e))
                source.HandleEvent(e);
            engine.RunFrame(1.0f / 60.0f);
        }
    }
    // The frame between press and release is needed: SDL sees only the state at each update, so
    // setting 1 and then 0 without one would lose the press.
    void Tap(SDL_GameControllerButton b) {
        SDL_JoystickSetVirtualButton(joystick, b, 1);
        Frames(1);
        SDL_JoystickSetVirtualButton(joystick, b, 0);
        Frames(1);
    }
    // Gives an empty string when nothing has the focus, which matches none of the button names.
    std::string Focused() const {
        for (const pl::GuiItem& item : recorder.items())
            if (item.focused)
                return item.text;
        return "";
    }
};

}  // namespace

// Nothing is focused at first, so the first press down lands on Button 0 instead of stepping past
// it. Two more reach Button 2 and one up returns to Button 1. The exact list also proves that one
// tap of A presses once.
TEST_F(VirtualPad, TheDpadWalksTheFocusAndAPressesIt) {
    Tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(Focused(), "Button 0");
    Tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    Tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(Focused(), "Button 2");
    Tap(SDL_CONTROLLER_BUTTON_DPAD_UP);
    EXPECT_EQ(Focused(), "Button 1");
    Tap(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(pressed, (std::vector<std::string>{"Button 1"}));
}

TEST_F(VirtualPad, ItsControlsHoldTheRidingKeysInForce) {
    EXPECT_FALSE(world.input().GetKey(pl::KeyCode::UpArrow));
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, SDL_JOYSTICK_AXIS_MAX);
    Frames(1);
    EXPECT_TRUE(world.input().GetKey(pl::KeyCode::UpArrow)) << "the right trigger pedals";
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, SDL_JOYSTICK_AXIS_MIN);
    Frames(1);
    EXPECT_FALSE(world.input().GetKey(pl::KeyCode::UpArrow));

    rider::RideBindings b = rider::DefaultRideBindings();
    // Changes only the local copy; the world's input follows it once ApplyRideBindings is called
    // again.
    rider::BindPad(b, rider::RideAction::Jump,
                   {rider::PadControl::Kind::Button, static_cast<int>(pl::PadButton::X), 0});
    rider::ApplyRideBindings(world.input(), b);
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_X, 1);
    Frames(1);
    EXPECT_TRUE(world.input().GetKey(pl::KeyCode::Space)) << "X jumps now";
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_X, 0);
    // X goes up and A goes down within the same frame, so a Space still held afterwards would have
    // to come from A.
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 1);
    Frames(1);
    EXPECT_FALSE(world.input().GetKey(pl::KeyCode::Space)) << "A no longer does";
}
