// MenuToMap: the S-K-A-T-E mode's operations: loading a spot and its trick,
// the released trick labels, testing a landed line, letters for falls, the
// record and the "Trick Landed!" window.
#include "platform/Log.h"
#include "platform/PrefsStore.h"
#include "platform/World.h"
#include "rider/PlayerScript.h"
#include "run/MenuToMap.h"
#include "run/SKATEScript.h"
#include "run/SkateParentScript.h"
#include "run/SkateRules.h"
#include "save/PrefKeys.h"

namespace {

constexpr const char* kSpawnName = "SpawnPos";
// The window opens this long after the landing, so the landing is seen first.
constexpr float kWindowDelay = 0.3f;
constexpr float kRiderSpeedAfterTrick = 0.1f;

}  // namespace

// Null when there is no SkateParent or it lacks the component; the callers check for it.
SkateParentScript* MenuToMap::SkateSpots() const {
    return SkateParent ? SkateParent->GetComponent<SkateParentScript>() : nullptr;
}

// Joins the labels with the same line break that skate::TrickText uses, which lets SkateLineLanded
// compare the two strings directly.
void MenuToMap::TrickNameReleased(const std::string& txt) {
    if (GameMode != 1)
        return;
    LastTricksText = skate::AppendReleased(LastTricksText, txt);
}

// The two halves fail separately: without a rider the trick text is still loaded.
void MenuToMap::LoadSkateSpot() {
    LoadSkatePlayerPos();
    LoadSkateTrickText();
}

// Puts the rider on the current spot's marker with its heading. Nothing is moved, the respawn
// point included, unless both marker and rider exist.
void MenuToMap::LoadSkatePlayerPos() {
    SkateParentScript* spots = SkateSpots();
    pl::GameObject* spot = spots ? spots->Spot(SkateCurrentSpotInt) : nullptr;
    if (!spot || !player) {
        pl::Log::Warn(
            pl::Str("S-K-A-T-E: no marker for spot ", SkateCurrentSpotInt, " (or no rider); he stays put"));
        return;
    }
    pl::Transform& rider = player->transform();
    rider.SetPosition(spot->transform().position());
    rider.SetRotation(spot->transform().rotation());
    if (PlayerScript* script = Rider())
        script->ResetPlayer();
    // The pause menu's respawn point is the spot.
    if (pl::GameObject* spawn = world().Find(kSpawnName)) {
        spawn->transform().SetPosition(rider.position());
        spawn->transform().SetRotation(rider.rotation());
    }
}

// When the spot or trick does not exist, the previous trick array and text stay, so landed lines
// are still tested against the former trick.
void MenuToMap::LoadSkateTrickText() {
    SkateParentScript* spots = SkateSpots();
    SKATEScript* spot = spots ? spots->SpotScript(SkateCurrentSpotInt) : nullptr;
    if (!spot || SkateCurrentTrickInt < 0 ||
        SkateCurrentTrickInt >= static_cast<int>(spot->AllTricks.size())) {
        pl::Log::Warn(
            pl::Str("S-K-A-T-E: no trick ", SkateCurrentTrickInt, " at spot ", SkateCurrentSpotInt));
        return;
    }
    SkateCurrentTrickArray = spot->AllTricks[static_cast<size_t>(SkateCurrentTrickInt)];
    SkateCurrentTrickText = skate::TrickText(SkateCurrentTrickArray);
}

// The match is exact: the same labels in the same order and no others. If "A" then "B" is asked, a
// line releasing "A", "B" and "C" misses. A miss costs no letter here, and the collected labels
// are dropped either way.
void MenuToMap::SkateLineLanded() {
    if (LastTricksText == SkateCurrentTrickText) {
        world().events().Add("skateTrickLanded", {{"spot", SkateCurrentSpotInt},
                                                  {"trick", SkateCurrentTrickInt},
                                                  {"text", SkateCurrentTrickText}});
        if (PlayerScript* rider = Rider())
            rider->Speed = kRiderSpeedAfterTrick;
        // The window opens after a delay, when the steps below have already moved on, so it shows
        // the next trick and not the one just landed.
        StartSequence(ExpandWindow());
        // SkateMaxTricks and SkateMaxSpots are compared as the last index, not as a count.
        if (SkateCurrentTrickInt < SkateMaxTricks) {
            SkateCurrentTrickInt += 1;
            LoadSkateTrickText();
        } else if (SkateCurrentSpotInt < SkateMaxSpots) {
            // The rider moves to the new spot when the window closes.
            SkateCurrentTrickInt = 0;
            SkateCurrentSpotInt += 1;
            LoadSkateTrickText();
        } else {
            // Counts the final trick as done before scoring: with five tricks a spot, trick index
            // 4 at spot index 3 becomes 5 + 5 * 3 = 20.
            SkateCurrentTrickInt += 1;
            if (PlayerScript* rider = Rider())
                rider->enabled = false;
            // Has to come before SkateGameOver, which sends out the PointsEarned, BeatRecord and
            // EndString set here.
            SkateRecord();
            TimeUp = true;
            SkateGameOver();
        }
    } else {
        world().events().Add("skateLineMissed",
                             {{"released", LastTricksText}, {"asked", SkateCurrentTrickText}});
    }
    LastTricksText.clear();
}

// A fall adds a letter but leaves the spot and trick as they are, so the same trick is asked
// again. The rider goes back to the marker only if he fell too far from it.
void MenuToMap::SkateLetter() {
    SkateParentScript* spots = SkateSpots();
    pl::GameObject* spot = spots ? spots->Spot(SkateCurrentSpotInt) : nullptr;
    if (spot && player && skate::FallSendsBack(player->transform().position(), spot->transform().position()))
        LoadSkatePlayerPos();
    // Labels released before the fall must not count towards the next line.
    LastTricksText.clear();
    SkateLetters += 1;
    // Restarts the letter flash, whose opacity DrawSkateScreens works out from the time since this
    // moment.
    SkateLetterTime = TimePlayed;
    world().events().Add("skateLetter", {{"letters", SkateLetters}});
    if (SkateLetters >= skate::kLettersToLose) {
        if (PlayerScript* rider = Rider())
            rider->enabled = false;
        TimeUp = true;
        // A lost game is scored too: losing at spot index 2 and trick index 3 gives 13 completed
        // tricks.
        SkateRecord();
        SkateGameOver();
    }
}

void MenuToMap::SkateGameOver() {
    world().events().Add("runFinished", {{"scene", world().activeScene()},
                                         {"points", PointsEarned},
                                         {"letters", SkateLetters},
                                         {"beatRecord", BeatRecord},
                                         {"endString", EndString}});
    ReportRunFinished();
}

// Only a higher score is a record; equalling the best is not, and the stored value then stays.
// Without a store the best counts as 0. PointsEarned is overwritten with the number of tricks,
// which the results screen and the replay port then use.
void MenuToMap::SkateRecord() {
    const int score = skate::Score(SkateCurrentSpotInt, SkateCurrentTrickInt);
    pl::PrefsStore* prefs = world().prefs();
    const std::string key = PrefKeys::SkateScoreMap(world().activeScene());
    const int best = prefs ? prefs->GetInt(key) : 0;
    const skate::RecordResult result = skate::Record(best, score);
    EndString = result.text;
    if (result.beaten) {
        BeatRecord = true;
        if (prefs)
            prefs->SetInt(key, score);
    }
    PointsEarned = score;
    pl::Log::Info(pl::Str("S-K-A-T-E on scene ", world().activeScene(), " over: ", score, "/20 tricks, ",
                          SkateLetters, " letters, best ", best, result.beaten ? " (beaten)" : ""));
}

// Stops the rider while the window is up; ContractWindow, called by the "Next" button, lets him go
// again.
pl::Sequence MenuToMap::ExpandWindow() {
    co_await pl::WaitForSeconds{kWindowDelay};
    SkateGUIShow = 1.0f;
    if (PlayerScript* rider = Rider())
        rider->enabled = false;
}

// 0.3 is the playing state: DrawSkateScreens tests for exactly this value before it draws the
// trick to do, so change both together.
void MenuToMap::ContractWindow() {
    SkateGUIShow = 0.3f;
    if (PlayerScript* rider = Rider())
        rider->enabled = true;
}
