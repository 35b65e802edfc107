// The options, graphics options and challenges screens.
#include "menu/MenuRules.h"
#include "menu/MenuScript.h"
#include "platform/Gui.h"
#include "platform/PrefsStore.h"
#include "platform/RenderSettings.h"
#include "platform/World.h"
#include "save/PrefKeys.h"

namespace {

// Draws three settings and progress screens in immediate mode: each call lays out the whole screen
// and handles its presses on the spot. A chosen setting goes straight into its field and, when
// there is a preference store, into that too, so Accept and Back only change Showing and save
// nothing. Sound and graphics choices also take effect at once, through the click volume and
// ApplyGraphicsQuality. The challenges screen only reads its board.
constexpr int kNormalQualityLevel = 2;
constexpr int kHighQualityLevel = 4;

// A button that picks a setting's value: drawn inactive while it is the current one.
bool ChoiceButton(pl::Gui& gui, const pl::Rect& r, const char* text, bool current) {
    // Disabling the current choice keeps it from being picked again, and restoring the flag keeps
    // the next control unaffected. A caller that had already disabled the GUI keeps both choices
    // disabled.
    const bool was = gui.enabled;
    gui.enabled = was && !current;
    const bool pressed = gui.Button(r, text);
    gui.enabled = was;
    return pressed;
}

}  // namespace

// Translates the stored choice into an engine quality level: 1 gives level 4, and any other value
// falls back to level 2.
void MenuScript::ApplyGraphicsQuality(int value) {
    pl::QualitySettings::SetQualityLevel(value == 1 ? kHighQualityLevel : kNormalQualityLevel);
}

void MenuScript::OptionsOverMenu(pl::Gui& gui) {
    const float w = gui.screenWidth(), h = gui.screenHeight();
    // May be null. The choices below then still change their fields, but are not stored.
    pl::PrefsStore* prefs = Prefs();
    if (gui.Button({0.07f * w, 0.19f * h, 0.36f * w, 0.1f * h}, "GUI Options")) {
        Click();
        Showing = kHudEditorScreen;
        // The editor opens in the ground view, whichever view was edited last.
        GUIGrounded = true;
    }
    if (gui.Button({0.07f * w, 0.31f * h, 0.36f * w, 0.1f * h}, "Camera Options")) {
        Click();
        Showing = kCameraOptionsScreen;
    }
    gui.Box({0.05f * w, 0.43f * h, 0.4f * w, 0.22f * h}, "");
    gui.Label({0.05f * w, 0.44f * h, 0.4f * w, 0.1f * h}, "Sounds");
    if (ChoiceButton(gui, {0.07f * w, 0.52f * h, 0.18f * w, 0.1f * h}, "Enabled", Mute == 0)) {
        Click();
        Mute = 0;
        // The sound may be absent; the choice is still kept and stored.
        if (click)
            click->SetVolume(0.9f);
        if (prefs)
            prefs->SetInt(PrefKeys::Mute, 0);
    }
    if (ChoiceButton(gui, {0.25f * w, 0.52f * h, 0.18f * w, 0.1f * h}, "Disabled", Mute == 1)) {
        // Called before the volume drops to 0, so the click for this press is requested at the old
        // volume.
        Click();
        Mute = 1;
        if (click)
            click->SetVolume(0.0f);
        if (prefs)
            prefs->SetInt(PrefKeys::Mute, 1);
    }
    gui.Box({0.05f * w, 0.66f * h, 0.4f * w, 0.27f * h}, "");
    gui.Label({0.05f * w, 0.67f * h, 0.4f * w, 0.1f * h}, "To fly out over ramps");
    if (ChoiceButton(gui, {0.07f * w, 0.75f * h, 0.18f * w, 0.1f * h}, "Dont Crouch", ToFlyOut == 0)) {
        Click();
        ToFlyOut = 0;
        if (prefs)
            prefs->SetInt(PrefKeys::ToFlyOut, 0);
    }
    if (ChoiceButton(gui, {0.25f * w, 0.75f * h, 0.18f * w, 0.1f * h}, "Press Down", ToFlyOut == 1)) {
        Click();
        ToFlyOut = 1;
        if (prefs)
            prefs->SetInt(PrefKeys::ToFlyOut, 1);
    }
    gui.Label({0.05f * w, 0.85f * h, 0.4f * w, 0.1f * h}, "when reaching the top");
    // The best-run ghost of timed runs; read from the store, which is its only home.
    const bool ghostOn = !(prefs && prefs->GetInt(PrefKeys::GhostOff) == 1);
    // The stored flag is inverted: only a 1 means off, so the ghost counts as on when there is no
    // store.
    if (gui.Button({0.7f * w, 0.67f * h, 0.2f * w, 0.1f * h}, ghostOn ? "Ghost: On" : "Ghost: Off")) {
        Click();
        // No field holds this choice; the next draw reads it back from the store, so without a
        // store the label stays at On.
        if (prefs)
            prefs->SetInt(PrefKeys::GhostOff, ghostOn ? 1 : 0);
    }
    // The riding controls, above the ghost switch where nothing else lies.
    if (gui.Button({0.7f * w, 0.54f * h, 0.2f * w, 0.1f * h}, "Controls")) {
        Click();
        // Runs before the switch, so the controls screen is not drawn until the controls have been
        // loaded.
        LoadControls();
        Showing = kControlsScreen;
    }
    if (gui.Button({0.7f * w, 0.8f * h, 0.2f * w, 0.1f * h}, "Accept")) {
        Click();
        Showing = kMainScreen;
    }
}

void MenuScript::DrawGraphicsOptions(pl::Gui& gui) {
    const float w = gui.screenWidth(), h = gui.screenHeight();
    gui.Box({0.08f * w, 0.26f * h, 0.44f * w, 0.3f * h}, "");
    gui.Label({0.1f * w, 0.3f * h, 0.4f * w, 0.1f * h}, "Graphics Quality");
    for (int value : {0, 1}) {
        const pl::Rect r = value == 0 ? pl::Rect{0.1f * w, 0.38f * h, 0.19f * w, 0.1f * h}
                                      : pl::Rect{0.31f * w, 0.38f * h, 0.19f * w, 0.1f * h};
        // The loop value is both the button's position and the number stored: 0 for Normal, 1 for
        // High.
        if (ChoiceButton(gui, r, value == 0 ? "Normal" : "High", GraphicsQuality == value)) {
            Click();
            GraphicsQuality = value;
            if (pl::PrefsStore* prefs = Prefs())
                prefs->SetInt(PrefKeys::GraphicsQuality, value);
            ApplyGraphicsQuality(value);
        }
    }
    if (gui.Button({0.55f * w, 0.85f * h, 0.3f * w, 0.1f * h}, "Back")) {
        Click();
        Showing = kMainScreen;
    }
}

void MenuScript::DrawChallenges(pl::Gui& gui) {
    const float w = gui.screenWidth(), h = gui.screenHeight();
    gui.Box({0.05f * w, 0.2f * h, 0.5f * w, 0.75f * h}, "");
    gui.Label({0.1f * w, 0.21f * h, 0.4f * w, 0.1f * h},
              "Challenges Completed " + std::to_string(ChallengesCompleted) + "/25");
    for (int i = 0; i < kChallengeCount; ++i) {
        // Rows are 0.13 of the height apart: row 0 starts at 0.32, row 1 at 0.45.
        const float y0 = (0.32f + 0.13f * static_cast<float>(i)) * h;
        const int level = ChallengeBoard[static_cast<size_t>(i)];
        gui.Label({0.1f * w, y0 - 0.03f * h, 0.4f * w, 0.1f * h}, menu::ChallengeRowText(i, level));
        // The grey track goes first because the blue bar is drawn over it.
        gui.DrawTexture({0.1f * w, y0 + 0.05f * h, 0.4f * w, 0.03f * h}, greytext);
        // Level 0 leaves a stub 0.02 of the width long, and level 5 gives 0.38 + 0.02 = 0.4,
        // exactly the length of the track. A higher level would run past its end.
        gui.DrawTexture({0.1f * w, y0 + 0.05f * h, 0.38f * w / 5.0f * static_cast<float>(level) + 0.02f * w, 0.03f * h},
                        bluetext);
    }
    if (gui.Button({0.6f * w, 0.85f * h, 0.3f * w, 0.1f * h}, "Back")) {
        Click();
        Showing = kMainScreen;
        // The overlay is closed as well as the screen, which the graphics screen's Back does not
        // do.
        ShowOverlayMenu = 0;
    }
}
