#include "rider/PadBindings.h"

namespace rider {

namespace {

pl::PadBinding Button(pl::PadButton b, pl::KeyCode key) {
    return {pl::PadBinding::Kind::Button, static_cast<int>(b), 0.0f, 0, key};
}

pl::PadBinding Axis(pl::PadAxis a, bool positive, float threshold, pl::KeyCode key) {
    return {positive ? pl::PadBinding::Kind::AxisAbove : pl::PadBinding::Kind::AxisBelow, static_cast<int>(a),
            threshold, 0, key};
}

}  // namespace

std::vector<pl::PadBinding> DefaultPadBindings() {
    using pl::KeyCode;
    using pl::PadAxis;
    using pl::PadButton;
    std::vector<pl::PadBinding> b = {
        Axis(PadAxis::LeftX, false, kStickDeadZone, KeyCode::LeftArrow),
        Axis(PadAxis::LeftX, true, kStickDeadZone, KeyCode::RightArrow),
        Axis(PadAxis::TriggerRight, true, kTriggerPressed, KeyCode::UpArrow),
        Axis(PadAxis::TriggerLeft, true, kTriggerPressed, KeyCode::DownArrow),
        Button(PadButton::A, KeyCode::Space),
        Button(PadButton::Y, KeyCode::Alpha1),
        Button(PadButton::X, KeyCode::Alpha3),
        Button(PadButton::LeftShoulder, KeyCode::LeftShift),
        Button(PadButton::RightShoulder, KeyCode::RightShift),
        Button(PadButton::DpadUp, KeyCode::Y),
        Button(PadButton::DpadDown, KeyCode::H),
        Button(PadButton::LeftStick, KeyCode::Q),
        Button(PadButton::RightStick, KeyCode::E),
        Button(PadButton::DpadLeft, KeyCode::LeftArrow),
        Button(PadButton::DpadRight, KeyCode::RightArrow),
        Button(PadButton::Start, KeyCode::Escape),
        Button(PadButton::B, KeyCode::Escape),
    };
    // The right stick's eight ways are the trick pad's eight directions,
    // numbered from up counter-clockwise like the digit keys.
    for (int sector = 0; sector < 8; ++sector)
        b.push_back({pl::PadBinding::Kind::StickSector, 1, kTrickStickDeadZone, sector,
                     static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + sector)});
    return b;
}

}  // namespace rider
