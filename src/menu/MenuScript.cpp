/*
 * Runs the menu's frame: Update deals with input, OnGUI draws what Showing and the layer flags
 * select. OnGUI first sets up the skin that the draw functions share, then draws either the
 * loading screen alone or DrawLayers with the quit screen over it. DrawLayers stacks the screens
 * from back to front and may stop early when a layer takes the pass for itself. The Gui and the
 * preference store are looked up through the world on each call, not kept in fields.
 */
#include "menu/MenuScript.h"

#include "platform/FieldVisitor.h"
#include "platform/Format.h"
#include "platform/Gui.h"
#include "platform/PrefsStore.h"
#include "platform/World.h"
#include "run/MenuToMap.h"

const std::array<std::string, MenuScript::kChallengeCount>& MenuScript::ChallengeTexts() {
    return MenuToMap::ChallengeTexts;
}

const std::array<std::array<float, 5>, MenuScript::kChallengeCount>& MenuScript::ChallengeVals() {
    return MenuToMap::ChallengeVals;
}

void MenuScript::Start() { StartSequence(StartSteps()); }

void MenuScript::Update() {
    // Comes before the back key rules so that a key pressed as a new binding, Escape included,
    // does not also close a screen.
    if (ControlsCapture())
        return;
    // When the back key has used up the frame, the pointer, the camera preview and the HUD drag
    // must not act on it as well.
    if (BackKeyRules())
        return;
    PointerRules();
    CamPreviewSpin();
    HudEditorDrag();
}

// The screens in their drawing order: later ones lie on top.
void MenuScript::OnGUI() {
    pl::Gui* guiPtr = world().service<pl::Gui>();
    if (!guiPtr)
        return;
    pl::Gui& gui = *guiPtr;
    const float w = gui.screenWidth(), h = gui.screenHeight();
    if (CustomSkin)
        gui.SetSkin(CustomSkin);
    // Fetched after SetSkin, so that the sizes below go to the skin now in use.
    pl::GuiSkin& skin = gui.skin();
    const int font = pl::FontSizeFor(w, 0.025f);
    skin.button.fontSize = skin.box.fontSize = font;
    if (Showing == kMainScreen) {
        // The version label has a smaller font of its own; the shared label size is set right
        // after it, before any other screen draws.
        skin.label.fontSize = pl::FontSizeFor(w, 0.02f);
        gui.Label({0.0f, 0.77f * h, 0.15f * w, 0.1f * h}, "Ver: " + VerCode);
    }
    skin.label.fontSize = font;
    skin.horizontalSlider.fixedHeight = skin.horizontalSliderThumb.fixedHeight = 0.05f * h;
    skin.label.alignment = pl::TextAnchor::UpperCenter;

    // While the quit screen is up, the layers under it are still drawn but take no input.
    gui.enabled = !ShowQuit;
    // Loading replaces everything, the quit screen included, because this returns before either is
    // drawn.
    if (ShowLoad) {
        DrawLoadingScreen(gui);
        return;
    }
    DrawLayers(gui);
    // The early returns in DrawLayers leave only that function, so this line is still reached and
    // the quit screen's buttons work.
    gui.enabled = true;
    if (ShowQuit)
        DrawQuitScreen(gui);
}

void MenuScript::DrawLayers(pl::Gui& gui) {
    if (Showing == kCameraOptionsScreen || Showing == kCameraPreviewScreen)
        CameraOptions(gui);
    if (Showing == kOptionsScreen)
        OptionsOverMenu(gui);
    if (Showing == kMainScreen)
        DrawMainScreen(gui);
    // The main screen ends with the GUI enabled for its rating prompt; what
    // follows stays inactive under the quit screen.
    gui.enabled = !ShowQuit;
    // The help overlay lets the pass go on. The settings overlay ends it when one of its buttons
    // has, so that no later layer is drawn in the same pass.
    if (ShowOverlayMenu == 1)
        DrawHelpOverlay(gui);
    else if (ShowOverlayMenu == 2 && DrawSettingsOverlay(gui))
        return;
    // The list hides the screens chosen below, but the main, options and camera screens above are
    // already drawn beneath it.
    if (ShowTrickList) {
        DrawTrickList(gui);
        return;
    }
    // Only the rider screen itself goes to CharacterCustomization; its colour screens 30..36 share
    // BikeCustomization with the bike's 21..28.
    if (Showing == kRiderScreen || (Showing >= 30 && Showing <= 36))
        Showing == kRiderScreen ? CharacterCustomization(gui) : BikeCustomization(gui);
    else if (Showing == kBikeScreen || (Showing >= 21 && Showing <= 28))
        BikeCustomization(gui);
    else if (Showing == kGraphicsScreen)
        DrawGraphicsOptions(gui);
    else if (Showing == kControlsScreen)
        DrawControls(gui);
    else if (Showing == kHudEditorScreen)
        GUISetupOptions(gui);
    else if (Showing == kSkillsScreen)
        DrawSkills(gui);
    else if (Showing == kChallengesScreen)
        DrawChallenges(gui);
    else if (Showing == kReplaysScreen)
        DrawReplays(gui);
}

pl::PrefsStore* MenuScript::Prefs() const { return world().prefs(); }

float MenuScript::ScreenWidth() const {
    const pl::Gui* gui = world().service<pl::Gui>();
    // Without a Gui the default size stands in, so callers get a usable width even when OnGUI
    // draws nothing.
    return gui ? gui->screenWidth() : pl::Gui::kDefaultWidth;
}

float MenuScript::ScreenHeight() const {
    const pl::Gui* gui = world().service<pl::Gui>();
    return gui ? gui->screenHeight() : pl::Gui::kDefaultHeight;
}

void MenuScript::Click() {
    if (click)
        click->Play();
}

void MenuScript::Reflect(pl::FieldVisitor& v) {
    v.Field("AccumulatedPoints", AccumulatedPoints);
    v.Field("SkillPointsEarned", SkillPointsEarned);
    v.Field("FreeSkillPoints", FreeSkillPoints);
    v.Field("StartAcum", StartAcum);
    v.Field("EndAcum", EndAcum);
    // The visitor is handed a vector, so the fixed-size array is copied into a local one and
    // Skills itself is only read.
    std::vector<int> skills(Skills.begin(), Skills.end());
    v.Field("Skills", skills);
    v.Field("ChallengeBoard", ChallengeBoard);
    v.Field("ChallengesCompleted", ChallengesCompleted);
    v.Field("Showing", Showing);
    v.Field("ShownMap", ShownMap);
    v.Field("CurrentGameMode", CurrentGameMode);
    v.Field("ShowQuit", ShowQuit);
    v.Field("ShowLoad", ShowLoad);
    v.Field("ShowTrickList", ShowTrickList);
    v.Field("ShowGrindList", ShowGrindList);
    v.Field("ShowGameModeExpl", ShowGameModeExpl);
    v.Field("ShowAskRating", ShowAskRating);
    v.Field("ShowOverlayMenu", ShowOverlayMenu);
    v.Field("RandomTip", RandomTip);
    v.Field("HighScoreText", HighScoreText);
    v.Field("VerCode", VerCode);
    v.Field("GraphicsQuality", GraphicsQuality);
    v.Field("Mute", Mute);
    v.Field("ToFlyOut", ToFlyOut);
    v.Field("ControlWith", ControlWith);
    v.Field("IsCamFirstPerson", IsCamFirstPerson);
    v.Field("CamTargetX", CamTargetX);
    v.Field("CamDistance", CamDistance);
    v.Field("CamHeight", CamHeight);
    v.Field("CamDamping", CamDamping);
    v.Field("CamStartPos", CamStartPos);
    v.Field("CamStartRot", CamStartRot);
    v.Field("Model", Model);
    v.Field("ActivePartsBody", ActivePartsBody);
    v.Field("ActivePartsSteer", ActivePartsSteer);
    v.Field("PlayGUIPositions", PlayGUIPositions);
    v.Field("PlayGUISizes", PlayGUISizes);
    v.Field("ActiveGUIColor", ActiveGUIColor);
    v.Field("CurDesign", CurDesign);
    v.Field("GUIGrounded", GUIGrounded);
    v.Field("ShowGUIOptions", ShowGUIOptions);
    v.Field("DragTexture", DragTexture);
}
