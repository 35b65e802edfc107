// MenuToMap: the pause screens. The pause button on the HUD, the pause menu
// (trick list, respawn point, quit, resume), the trick and grind list
// pictures, and the confirmation that every choice with consequences asks
// for; with what each "Yes" does.
#include "platform/Format.h"
#include "platform/Gui.h"
#include "platform/Log.h"
#include "platform/Rigidbody.h"
#include "platform/World.h"
#include "rider/PlayerScript.h"
#include "rider/SoundScript.h"
#include "run/MenuToMap.h"
#include "run/RunGui.h"
#include "run/RunScreenRules.h"

using runscreens::Frac;

namespace {

constexpr const char* kSpawnName = "SpawnPos";
constexpr int kPauseElement = 8;

}  // namespace

// ---------------------------------------------------------------------------
// Screens
// ---------------------------------------------------------------------------

void MenuToMap::DrawPauseButton(pl::Gui& gui) {
    const float W = gui.screenWidth(), H = gui.screenHeight();
    if (kPauseElement >= static_cast<int>(GUIPositions.size()) ||
        kPauseElement >= static_cast<int>(GUISizes.size()))
        return;
    const pl::Vector2 p = GUIPositions[kPauseElement], s = GUISizes[kPauseElement];
    // The ride owns the arrows and Space: the pause button never takes the
    // keyboard focus (Escape and Start pause).
    gui.focusable = false;
    const bool pressed =
        gui.Button(pl::Rect{W * p.x, H * p.y, W * s.x, W * s.y}, PauseText, pl::GuiStyle::none());
    gui.focusable = true;
    if (pressed)
        PauseToggle();
}

bool MenuToMap::DrawPauseMenu(pl::Gui& gui) {
    if (ShowTrickList) {
        DrawTrickList(gui);
        return false;
    }
    gui.Box(Frac(gui, 0.3f, 0.15f, 0.4f, 0.72f), "");
    gui.Label(Frac(gui, 0.31f, 0.15f, 0.38f, 0.1f), "Menu");
    if (gui.Button(Frac(gui, 0.31f, 0.25f, 0.38f, 0.1f), "Show Trick List"))
        ShowTrickList = true;
    gui.Label(Frac(gui, 0.31f, 0.4f, 0.38f, 0.1f), "Respawn Position (RP)");

    // A respawn point in the air or on a rail would drop the rider into a fall.
    PlayerScript* rider = Rider();
    const bool grounded = rider && rider->Grounded && !rider->Sliding;
    const bool wasEnabled = gui.enabled;
    gui.enabled = wasEnabled && grounded;
    if (gui.Button(Frac(gui, 0.31f, 0.5f, 0.19f, 0.1f), "Set RP"))
        QuitTo = 2;
    gui.enabled = wasEnabled;
    if (gui.Button(Frac(gui, 0.5f, 0.5f, 0.19f, 0.1f), "Go to RP"))
        QuitTo = 3;

    gui.Label(Frac(gui, 0.31f, 0.65f, 0.38f, 0.1f), "Quit to menu");
    if (gui.Button(Frac(gui, 0.31f, 0.75f, 0.19f, 0.1f), "Quit"))
        QuitTo = 1;
    if (gui.Button(Frac(gui, 0.5f, 0.75f, 0.19f, 0.1f), "Resume"))
        ResumeGame();
    return true;
}

void MenuToMap::DrawTrickList(pl::Gui& gui) {
    const pl::Rect at = runscreens::TrickListRect(gui.screenWidth(), gui.screenHeight());
    gui.DrawTexture(at, ShowGrindList ? GrindListText : TrickListText);
    if (gui.Button(Frac(gui, 0.3f, 0.89f, 0.2f, 0.1f), ShowGrindList ? "Trick List" : "Grind List"))
        ShowGrindList = !ShowGrindList;
    if (gui.Button(Frac(gui, 0.5f, 0.89f, 0.2f, 0.1f), "Back")) {
        ShowTrickList = false;
        ShowGrindList = false;
    }
}

void MenuToMap::DrawConfirmation(pl::Gui& gui) {
    pl::GuiSkin& skin = gui.skin();
    const int font = skin.label.fontSize;
    gui.Box(Frac(gui, 0.3f, 0.3f, 0.4f, 0.4f), "");
    skin.label.fontSize = pl::FontSizeFor(gui.screenWidth(), 0.025f);
    gui.Label(Frac(gui, 0.31f, 0.33f, 0.38f, 0.2f), runscreens::ConfirmationText(QuitTo));
    skin.label.fontSize = font;
    if (gui.Button(Frac(gui, 0.31f, 0.55f, 0.18f, 0.1f), "Yes"))
        ConfirmQuitTo();
    else if (gui.Button(Frac(gui, 0.51f, 0.55f, 0.18f, 0.1f), "No"))
        QuitTo = 0;
}

// ---------------------------------------------------------------------------
// What the choices do
// ---------------------------------------------------------------------------

void MenuToMap::ResumeGame() {
    if (PlayerScript* rider = Rider())
        rider->enabled = true;
    ShowQuit = false;
    world().time().SetTimeScale(1.0f);
    if (Sounds)
        Sounds->GamePaused(false);
    world().events().Add("runPaused", {{"paused", false}});
}

void MenuToMap::ConfirmQuitTo() {
    const int what = QuitTo;
    QuitTo = 0;
    PlayerScript* rider = Rider();
    pl::GameObject* spawn = world().Find(kSpawnName);
    switch (what) {
        case 1:
            // The run is given up: no results, no XP. Challenge levels were stored when met.
            ShowQuit = false;
            if (rider)
                rider->enabled = true;
            LeaveForMenu();
            return;
        case 2:
            if (spawn && player) {
                spawn->transform().SetPosition(player->transform().position());
                spawn->transform().SetRotation(player->transform().rotation());
                world().events().Add("respawnSet", {});
            }
            ResumeGame();
            return;
        case 3:
            if (rider) {
                // Owned here: the rider is disabled while paused, the fall must run anyway.
                StartSequence(rider->Fall(false));
                if (spawn) {
                    player->transform().SetPosition(spawn->transform().position());
                    player->transform().SetRotation(spawn->transform().rotation());
                }
                // Sent from mid-air, he would otherwise arrive with the speed of his jump.
                if (auto* body = player->GetComponent<pl::Rigidbody>()) {
                    body->SetVelocity(pl::Vector3::zero());
                    body->SetAngularVelocity(pl::Vector3::zero());
                }
                world().events().Add("respawnUsed", {});
            }
            LastTricksText.clear();
            ResumeGame();
            return;
        default:
            return;
    }
}

void MenuToMap::LeaveForMenu() {
    Exitting = true;
    world().time().SetTimeScale(1.0f);
    // The run's sequences (a fall the manager runs for the rider, the XP
    // count-up) belong to the map being left; the rider goes with it.
    StopAllSequences();
    world().events().Add("runLeft", {{"to", 0}});
    world().LoadScene(0);
}
