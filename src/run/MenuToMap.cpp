// MenuToMap: its fields, the start-up sequence, the run reset, falls, the
// saved progress and the pause toggle.
#include "run/MenuToMap.h"

#include "camera/SmoothFollow.h"
#include "editor/CreateCostumMapScript.h"
#include "platform/Animator.h"
#include "platform/Log.h"
#include "platform/PrefsStore.h"
#include "platform/World.h"
#include "rider/PlayerScript.h"
#include "rider/SoundScript.h"
#include "save/LevelCurve.h"
#include "save/PrefKeys.h"

namespace {

// Objects are looked up by these exact strings, so renaming one in a scene or template means
// changing it here too. kSoundsPath differs from the scene names: it is searched for below the
// rider.
constexpr const char* kSpawnName = "SpawnPos";
constexpr const char* kCustomMapName = "CustomMap";
constexpr const char* kSkateParentName = "SKATE-Parent";
// InitializeThis finds the doll by this name, suffix included; a doll named otherwise would
// outlive the reset.
constexpr const char* kRagDollName = "RagDollPfb(Clone)";
constexpr const char* kMainCameraTag = "MainCamera";
constexpr const char* kSoundsPath = "Sounds";

}  // namespace

MenuToMap::MenuToMap() {
    // Fifteen entries until the launcher hands over its sixteen.
    GUIPositions.resize(15);
    GUISizes.resize(15);
}

// Only starts the sequence, so the fields StartSteps fills, the rider among them, are not ready
// when this returns.
void MenuToMap::Start() {
    StartSequence(StartSteps());
}

// ---------------------------------------------------------------------------
// Start-up
// ---------------------------------------------------------------------------

pl::Sequence MenuToMap::StartSteps() {
    // The map scene is built by the end of the frame that loads it: wait one.
    co_await pl::NextFrame{};

    DoneFlag = false;
    const int n = world().activeScene();

    // The last level takes no texture pack; it looks for a carried-over custom park instead.
    if (n != LastLevel) {
        // Development scenes have no entry and keep the textures they were built with.
        const int p = (n >= 0 && n < static_cast<int>(WantedTextPack.size())) ? WantedTextPack[n] : -1;
        if (p >= 0 && p <= 2) {
            // Each pack owns two neighbouring entries, the first for Ramp1Mat and the second for
            // Ramp2Mat: pack 1 uses entries 2 and 3. Each index is checked against its own array,
            // so a short list skips a ramp rather than reading past the end.
            const size_t a = static_cast<size_t>(2 * p), b = a + 1;
            if (Ramp1Mat && a < RampTextures.size())
                Ramp1Mat->SetTexture("_MainTex", RampTextures[a]);
            if (Ramp2Mat && b < RampTextures.size())
                Ramp2Mat->SetTexture("_MainTex", RampTextures[b]);
            // Unlike the main texture, an empty normal map entry is skipped, so the material keeps
            // the map it has.
            if (Ramp1Mat && a < RampNormalMaps.size() && RampNormalMaps[a])
                Ramp1Mat->SetTexture("_BumpMap", RampNormalMaps[a]);
            if (Ramp2Mat && b < RampNormalMaps.size() && RampNormalMaps[b])
                Ramp2Mat->SetTexture("_BumpMap", RampNormalMaps[b]);
        }
    } else if (pl::GameObject* custom = world().Find(kCustomMapName)) {
        // The park editor's copy carried here builds the park at once, before
        // "SpawnPos" is looked up below, and removes itself a frame later.
        if (auto* park = custom->GetComponent<CreateCostumMapScript>())
            StartSequence(park->Playable());
    }

    // Comes before the spawn lookup, so the progress is read even in a scene where the run stays
    // idle.
    LoadProgress();

    pl::GameObject* spawn = world().Find(kSpawnName);
    if (!spawn) {
        pl::Log::Info(pl::Str("scene ", n, " has no SpawnPos; the run manager stays idle"));
        co_return;
    }
    // Set as soon as a spawn point is found, so it is true even when the rider template is missing
    // and the sequence ends below.
    RightPlace = true;

    if (!PlayerPfb) {
        pl::Log::Error("the run manager has no rider template; the run goes on without a rider");
        co_return;
    }
    const pl::Transform& at = spawn->transform();
    pl::GameObject* rider = world().Instantiate(*PlayerPfb, at.position(), at.rotation());
    player = rider;

    PlayerScript* script = rider->GetComponent<PlayerScript>();
    if (script) {
        // Copied: the rider keeps his own arrays, which nothing changes during a run.
        script->GUIPositions = GUIPositions;
        script->GUIColor = GUIColor;
        script->GUISizes = GUISizes;
    }

    // SkateParent is looked up before the first spot is loaded. InitializeThis loads a spot again
    // on a reset but does not repeat this lookup.
    if (GameMode == 1) {
        SkateParent = world().Find(kSkateParentName);
        LoadSkateSpot();
    }

    // A camera already in the scene wins; the template is used only when none carries the tag.
    // With neither, the run goes on and the event below reports an empty camera name.
    pl::GameObject* cam = world().FindWithTag(kMainCameraTag);
    if (!cam && MainCamPfb)
        cam = world().Instantiate(*MainCamPfb, at.position(), at.rotation());
    if (cam)
        if (auto* follow = cam->GetComponent<SmoothFollow>())
            follow->target = &rider->transform();

    // Stays unset when the rider has no such child, which is why PauseToggle tests it before use.
    if (pl::Transform* sounds = rider->transform().Find(kSoundsPath))
        Sounds = sounds->gameObject().GetComponent<SoundScript>();

    pl::Transform* model = rider->transform().Find(ModelName);
    int dressed = 0;
    // An empty first name means no outfit at all: {"", "Hat"} puts on nothing, while {"Shirt", "",
    // "Hat"} skips only the gap. Items are switched on, never off, so whatever the template shows
    // by default stays visible.
    if (model && !ItemNamesEnabled.empty() && !ItemNamesEnabled[0].empty()) {
        for (const std::string& item : ItemNamesEnabled) {
            if (item.empty())
                continue;
            if (pl::Transform* child = model->Find(item)) {
                child->gameObject().SetActive(true);
                // Counts the names found below the model, so a total lower than the number of
                // names given shows up in the event.
                ++dressed;
            }
        }
    }

    // Runs after the dressing, when the chosen items are already active on the model. Other game
    // modes and the last level get no ghost.
    if (GameMode == 0 && n != LastLevel && model)
        AddGhost(*model);

    // Reached only once a rider has been spawned; the early exits above leave this event out.
    world().events().Add(
        "runStarted",
        {{"scene", n}, {"gameMode", GameMode}, {"itemsDressed", dressed}, {"camera", cam ? cam->name : ""}});
}

// ---------------------------------------------------------------------------
// Run state
// ---------------------------------------------------------------------------

void MenuToMap::InitializeThis() {
    // Clears the run's own state and leaves the saved progress, such as AcumTotal, alone.
    // RightPlace is cleared too, and StartSteps is what sets it, so a reset after the spawn lookup
    // leaves it false.
    TimeUp = RightPlace = ShowQuit = BeatRecord = ShowAd = Exitting = false;
    PointsEarned = QuitTo = HighestTrick = FallenDownTimes = BestTrickLine = 0;
    TimeLeft = kRunSeconds;
    // The text is stored apart from PointsEarned, so both have to be reset together.
    PointsEarnedText = std::string("0");
    if (pl::GameObject* doll = world().Find(kRagDollName)) {
        // In first person the camera rides in the doll's head; it must not
        // go with the doll (the rider takes it back when his fall ends).
        pl::GameObject* cam = world().FindWithTag("MainCamera");
        if (cam && cam->transform().IsChildOf(doll->transform()))
            cam->transform().SetParent(nullptr, true);
        world().Destroy(doll);
    }
    TimePlayed = 0.0f;
    SkateCurrentSpotInt = SkateCurrentTrickInt = SkateLetters = 0;
    SkateGUIShow = 0.3f;
    SkateLetterTime = 0.0f;
    // Must follow the zeroing of the spot and trick indices, so that loading starts from the first
    // spot.
    if (GameMode == 1)
        LoadSkateSpot();
}

// The fall is counted in every mode and even after time is up, but a letter is given only in game
// mode 1 while the run is still going.
void MenuToMap::Fallen() {
    FallenDownTimes += 1;
    if (GameMode == 1 && !TimeUp)
        SkateLetter();
}

int MenuToMap::LevelThreshold(int n) {
    return save::LevelThreshold(n);
}

// The level is worked out from the stored total instead of being read separately, so the two
// cannot disagree. Without a prefs store the total is 0 and the level is whatever 0 points give.
void MenuToMap::LoadProgress() {
    EarnedSkillPoint = false;
    const pl::PrefsStore* prefs = world().prefs();
    AcumTotal = prefs ? prefs->GetInt(PrefKeys::AccPoints) : 0;
    HaveSkillPoints = save::LevelForXP(AcumTotal);
}

// ShowQuit is itself the pause state. It is flipped first and everything after follows the new
// value: the first call pauses the sounds, disables the rider's script and sets the time scale to
// 0, and the second undoes all three.
void MenuToMap::PauseToggle() {
    ShowQuit = !ShowQuit;
    if (Sounds)
        Sounds->GamePaused(ShowQuit);
    if (PlayerScript* rider = Rider())
        rider->enabled = !ShowQuit;
    world().time().SetTimeScale(ShowQuit ? 0.0f : 1.0f);
    world().events().Add("runPaused", {{"paused", ShowQuit}});
}

// Looks the component up on each call instead of caching it. Null before the rider is spawned and
// when his object carries no PlayerScript, so callers must check.
PlayerScript* MenuToMap::Rider() const {
    return player ? player->GetComponent<PlayerScript>() : nullptr;
}

// Reports each operation once, since insert tells whether the name was new: "a", "a", "b" gives
// two events. InitializeThis does not clear the set, so a reset does not bring the reports back.
void MenuToMap::Pending(const char* op) {
    if (!m_pendingReported.insert(op).second)
        return;
    world().events().Add("runOpPending", {{"op", op}});
}

// ---------------------------------------------------------------------------
// Fields
// ---------------------------------------------------------------------------

void MenuToMap::Reflect(pl::FieldVisitor& v) {
    // Members are handed over directly under their own names, so a visitor that writes changes the
    // live run manager. A new member stays invisible to visitors until it is listed here, as
    // m_pendingReported is now.
    pl::NameField(v, "Ramp1Mat", Ramp1Mat);
    pl::NameField(v, "Ramp2Mat", Ramp2Mat);
    pl::NameField(v, "RampTextures", RampTextures);
    v.Field("TrannyPfb", TrannyPfb);
    pl::NameField(v, "greytext", greytext);
    pl::NameField(v, "yeltext", yeltext);
    pl::NameField(v, "blacktext", blacktext);
    pl::NameField(v, "PauseText", PauseText);
    v.Field("ItemNamesEnabled", ItemNamesEnabled);
    v.Field("PlayerPfb", PlayerPfb);
    v.Field("MainCamPfb", MainCamPfb);
    v.Field("RightPlace", RightPlace);
    v.Field("ShowQuit", ShowQuit);
    v.Field("TimeLeft", TimeLeft);
    v.Field("TimeString", TimeString);
    v.Field("PointsEarned", PointsEarned);
    v.Field("TimeUp", TimeUp);
    v.Field("player", player);
    v.Field("BeatRecord", BeatRecord);
    v.Field("EndString", EndString);
    v.Field("Sounds", Sounds);
    v.Field("QuitTo", QuitTo);
    v.Field("HighestTrick", HighestTrick);
    v.Field("FallenDownTimes", FallenDownTimes);
    v.Field("BestTrickLine", BestTrickLine);
    v.Field("ShowAd", ShowAd);
    v.Field("Exitting", Exitting);
    v.Field("EarnedSkillPoint", EarnedSkillPoint);
    v.Field("HaveSkillPoints", HaveSkillPoints);
    v.Field("AcumTotal", AcumTotal);
    // The class-wide values are listed for the dump; writing them has no effect.
    std::vector<std::string> texts(ChallengeTexts.begin(), ChallengeTexts.end());
    v.Field("ChallengeTexts", texts);
    // Needs one name per challenge. If kChallengeCount grows, the entries without a name become
    // null pointers; if it shrinks, this no longer compiles.
    const char* valNames[kChallengeCount] = {"ChallengeVals[0]", "ChallengeVals[1]", "ChallengeVals[2]",
                                             "ChallengeVals[3]", "ChallengeVals[4]"};
    for (int k = 0; k < kChallengeCount; ++k) {
        std::vector<float> vals(ChallengeVals[k].begin(), ChallengeVals[k].end());
        v.Field(valNames[k], vals);
    }
    v.Field("ChallengeBoard", ChallengeBoard);
    v.Field("ChallengeCompleted", ChallengeCompleted);
    v.Field("ChallengePoints", ChallengePoints);
    v.Field("ChallengePointsAll", ChallengePointsAll);
    v.Field("ChallengeTime", ChallengeTime);
    v.Field("LastSecTime", LastSecTime);
    v.Field("PointsEarnedText", PointsEarnedText);
    // A local copy for the visitor to bind to, as with the skate limits, the model name and the
    // texture packs further down. A value written to it is lost when this method returns.
    int lastLevel = LastLevel;
    v.Field("LastLevel", lastLevel);
    v.Field("GameMode", GameMode);
    v.Field("TimePlayed", TimePlayed);
    v.Field("SkateParent", SkateParent);
    v.Field("SkateCurrentTrickArray", SkateCurrentTrickArray);
    v.Field("SkateCurrentTrickText", SkateCurrentTrickText);
    v.Field("SkateCurrentSpotInt", SkateCurrentSpotInt);
    v.Field("SkateCurrentTrickInt", SkateCurrentTrickInt);
    v.Field("SkateGUIShow", SkateGUIShow);
    v.Field("LastTricksText", LastTricksText);
    v.Field("SkateLetters", SkateLetters);
    int maxSpots = SkateMaxSpots, maxTricks = SkateMaxTricks;
    v.Field("SkateMaxSpots", maxSpots);
    v.Field("SkateMaxTricks", maxTricks);
    v.Field("SkateLetterTime", SkateLetterTime);
    v.Field("ShowTrickList", ShowTrickList);
    v.Field("ShowGrindList", ShowGrindList);
    pl::NameField(v, "TrickListText", TrickListText);
    pl::NameField(v, "GrindListText", GrindListText);
    std::string modelName = ModelName;
    v.Field("ModelName", modelName);
    // Copied into a vector, the form in which the lists here are visited, with one pack number per
    // scene as StartSteps reads them.
    std::vector<int> packs(WantedTextPack.begin(), WantedTextPack.end());
    v.Field("WantedTextPack", packs);
    v.Field("GUIPositions", GUIPositions);
    v.Field("GUIColor", GUIColor);
    v.Field("GUISizes", GUISizes);
    v.Field("DoneFlag", DoneFlag);
    pl::NameField(v, "CustomSkin", CustomSkin);
    v.Field("XPEarned", XPEarned);
    v.Field("XPWas", XPWas);
    v.Field("XPCount", XPCount);
    v.Field("NextLevelXP", NextLevelXP);
    v.Field("ShowLevelUpTime", ShowLevelUpTime);
    pl::NameField(v, "LevelUpIcon", LevelUpIcon);
    pl::NameField(v, "ExitIcon", ExitIcon);
    pl::NameField(v, "RampNormalMaps", RampNormalMaps);
}
