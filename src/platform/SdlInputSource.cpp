/*
 * Turns SDL events into the game's own input events: HandleEvent translates one SDL event at a
 * time and queues the results with Push, and Collect hands the queue over and empties it.
 * Positions come out in drawable pixels with y counted up from the bottom, so SetSizes has to
 * follow the window's size. Gamepad and accelerometer events are used only once the device is
 * open, and only from that device. With mouse-as-touch on, the left button plays a finger, the
 * right button pins a second one and the arrow keys stand in for tilt. Reset forgets whatever is
 * held.
 */
#include "platform/SdlInputSource.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/Log.h"

namespace pl {

SdlInputSource::SdlInputSource(bool mouseAsTouch) : m_mouseAsTouch(mouseAsTouch) {}

// Devices are closed before the subsystem they belong to is quit, and only subsystems this object
// started are quit.
SdlInputSource::~SdlInputSource() {
    ClosePad();
    if (m_padSubsystem)
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (m_accelerometer)
        SDL_SensorClose(m_accelerometer);
    if (m_sensorSubsystem)
        SDL_QuitSubSystem(SDL_INIT_SENSOR);
}

void SdlInputSource::SetSizes(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight) {
    // Sizes are kept at 1 or more, because MousePixels divides by the window's.
    m_windowW = std::max(windowWidth, 1);
    m_windowH = std::max(windowHeight, 1);
    m_drawableW = std::max(drawableWidth, 1);
    m_drawableH = std::max(drawableHeight, 1);
}

bool SdlInputSource::OpenAccelerometer() {
    if (m_accelerometer)
        return true;
    // The subsystem stays up even when no accelerometer is found, so a later call only searches
    // again.
    if (!m_sensorSubsystem) {
        if (SDL_InitSubSystem(SDL_INIT_SENSOR) != 0)
            return false;
        m_sensorSubsystem = true;
    }
    for (int i = 0; i < SDL_NumSensors(); ++i) {
        if (SDL_SensorGetDeviceType(i) != SDL_SENSOR_ACCEL)
            continue;
        m_accelerometer = SDL_SensorOpen(i);
        if (m_accelerometer) {
            // Sensor events carry the instance id, not the index used to open the device, so this
            // is what HandleEvent compares.
            m_accelerometerId = SDL_SensorGetInstanceID(m_accelerometer);
            Log::Info(Str("tilt from the accelerometer \"", SDL_SensorGetName(m_accelerometer), "\""));
            return true;
        }
    }
    return false;
}

// Opens no pad itself. Once the subsystem is up, SDL sends a device-added event for each
// controller already plugged in, and HandleEvent opens the pad from that.
bool SdlInputSource::OpenGamepads() {
    if (m_padSubsystem)
        return true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        return false;
    m_padSubsystem = true;
    return true;
}

// One pad is in use at a time: while it is open, others are turned away, and so are joysticks SDL
// has no controller mapping for.
bool SdlInputSource::OpenPad(int index) {
    if (m_pad || !SDL_IsGameController(index))
        return false;
    m_pad = SDL_GameControllerOpen(index);
    if (!m_pad)
        return false;
    // Button, axis and removal events name the pad by this instance id, while the added event
    // gives a device index.
    m_padId = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(m_pad));
    const char* name = SDL_GameControllerName(m_pad);
    Log::Info(Str("game controller \"", name ? name : "?", "\" in use"));
    Push(PadEvent{PadEvent::Kind::Connected, 0, 0.0f});
    return true;
}

// Sends no Disconnected event; the removal case in HandleEvent does that, so the destructor can
// close the pad quietly.
void SdlInputSource::ClosePad() {
    if (!m_pad)
        return;
    SDL_GameControllerClose(m_pad);
    m_pad = nullptr;
    m_padId = -1;
}

void SdlInputSource::Rumble(float strength, float seconds) {
    // Written as negated comparisons so that NaN is turned away too, before the casts to integers.
    if (!m_pad || !(strength > 0.0f) || !(seconds > 0.0f))
        return;
    // Strength is capped at 1 and time at two seconds: 0.5 for 0.25 s becomes level 32767 for 250
    // ms on both motors.
    const auto level = static_cast<Uint16>(std::min(strength, 1.0f) * 65535.0f);
    const auto ms = static_cast<Uint32>(std::min(seconds, 2.0f) * 1000.0f);
    SDL_GameControllerRumble(m_pad, level, level, ms);  // a pad without motors says no; nothing to do
}

// Buttons without a counterpart in PadButton give nullopt, and HandleEvent then queues nothing.
std::optional<PadButton> SdlInputSource::PadButtonFromSdl(int b) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A:
            return PadButton::A;
        case SDL_CONTROLLER_BUTTON_B:
            return PadButton::B;
        case SDL_CONTROLLER_BUTTON_X:
            return PadButton::X;
        case SDL_CONTROLLER_BUTTON_Y:
            return PadButton::Y;
        case SDL_CONTROLLER_BUTTON_BACK:
            return PadButton::Back;
        case SDL_CONTROLLER_BUTTON_GUIDE:
            return PadButton::Guide;
        case SDL_CONTROLLER_BUTTON_START:
            return PadButton::Start;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK:
            return PadButton::LeftStick;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
            return PadButton::RightStick;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return PadButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return PadButton::RightShoulder;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return PadButton::DpadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return PadButton::DpadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return PadButton::DpadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return PadButton::DpadRight;
        default:
            return std::nullopt;
    }
}

std::optional<PadEvent> SdlInputSource::PadAxisFromSdl(int a, int value) {
    // SDL's range is -32768 to 32767, so the lowest reading divides to slightly below -1 and is
    // clamped. A stick pushed fully up reads -32768 on its y axis and leaves here as +1.
    const float v = std::clamp(static_cast<float>(value) / 32767.0f, -1.0f, 1.0f);
    auto axis = [&](PadAxis which, float reading) {
        return PadEvent{PadEvent::Kind::Axis, static_cast<int>(which), reading};
    };
    switch (a) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            return axis(PadAxis::LeftX, v);
        case SDL_CONTROLLER_AXIS_LEFTY:
            return axis(PadAxis::LeftY, -v);  // SDL counts down
        case SDL_CONTROLLER_AXIS_RIGHTX:
            return axis(PadAxis::RightX, v);
        case SDL_CONTROLLER_AXIS_RIGHTY:
            return axis(PadAxis::RightY, -v);
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            // A trigger rests at 0 and only goes up to 1, so negative readings are cut off.
            return axis(PadAxis::TriggerLeft, std::max(v, 0.0f));
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            return axis(PadAxis::TriggerRight, std::max(v, 0.0f));
        default:
            return std::nullopt;
    }
}

// Scancodes name places on the keyboard, not the letters printed there, so a key keeps its meaning
// when the layout changes. The letter, digit and function key runs are mapped by offset, which
// needs KeyCode to keep them in the same unbroken order: SDL_SCANCODE_C is two after A and becomes
// KeyCode::A + 2.
std::optional<KeyCode> SdlInputSource::KeyFromScancode(int sc) {
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (sc - SDL_SCANCODE_A));
    // SDL orders the number row 1..9 then 0.
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + (sc - SDL_SCANCODE_1));
    // Zero needs its own test, since SDL puts it after 9 and the offset from Alpha1 would miss
    // Alpha0.
    if (sc == SDL_SCANCODE_0)
        return KeyCode::Alpha0;
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (sc - SDL_SCANCODE_F1));
    switch (sc) {
        case SDL_SCANCODE_SPACE:
            return KeyCode::Space;
        case SDL_SCANCODE_ESCAPE:
            return KeyCode::Escape;
        case SDL_SCANCODE_AC_BACK:
            return KeyCode::Escape;  // a phone's back key pauses and goes back
        case SDL_SCANCODE_LSHIFT:
            return KeyCode::LeftShift;
        case SDL_SCANCODE_RSHIFT:
            return KeyCode::RightShift;
        case SDL_SCANCODE_LCTRL:
            return KeyCode::LeftControl;
        case SDL_SCANCODE_RCTRL:
            return KeyCode::RightControl;
        case SDL_SCANCODE_LALT:
            return KeyCode::LeftAlt;
        case SDL_SCANCODE_RALT:
            return KeyCode::RightAlt;
        case SDL_SCANCODE_UP:
            return KeyCode::UpArrow;
        case SDL_SCANCODE_DOWN:
            return KeyCode::DownArrow;
        case SDL_SCANCODE_LEFT:
            return KeyCode::LeftArrow;
        case SDL_SCANCODE_RIGHT:
            return KeyCode::RightArrow;
        case SDL_SCANCODE_RETURN:
            return KeyCode::Return;
        // The keypad's Enter is reported as the main one, so the game has one key to check.
        case SDL_SCANCODE_KP_ENTER:
            return KeyCode::Return;
        case SDL_SCANCODE_BACKSPACE:
            return KeyCode::Backspace;
        case SDL_SCANCODE_TAB:
            return KeyCode::Tab;
        case SDL_SCANCODE_DELETE:
            return KeyCode::Delete;
        default:
            return std::nullopt;
    }
}

Vector3 SdlInputSource::TiltFromSensor(const float data[3], ScreenOrientation orientation) {
    // SDL reports the push that holds the device up (+9.8 on z lying flat,
    // screen up); the game's tilt is the pull of gravity, in g.
    Vector3 d{-data[0] / SDL_STANDARD_GRAVITY, -data[1] / SDL_STANDARD_GRAVITY,
              -data[2] / SDL_STANDARD_GRAVITY};
    // The vector is turned from the device's axes to those of the picture on screen. In Landscape
    // with the right edge up, the sensor reads +9.8 on x, so d is (-1, 0, 0) and the result (0,
    // -1, 0): gravity points down the screen.
    switch (orientation) {
        case ScreenOrientation::Portrait:
            return d;
        case ScreenOrientation::Landscape:
            return {-d.y, d.x, d.z};  // the device's right edge is up
        case ScreenOrientation::LandscapeFlipped:
            return {d.y, -d.x, d.z};  // its left edge is up
        case ScreenOrientation::PortraitFlipped:
            return {-d.x, -d.y, d.z};
    }
    return d;
}

// Scales window units to drawable pixels, which differ on high-density displays, and flips y. With
// an 800x600 window and a 1600x1200 drawable, (100, 50) becomes (200, 1100).
Vector2 SdlInputSource::MousePixels(int x, int y) const {
    float sx = static_cast<float>(m_drawableW) / static_cast<float>(m_windowW);
    float sy = static_cast<float>(m_drawableH) / static_cast<float>(m_windowH);
    return {static_cast<float>(x) * sx, static_cast<float>(m_drawableH) - static_cast<float>(y) * sy};
}

// Fingers come as shares of the window from its top left: (0.25, 0.25) on a 1600x1200 drawable
// becomes (400, 900). Values outside 0 to 1 are clamped to the edge, and a non-finite one counts
// as 0.
Vector2 SdlInputSource::NormalizedPixels(float x, float y) const {
    x = std::isfinite(x) ? std::clamp(x, 0.0f, 1.0f) : 0.0f;
    y = std::isfinite(y) ? std::clamp(y, 0.0f, 1.0f) : 0.0f;
    return {x * static_cast<float>(m_drawableW), (1.0f - y) * static_cast<float>(m_drawableH)};
}

// Finds the lowest id that no current touch holds. The mouse, the pinned touch and real fingers
// share one range, so two live touches cannot get the same id: with the mouse on 0 and a finger on
// 1, the next is 2. An id is free again as soon as its touch ends.
int SdlInputSource::FreeTouchId() const {
    for (int id = 0;; ++id) {
        bool used = (m_mouseTouch && *m_mouseTouch == id) || (m_pinnedTouch && *m_pinnedTouch == id);
        for (const Finger& f : m_fingers)
            used = used || f.id == id;
        if (!used)
            return id;
    }
}

void SdlInputSource::HandleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED:
            // Here "which" is a device index, as OpenPad expects; in the other controller events
            // it is the instance id.
            OpenPad(e.cdevice.which);
            return;
        case SDL_CONTROLLERDEVICEREMOVED: {
            if (!m_pad || e.cdevice.which != m_padId)
                return;
            // The old pad is closed and reported gone before the search, because OpenPad refuses
            // while a pad is open and queues its own Connected event. The game thus sees
            // Disconnected first, then Connected if another pad takes over.
            ClosePad();
            Push(PadEvent{PadEvent::Kind::Disconnected, 0, 0.0f});
            Log::Info("the game controller in use went away");
            for (int i = 0; i < SDL_NumJoysticks() && !m_pad; ++i)
                OpenPad(i);
            return;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            if (!m_pad || e.cbutton.which != m_padId)
                return;
            if (auto b = PadButtonFromSdl(e.cbutton.button))
                Push(PadEvent{e.type == SDL_CONTROLLERBUTTONDOWN ? PadEvent::Kind::ButtonDown
                                                                 : PadEvent::Kind::ButtonUp,
                              static_cast<int>(*b), 0.0f});
            return;
        }
        case SDL_CONTROLLERAXISMOTION: {
            if (!m_pad || e.caxis.which != m_padId)
                return;
            if (auto ev = PadAxisFromSdl(e.caxis.axis, e.caxis.value))
                Push(*ev);
            return;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (e.key.repeat)
                return;  // the game sees a held key as held, not as repeated presses
            if (auto key = KeyFromScancode(e.key.keysym.scancode))
                Push(KeyEvent{*key, e.type == SDL_KEYDOWN});
            StandInKey(e.key.keysym.scancode, e.type == SDL_KEYDOWN);
            return;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Only the press toggles the pin. The right button's release fails this test and is
            // dropped by the left-button check below.
            if (e.button.button == SDL_BUTTON_RIGHT && e.type == SDL_MOUSEBUTTONDOWN && m_mouseAsTouch &&
                e.button.which != SDL_TOUCH_MOUSEID) {
                TogglePinnedTouch(MousePixels(e.button.x, e.button.y));
                return;
            }
            if (e.button.button != SDL_BUTTON_LEFT)
                return;
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            Vector2 p = MousePixels(e.button.x, e.button.y);
            // A press while already held, or a release with no press on record, changes nothing.
            // This also swallows the release of a button that was down when Reset ran.
            if (down == m_mouseHeld)
                return;
            m_mouseHeld = down;
            Push(PointerEvent{down ? PointerEvent::Kind::Down : PointerEvent::Kind::Up, p});
            // A real touch screen already reports its fingers; the mouse SDL
            // makes up from them only moves the pointer.
            if (!m_mouseAsTouch || e.button.which == SDL_TOUCH_MOUSEID)
                return;
            if (down) {
                // The id is chosen at the press and kept until the release, so the drag between
                // them belongs to the same touch. With a pinned touch on 0, the mouse gets 1.
                m_mouseTouch = FreeTouchId();
                Push(TouchEvent{*m_mouseTouch, TouchPhase::Began, p});
            } else if (m_mouseTouch) {
                Push(TouchEvent{*m_mouseTouch, TouchPhase::Ended, p});
                m_mouseTouch.reset();
            }
            return;
        }
        case SDL_MOUSEMOTION: {
            Vector2 p = MousePixels(e.motion.x, e.motion.y);
            Push(PointerEvent{PointerEvent::Kind::Move, p});
            // The pointer moves with or without a button, but a touch moves only while the mouse
            // holds one down.
            if (m_mouseTouch && e.motion.which != SDL_TOUCH_MOUSEID)
                Push(TouchEvent{*m_mouseTouch, TouchPhase::Moved, p});
            return;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID)
                return;  // made up from the mouse; handled above
            Vector2 p = NormalizedPixels(e.tfinger.x, e.tfinger.y);
            // A finger is matched by device and finger id together, since two touch devices may
            // use the same finger ids.
            auto it = std::find_if(m_fingers.begin(), m_fingers.end(), [&](const Finger& f) {
                return f.touchDevice == e.tfinger.touchId && f.sdlFinger == e.tfinger.fingerId;
            });
            if (e.type == SDL_FINGERDOWN) {
                // A second press of a finger still on the list starts again under its old id, so
                // it does not take up two entries.
                if (it != m_fingers.end()) {
                    Push(TouchEvent{it->id, TouchPhase::Began, p});
                    return;
                }
                Finger f{e.tfinger.touchId, e.tfinger.fingerId, FreeTouchId()};
                m_fingers.push_back(f);
                Push(TouchEvent{f.id, TouchPhase::Began, p});
                return;
            }
            if (it == m_fingers.end())
                return;  // began before a reset
            if (e.type == SDL_FINGERMOTION) {
                Push(TouchEvent{it->id, TouchPhase::Moved, p});
            } else {
                // The event is queued before the erase, which makes the iterator invalid.
                Push(TouchEvent{it->id, TouchPhase::Ended, p});
                m_fingers.erase(it);
            }
            return;
        }
        case SDL_SENSORUPDATE: {
            if (!m_accelerometer || e.sensor.which != m_accelerometerId)
                return;
            // The orientation is applied as the reading arrives; a tilt already queued is not
            // turned again when the screen rotates.
            Push(TiltEvent{TiltFromSensor(e.sensor.data, m_orientation)});
            return;
        }
        default:
            return;
    }
}

// Gives a mouse user a second finger that stays down, for gestures that need two. The next toggle
// lifts it where it was placed, not at the new position, so it never seems to slide.
void SdlInputSource::TogglePinnedTouch(Vector2 at) {
    if (m_pinnedTouch) {
        Push(TouchEvent{*m_pinnedTouch, TouchPhase::Ended, m_pinnedAt});
        m_pinnedTouch.reset();
        return;
    }
    m_pinnedTouch = FreeTouchId();
    m_pinnedAt = at;
    Push(TouchEvent{*m_pinnedTouch, TouchPhase::Began, at});
}

Vector3 SdlInputSource::StandInTilt(int side) {
    side = std::clamp(side, -1, 1);
    // The tilt has length 1 at whatever angle the constant sets, because sin² + cos² = 1. Side 0
    // gives (0, 0, -1), the same as a real device lying flat with its screen up; the other sides
    // lean x one way or the other.
    const float a = kStandInTiltDeg * 3.14159265f / 180.0f;
    // Gravity stays one g long as the device tips about its long axis.
    return {static_cast<float>(side) * std::sin(a), 0.0f, side == 0 ? -1.0f : -std::cos(a)};
}

void SdlInputSource::StandInKey(int sc, bool down) {
    // The arrows tilt only in mouse-as-touch mode and give way to an open accelerometer, so the
    // two do not compete.
    if (!m_mouseAsTouch || m_accelerometer)
        return;
    if (sc == SDL_SCANCODE_LEFT) {
        // A press or release that changes nothing queues no tilt.
        if (m_standInLeft == down)
            return;
        m_standInLeft = down;
    } else if (sc == SDL_SCANCODE_RIGHT) {
        if (m_standInRight == down)
            return;
        m_standInRight = down;
    } else {
        return;
    }
    // The arrows cancel out: both held give 1 - 1 = 0, level. Letting go of the right one while
    // the left stays down gives 0 - 1 = -1.
    Push(TiltEvent{StandInTilt((m_standInRight ? 1 : 0) - (m_standInLeft ? 1 : 0))});
}

// Appends in order of arrival and keeps what the caller already has in the list. Each event is
// handed over once.
void SdlInputSource::Collect(int, std::vector<InputEvent>& out) {
    out.insert(out.end(), m_queue.begin(), m_queue.end());
    m_queue.clear();
}

// For when releases may never arrive. Touches are dropped without an Ended event, and later moves
// or lifts of those fingers are ignored because they are no longer on the list. An open pad or
// accelerometer stays open.
void SdlInputSource::Reset() {
    m_queue.clear();
    m_fingers.clear();
    m_mouseTouch.reset();
    m_pinnedTouch.reset();
    m_mouseHeld = false;
    // The arrows' releases will not come either; the game keeps the last
    // tilt, so level the stand-in device now or it would steer on forever.
    if (m_standInLeft || m_standInRight) {
        // This comes after the queue was cleared, so the level tilt is still there for the next
        // Collect.
        m_standInLeft = m_standInRight = false;
        Push(TiltEvent{StandInTilt(0)});
    }
}

}  // namespace pl
