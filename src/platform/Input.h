#pragma once
// The input state the game reads during a frame: keys, the two keyboard
// axes, touches, device tilt and the primary pointer. It is rebuilt once per
// frame from the raw events of an input source (the window system or a
// script), before any behaviour runs, and does not change during the frame.
#include <array>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/Gamepad.h"
#include "platform/KeyCode.h"
#include "platform/Math.h"

namespace pl {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = -1;
    Vector2 position;  // pixels from the bottom-left
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Canceled;
};

// What an input source reports for one frame: raw events, in the order they happened.
struct KeyEvent {
    KeyCode key = KeyCode::None;
    bool down = false;
};
struct TouchEvent {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vector2 position;  // pixels from the bottom-left
};
struct TiltEvent {
    Vector3 acceleration;
};
struct PointerEvent {
    enum class Kind { Down, Up, Move } kind = Kind::Move;
    Vector2 position;  // pixels from the bottom-left
};
using InputEvent = std::variant<KeyEvent, TouchEvent, TiltEvent, PointerEvent, PadEvent>;

class InputSource {
public:
    virtual ~InputSource() = default;
    // Appends the events that belong to `frame` to `out`.
    virtual void Collect(int frame, std::vector<InputEvent>& out) = 0;
};

class Input {
public:
    // The tilt reported before any tilt event and on machines without a
    // sensor: a device lying flat, screen up, in units of gravity. Its zero
    // sideways component means "no steering" to tilt-steered code.
    static constexpr Vector3 kFlatAcceleration{0.0f, 0.0f, -1.0f};

    // Called once per frame, before any behaviour runs. unscaledDt is the real
    // frame time: the axes ramp in real time, so slow motion and pause do not
    // slow down the keyboard. A negative or non-finite dt counts as 0.
    void BeginFrame(float unscaledDt, const std::vector<InputEvent>& events);

    // Keys. A key that goes down and up within one frame's events reports
    // both GetKeyDown and GetKeyUp for that frame and is not held. A down
    // event for a key already held (auto-repeat) changes nothing; an up event
    // for a key not held (pressed before a Reset) is ignored.
    bool GetKey(KeyCode key) const;
    bool GetKeyDown(KeyCode key) const;
    bool GetKeyUp(KeyCode key) const;

    // "Horizontal" (by default RightArrow/D +1, LeftArrow/A -1) and
    // "Vertical" (UpArrow/W +1, DownArrow/S -1). GetAxis ramps towards the held value at
    // 3 per second, falls back to 0 at 3 per second and jumps to 0 first when
    // the direction reverses. GetAxisRaw is the held value, -1, 0 or 1. Any
    // other name reads 0 and is logged once.
    float GetAxis(std::string_view name) const;
    float GetAxisRaw(std::string_view name) const;
    // The keys an axis reads (the game's riding controls may move them);
    // None for a key leaves that side with one key or none. Unknown names
    // are ignored.
    void SetAxisKeys(std::string_view name, KeyCode plus, KeyCode plusAlt, KeyCode minus, KeyCode minusAlt);

    // Pressed this frame on the keyboard itself, not held for it by a pad
    // control: the menus' own keys must not move with the riding controls.
    bool GetKeyboardKeyDown(KeyCode key) const;

    // Live touches in the order they began. Phases follow the finger's last
    // event this frame; a finger without an event is Stationary; an Ended or
    // Canceled touch is listed for that one frame and then removed. A finger
    // that begins and ends within one frame reports Began, then Ended on the
    // next frame, so neither edge is lost.
    int touchCount() const { return static_cast<int>(m_touches.size()); }
    // Out of range: logged, and a touch with fingerId -1 in phase Canceled.
    const Touch& GetTouch(int index) const;
    const std::vector<Touch>& touches() const { return m_touches; }

    // Device tilt in units of gravity; the last reported value persists.
    Vector3 acceleration() const { return m_acceleration; }

    // The primary pointer is button 0; other buttons are never pressed.
    // Down and up within one frame report both edges and leave it released.
    bool GetMouseButton(int button) const;
    bool GetMouseButtonDown(int button) const;
    bool GetMouseButtonUp(int button) const;
    Vector2 mousePosition() const { return m_pointerPosition; }  // pixels from the bottom-left

    // The game pad in use: its controls as last reported, whether it went
    // away this frame (unplugged, out of battery), and the bindings through
    // which its controls hold keys. A key held by the keyboard and a pad at
    // once is one held key: it goes down with the first and up with the last.
    const PadState& pad() const { return m_pad; }
    bool padDisconnectedThisFrame() const { return m_padLost; }
    void SetPadBindings(std::vector<PadBinding> bindings);
    const std::vector<PadBinding>& padBindings() const { return m_padBindings; }

    // Everything released (without reporting releases), axes at 0, no touches.
    // Used when the window loses focus, since the releases will never arrive.
    // Tilt and pointer position are kept: the device has not moved.
    void Reset();

private:
    struct AxisState {
        float value = 0.0f;
        float raw = 0.0f;
        KeyCode plus, plusAlt, minus, minusAlt;
    };
    // Book-keeping beside the public touch list, same order.
    struct TouchTrack {
        Vector2 lastFramePosition;
        bool beganThisFrame = false;
        bool endPending = false;  // began and ended within one frame: report the end next frame
        TouchPhase pendingPhase = TouchPhase::Ended;
        Vector2 pendingPosition;
    };

    void ApplyKey(const KeyEvent& e);
    void ApplyTouch(const TouchEvent& e);
    void ApplyPointer(const PointerEvent& e);
    void ApplyPad(const PadEvent& e);
    // The keys the pad's bound controls hold now, with their edges.
    void UpdatePadKeys();
    void AgeTouches();
    void UpdateAxis(AxisState& axis, float dt);
    int FindTouch(int fingerId) const;
    const AxisState* FindAxis(std::string_view name) const;

    std::array<bool, kKeyCount> m_held{};     // by the keyboard (or a script's key events)
    std::array<bool, kKeyCount> m_padHeld{};  // by the pad's bound controls
    std::array<bool, kKeyCount> m_pressed{};
    std::array<bool, kKeyCount> m_released{};
    std::array<bool, kKeyCount> m_keyboardPressed{};
    AxisState m_horizontal{0.0f, 0.0f, KeyCode::RightArrow, KeyCode::D, KeyCode::LeftArrow, KeyCode::A};
    AxisState m_vertical{0.0f, 0.0f, KeyCode::UpArrow, KeyCode::W, KeyCode::DownArrow, KeyCode::S};
    std::vector<Touch> m_touches;
    std::vector<TouchTrack> m_tracks;
    Vector3 m_acceleration = kFlatAcceleration;
    bool m_pointerHeld = false;
    bool m_pointerPressed = false;
    bool m_pointerReleased = false;
    Vector2 m_pointerPosition;
    PadState m_pad;
    bool m_padLost = false;
    std::vector<PadBinding> m_padBindings;
    mutable std::vector<std::string> m_loggedAxisNames;
    mutable bool m_loggedTouchIndex = false;
};

}  // namespace pl
