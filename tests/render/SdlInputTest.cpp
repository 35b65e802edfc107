// The SDL input source turns SDL's events into the game's: keys by physical
// position, the mouse as pointer (and as a touch in touch builds), fingers,
// the accelerometer; and the window keeps its own keys from the game.
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/SdlInputSource.h"
#include "platform/Window.h"

using namespace pl;

namespace {

SDL_Event Key(SDL_Scancode sc, bool down, bool repeat = false, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = sc;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat ? 1 : 0;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    return e;
}

SDL_Event Button(bool down, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
    return e;
}

SDL_Event Motion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.which = which;
    return e;
}

SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID device = 7) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

std::vector<InputEvent> Drain(SdlInputSource& s) {
    std::vector<InputEvent> out;
    s.Collect(0, out);
    return out;
}

}  // namespace

TEST(SdlInput, KeysMapByPositionAndRepeatsAreDropped) {
    struct Case {
        SDL_Scancode sc;
        KeyCode key;
    };
    const Case cases[] = {{SDL_SCANCODE_A, KeyCode::A},           {SDL_SCANCODE_Z, KeyCode::Z},
                          {SDL_SCANCODE_1, KeyCode::Alpha1},      {SDL_SCANCODE_9, KeyCode::Alpha9},
                          {SDL_SCANCODE_0, KeyCode::Alpha0},      {SDL_SCANCODE_F1, KeyCode::F1},
                          {SDL_SCANCODE_F12, KeyCode::F12},       {SDL_SCANCODE_UP, KeyCode::UpArrow},
                          {SDL_SCANCODE_LEFT, KeyCode::LeftArrow}, {SDL_SCANCODE_SPACE, KeyCode::Space},
                          {SDL_SCANCODE_ESCAPE, KeyCode::Escape}, {SDL_SCANCODE_AC_BACK, KeyCode::Escape},
                          {SDL_SCANCODE_RSHIFT, KeyCode::RightShift}, {SDL_SCANCODE_KP_ENTER, KeyCode::Return}};
    for (const Case& c : cases) EXPECT_EQ(SdlInputSource::KeyFromScancode(c.sc), c.key) << SDL_GetScancodeName(c.sc);
    EXPECT_FALSE(SdlInputSource::KeyFromScancode(SDL_SCANCODE_CAPSLOCK).has_value());

    SdlInputSource s;
    s.HandleEvent(Key(SDL_SCANCODE_W, true));
    s.HandleEvent(Key(SDL_SCANCODE_W, true, true));  // auto-repeat
    s.HandleEvent(Key(SDL_SCANCODE_CAPSLOCK, true));  // not a game key
    s.HandleEvent(Key(SDL_SCANCODE_W, false));
    auto events = Drain(s);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(std::get<KeyEvent>(events[0]).key, KeyCode::W);
    EXPECT_TRUE(std::get<KeyEvent>(events[0]).down);
    EXPECT_FALSE(std::get<KeyEvent>(events[1]).down);
    EXPECT_TRUE(Drain(s).empty());  // collected once
}

TEST(SdlInput, TheMouseIsThePointerInDrawablePixelsFromTheBottomLeft) {
    SdlInputSource s;
    s.SetSizes(640, 360, 1280, 720);  // a high-DPI screen: two pixels per window unit
    s.HandleEvent(Motion(100, 60));
    s.HandleEvent(Button(true, 100, 60));
    s.HandleEvent(Button(true, 100, 60, SDL_BUTTON_RIGHT));  // only the left button is the pointer
    s.HandleEvent(Button(false, 110, 70));
    auto events = Drain(s);
    ASSERT_EQ(events.size(), 3u);
    auto p0 = std::get<PointerEvent>(events[0]);
    EXPECT_EQ(p0.kind, PointerEvent::Kind::Move);
    EXPECT_EQ(p0.position, (Vector2{200, 600}));
    EXPECT_EQ(std::get<PointerEvent>(events[1]).kind, PointerEvent::Kind::Down);
    auto up = std::get<PointerEvent>(events[2]);
    EXPECT_EQ(up.kind, PointerEvent::Kind::Up);
    EXPECT_EQ(up.position, (Vector2{220, 580}));
    EXPECT_EQ(s.liveTouches(), 0);  // not a touch build
}

TEST(SdlInput, InATouchBuildTheMouseIsAlsoOneTouch) {
    SdlInputSource s(true);
    s.SetSizes(800, 600, 800, 600);
    s.HandleEvent(Button(true, 10, 20));
    s.HandleEvent(Motion(30, 40));
    s.HandleEvent(Button(false, 30, 40));
    auto events = Drain(s);
    std::vector<TouchEvent> touches;
    for (auto& e : events)
        if (auto* t = std::get_if<TouchEvent>(&e)) touches.push_back(*t);
    ASSERT_EQ(touches.size(), 3u);
    EXPECT_EQ(touches[0].fingerId, 0);
    EXPECT_EQ(touches[0].phase, TouchPhase::Began);
    EXPECT_EQ(touches[0].position, (Vector2{10, 580}));
    EXPECT_EQ(touches[1].phase, TouchPhase::Moved);
    EXPECT_EQ(touches[2].phase, TouchPhase::Ended);
    EXPECT_EQ(s.liveTouches(), 0);

    // The mouse SDL makes up from a real finger moves the pointer but is no second touch.
    s.HandleEvent(Button(true, 10, 20, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
    events = Drain(s);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<PointerEvent>(events[0]));
}

// One mouse, two fingers: the right button pins a second touch where it is
// clicked (the special button held while the left button chooses on the
// pad); the next right click lifts it. A keyboard build ignores it.
TEST(SdlInput, InATouchBuildTheRightButtonPinsASecondFinger) {
    SdlInputSource s(true);
    s.SetSizes(800, 600, 800, 600);
    auto touchesOf = [](const std::vector<InputEvent>& events) {
        std::vector<TouchEvent> touches;
        for (auto& e : events)
            if (auto* t = std::get_if<TouchEvent>(&e)) touches.push_back(*t);
        return touches;
    };

    s.HandleEvent(Button(true, 700, 100, SDL_BUTTON_RIGHT));
    s.HandleEvent(Button(false, 700, 100, SDL_BUTTON_RIGHT));
    auto touches = touchesOf(Drain(s));
    ASSERT_EQ(touches.size(), 1u);
    EXPECT_EQ(touches[0].phase, TouchPhase::Began);
    EXPECT_EQ(touches[0].position, (Vector2{700, 500}));
    const int pinned = touches[0].fingerId;
    EXPECT_EQ(s.liveTouches(), 1);

    // The left button is a finger of its own; moving the mouse moves only it.
    s.HandleEvent(Button(true, 100, 500));
    s.HandleEvent(Motion(120, 480));
    touches = touchesOf(Drain(s));
    ASSERT_EQ(touches.size(), 2u);
    EXPECT_NE(touches[0].fingerId, pinned);
    EXPECT_EQ(touches[1].fingerId, touches[0].fingerId);
    EXPECT_EQ(s.liveTouches(), 2);

    // The next right click, anywhere, lifts the pinned finger where it was.
    s.HandleEvent(Button(true, 300, 300, SDL_BUTTON_RIGHT));
    touches = touchesOf(Drain(s));
    ASSERT_EQ(touches.size(), 1u);
    EXPECT_EQ(touches[0].fingerId, pinned);
    EXPECT_EQ(touches[0].phase, TouchPhase::Ended);
    EXPECT_EQ(touches[0].position, (Vector2{700, 500}));
    EXPECT_EQ(s.liveTouches(), 1);

    // Losing focus forgets it too.
    s.HandleEvent(Button(true, 700, 100, SDL_BUTTON_RIGHT));
    s.Reset();
    EXPECT_EQ(s.liveTouches(), 0);

    SdlInputSource keyboard(false);
    keyboard.SetSizes(800, 600, 800, 600);
    keyboard.HandleEvent(Button(true, 700, 100, SDL_BUTTON_RIGHT));
    EXPECT_TRUE(touchesOf(Drain(keyboard)).empty());
}

TEST(SdlInput, FingersGetSmallIdsAndPixelPositions) {
    SdlInputSource s;
    s.SetSizes(640, 360, 1280, 720);
    s.HandleEvent(Finger(SDL_FINGERDOWN, 1001, 0.25f, 0.25f));
    s.HandleEvent(Finger(SDL_FINGERDOWN, 1002, 0.75f, 1.0f));
    s.HandleEvent(Finger(SDL_FINGERMOTION, 1001, 0.5f, 0.5f));
    s.HandleEvent(Finger(SDL_FINGERUP, 1001, 0.5f, 0.5f));
    s.HandleEvent(Finger(SDL_FINGERDOWN, 1003, 2.0f, -1.0f));  // off the screen: held at its edge
    s.HandleEvent(Finger(SDL_FINGERUP, 4242, 0.1f, 0.1f));     // never went down: ignored
    s.HandleEvent(Finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f, SDL_MOUSE_TOUCHID));  // made up from the mouse
    auto events = Drain(s);
    ASSERT_EQ(events.size(), 5u);
    auto t = [&](size_t i) { return std::get<TouchEvent>(events[i]); };
    EXPECT_EQ(t(0).fingerId, 0);
    EXPECT_EQ(t(0).position, (Vector2{320, 540}));
    EXPECT_EQ(t(1).fingerId, 1);
    EXPECT_EQ(t(1).position, (Vector2{960, 0}));
    EXPECT_EQ(t(2).phase, TouchPhase::Moved);
    EXPECT_EQ(t(2).position, (Vector2{640, 360}));
    EXPECT_EQ(t(3).phase, TouchPhase::Ended);
    EXPECT_EQ(t(4).fingerId, 0);  // the lowest free id again
    EXPECT_EQ(t(4).position, (Vector2{1280, 720}));
    EXPECT_EQ(s.liveTouches(), 2);
    s.Reset();  // focus lost: those fingers' releases will never come
    EXPECT_EQ(s.liveTouches(), 0);
    s.HandleEvent(Finger(SDL_FINGERUP, 1002, 0.5f, 0.5f));
    EXPECT_TRUE(Drain(s).empty());
}

TEST(SdlInput, TiltIsGravityInGScreenAligned) {
    // Lying flat, screen up: SDL reports the push holding it up.
    const float flat[3] = {0, 0, SDL_STANDARD_GRAVITY};
    Vector3 t = SdlInputSource::TiltFromSensor(flat, ScreenOrientation::Landscape);
    EXPECT_NEAR(t.z, -1.0f, 1e-5f);
    EXPECT_NEAR(t.x, 0.0f, 1e-5f);
    // A landscape phone (its right edge up) rolled so the right side of the
    // screen dips: gravity pulls along the screen's width, to the right.
    const float rolled[3] = {0, SDL_STANDARD_GRAVITY * 0.5f, SDL_STANDARD_GRAVITY * 0.866f};
    Vector3 land = SdlInputSource::TiltFromSensor(rolled, ScreenOrientation::Landscape);
    EXPECT_NEAR(land.x, 0.5f, 1e-4f);
    Vector3 flipped = SdlInputSource::TiltFromSensor(rolled, ScreenOrientation::LandscapeFlipped);
    EXPECT_NEAR(flipped.x, -0.5f, 1e-4f);
    Vector3 portrait = SdlInputSource::TiltFromSensor(rolled, ScreenOrientation::Portrait);
    EXPECT_NEAR(portrait.y, -0.5f, 1e-4f);
    EXPECT_NEAR(portrait.x, 0.0f, 1e-4f);
}

TEST(SdlWindow, WindowKeysStayOutOfTheGameAndFocusLossResetsInput) {
    WindowOptions o;
    o.width = 160;
    o.height = 90;
    o.hidden = true;
    auto window = Window::Create(o);
    ASSERT_TRUE(window) << "no display; run under xvfb-run";
    SdlInputSource input;
    SDL_Event e = Key(SDL_SCANCODE_F12, true);
    SDL_PushEvent(&e);
    e = Key(SDL_SCANCODE_F12, false);
    SDL_PushEvent(&e);
    e = Key(SDL_SCANCODE_RETURN, true, false, KMOD_LALT);  // Alt+Enter: fullscreen, not Return
    SDL_PushEvent(&e);
    e = Key(SDL_SCANCODE_D, true);
    SDL_PushEvent(&e);
    WindowEvents we = window->PumpEvents(&input);
    EXPECT_TRUE(we.screenshotRequested);
    EXPECT_FALSE(we.quit);
    auto events = Drain(input);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(std::get<KeyEvent>(events[0]).key, KeyCode::D);

    SDL_Event down = Button(true, 5, 5);
    SDL_PushEvent(&down);
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    focus.window.windowID = SDL_GetWindowID(window->handle());
    SDL_PushEvent(&focus);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    we = window->PumpEvents(&input);
    EXPECT_TRUE(we.focusLost);
    EXPECT_TRUE(we.quit);
    EXPECT_TRUE(Drain(input).empty());  // the press before the focus loss is forgotten with it
}
