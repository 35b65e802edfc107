// PlayerScript: the GUI pass with the touch controls and the trick-line
// counter. Every rectangle comes from the HUD layout (HudRect), so the
// controls follow the player's layout and the screen size of this frame.
// The pass only draws; the touches are read by the input, jump and trick
// steps of the update, against the same rectangles.
#include "platform/Gui.h"
#include "platform/World.h"
#include "rider/HudLayout.h"
#include "rider/PlayerScript.h"

namespace {

// HUD elements (the layout table's numbering).
constexpr int kPad = hud::kTrickPad;  // the jump button on the ground, the trick pad in the air
constexpr int kSpecial = hud::kSpecialButton;
constexpr int kFlipForward = hud::kFlipForward;
constexpr int kFlipBack = hud::kFlipBack;
constexpr int kForward = hud::kPedal;
constexpr int kBack = hud::kBrake;
constexpr int kLeft = hud::kTurnLeft;
constexpr int kRight = hud::kTurnRight;
constexpr int kManualButton = hud::kManualButton;
constexpr int kTrickLine = hud::kTrickLineCounter;

constexpr float kLabelFontFraction = 0.035f;
constexpr float kTrickLineFontFraction = 0.025f;
// The charge ring: at rest it would be 0.45 of the button, fully crouched all of it.
constexpr float kChargeRingBase = 1.45f;
constexpr float kPadSizeFraction = 0.3f;
// The layer of the rails that let the rider drop down into a ramp.
constexpr int kDropDownLayer = 12;
constexpr int kPadDirections = 8;
constexpr int kLastPadInput = 24;

pl::Rect UpperHalf(const pl::Rect& r) {
    return {r.x, r.y, r.width, r.height * 0.5f};
}
pl::Rect LowerHalf(const pl::Rect& r) {
    return {r.x, r.y + r.height * 0.5f, r.width, r.height * 0.5f};
}

}  // namespace

void PlayerScript::OnGUI() {
    pl::Gui* gui = world().service<pl::Gui>();
    if (!gui)
        return;
    const float w = _ScreenWidth;
    const float h = _ScreenHeight;
    pl::GuiStyle& label = gui->skin().label;

    label.fontSize = pl::Mathf::RoundToInt(w * kLabelFontFraction);
    const pl::Color savedColor = gui->color;
    gui->color = GUIColor;
    if (TricksInLine > 1 && kTrickLine < static_cast<int>(GUIPositions.size()) &&
        kTrickLine < static_cast<int>(GUISizes.size())) {
        const pl::TextAnchor savedAlignment = label.alignment;
        label.alignment = pl::TextAnchor::UpperLeft;
        label.fontSize = pl::Mathf::RoundToInt(w * kTrickLineFontFraction);
        // A text, so its height follows the screen height, unlike the buttons.
        const pl::Vector2 p = GUIPositions[kTrickLine];
        const pl::Vector2 s = GUISizes[kTrickLine];
        gui->Label({w * p.x, h * p.y, w * s.x, h * s.y}, TricksInLineText);
        label.alignment = savedAlignment;
        label.fontSize = pl::Mathf::RoundToInt(w * kLabelFontFraction);
    }
    gui->color = savedColor;

    // A keyboard rider has no touch controls to show.
    if (OnPC)
        return;

    if (ControlWith == 1) {
        if (FingerOnTurn == 1)
            gui->DrawTexture(HudRect(kLeft), SelectText);
        else if (FingerOnTurn == 2)
            gui->DrawTexture(HudRect(kRight), SelectText);
        gui->DrawTexture(HudRect(kLeft), LeftText);
        gui->DrawTexture(HudRect(kRight), RightText);
    }

    const bool onRail = Sliding != nullptr;
    if (!onRail) {
        const pl::Rect manual = HudRect(kManualButton);
        if (Manual == 2)
            gui->DrawTexture(UpperHalf(manual), SelectText);
        else if (Manual == 1)
            gui->DrawTexture(LowerHalf(manual), SelectText);
        gui->DrawTexture(manual, Man1Text);
    }

    const pl::Rect pad = HudRect(kPad);
    if (Grounded || onRail || WallRiding) {
        gui->DrawTexture(pad, JumpCircle1Text);
        if (JumpCharge < 1.0f) {
            const float c = kChargeRingBase - JumpCharge;
            const float offset = (kPadSizeFraction * w - c * kPadSizeFraction * w) * 0.5f;
            const float side = c * pad.width;
            gui->DrawTexture({pad.x + offset, pad.y + offset, side, side}, JumpCircle2Text);
        }
        if (onRail) {
            if (Sliding->layer == kDropDownLayer)
                gui->DrawTexture(HudRect(kSpecial), DropDownText);
            return;
        }
        if (FingerOnSpeed == 1)
            gui->DrawTexture(HudRect(kForward), SelectText);
        else if (FingerOnSpeed == 2)
            gui->DrawTexture(HudRect(kBack), SelectText);
        gui->DrawTexture(HudRect(kForward), ForwText);
        gui->DrawTexture(HudRect(kBack), BackText);
        return;
    }

    const pl::Rect special = HudRect(kSpecial);
    if (PressingSpecial == 1)
        gui->DrawTexture(UpperHalf(special), SpecialSelect);
    else if (PressingSpecial == 2)
        gui->DrawTexture(LowerHalf(special), SpecialSelect);
    gui->DrawTexture(special, SpecialTexture);

    if (PressingFlipForw)
        gui->DrawTexture(HudRect(kFlipForward), SelectText);
    if (PressingFlipBack)
        gui->DrawTexture(HudRect(kFlipBack), SelectText);
    gui->DrawTexture(HudRect(kFlipForward), FlipForwTexture);
    gui->DrawTexture(HudRect(kFlipBack), FlipBackTexture);

    if (PressingTrick >= 1 && PressingTrick <= kLastPadInput) {
        // A layout with fewer highlight pictures draws none rather than reading past them.
        const size_t direction = static_cast<size_t>((PressingTrick - 1) % kPadDirections);
        if (direction < CircleHighLight.size())
            gui->DrawTexture(pad, CircleHighLight[direction]);
    }
    const pl::TexturePtr& padPicture =
        PressingSpecial == 1 ? JumpCircle4Text : (PressingSpecial == 2 ? JumpCircle5Text : JumpCircle3Text);
    gui->DrawTexture(pad, padPicture);
}
