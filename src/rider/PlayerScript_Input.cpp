// PlayerScript: reading steering and throttle from the keyboard or the
// touch screen.
#include <algorithm>

#include "platform/World.h"
#include "rider/HudLayout.h"
#include "rider/PlayerScript.h"

namespace {

// HUD elements the input reader tests.
constexpr int kForwardButton = hud::kPedal;
constexpr int kBackButton = hud::kBrake;
constexpr int kLeftButton = hud::kTurnLeft;
constexpr int kRightButton = hud::kTurnRight;

// The steering filter: each reading moves 15 % of the way to the new input.
constexpr float kNewInputWeight = 0.15f;
constexpr float kOldInputWeight = 0.85f;
// A half-pressed key still pedals at half strength.
constexpr float kMinPedal = 0.5f;
// Touch throttle values and the button-steering ramp (per second).
constexpr float kTouchBrake = -0.2f;
constexpr float kTouchTurnRate = 3.0f;
constexpr float kTiltGain = 3.0f;

}  // namespace

// Layout values are fractions of the screen, and an index missing from either table gives an
// empty-initialised rectangle instead of reading past the end. On a 1000 by 500 screen, position
// (0.5, 0.5) with size (0.1, 0.1) gives x 500, y 250 and a 100 by 100 button.
pl::Rect PlayerScript::HudRect(int k) const {
    if (k < 0 || k >= static_cast<int>(GUIPositions.size()) || k >= static_cast<int>(GUISizes.size()))
        return {};
    const float w = _ScreenWidth;
    const float h = _ScreenHeight;
    // Buttons are sized from the width alone so they keep their shape.
    return {w * GUIPositions[k].x, h * GUIPositions[k].y, w * GUISizes[k].x, w * GUISizes[k].y};
}

void PlayerScript::GetHorAndVerInp() {
    const pl::Input& input = world().input();

    if (OnPC) {
        const float h = input.GetAxis("Horizontal");
        const float v = input.GetAxis("Vertical");
        // The filter advances once per call, whatever the frame time: from rest with the key fully
        // held it gives 0.15, then 0.2775, then about 0.386.
        HorInp = kNewInputWeight * h + kOldInputWeight * PrevHorInp;
        PrevHorInp = HorInp;
        VerInp = v;
        if (v == 0.0f) {
            FingerOnSpeed = 0;
        } else if (v > 0.0f) {
            FingerOnSpeed = 1;
            // Only forward input is raised: 0.2 becomes 0.5, while -0.2 stays as it is.
            if (v < kMinPedal)
                VerInp = kMinPedal;
        } else {
            FingerOnSpeed = 2;
        }
        // Taken from the filtered value, so the side shown lags a reversal: at 0.5, a first
        // reading of -1 still leaves 0.275, which is right.
        FingerOnTurn = HorInp == 0.0f ? 0 : (HorInp > 0.0f ? 2 : 1);
        return;
    }

    if (ControlWith == 0) {
        // The gain comes before the clamp, so a tilt reading of one third already steers fully.
        const float a = kTiltGain * input.acceleration().x;
        HorInp = kOldInputWeight * PrevHorInp + kNewInputWeight * pl::Mathf::Clamp(a, -1.0f, 1.0f);
        PrevHorInp = HorInp;
    }

    // HorInp is not cleared here, because button steering ramps on from the last call's value.
    FingerOnSpeed = 0;
    FingerOnTurn = 0;
    bool speedHeld = false;
    bool turnHeld = false;
    const float dt = world().time().deltaTime();
    const pl::Rect forward = HudRect(kForwardButton);
    const pl::Rect back = HudRect(kBackButton);
    const pl::Rect left = HudRect(kLeftButton);
    const pl::Rect right = HudRect(kRightButton);

    for (const pl::Touch& touch : input.touches()) {
        // Touches count y from the bottom, the HUD rectangles from the top.
        const pl::Vector2 p{touch.position.x, _ScreenHeight - touch.position.y};
        if (forward.Contains(p)) {
            FingerOnSpeed = 1;
            VerInp = 1.0f;
            speedHeld = true;
        }
        if (back.Contains(p)) {
            FingerOnSpeed = 2;
            VerInp = kTouchBrake;
            speedHeld = true;
        }
        if (ControlWith != 1)
            continue;
        if (left.Contains(p)) {
            FingerOnTurn = 1;
            // Opposite steering is dropped first, so the ramp starts from the centre: with dt
            // 0.02, 0.8 becomes -0.06.
            if (HorInp > 0.0f)
                HorInp = 0.0f;
            HorInp = std::max(HorInp - kTouchTurnRate * dt, -1.0f);
            turnHeld = true;
        }
        if (right.Contains(p)) {
            FingerOnTurn = 2;
            if (HorInp < 0.0f)
                HorInp = 0.0f;
            HorInp = std::min(HorInp + kTouchTurnRate * dt, 1.0f);
            turnHeld = true;
        }
    }

    // Tilt steering is left out, since no finger holds it and its filtered value must survive.
    if (!turnHeld && ControlWith == 1)
        HorInp = 0.0f;
    if (!speedHeld)
        VerInp = 0.0f;
}
