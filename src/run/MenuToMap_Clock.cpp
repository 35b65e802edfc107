// MenuToMap: the per-frame update (Escape, the clock of the timed run, the
// time counted in the other modes) and the close of a timed run.
#include <cmath>

#include "platform/Animator.h"
#include "platform/Format.h"
#include "platform/Log.h"
#include "platform/PrefsStore.h"
#include "platform/Rigidbody.h"
#include "platform/World.h"
#include "rider/PlayerScript.h"
#include "rider/SoundScript.h"
#include "run/MenuToMap.h"
#include "save/PrefKeys.h"

void MenuToMap::Update() {
    if (!RightPlace || TimeUp || DoneFlag)
        return;

    // Escape is the back key (and a phone's back button); the player's own
    // pause key does the same.
    const PlayerScript* rider = Rider();
    const pl::KeyCode pauseKey = rider ? rider->controls()[rider::RideAction::Pause].keys[1] : pl::KeyCode::None;
    const pl::Input& keys = world().input();
    if (keys.GetKeyDown(pl::KeyCode::Escape) || keys.GetKeyDown(pauseKey)) {
        if (ShowTrickList) {
            ShowTrickList = false;
            ShowGrindList = false;
            return;
        }
        // The S-K-A-T-E "Trick Landed!" window holds the key.
        if (SkateGUIShow < 0.8f) {
            if (QuitTo != 0) {
                QuitTo = 0;
                return;
            }
            PauseToggle();
        }
    }
    // A pad that goes away mid-run (unplugged, a flat battery) leaves the
    // rider without controls: hold the game until the player is back.
    if (world().input().padDisconnectedThisFrame() && !ShowQuit && QuitTo == 0 && SkateGUIShow < 0.8f)
        PauseToggle();

    const float dt = world().time().deltaTime();
    if (GameMode == 0) {
        if (TimeLeft > 0.0f) {
            TimeLeft -= dt;
            if (LastSecTime != pl::Mathf::RoundToInt(TimeLeft)) {
                LastSecTime = static_cast<int>(TimeLeft);
                UpdateTimeString();
            }
        } else {
            EndOfTimedRun();
        }
    } else {
        TimePlayed += dt;
    }
}

void MenuToMap::UpdateTimeString() {
    // Truncated toward zero, so a TimeLeft just below zero reads 00:00.
    const int minutes = static_cast<int>(std::fabs(TimeLeft / 60.0f));
    const int seconds = static_cast<int>(std::fmod(TimeLeft, 60.0f));
    TimeString = pl::Format00(minutes) + ":" + pl::Format00(seconds);
}

void MenuToMap::EndOfTimedRun() {
    PlayerScript* rider = Rider();
    // A line still in the air or on a rail may land and score: hold the close.
    if (rider && rider->PointsLabel) {
        TimeLeft = 0.0f;
        TimeString = "00:00";
        return;
    }

    DoneFlag = TimeUp = true;
    if (Sounds)
        Sounds->GamePaused(true);
    if (rider)
        rider->enabled = false;
    if (player) {
        if (auto* body = player->GetComponent<pl::Rigidbody>())
            body->SetIsKinematic(true);
        if (pl::Transform* model = player->transform().Find(ModelName))
            if (auto* anim = model->gameObject().GetComponent<pl::Animator>())
                anim->speed = 0.0f;
    }

    const int n = world().activeScene();
    pl::PrefsStore* prefs = world().prefs();
    int record = 0;
    if (n == LastLevel) {
        EndString =
            pl::Str("You scored ", PointsEarned, " points!\r\n\r\nHighscores in Custom maps are not saved.");
    } else {
        const std::string key = PrefKeys::HighScoreMap(n);
        record = prefs ? prefs->GetInt(key) : 0;
        if (record < PointsEarned) {
            BeatRecord = true;
            if (prefs)
                prefs->SetInt(key, PointsEarned);
        }
        EndString = "You scored " + pl::FormatN0(PointsEarned) + " points!" +
                    (BeatRecord ? std::string("\r\n\r\nThats a new record!")
                                : "\r\n\r\nYour record is " + pl::FormatN0(record));
    }

    pl::Log::Info(pl::Str("timed run on scene ", n, " closed: ", PointsEarned, " points, record ", record,
                          BeatRecord ? " (beaten)" : "", ", ", FallenDownTimes, " falls"));
    world().events().Add("runFinished", {{"scene", n},
                                         {"points", PointsEarned},
                                         {"record", record},
                                         {"beatRecord", BeatRecord},
                                         {"highestTrick", HighestTrick},
                                         {"bestTrickLine", BestTrickLine},
                                         {"fallenDownTimes", FallenDownTimes},
                                         {"challengePointsAll", ChallengePointsAll},
                                         {"endString", EndString}});
    ReportRunFinished();
}
