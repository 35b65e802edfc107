// A touch build on a machine without an accelerometer: the left and right
// arrow keys tip the missing device, and only there.
#include <gtest/gtest.h>

// Only SDL's event types and constants are used here, no SDL calls.
#include <SDL2/SDL.h>

#include <cmath>
#include <optional>
#include <vector>

#include "platform/SdlInputSource.h"

using namespace pl;

namespace {

SDL_Event Key(SDL_Scancode sc, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = sc;
    e.key.repeat = repeat ? 1 : 0;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    return e;
}

struct Drained {
    std::vector<Vector3> tilts;
    std::vector<KeyEvent> keys;
};

Drained Drain(SdlInputSource& s) {
    std::vector<InputEvent> out;
    s.Collect(0, out);
    Drained d;
    for (const InputEvent& e : out) {
        if (const auto* t = std::get_if<TiltEvent>(&e))
            d.tilts.push_back(t->acceleration);
        if (const auto* k = std::get_if<KeyEvent>(&e))
            d.keys.push_back(*k);
    }
    return d;
}

TEST(SdlInputSourceTilt, ArrowKeysTipTheDeviceInATouchBuild) {
    SdlInputSource s(true);
    ASSERT_FALSE(s.hasAccelerometer());
    const float side = std::sin(SdlInputSource::kStandInTiltDeg * 3.14159265f / 180.0f);

    s.HandleEvent(Key(SDL_SCANCODE_RIGHT, true));
    Drained d = Drain(s);
    ASSERT_EQ(d.tilts.size(), 1u);
    EXPECT_NEAR(d.tilts[0].x, side, 1e-5f);
    EXPECT_NEAR(d.tilts[0].y, 0.0f, 1e-6f);
    // Still one g: a device tipped, not pushed.
    EXPECT_NEAR(d.tilts[0].x * d.tilts[0].x + d.tilts[0].z * d.tilts[0].z, 1.0f, 1e-5f);
    EXPECT_LT(d.tilts[0].z, 0.0f);
    // The key is a key as well.
    ASSERT_EQ(d.keys.size(), 1u);
    EXPECT_EQ(d.keys[0].key, KeyCode::RightArrow);

    // Held keys repeat without changing the tilt; both keys cancel out.
    s.HandleEvent(Key(SDL_SCANCODE_RIGHT, true, true));
    s.HandleEvent(Key(SDL_SCANCODE_LEFT, true));
    d = Drain(s);
    ASSERT_EQ(d.tilts.size(), 1u);
    EXPECT_EQ(d.tilts[0], SdlInputSource::StandInTilt(0));
    EXPECT_NEAR(d.tilts[0].z, -1.0f, 1e-6f);

    s.HandleEvent(Key(SDL_SCANCODE_RIGHT, false));
    d = Drain(s);
    ASSERT_EQ(d.tilts.size(), 1u);
    EXPECT_NEAR(d.tilts[0].x, -side, 1e-5f);

    s.HandleEvent(Key(SDL_SCANCODE_LEFT, false));
    d = Drain(s);
    ASSERT_EQ(d.tilts.size(), 1u);
    EXPECT_EQ(d.tilts[0].x, 0.0f);

    // Other keys tilt nothing.
    s.HandleEvent(Key(SDL_SCANCODE_UP, true));
    s.HandleEvent(Key(SDL_SCANCODE_A, true));
    EXPECT_TRUE(Drain(s).tilts.empty());
}

TEST(SdlInputSourceTilt, AKeyboardBuildKeepsTheArrowsAsKeysOnly) {
    SdlInputSource s(false);
    s.HandleEvent(Key(SDL_SCANCODE_LEFT, true));
    s.HandleEvent(Key(SDL_SCANCODE_LEFT, false));
    const Drained d = Drain(s);
    EXPECT_TRUE(d.tilts.empty());
    EXPECT_EQ(d.keys.size(), 2u);
}

TEST(SdlInputSourceTilt, LosingFocusLevelsTheStandInDevice) {
    SdlInputSource s(true);
    s.HandleEvent(Key(SDL_SCANCODE_LEFT, true));
    Drain(s);
    // The release never arrives: the window lost focus.
    s.Reset();
    Drained d = Drain(s);
    ASSERT_EQ(d.tilts.size(), 1u);
    EXPECT_EQ(d.tilts[0], SdlInputSource::StandInTilt(0));
    // A release that comes late changes nothing, a new press tilts again.
    s.HandleEvent(Key(SDL_SCANCODE_LEFT, false));
    EXPECT_TRUE(Drain(s).tilts.empty());
    s.HandleEvent(Key(SDL_SCANCODE_LEFT, true));
    d = Drain(s);
    ASSERT_EQ(d.tilts.size(), 1u);
    EXPECT_LT(d.tilts[0].x, 0.0f);
    // With nothing held a reset reports nothing.
    s.HandleEvent(Key(SDL_SCANCODE_LEFT, false));
    Drain(s);
    s.Reset();
    EXPECT_TRUE(Drain(s).tilts.empty());
}

}  // namespace
