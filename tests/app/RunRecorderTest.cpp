// Runs started from the menu are recorded from their map's first frame and
// play again state hash for state hash; the best run is kept only when a
// timed run sets the record; the results and the menu reach the replays.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "app/GameSession.h"
#include "app/HeadlessRunner.h"
#include "app/ReplaySession.h"
#include "app/ReplayStateHash.h"
#include "app/RunRecorder.h"
#include "app/TheatrePlayer.h"
#include "menu/MenuScript.h"
#include "platform/InputScript.h"
#include "run/MenuToMap.h"
#include "save/PrefKeys.h"

namespace {

using namespace parkline;

constexpr float kDt = 1.0f / 60.0f;

// The menu as the front ends run it: a fresh session on scene 0, the GUI on
// its recorder, the recorder's presses and a ride script as the input, all
// through the run recorder.
class MenuRun : public ::testing::Test {
protected:
    std::filesystem::path dir;
    std::unique_ptr<GameSession> session;
    std::unique_ptr<RunRecorder> recorder;
    pl::InputScript ride;
    std::vector<std::filesystem::path> watched;

    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = std::filesystem::temp_directory_path() /
              ("parkline-runrec-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        recorder.reset();
        session.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    AppOptions Options() const {
        AppOptions o;
        o.mode = AppMode::Headless;
        o.dataDir = dir;
        return o;
    }
    void Start(int storedRecord) {
        {
            // The stored record the run is measured against.
            auto prefs = pl::PrefsStore::Open(dir);
            prefs->SetInt(PrefKeys::HighScoreMap(1), storedRecord);
        }
        session = std::make_unique<GameSession>(Options());
        recorder = std::make_unique<RunRecorder>(session->world(), session->engine(), dir, false);
        recorder->onWatch = [this](const std::filesystem::path& p) { watched.push_back(p); };
        session->guiRecorder().SetInner(&ride);
        recorder->SetInner(&session->guiRecorder());
        session->engine().SetInputSource(recorder.get());
        session->engine().SetRenderer(&session->headlessGuiFrame());
        session->world().LoadSceneNow(0);
        Frames(3);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            recorder->BeforeFrame(kDt, session->gui().screenWidth(), session->gui().screenHeight());
            session->engine().RunFrame(kDt);
            recorder->AfterFrame();
        }
    }
    bool Press(const std::string& text) {
        if (!session->guiRecorder().Click(text)) return false;
        Frames(2);
        return true;
    }
    MenuToMap* Run() {
        for (pl::GameObject* o : session->world().SceneObjects())
            if (o->name == kRunManagerObjectName) return o->GetComponent<MenuToMap>();
        return nullptr;
    }
    // Pedals and jumps now and then, from the frame this is called on.
    void Ride(int frames) {
        const int at = session->world().time().frameCount() + 2;
        ride.Add(at, pl::KeyEvent{pl::KeyCode::UpArrow, true});
        for (int f = 120; f < frames; f += 240) {
            ride.Add(at + f, pl::KeyEvent{pl::KeyCode::Space, true});
            ride.Add(at + f + 25, pl::KeyEvent{pl::KeyCode::Space, false});
            ride.Add(at + f + 60, pl::KeyEvent{pl::KeyCode::RightArrow, true});
            ride.Add(at + f + 100, pl::KeyEvent{pl::KeyCode::RightArrow, false});
        }
    }
    // Launches map 1 in timed mode from the main screen.
    void PlayMap() {
        ASSERT_TRUE(Press("Play Map"));
        Frames(4);
        ASSERT_EQ(session->world().activeScene(), 1);
        ASSERT_TRUE(recorder->recording());
    }
    // The pause menu: Escape, "Quit", "Yes", and home to the menu.
    void QuitFromPause() {
        ride.Add(session->world().time().frameCount() + 1, pl::KeyEvent{pl::KeyCode::Escape, true});
        ride.Add(session->world().time().frameCount() + 2, pl::KeyEvent{pl::KeyCode::Escape, false});
        Frames(4);
        ASSERT_TRUE(Press("Quit"));
        Frames(2);
        ASSERT_TRUE(Press("Yes"));
        Frames(90);
        ASSERT_EQ(session->world().activeScene(), 0);
    }
    // Runs until the timed run shows its results.
    void RideToTheResults() {
        Ride(9600);
        for (int i = 0; i < 9600 && !(Run() && Run()->TimeUp); ++i) Frames(1);
        ASSERT_NE(Run(), nullptr);
        ASSERT_TRUE(Run()->TimeUp);
        Frames(2);
    }
    int Verify(const std::filesystem::path& replay, std::string* report) {
        AppOptions o = Options();
        o.dataDir = dir / "verify";
        o.replayFile = replay;
        o.verify = true;
        std::ostringstream err;
        const int code = RunHeadless(o, err);
        *report = err.str();
        return code;
    }
};

TEST_F(MenuRun, ATimedRunThatSetsTheRecordIsKeptAsLastAndBestAndPlaysAgain) {
    // A stored record below any score: this run sets the record.
    Start(-1);
    PlayMap();
    RideToTheResults();
    EXPECT_FALSE(recorder->recording());
    const auto last = LastRunReplayPath(dir, 1), best = BestRunReplayPath(dir, 1);
    ASSERT_TRUE(std::filesystem::exists(last));
    ASSERT_TRUE(std::filesystem::exists(best));

    ReplayData replay;
    ASSERT_TRUE(LoadReplay(last, replay).ok);
    ASSERT_TRUE(replay.header.launch.has_value());
    EXPECT_EQ(replay.header.scene, 1);
    EXPECT_EQ(replay.header.gameMode, 0);
    // The whole run: 150 s of clock and the frames before it started.
    EXPECT_GT(replay.frames, 9000);
    ASSERT_TRUE(replay.header.summary.has_value());
    EXPECT_TRUE(replay.header.summary->record);
    EXPECT_EQ(replay.header.summary->score, Run()->PointsEarned);
    EXPECT_EQ(replay.header.launch->choices.challengeBoard.size(), 5u);
    EXPECT_EQ(replay.header.launch->choices.guiPositions.size(), Run()->GUIPositions.size());

    std::string report;
    EXPECT_EQ(Verify(last, &report), 0) << report;
    EXPECT_NE(report.find("replay matches"), std::string::npos) << report;
    EXPECT_EQ(Verify(best, &report), 0) << report;

    // In the theatre, seeking back lands on the recorded state hashes.
    TheatrePlayer theatre;
    std::string why;
    ASSERT_TRUE(theatre.Open(last, Options(), &why)) << why;
    const ReplayHash late = replay.hashes[100], early = replay.hashes[20];
    theatre.SeekTo(late.frame);
    EXPECT_EQ(StateHash(theatre.world()), late.value);
    theatre.SeekTo(early.frame);
    EXPECT_EQ(StateHash(theatre.world()), early.value);

    // The results offer the run; pressing it asks for the theatre on it.
    ASSERT_NE(session->guiRecorder().Find(pl::GuiControlKind::Button, "Watch Replay"), nullptr);
    ASSERT_TRUE(Press("Watch Replay"));
    ASSERT_EQ(watched.size(), 1u);
    EXPECT_EQ(watched[0], best);
}

TEST_F(MenuRun, ARunBelowTheRecordKeepsOnlyTheLastRun) {
    Start(1000000000);
    PlayMap();
    RideToTheResults();
    EXPECT_TRUE(std::filesystem::exists(LastRunReplayPath(dir, 1)));
    EXPECT_FALSE(std::filesystem::exists(BestRunReplayPath(dir, 1)));
    ReplayData replay;
    ASSERT_TRUE(LoadReplay(LastRunReplayPath(dir, 1), replay).ok);
    EXPECT_FALSE(replay.header.summary->record);
}

TEST_F(MenuRun, AFreeRunQuitHalfWayIsKeptUpToItsLastFrameOnTheMap) {
    Start(0);
    // Free mode, as the mode chooser leaves it.
    MenuScript* menu = session->world().Find("Main Camera")->GetComponent<MenuScript>();
    menu->CurrentGameMode = 2;
    Frames(1);
    PlayMap();
    Ride(900);
    Frames(900);
    ASSERT_NE(Run(), nullptr);
    EXPECT_EQ(Run()->GameMode, 2);
    ASSERT_NO_FATAL_FAILURE(QuitFromPause());
    EXPECT_FALSE(recorder->recording());

    ReplayData replay;
    ASSERT_TRUE(LoadReplay(LastRunReplayPath(dir, 1), replay).ok);
    EXPECT_EQ(replay.header.gameMode, 2);
    EXPECT_FALSE(std::filesystem::exists(BestRunReplayPath(dir, 1)));
    std::string report;
    EXPECT_EQ(Verify(LastRunReplayPath(dir, 1), &report), 0) << report;

    // Home again (a new menu), the menu lists it under the map's own name.
    Frames(5);
    menu = session->world().Find("Main Camera")->GetComponent<MenuScript>();
    ASSERT_TRUE(Press("Replays"));
    EXPECT_EQ(menu->Showing, MenuScript::kReplaysScreen);
    Frames(1);
    const auto& gui = session->guiRecorder();
    EXPECT_NE(gui.Find(pl::GuiControlKind::Label, "First Plaza, last run"), nullptr);
    EXPECT_NE(gui.Find(pl::GuiControlKind::Label, menu->GameModeTitles[2]), nullptr);
    ASSERT_TRUE(Press("Watch"));
    ASSERT_EQ(watched.size(), 1u);
    EXPECT_EQ(watched[0], LastRunReplayPath(dir, 1));
    ASSERT_TRUE(Press("Back"));
    EXPECT_EQ(menu->Showing, MenuScript::kMainScreen);
}

TEST_F(MenuRun, ASkateRunQuitHalfWayPlaysAgainToo) {
    Start(0);
    MenuScript* menu = session->world().Find("Main Camera")->GetComponent<MenuScript>();
    menu->CurrentGameMode = 1;
    Frames(1);
    PlayMap();
    // Long enough for the first spot's window to open and the rider to try.
    Ride(1500);
    Frames(1500);
    ASSERT_NE(Run(), nullptr);
    EXPECT_EQ(Run()->GameMode, 1);
    ASSERT_NO_FATAL_FAILURE(QuitFromPause());

    ReplayData replay;
    ASSERT_TRUE(LoadReplay(LastRunReplayPath(dir, 1), replay).ok);
    EXPECT_EQ(replay.header.gameMode, 1);
    EXPECT_GT(replay.frames, 1500);
    std::string report;
    EXPECT_EQ(Verify(LastRunReplayPath(dir, 1), &report), 0) << report;
}

}  // namespace
