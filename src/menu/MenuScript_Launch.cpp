// Launching a run, the per-frame input rules (back key, the mode title tap,
// turning the display model) and what the menu asks of the system.
#include "menu/MenuRules.h"
#include "menu/MenuScript.h"
#include "platform/Application.h"
#include "platform/GameTime.h"
#include "platform/Gui.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "run/MenuToMap.h"
#include "run/RunHandOff.h"

bool MenuScript::MapExists(int map) const {
    return map >= 0 && map < kMapCount && world().HasScene(map + 1);
}

void MenuScript::LoadMap(int val) {
    if (val > kMapCount)
        CurrentGameMode = 2;
    // A map this build does not have stays on the menu rather than loading an empty scene.
    if (val <= kMapCount && !world().HasScene(val)) {
        pl::Log::Warn(pl::Str("map scene ", val, " is not in this build"));
        return;
    }
    SpawnMenuToMap();
    ShowLoad = true;
    world().events().Add("mapLaunched", {{"scene", val}, {"mode", CurrentGameMode}});
    StartSequence(LoadAfterLoadingScreen(val));
}

// A scene is built in one go at the end of the frame that loads it, so the
// load waits for one frame with the loading screen on it: that picture is
// what the player sees while the map is built.
pl::Sequence MenuScript::LoadAfterLoadingScreen(int scene) {
    co_await pl::NextFrame{};
    world().LoadScene(scene);
}

void MenuScript::SpawnMenuToMap() {
    if (!MenuToMapPfb) {
        pl::Log::Error("the menu has no run manager template; the run starts without one");
        return;
    }
    const pl::Transform& t = gameObject().transform();
    pl::GameObject* copy = world().Instantiate(*MenuToMapPfb, t.position(), t.rotation());
    world().DontDestroyOnLoad(copy);
    auto* manager = copy->GetComponent<MenuToMap>();
    if (!manager)
        return;
    run::RunChoices choices;
    std::array<int, rider::kClothingGroupCount> chosen{};
    for (int i = 0; i < rider::kClothingGroupCount; ++i)
        chosen[static_cast<size_t>(i)] = Selected[static_cast<size_t>(i)];
    choices.itemNames = Items.ItemNamesFor(chosen, ActivePartsBody, ActivePartsSteer);
    // The board and the layout go over as copies: this menu and its arrays
    // are gone once the map loads, and the run writes every change of the
    // board to the store, where the next menu start reads it back.
    choices.challengeBoard = ChallengeBoard;
    choices.scene = ShownMap + 1;
    choices.gameMode = CurrentGameMode;
    choices.guiPositions = PlayGUIPositions;
    choices.guiSizes = PlayGUISizes;
    // The colour the layout editor showed its samples in.
    choices.guiColor = ActiveGUIColor >= 0 && ActiveGUIColor < static_cast<int>(GUIColors.size())
                           ? GUIColors[static_cast<size_t>(ActiveGUIColor)]
                           : hud::TextColor(ActiveGUIColor);
    run::FillRunHandOff(*manager, choices);
    manager->GameMode = CurrentGameMode;
}

void MenuScript::QuitGame() {
    ShowQuit = !ShowQuit;
}

void MenuScript::ShowMenuAgain() {
    if (CustomMapController)
        CustomMapController->enabled = false;
    enabled = true;
}

void MenuScript::ShowHowToVideo() {
    OpenLink("howto", HowToPageMaker ? HowToPageMaker(m_controls) : HowToLink);
}

void MenuScript::ChangeToCustom() {
    if (!CustomMapController) {
        pl::Log::Info("Custom Maps: the park editor is not in this build yet");
        world().events().Add("customMapsPending");
        return;
    }
    CustomMapController->enabled = true;
    enabled = false;
}

void MenuScript::OpenLink(const std::string& which, const std::string& url) {
    world().events().Add("linkOpened", {{"link", which}, {"url", url}});
    if (url.empty()) {
        pl::Log::Warn(pl::Str("the ", which, " link is not set"));
        return;
    }
    if (auto* app = world().service<pl::Application>())
        app->OpenURL(url);
}

bool MenuScript::BackKeyRules() {
    if (!world().input().GetKeyDown(pl::KeyCode::Escape))
        return false;
    const menu::BackAction action =
        menu::BackKeyAction({ShowOverlayMenu, ShowAskRating, Showing, ShowTrickList, ShowGameModeExpl});
    switch (action) {
        case menu::BackAction::CloseOverlay: ShowOverlayMenu = 0; break;
        case menu::BackAction::CloseRating: ShowAskRating = false; break;
        case menu::BackAction::MainScreen:
            // Leaving the camera preview by the back key ends it unsaved, so
            // the main screen is seen from the menu camera's own place.
            if (Showing == kCameraPreviewScreen)
                StopCamOptions(false);
            Showing = kMainScreen;
            break;
        case menu::BackAction::CloseTrickList: ShowTrickList = false; break;
        case menu::BackAction::CloseExplanation: ShowGameModeExpl = false; break;
        case menu::BackAction::ToggleQuit: QuitGame(); break;
    }
    return !menu::UpdateContinuesAfter(action);
}

void MenuScript::PointerRules() {
    const pl::Input& in = world().input();
    const float w = ScreenWidth(), h = ScreenHeight();
    bool pressed = in.GetMouseButtonDown(0), held = in.GetMouseButton(0), released = in.GetMouseButtonUp(0);
    pl::Vector2 at = in.mousePosition();
    for (const pl::Touch& t : in.touches()) {
        pressed |= t.phase == pl::TouchPhase::Began;
        held |= t.phase == pl::TouchPhase::Moved || t.phase == pl::TouchPhase::Stationary;
        released |= t.phase == pl::TouchPhase::Ended || t.phase == pl::TouchPhase::Canceled;
        at = t.position;
    }
    const pl::Vector2 gui{at.x, h - at.y};
    if (pressed && Showing == kMainScreen && !ShowGameModeExpl && gui.x > 0.18f * w && gui.x < 0.41f * w &&
        gui.y > 0.76f * h && gui.y < 0.89f * h)
        ShowGameModeExpl = true;
    const bool turnScreen = Showing == kMainScreen || Showing == kRiderScreen || Showing == kBikeScreen ||
                            (Showing >= 21 && Showing <= 28) || (Showing >= 30 && Showing <= 36);
    if ((held || pressed) && turnScreen && Model) {
        const bool inside = gui.x > 0.5f * w && gui.x < w && gui.y > 0.15f * h && gui.y < 0.9f * h;
        if (inside && !m_dragInside)
            LastMousePos = at;
        if (inside) {
            const float dx = at.x - LastMousePos.x;
            Model->transform().Rotate(pl::Vector3::up(), -30.0f * dx * world().time().deltaTime(),
                                      pl::Space::Self);
            LastMousePos = at;
        } else {
            LastMousePos = {};
        }
        m_dragInside = inside;
    }
    if (released) {
        DragTexture = 0;
        LastMousePos = {};
        m_dragInside = false;
    }
}
