// The HUD layout editor (screen 105): the run's sixteen HUD elements drawn
// where they will sit, dragged with a finger in an "On Ground" and an
// "In Air" view, the steering choice and the HUD text colour.
#include "menu/CustomizationRules.h"
#include "menu/MenuScript.h"
#include "platform/Format.h"
#include "platform/GameTime.h"
#include "platform/Gui.h"
#include "platform/Input.h"
#include "platform/PrefsStore.h"
#include "platform/World.h"
#include "save/PrefKeys.h"

// Lays out the HUD in screen fractions, measured from the top left, and moves elements by changing
// those fractions. Two entry points share the state: GUISetupOptions draws the samples and the
// panel, while HudEditorDrag moves an element and works only while ShowGUIOptions is off. A drag
// runs from PickHudElement through DragTexture and DragLastPos to GetDeltaPercent and
// DraggedPosition. Moves stay in PlayGUIPositions until SaveGUI is called, by Save And Exit or by
// a steering choice.
pl::Vector2 MenuScript::GetDelta() {
    const pl::Vector2 at = world().input().mousePosition();
    // A zero DragLastPos means no point is remembered yet. Starting from the current point makes
    // the first delta zero instead of a jump from the screen corner.
    if (DragLastPos.sqrMagnitude() < 1e-10f)
        DragLastPos = at;
    const pl::Vector2 d = at - DragLastPos;
    DragLastPos = at;
    return d;
}

// Each call consumes the movement since the last one, so a second call in the same frame would
// return zero. On a 1280 pixel wide screen, 128 pixels to the right give x = 0.1.
pl::Vector2 MenuScript::GetDeltaPercent() {
    const pl::Vector2 d = GetDelta();
    return {d.x / ScreenWidth(), d.y / ScreenHeight()};
}

void MenuScript::DrawHudSamples(pl::Gui& gui, const std::array<bool, kHudElements>& shown) {
    const float w = gui.screenWidth(), h = gui.screenHeight();
    const auto P = [&](int k) { return PlayGUIPositions[static_cast<size_t>(k)]; };
    const auto S = [&](int k) { return PlayGUISizes[static_cast<size_t>(k)]; };
    // The shown flags filter only these ten textures; the text samples below are drawn in both
    // views. Texture heights are fractions of the screen width, which keeps their shape at any
    // aspect ratio.
    for (int k = 0; k < 10; ++k)
        if (shown[static_cast<size_t>(k)] && k < static_cast<int>(PlayGUITextures.size()))
            gui.DrawTexture({w * P(k).x, h * P(k).y, w * S(k).x, w * S(k).y}, PlayGUITextures[static_cast<size_t>(k)]);

    // The skin and colour are shared with whatever is drawn next, so the values changed here are
    // put back at the end.
    pl::GuiSkin& skin = gui.skin();
    const pl::TextAnchor wasAlign = skin.label.alignment;
    const pl::Color wasColor = gui.color;
    const int wasFont = skin.label.fontSize;
    const pl::Color text = ActiveGUIColor >= 0 && ActiveGUIColor < static_cast<int>(GUIColors.size())
                               ? GUIColors[static_cast<size_t>(ActiveGUIColor)]
                               : pl::Color::white();
    // Unlike the textures and element 10, elements 11 to 15 take their height as a fraction of the
    // screen height.
    const auto textRect = [&](int k) { return pl::Rect{w * P(k).x, h * P(k).y, w * S(k).x, h * S(k).y}; };
    skin.label.fontSize = pl::FontSizeFor(w, 0.025f);
    gui.color = text;
    gui.Label({w * P(10).x, h * P(10).y, w * S(10).x, w * S(10).y},
              "Time/Next Trick:\r\n180 Nosegrab\r\nBoardslide\r\n360 Japan Air to Method");
    gui.Label(textRect(11), "Points Earned");
    // Trick Points is green whatever text colour is chosen; the chosen colour returns right after
    // it.
    gui.color = {0.0f, 1.0f, 0.0f, 1.0f};
    skin.label.alignment = pl::TextAnchor::UpperLeft;
    gui.Label(textRect(12), "Trick Points");
    gui.color = text;
    gui.Label(textRect(13), "Trick Name");
    gui.Label(textRect(14), "Trick Line");
    skin.label.alignment = pl::TextAnchor::UpperCenter;
    gui.Label(textRect(15), "Bonuses");
    skin.label.alignment = wasAlign;
    gui.color = wasColor;
    skin.label.fontSize = wasFont;
}

// With c = 1 both turn buttons are shown in both views, with c = 0 in neither. The layout is then
// reloaded from the defaults and saved at once, without waiting for Save And Exit.
void MenuScript::ChooseSteering(int c) {
    for (int e : {hud::kTurnLeft, hud::kTurnRight})
        ShownWhileGrounded[static_cast<size_t>(e)] = ShownWhileInAir[static_cast<size_t>(e)] = c == 1;
    ControlWith = c;
    if (pl::PrefsStore* prefs = Prefs())
        prefs->SetInt(PrefKeys::ControlWith, c);
    LoadDefaultGUI();
    SaveGUI();
}

void MenuScript::GUISetupOptions(pl::Gui& gui) {
    const float W = gui.screenWidth(), H = gui.screenHeight();
    // Drawn first so that the panel and its buttons lie over the samples.
    DrawHudSamples(gui, GUIGrounded ? ShownWhileGrounded : ShownWhileInAir);
    if (ShowGUIOptions) {
        gui.Box({0.2f * W, 0.13f * H, 0.6f * W, 0.79f * H}, "");
        gui.Box({0.2f * W, 0.13f * H, 0.6f * W, 0.79f * H}, "");
    }
    const float now = world().time().time();
    if (gui.Button({0.35f * W, 0.15f * H, 0.3f * W, 0.1f * H}, ShowGUIOptions ? "Move GUI Objects" : "GUI Options")) {
        Click();
        ShowGUIOptions = !ShowGUIOptions;
        // Closing the panel starts a three second hint: pressed at time 10, it shows until 13, its
        // opacity taken from the seconds left.
        if (!ShowGUIOptions)
            ShowMoveLabelTime = now + 3.0f;
        return;
    }
    if (!ShowGUIOptions) {
        if (now < ShowMoveLabelTime) {
            gui.color.a = menu::MoveHintOpacity(ShowMoveLabelTime - now);
            gui.Label({0.3f * W, 0.35f * H, 0.4f * W, 0.2f * H}, "Drag GUI elements to move them");
            gui.color.a = 1.0f;
        }
        return;
    }
    const bool was = gui.enabled;
    // The button of the current choice is drawn inactive. The enabled flag is restored before
    // returning, so one inactive button does not switch off those after it.
    const auto toggle = [&](const pl::Rect& r, const char* text, bool active) {
        gui.enabled = was && active;
        const bool pressed = gui.Button(r, text);
        gui.enabled = was;
        if (pressed)
            Click();
        return pressed;
    };
    gui.Label({0.21f * W, 0.37f * H, 0.25f * W, 0.1f * H}, "Edit GUI While");
    if (toggle({0.47f * W, 0.35f * H, 0.15f * W, 0.1f * H}, "On Ground", !GUIGrounded))
        GUIGrounded = true;
    if (toggle({0.62f * W, 0.35f * H, 0.15f * W, 0.1f * H}, "In Air", GUIGrounded))
        GUIGrounded = false;
    gui.Label({0.21f * W, 0.52f * H, 0.25f * W, 0.1f * H}, "Control Turn With");
    if (toggle({0.47f * W, 0.5f * H, 0.15f * W, 0.1f * H}, "Tilt", ControlWith != 0))
        ChooseSteering(0);
    if (toggle({0.62f * W, 0.5f * H, 0.15f * W, 0.1f * H}, "Buttons", ControlWith != 1))
        ChooseSteering(1);
    gui.Label({0.21f * W, 0.67f * H, 0.25f * W, 0.1f * H}, "GUI Text Color");
    // With no colours this is -1, so neither arrow can move an index of 0.
    const int lastColor = static_cast<int>(GUIColors.size()) - 1;
    if (toggle({0.47f * W, 0.65f * H, 0.15f * W, 0.1f * H}, "<", ActiveGUIColor > 0) && ActiveGUIColor > 0)
        --ActiveGUIColor;
    if (toggle({0.62f * W, 0.65f * H, 0.15f * W, 0.1f * H}, ">", ActiveGUIColor < lastColor) &&
        ActiveGUIColor < lastColor)
        ++ActiveGUIColor;
    // Changes the layout without calling SaveGUI, unlike ChooseSteering.
    if (toggle({0.21f * W, 0.8f * H, 0.28f * W, 0.1f * H}, "Reset To Default", true))
        LoadDefaultGUI();
    if (toggle({0.51f * W, 0.8f * H, 0.28f * W, 0.1f * H}, "Save And Exit", true)) {
        SaveGUI();
        Showing = kOptionsScreen;
    }
}

// Dragging runs in the per-frame update, with the options panel closed.
void MenuScript::HudEditorDrag() {
    if (Showing != kHudEditorScreen || ShowGUIOptions)
        return;
    const pl::Input& in = world().input();
    const float w = ScreenWidth(), h = ScreenHeight();
    if (in.GetMouseButtonDown(0)) {
        const pl::Vector2 at = in.mousePosition();
        // The pointer's y counts from the bottom and the layout's from the top: on a 720 high
        // screen, y = 700 becomes 20. Only elements shown in the current view are offered for
        // picking.
        const int k = menu::PickHudElement(PlayGUIPositions, PlayGUISizes,
                                           GUIGrounded ? ShownWhileGrounded : ShownWhileInAir, {at.x, h - at.y}, w, h);
        if (k >= 0) {
            // Stored one higher than the index, so that 0 can mean nothing is held; element 0 is
            // stored as 1.
            DragTexture = k + 1;
            // Measures the first move from the point of the press.
            DragLastPos = at;
        }
    } else if (in.GetMouseButton(0) && DragTexture > 0) {
        const size_t k = static_cast<size_t>(DragTexture - 1);
        PlayGUIPositions[k] = menu::DraggedPosition(PlayGUIPositions[k], PlayGUISizes[k], GetDeltaPercent(), w / h);
    }
    // Tested apart from the press, so a press and release within one frame still leaves nothing
    // held.
    if (in.GetMouseButtonUp(0)) {
        DragTexture = 0;
        DragLastPos = {};
    }
}
