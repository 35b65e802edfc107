#pragma once
// Game controllers, independent of any window system: the controls of a
// standard pad (the layout SDL's controller database maps every pad onto),
// the events a pad reports, and bindings that make a pad control hold a key.
//
// The engine knows no game: which key a pad control stands for is the
// game's choice, handed to Input::SetPadBindings. A bound control then holds
// its key exactly as the keyboard would (same edges, same axis ramps), so the
// game reads one kind of input and a pad ride replays like a keyboard ride.
#include <array>
#include <optional>
#include <string_view>

#include "platform/KeyCode.h"
#include "platform/Math.h"

namespace pl {

// clang-format off
enum class PadButton {
    A, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
    DpadUp, DpadDown, DpadLeft, DpadRight,
    Count
};
// Sticks from -1 to 1 with y pointing up; triggers from 0 (released) to 1.
enum class PadAxis { LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight, Count };
// clang-format on

inline constexpr int kPadButtonCount = static_cast<int>(PadButton::Count);
inline constexpr int kPadAxisCount = static_cast<int>(PadAxis::Count);

// What the pad in use reported. Only one pad drives the game at a time.
struct PadEvent {
    enum class Kind { ButtonDown, ButtonUp, Axis, Connected, Disconnected } kind = Kind::Axis;
    int control = 0;     // a PadButton or PadAxis, by kind
    float value = 0.0f;  // Axis only
};

struct PadState {
    bool connected = false;
    std::array<bool, kPadButtonCount> buttons{};
    std::array<float, kPadAxisCount> axes{};
};

// One pad control that holds one key while it is active.
struct PadBinding {
    enum class Kind {
        Button,       // `control` is a PadButton
        AxisAbove,    // `control` is a PadAxis whose value is above `threshold`
        AxisBelow,    // ... below -`threshold`
        StickSector,  // `control` 0 the left stick, 1 the right: pushed beyond
                      // `threshold` into eighth `sector` (0 up, counting
                      // counter-clockwise: 1 up-left, 2 left, ... 7 up-right)
    } kind = Kind::Button;
    int control = 0;
    float threshold = 0.0f;
    int sector = 0;
    KeyCode key = KeyCode::None;
};

// True while `binding`'s control is active in `state` (a pad that is not
// connected holds nothing).
bool PadBindingActive(const PadState& state, const PadBinding& binding);

// The eighth (0 up, counter-clockwise) a stick at (x, y) points into, or -1
// inside the dead zone `deadZone` (a radius).
int StickSector(Vector2 stick, float deadZone);

// Script and settings names: "A", "DpadUp", "LeftX", "TriggerRight", ...
std::optional<PadButton> PadButtonFromName(std::string_view name);
std::optional<PadAxis> PadAxisFromName(std::string_view name);
std::string_view PadButtonName(PadButton button);
std::string_view PadAxisName(PadAxis axis);

// Rumble where the pad in use can: the game asks, the window's input source
// answers. Strength 0..1, duration in real seconds. Silently nothing without
// a pad or without rumble.
class PadRumble {
public:
    virtual ~PadRumble() = default;
    virtual void Rumble(float strength, float seconds) = 0;
};

}  // namespace pl
