// The menu's start: the profile and settings loaded in their fixed order,
// the save-layout migration, the camera defaults, the HUD layout store, the
// dress of the display model, the progress backup, and removing the run
// manager a finished run carried home.
#include <filesystem>

#include "menu/MenuRules.h"
#include "menu/MenuScript.h"
#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/PrefsStore.h"
#include "platform/RenderSettings.h"
#include "platform/World.h"
#include "save/HudLayoutString.h"
#include "save/PrefKeys.h"
#include "save/ProgressBackup.h"

namespace {

// The backup sits beside the preference store; a store kept in memory has
// no folder, and then there is no backup either.
std::filesystem::path BackupFolder(const pl::PrefsStore* prefs) {
    // An empty path also stands for a null store, so callers that test the path may dereference
    // the store afterwards.
    if (!prefs || prefs->path().empty())
        return {};
    return prefs->path().parent_path();
}

}  // namespace

// Everything up to the first co_await runs in one go, and the rest a frame later. The order
// matters: the layout migrations come before the final LoadGUI, ControlWith is read before it too,
// and the backup is read before SaveData writes.
pl::Sequence MenuScript::StartSteps() {
    pl::World& w = world();
    pl::PrefsStore* prefs = Prefs();
    if (auto* app = w.service<pl::Application>())
        app->SetScreenMaySleep(false);
    NewLastLoaded();
    CamStartPos = gameObject().transform().position();
    CamStartRot = gameObject().transform().eulerAngles();
    MakeSurCamSet();
    LastLoadedVersionCheck();
    ShownMap = prefs ? prefs->GetInt(PrefKeys::LastPlayedMap) : 0;
    CurrentGameMode = prefs ? prefs->GetInt(PrefKeys::LastPlayedMode) : 0;
    GraphicsQuality = prefs ? prefs->GetInt(PrefKeys::GraphicsQuality) : 0;
    // Only 0 and 1 are applied here. Any other stored value is kept in GraphicsQuality and leaves
    // the render settings as they are.
    if (GraphicsQuality == 0 || GraphicsQuality == 1)
        ApplyGraphicsQuality(GraphicsQuality);
    const float sw = ScreenWidth(), sh = ScreenHeight();
    // Both sides use the height, which keeps the colour panel square.
    ColorPanelRect = {0.05f * sw, 0.28f * sh, 0.65f * sh, 0.65f * sh};
    Mute = prefs ? prefs->GetInt(PrefKeys::Mute) : 0;
    if (click)
        click->SetVolume(Mute == 1 ? 0.0f : 0.9f);
    Model = nullptr;
    // The display model is found through its parts: the first live object bearing the name of the
    // first item in group 0 is looked up, and the root above it is the model. With no items or no
    // match Model stays null.
    if (!Items.groups[0].items.empty()) {
        const std::string& first = Items.groups[0].items[0];
        for (pl::GameObject* o : w.SceneObjects())
            if (o->name == first && !o->pendingDestroy()) {
                Model = &o->transform().root().gameObject();
                break;
            }
    }
    if (Model && menu::IsNarrowScreen(sw, sh))
        Model->transform().SetPosition(Model->transform().position() + pl::Vector3{-0.2f, 0.0f, 0.0f});
    LoadCustomization();
    EnableDisable();
    LoadStats();
    ControlWith = prefs ? prefs->GetInt(PrefKeys::ControlWith) : 0;
    IsCamFirstPerson = prefs ? prefs->GetInt(PrefKeys::IsCamFirstPerson) : 0;
    // The two turn buttons are shown, on the ground and in the air, only when ControlWith is 1.
    for (int e : {hud::kTurnLeft, hud::kTurnRight})
        ShownWhileGrounded[static_cast<size_t>(e)] = ShownWhileInAir[static_cast<size_t>(e)] = ControlWith == 1;
    LoadGUI();
    LoadControls();
    ChallengesCompleted = 0;
    for (int i = 0; i < kChallengeCount; ++i) {
        // The board is stored as floats and cut to whole numbers. The total is the plain sum of
        // the entries, so a board of 1, 0, 1 counts as 2.
        ChallengeBoard[static_cast<size_t>(i)] = prefs ? static_cast<int>(prefs->GetFloat(PrefKeys::Chal(i))) : 0;
        ChallengesCompleted += ChallengeBoard[static_cast<size_t>(i)];
    }
    // A restore is tried only for a profile without points, and after the board has been read,
    // because a restore replaces both.
    if (AccumulatedPoints == 0)
        BackupCheckForData();
    w.events().Add("menuStarted", {{"LastLoadedVersion", prefs ? prefs->GetInt(PrefKeys::LastLoadedVersion) : 0},
                                   {"AccumulatedPoints", AccumulatedPoints}});
    co_await pl::NextFrame{};

    if (pl::GameObject* mtm = w.Find(kRunManagerObjectName))
        StartSequence(DeleteMTM(pl::Ref<pl::GameObject>(mtm)));
    // This has to follow the restore attempt above. Saved earlier, an empty profile would be
    // handed to the backup before the old progress had been read from it.
    SaveData();
    if (prefs && prefs->GetInt(PrefKeys::ShowAskRating) == 1) {
        // The request is cleared as it is taken up, so one request brings up the prompt at one
        // start only.
        prefs->SetInt(PrefKeys::ShowAskRating, 0);
        ShowAskRating = true;
    }
    LoadHighScoreText();
}

pl::Sequence MenuScript::DeleteMTM(pl::Ref<pl::GameObject> mtm) {
    co_await pl::WaitForSeconds{kDeleteRunManagerDelay};
    // The reference is tested after the wait, since the object may have been destroyed in the
    // meantime.
    if (mtm) {
        world().Destroy(mtm.get());
        world().events().Add("runManagerRemoved");
    }
}

// Replaces the stored HUD layout with the default one when the profile was last used by an older
// version. Version 0 is left to LastLoadedVersionCheck. Were the current version 5, stored values
// 1 to 4 would be reset, and the new stamp keeps it from happening again.
void MenuScript::NewLastLoaded() {
    pl::PrefsStore* prefs = Prefs();
    if (!prefs)
        return;
    const int version = prefs->GetInt(PrefKeys::LastLoadedVersion, 0);
    if (version >= 1 && version <= kCurrentVersion - 1) {
        LoadDefaultGUI();
        SaveGUI();
        prefs->SetInt(PrefKeys::LastLoadedVersion, kCurrentVersion);
    }
}

// Runs for a profile with no version stamp. It lifts the trick pad and manual button onto the
// screen where needed, then stamps the profile so that later starts skip this.
void MenuScript::LastLoadedVersionCheck() {
    pl::PrefsStore* prefs = Prefs();
    if (!prefs || prefs->GetInt(PrefKeys::LastLoadedVersion, 0) > 0)
        return;
    // Needed before LoadGUI, which falls back to default positions that depend on ControlWith.
    ControlWith = prefs->GetInt(PrefKeys::ControlWith);
    LoadGUI();
    const float h = ScreenHeight();
    const float r = h > 0.0f ? ScreenWidth() / h : 1.0f;
    bool moved = false;
    for (int e : {hud::kTrickPad, hud::kManualButton})
        moved |= menu::LiftOntoScreen(PlayGUIPositions[static_cast<size_t>(e)],
                                      PlayGUISizes[static_cast<size_t>(e)].x, r);
    if (moved) {
        // Saving and loading again leaves the positions in memory equal to what the stored text
        // gives.
        SaveGUI();
        LoadGUI();
    }
    prefs->SetInt(PrefKeys::LastLoadedVersion, kFirstStartVersion);
}

void MenuScript::MakeSurCamSet() {
    pl::PrefsStore* prefs = Prefs();
    CamDistance = prefs ? prefs->GetFloat(PrefKeys::CamDistance) : 0.0f;
    // A distance of 0 is taken as "never set", and then all four camera values are replaced and
    // stored, not just the distance.
    if (CamDistance == 0.0f)
        SetCamDefault();
}

void MenuScript::SetCamDefault() {
    CamTargetX = 0.0f;
    CamDistance = 2.9f;
    CamHeight = 0.96f;
    CamDamping = 3.0f;
    if (pl::PrefsStore* prefs = Prefs()) {
        prefs->SetFloat(PrefKeys::CamDistance, CamDistance);
        prefs->SetFloat(PrefKeys::CamHeight, CamHeight);
        prefs->SetFloat(PrefKeys::CamDamping, CamDamping);
        prefs->SetFloat(PrefKeys::CamTargetX, CamTargetX);
    }
}

void MenuScript::BackupCheckForData() {
    pl::PrefsStore* prefs = Prefs();
    const std::filesystem::path folder = BackupFolder(prefs);
    if (folder.empty())
        return;
    ProgressBackup backup(*prefs, folder);
    if (auto restored = backup.BackupCheckForData(SavedData)) {
        AccumulatedPoints = restored->AccumulatedPoints;
        for (int i = 0; i < kChallengeCount; ++i)
            ChallengeBoard[static_cast<size_t>(i)] = restored->ChallengeBoard[static_cast<size_t>(i)];
        // The total is not taken from the backup but summed again from the restored board.
        // LoadStats runs last, once the restored points and board are in place.
        ChallengesCompleted = 0;
        for (int v : ChallengeBoard)
            ChallengesCompleted += v;
        LoadStats();
    }
}

void MenuScript::SaveData() {
    pl::PrefsStore* prefs = Prefs();
    const std::filesystem::path folder = BackupFolder(prefs);
    if (folder.empty())
        return;
    BackupProgress profile;
    profile.AccumulatedPoints = AccumulatedPoints;
    for (int i = 0; i < kChallengeCount; ++i)
        profile.ChallengeBoard[static_cast<size_t>(i)] = ChallengeBoard[static_cast<size_t>(i)];
    ProgressBackup(*prefs, folder).SaveData(profile, SavedData);
}

void MenuScript::LoadGUISizes() { PlayGUISizes = hud::ElementSizes(); }

// Changes only the values in memory, and sets the colour back to 0 as well. Callers that want the
// defaults kept call SaveGUI afterwards. A height of 0 is treated as a square screen to avoid
// dividing by it.
void MenuScript::LoadDefaultGUI() {
    const float h = ScreenHeight();
    PlayGUIPositions = hud::DefaultPositions(h > 0.0f ? ScreenWidth() / h : 1.0f, ControlWith == 1);
    PlayGUIStandardPos = PlayGUIPositions;
    ActiveGUIColor = 0;
}

void MenuScript::SaveGUI() {
    if (pl::PrefsStore* prefs = Prefs()) {
        prefs->SetString(PrefKeys::GUIPositions, save::WriteHudPositions(PlayGUIPositions));
        prefs->SetInt(PrefKeys::GUIColor, ActiveGUIColor);
    }
}

void MenuScript::LoadGUI() {
    LoadGUISizes();
    pl::PrefsStore* prefs = Prefs();
    ActiveGUIColor = prefs ? prefs->GetInt(PrefKeys::GUIColor, 0) : 0;
    const std::string stored = prefs ? prefs->GetString(PrefKeys::GUIPositions) : std::string();
    // With no stored positions the defaults are used and written at once, so the next load finds
    // them. This also drops the colour read just above.
    if (stored.empty()) {
        LoadDefaultGUI();
        SaveGUI();
        return;
    }
    // ReadHudPositions is handed this vector to fill, so it is first brought to one entry per HUD
    // element.
    if (PlayGUIPositions.size() != static_cast<size_t>(kHudElements))
        PlayGUIPositions.resize(kHudElements);
    save::ReadHudPositions(stored, PlayGUIPositions);
}
