// The clock of the timed run, its close and record, the Escape key and the
// pause toggle.
#include <gtest/gtest.h>

#include "RunWorld.h"
#include "platform/Animator.h"
#include "platform/Rigidbody.h"
#include "save/PrefKeys.h"

namespace {

using runtest::RunWorld;

// The clock's colour once fewer than ten whole seconds are shown.
constexpr pl::Color kRed{1.0f, 0.0f, 0.0f, 1.0f};

// A bare manager that runs its update as if a rider had been spawned, in
// an empty scene `scene`.
MenuToMap& RunningManager(RunWorld& game, int scene, int mode) {
    // The scene is loaded first because records are kept by the number of the current scene.
    game.world.LoadSceneNow(scene);
    MenuToMap& m = game.BareManager(mode);
    // Set only after the two frames that BareManager runs, so those are not counted: sixty frames
    // later TimePlayed is 1.0, not 1.03.
    m.RightPlace = true;
    return m;
}

// ---------------------------------------------------------------------------
// Clock
// ---------------------------------------------------------------------------

TEST(RunClock, FirstShowsTwoTwentyNineAndTurnsRedAtTenSeconds) {
    RunWorld game;
    MenuToMap& m = game.LaunchRun(parkline::kTestParkScene, 0);
    ASSERT_TRUE(m.RightPlace);
    EXPECT_FLOAT_EQ(m.TimeLeft, 150.0f);
    // One frame leaves 150 - 1/60 = 149.98 s. The clock drops the fraction, so 149 s is shown as
    // 02:29.
    game.RunFrames(1);
    EXPECT_EQ(m.TimeString, "02:29");
    EXPECT_EQ(m.LastSecTime, 149);

    // Drawn as element 10 of the HUD, in the HUD colour.
    const pl::GuiItem* clock = game.recorder.Find(pl::GuiControlKind::Label, "02:29");
    ASSERT_NE(clock, nullptr);
    const float W = game.recorder.screenWidth(), H = game.recorder.screenHeight();
    EXPECT_FLOAT_EQ(clock->rect.x, W * m.GUIPositions[10].x);
    EXPECT_FLOAT_EQ(clock->rect.y, H * m.GUIPositions[10].y);
    EXPECT_EQ(clock->color, m.GUIColor);
    // More than one label may read "0", so all of them are searched for one at the place of
    // element 11. The exact comparison of floats works because the same product is expected on
    // both sides.
    bool pointsShown = false;
    for (const pl::GuiItem* item : game.recorder.FindAll(pl::GuiControlKind::Label))
        pointsShown |= item->text == "0" && item->rect.x == W * m.GUIPositions[11].x &&
                       item->rect.y == H * m.GUIPositions[11].y;
    EXPECT_TRUE(pointsShown) << "the points label is element 11";

    // One frame leaves 10.48 s, shown as 00:10 and still in the HUD colour. The 70 frames after it
    // bring the clock to about 9.3 s, shown as 00:09 in red.
    m.TimeLeft = 10.5f;
    game.RunFrames(1);
    clock = game.recorder.Find(pl::GuiControlKind::Label, "00:10");
    ASSERT_NE(clock, nullptr);
    EXPECT_EQ(clock->color, m.GUIColor);
    game.RunFrames(70);
    clock = game.recorder.Find(pl::GuiControlKind::Label, "00:09");
    ASSERT_NE(clock, nullptr) << m.TimeLeft << " " << m.TimeString;
    EXPECT_EQ(clock->color, kRed) << m.TimeLeft;
}

TEST(RunClock, TextForTimesLeft) {
    const std::pair<float, const char*> cases[] = {
        {148.6f, "02:28"}, {61.2f, "01:01"}, {60.5f, "01:00"},  {59.9f, "00:59"},
        {9.2f, "00:09"},   {0.3f, "00:00"},  {-0.01f, "00:00"},
    };
    for (auto [before, text] : cases) {
        RunWorld game;
        MenuToMap& m = RunningManager(game, 3, 0);
        // The update takes off one frame before it writes the text, so that frame is added here
        // and the text is made from `before` itself. 148.6 loses its fraction and splits into 2
        // minutes and 28 seconds; -0.01 shows as 00:00, not as a negative time.
        m.TimeLeft = before + 1.0f / 60.0f;
        game.RunFrames(1);
        EXPECT_EQ(m.TimeString, text) << before;
    }
}

// TimeLeft stays at its full 150 s in these modes, so the clock cannot end the run.
TEST(RunClock, OtherModesCountTimePlayedAndShowNoClock) {
    for (int mode : {1, 2}) {
        RunWorld game;
        MenuToMap& m = RunningManager(game, 3, mode);
        game.RunFrames(60);
        EXPECT_NEAR(m.TimePlayed, 1.0f, 1e-3f) << "mode " << mode;
        EXPECT_FLOAT_EQ(m.TimeLeft, 150.0f);
        EXPECT_EQ(m.TimeString, "");
        EXPECT_FALSE(m.TimeUp);
    }
}

// ---------------------------------------------------------------------------
// The close of a timed run
// ---------------------------------------------------------------------------

TEST(RunClose, WaitsForTheOpenLineWhichStillScores) {
    RunWorld game;
    MenuToMap& m = game.LaunchRun(parkline::kTestParkScene, 0);
    PlayerScript* rider = game.Rider();
    ASSERT_NE(rider, nullptr);
    game.RunFrames(3);
    // The rider stands still; his line is open (a points label is up).
    rider->enabled = false;
    pl::GameObject* label = game.world.CreateGameObject("ptsPrefab(Clone)");
    // A label in PointsLabel is what marks the line as open. With the rider disabled, his own
    // update cannot take it away before the test does.
    rider->PointsLabel = label;
    // 0.05 s is three frames, so the ten below run well past zero. TimeLeft is held at exactly 0
    // while the close waits.
    m.TimeLeft = 0.05f;
    game.RunFrames(10);
    EXPECT_FALSE(m.TimeUp);
    EXPECT_FALSE(m.DoneFlag);
    EXPECT_EQ(m.TimeString, "00:00");
    EXPECT_EQ(m.TimeLeft, 0.0f);

    // The line lands in that window, and the label goes.
    m.AddPoints(700, 2);
    // The points go in before the label is removed. The other way round, the run could close on
    // the next frame without them.
    game.world.Destroy(label);
    game.RunFrames(2);
    EXPECT_TRUE(m.TimeUp);
    EXPECT_TRUE(m.DoneFlag);
    EXPECT_EQ(m.PointsEarned, 700);
    EXPECT_TRUE(m.BeatRecord);
    EXPECT_EQ(m.EndString, "You scored 700 points!\r\n\r\nThats a new record!");
    EXPECT_EQ(game.prefs->GetInt(PrefKeys::HighScoreMap(parkline::kTestParkScene)), 700);
    // The finish is reported once, although the update went on running at zero for several frames.
    ASSERT_EQ(game.Events("runFinished").size(), 1u);
    EXPECT_EQ(game.Events("runFinished")[0]->data["points"], 700);

    // The rider freezes where he is.
    auto* body = rider->gameObject().GetComponent<pl::Rigidbody>();
    ASSERT_NE(body, nullptr);
    // A kinematic body is no longer moved by forces or gravity, so he hangs where the clock caught
    // him, even in mid-air. Animator speed 0 holds his pose as well.
    EXPECT_TRUE(body->isKinematic());
    pl::Transform* model = rider->transform().Find(MenuToMap::ModelName);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->gameObject().GetComponent<pl::Animator>()->speed, 0.0f);

    // Closed: no more points, and the results take the screen.
    m.AddPoints(900, 1);
    EXPECT_EQ(m.PointsEarned, 700);
    game.RunFrames(1);
    EXPECT_NE(game.recorder.Find(pl::GuiControlKind::Label, m.EndString), nullptr);
    EXPECT_NE(game.recorder.Find(pl::GuiControlKind::Button, "Continue"), nullptr);
    EXPECT_EQ(game.recorder.Find(pl::GuiControlKind::Label, "00:00"), nullptr);
}

TEST(RunClose, ClosesAtOnceWithoutAnOpenLineAndFreezesTheRider) {
    RunWorld game;
    MenuToMap& m = game.LaunchRun(parkline::kTestParkScene, 0);
    PlayerScript* rider = game.Rider();
    ASSERT_NE(rider, nullptr);
    // 0.03 s is just under two frames, so three are enough to reach zero and close. No PointsLabel
    // is set, so there is nothing to wait for.
    m.TimeLeft = 0.03f;
    game.RunFrames(3);
    EXPECT_TRUE(m.TimeUp);
    EXPECT_FALSE(rider->enabled);
}

struct RecordCase {
    const char* what;
    int scene;
    int stored;  // -1: never written
    int points;
    bool beat;
    // -1 here means that the key must still be missing after the run.
    int storedAfter;
    const char* text;
};

class RunRecord : public ::testing::TestWithParam<RecordCase> {};

TEST_P(RunRecord, ComparedWithTheStoredScoreOfTheMap) {
    const RecordCase c = GetParam();
    RunWorld game;
    const std::string key = PrefKeys::HighScoreMap(c.scene);
    if (c.stored >= 0)
        game.prefs->SetInt(key, c.stored);
    MenuToMap& m = RunningManager(game, c.scene, 0);
    m.PointsEarned = c.points;
    // With no time left and no rider whose line could be open, the single frame below closes the
    // run and compares the score.
    m.TimeLeft = 0.0f;
    game.RunFrames(1);
    ASSERT_TRUE(m.TimeUp) << c.what;
    EXPECT_EQ(m.BeatRecord, c.beat) << c.what;
    EXPECT_EQ(m.EndString, c.text) << c.what;
    // HasKey is asked because the point is that nothing was written at all, which a value read
    // back would not show.
    if (c.storedAfter < 0)
        EXPECT_FALSE(game.prefs->HasKey(key)) << c.what;
    else
        EXPECT_EQ(game.prefs->GetInt(key), c.storedAfter) << c.what;
}

// A tie is no record, and a first run needs at least one point to become one. Scene 11 is the
// exception: it stores nothing, has its own text and writes the points without a thousands
// separator, "12345" against "1,000".
INSTANTIATE_TEST_SUITE_P(
    Cases, RunRecord,
    ::testing::Values(RecordCase{"equal to the record", 3, 1000, 1000, false, 1000,
                                 "You scored 1,000 points!\r\n\r\nYour record is 1,000"},
                      RecordCase{"one point more", 3, 1000, 1001, true, 1001,
                                 "You scored 1,001 points!\r\n\r\nThats a new record!"},
                      RecordCase{"the first run on a map", 7, -1, 1, true, 1,
                                 "You scored 1 points!\r\n\r\nThats a new record!"},
                      RecordCase{"a first run without points", 7, -1, 0, false, -1,
                                 "You scored 0 points!\r\n\r\nYour record is 0"},
                      RecordCase{
                          "the custom park keeps no record", 11, -1, 12345, false, -1,
                          "You scored 12345 points!\r\n\r\nHighscores in Custom maps are not saved."}));

// ---------------------------------------------------------------------------
// Escape and pause
// ---------------------------------------------------------------------------

TEST(RunEscape, ClosesTheTrickListFirstThenPauses) {
    RunWorld game;
    MenuToMap& m = RunningManager(game, 3, 0);
    // Both lists are open, and one press has to close the two together without also pausing.
    m.ShowTrickList = m.ShowGrindList = true;
    game.Tap(pl::KeyCode::Escape);
    EXPECT_FALSE(m.ShowTrickList);
    EXPECT_FALSE(m.ShowGrindList);
    EXPECT_FALSE(m.ShowQuit);
    game.Tap(pl::KeyCode::Escape);
    EXPECT_TRUE(m.ShowQuit);
    EXPECT_EQ(game.world.time().timeScale(), 0.0f);
}

TEST(RunEscape, CancelsAPendingConfirmationWithoutUnpausing) {
    RunWorld game;
    MenuToMap& m = RunningManager(game, 3, 0);
    game.Tap(pl::KeyCode::Escape);
    ASSERT_TRUE(m.ShowQuit);
    // A quit waiting for its confirmation. Escape takes back one step at a time: first the
    // confirmation, then, on the next press, the pause itself.
    m.QuitTo = 2;
    game.Tap(pl::KeyCode::Escape);
    EXPECT_EQ(m.QuitTo, 0);
    EXPECT_TRUE(m.ShowQuit);
    EXPECT_EQ(game.world.time().timeScale(), 0.0f);
    game.Tap(pl::KeyCode::Escape);
    EXPECT_FALSE(m.ShowQuit);
    EXPECT_EQ(game.world.time().timeScale(), 1.0f);
}

TEST(RunEscape, DoesNothingWhileTheSkateWindowIsOpen) {
    RunWorld game;
    MenuToMap& m = RunningManager(game, 3, 1);
    // Anything well above the closed value of 0.3 counts as open, even before the window is fully
    // there at 1.
    m.SkateGUIShow = 0.9f;
    game.Tap(pl::KeyCode::Escape);
    EXPECT_FALSE(m.ShowQuit);
    EXPECT_EQ(game.world.time().timeScale(), 1.0f);
}

TEST(RunPause, StopsTheRiderAndTheClock) {
    RunWorld game;
    MenuToMap& m = game.LaunchRun(parkline::kTestParkScene, 0);
    PlayerScript* rider = game.Rider();
    ASSERT_NE(rider, nullptr);
    // The key is held for the whole test, pause included, so he pedals on by himself once the run
    // resumes.
    game.Key(pl::KeyCode::UpArrow, true);
    game.RunFrames(90);
    // Without real speed the check that he stands still during the pause would prove nothing.
    ASSERT_GT(rider->Speed, 1.0f) << "the rider should be pedalling";

    game.Tap(pl::KeyCode::Escape);
    ASSERT_TRUE(m.ShowQuit);
    EXPECT_FALSE(rider->enabled);
    const pl::Vector3 at = rider->transform().position();
    const float left = m.TimeLeft;
    game.RunFrames(60);
    EXPECT_EQ(m.TimeLeft, left);
    EXPECT_LT(pl::Vector3::Distance(rider->transform().position(), at), 1e-4f);

    game.Tap(pl::KeyCode::Escape);
    EXPECT_FALSE(m.ShowQuit);
    EXPECT_TRUE(rider->enabled);
    game.RunFrames(30);
    // 30 frames are 0.5 s; asking for 0.4 leaves room for a few frames around the key press.
    EXPECT_LT(m.TimeLeft, left - 0.4f);
    EXPECT_GT(pl::Vector3::Distance(rider->transform().position(), at), 0.5f);
}

}  // namespace

namespace {

// Every field checked is first given a value it does not have at the start, so a field that
// InitializeThis leaves out shows up.
TEST(RunReset, InitializeThisPutsTheRunBackToItsStart) {
    RunWorld game;
    MenuToMap& m = RunningManager(game, 3, 0);
    m.TimeUp = m.ShowQuit = m.BeatRecord = m.ShowAd = m.Exitting = true;
    m.PointsEarned = 900;
    m.QuitTo = 3;
    m.HighestTrick = 400;
    m.BestTrickLine = 4;
    m.Fallen();
    m.Fallen();
    EXPECT_EQ(m.FallenDownTimes, 2);
    m.TimeLeft = 12.0f;
    m.PointsEarnedText = "900";
    m.TimePlayed = 30.0f;
    m.SkateLetters = 2;
    m.SkateGUIShow = 1.0f;
    game.world.CreateGameObject("RagDollPfb(Clone)");
    m.InitializeThis();
    // The frame lets the removal of the ragdoll take effect. RightPlace is false again by then, so
    // this frame does not count and TimePlayed can be compared with exactly 0.
    game.RunFrames(1);
    EXPECT_FALSE(m.TimeUp || m.RightPlace || m.ShowQuit || m.BeatRecord || m.ShowAd || m.Exitting);
    EXPECT_EQ(m.PointsEarned + m.QuitTo + m.HighestTrick + m.FallenDownTimes + m.BestTrickLine, 0);
    EXPECT_FLOAT_EQ(m.TimeLeft, 150.0f);
    EXPECT_EQ(m.PointsEarnedText, "0");
    EXPECT_EQ(m.TimePlayed, 0.0f);
    EXPECT_EQ(m.SkateLetters, 0);
    EXPECT_FLOAT_EQ(m.SkateGUIShow, 0.3f);
    EXPECT_EQ(game.world.Find("RagDollPfb(Clone)"), nullptr);
}

}  // namespace
