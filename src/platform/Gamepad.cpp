/*
 * Works out from a snapshot of a pad whether a binding's control is held, and turns pad controls
 * into names and back. PadBindingActive handles buttons itself, reads axes through AxisValue and
 * passes stick directions on to StickSector. The name lookups share two tables indexed by enum
 * value. Nothing here keeps state, so an answer depends on the arguments alone.
 */
#include "platform/Gamepad.h"

#include <cmath>

namespace pl {

namespace {

// Indexed by PadButton, so the order must follow the enum. A name left out at the end would still
// compile and leave an empty string.
constexpr std::array<std::string_view, kPadButtonCount> kButtonNames = {"A",
                                                                        "B",
                                                                        "X",
                                                                        "Y",
                                                                        "Back",
                                                                        "Guide",
                                                                        "Start",
                                                                        "LeftStick",
                                                                        "RightStick",
                                                                        "LeftShoulder",
                                                                        "RightShoulder",
                                                                        "DpadUp",
                                                                        "DpadDown",
                                                                        "DpadLeft",
                                                                        "DpadRight"};
constexpr std::array<std::string_view, kPadAxisCount> kAxisNames = {"LeftX",  "LeftY",       "RightX",
                                                                    "RightY", "TriggerLeft", "TriggerRight"};

// An index outside the axes reads as 0, like a control at rest.
float AxisValue(const PadState& state, int axis) {
    return axis >= 0 && axis < kPadAxisCount ? state.axes[static_cast<size_t>(axis)] : 0.0f;
}

}  // namespace

int StickSector(Vector2 stick, float deadZone) {
    // NaN or infinity would pass through the angle into the cast to int below, where the result is
    // undefined.
    if (!std::isfinite(stick.x) || !std::isfinite(stick.y))
        return -1;
    // Squares are compared to save the root. The edge counts as inside, so a centred stick gives
    // -1 even with a dead zone of 0.
    if (stick.x * stick.x + stick.y * stick.y <= deadZone * deadZone)
        return -1;
    // Angle from straight up, counter-clockwise, in eighths centred on each direction.
    const float degrees = std::atan2(-stick.x, stick.y) * Mathf::Rad2Deg;
    // Half an eighth is added so each sector is centred on its direction. Left (-1, 0) is 90
    // degrees: 112.5 / 45 floors to 2. At 350 degrees, 372.5 / 45 floors to 8, which the remainder
    // wraps to 0, up.
    const float turned = degrees < 0.0f ? degrees + 360.0f : degrees;
    return static_cast<int>(std::floor((turned + 22.5f) / 45.0f)) % 8;
}

bool PadBindingActive(const PadState& state, const PadBinding& b) {
    if (!state.connected)
        return false;
    switch (b.kind) {
        case PadBinding::Kind::Button:
            return b.control >= 0 && b.control < kPadButtonCount &&
                   state.buttons[static_cast<size_t>(b.control)];
        case PadBinding::Kind::AxisAbove:
            return AxisValue(state, b.control) > b.threshold;
        case PadBinding::Kind::AxisBelow:
            // The threshold is given as a positive size: 0.5 is active at -0.6 but not at -0.5.
            return AxisValue(state, b.control) < -b.threshold;
        case PadBinding::Kind::StickSector: {
            // A control other than 0 means the right stick. Reading the y axis at x + 1 relies on
            // PadAxis listing each stick's Y right after its X.
            const int x =
                b.control == 0 ? static_cast<int>(PadAxis::LeftX) : static_cast<int>(PadAxis::RightX);
            const Vector2 stick{AxisValue(state, x), AxisValue(state, x + 1)};
            // Inside the dead zone StickSector gives -1, which equals none of the sectors 0 to 7.
            return StickSector(stick, b.threshold) == b.sector;
        }
    }
    return false;
}

std::optional<PadButton> PadButtonFromName(std::string_view name) {
    // The match is exact, including case, and the index found is the enum value.
    for (size_t i = 0; i < kButtonNames.size(); ++i)
        if (kButtonNames[i] == name)
            return static_cast<PadButton>(i);
    return std::nullopt;
}

std::optional<PadAxis> PadAxisFromName(std::string_view name) {
    for (size_t i = 0; i < kAxisNames.size(); ++i)
        if (kAxisNames[i] == name)
            return static_cast<PadAxis>(i);
    return std::nullopt;
}

std::string_view PadButtonName(PadButton button) {
    const int i = static_cast<int>(button);
    // Count and values outside the enum give "None", which the lookup by name does not accept in
    // return.
    return i >= 0 && i < kPadButtonCount ? kButtonNames[static_cast<size_t>(i)] : "None";
}

std::string_view PadAxisName(PadAxis axis) {
    const int i = static_cast<int>(axis);
    return i >= 0 && i < kPadAxisCount ? kAxisNames[static_cast<size_t>(i)] : "None";
}

}  // namespace pl
