// The S-K-A-T-E mode on the test park: the spots and their tricks, lines
// tested against the asked trick, the "Trick Landed!" window, letters for
// falls, the end of the game, its record and its results.
#include <gtest/gtest.h>

#include "RunWorld.h"
#include "platform/Format.h"
#include "run/SKATEScript.h"
#include "run/SkateParentScript.h"
#include "save/PrefKeys.h"

namespace {

using runtest::RunWorld;

// Letter colours: a letter taken by a fall is drawn in kRed, one not yet taken in kGreen. Red and
// green swap between 0 and 1 in the two, so a check of one channel is enough to tell them apart.
constexpr pl::Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
constexpr pl::Color kGreen{0.0f, 1.0f, 0.0f, 1.0f};

// Every test gets its own world, launched in mode 1 with the two start-up frames already run. `m`
// and `rider` point at objects that live in `game`, so they are good only as long as the fixture
// is.
class SkateRun : public ::testing::Test {
protected:
    RunWorld game;
    MenuToMap* m = nullptr;
    PlayerScript* rider = nullptr;

    void SetUp() override {
        m = &game.LaunchRun(parkline::kTestParkScene, 1);
        rider = game.Rider();
        // A fatal failure in SetUp makes gtest skip the test body, which is why the tests use
        // `rider` and `SkateParent` without checking them again.
        ASSERT_NE(rider, nullptr);
        ASSERT_TRUE(m->SkateParent);
    }
    // Read from the loaded scene instead of written down as numbers, so the tests still hold when
    // a spot of the test park is moved.
    pl::Vector3 SpotPosition(int spot) {
        auto* spots = m->SkateParent->GetComponent<SkateParentScript>();
        return spots->Spot(spot)->transform().position();
    }
    float FromSpot(int spot) {
        return pl::Vector3::Distance(rider->transform().position(), SpotPosition(spot));
    }
    // Lands the asked trick as the rider reports it: its labels, then the line.
    void LandAskedTrick() {
        // Labels collect in LastTricksText, joined by "\r\n", which is also how
        // SkateCurrentTrickText is written: "Double Peg" and "Manual" become "Double
        // Peg\r\nManual". Empty entries are passed over so that they add no label. AddPoints has
        // to come last, as it compares the collected text and, on a match, moves the counters on.
        for (const std::string& text : m->SkateCurrentTrickArray)
            if (!text.empty())
                m->TrickNameReleased(text);
        m->AddPoints(300, 1);
    }
    // Puts the counters at `spot`, `trick` as if the tricks before were landed.
    void JumpTo(int spot, int trick) {
        // Both counters are set before LoadSkateSpot, which picks the asked trick from them at
        // once: the tests read SkateCurrentTrickText without running a frame. The score follows
        // from the counters too, as 5 * spot + trick, so JumpTo(1, 2) stands for seven landed
        // tricks.
        m->SkateCurrentSpotInt = spot;
        m->SkateCurrentTrickInt = trick;
        m->LoadSkateSpot();
    }
    const pl::GuiItem* Label(std::string_view text) {
        return game.recorder.Find(pl::GuiControlKind::Label, text);
    }
};

TEST_F(SkateRun, StartsAtTheFirstSpotWithItsFirstTrickAndFlashesTheLetters) {
    EXPECT_LT(FromSpot(0), 0.5f);
    pl::GameObject* spawn = game.world.Find("SpawnPos");
    EXPECT_LT(pl::Vector3::Distance(spawn->transform().position(), SpotPosition(0)), 0.5f)
        << "the respawn point is the spot";
    EXPECT_EQ(m->SkateCurrentTrickText, "Tailwhip");
    game.RunFrames(30);
    const pl::GuiItem* ask = Label("Trick To Do: \r\nTailwhip");
    ASSERT_NE(ask, nullptr) << "in the clock's place";
    const float W = game.recorder.screenWidth(), H = game.recorder.screenHeight();
    EXPECT_FLOAT_EQ(ask->rect.x, W * m->GUIPositions[10].x);
    EXPECT_FLOAT_EQ(ask->rect.y, H * m->GUIPositions[10].y);
    const pl::GuiItem* s = Label("S");
    ASSERT_NE(s, nullptr) << "the letters fade in";
    EXPECT_EQ(s->color.g, 1.0f) << "green: not collected";
    // Alpha follows the seconds played, here about half a second. The tolerance is just over one
    // frame (1/60 = 0.0167), so the drawn value may lag the clock by a frame.
    EXPECT_NEAR(s->color.a, m->TimePlayed, 0.02f);
    EXPECT_EQ(Label(m->PointsEarnedText), nullptr) << "no points in this mode";
    // 30 + 160 frames are about 3.2 s, just past the end of the flash.
    game.RunFrames(160);
    EXPECT_EQ(Label("S"), nullptr) << "gone after three seconds";
}

TEST_F(SkateRun, ALandedTrickAdvancesAndOpensTheWindowWithTheRiderStopped) {
    // 3.3 s, so the opening flash of the letters is over before the trick lands.
    game.RunFrames(200);
    LandAskedTrick();
    EXPECT_EQ(m->SkateCurrentTrickInt, 1);
    EXPECT_EQ(m->SkateCurrentTrickText, "X-Up");
    EXPECT_FLOAT_EQ(rider->Speed, 0.1f);
    EXPECT_EQ(m->LastTricksText, "");
    // 12 frames are 0.2 s and the 8 below make it 0.33 s, so the delay before the window opens has
    // to end between the two. SkateGUIShow is 0.3 while the window is closed and 1 when it is
    // fully open.
    game.RunFrames(12);
    EXPECT_FLOAT_EQ(m->SkateGUIShow, 0.3f) << "not yet: the landing is seen first";
    EXPECT_TRUE(rider->enabled);
    game.RunFrames(8);
    EXPECT_FLOAT_EQ(m->SkateGUIShow, 1.0f);
    EXPECT_FALSE(rider->enabled);
    game.RunFrames(1);
    // The window counts from one while the counters start at zero: trick index 1 reads "Trick
    // 2/5". The two blanks in "Spot  1/4" belong to the text, which is looked up as a whole.
    for (const char* text : {"Trick Landed!", "Progress:", "Spot  1/4", "Trick 2/5", "Next Trick:\r\nX-Up"})
        EXPECT_NE(Label(text), nullptr) << text;
    EXPECT_EQ(game.recorder.FindTexture("PauseButton"), nullptr) << "no pause button over the window";
    game.Tap(pl::KeyCode::Escape);
    EXPECT_FALSE(m->ShowQuit) << "Escape waits for Next";

    // The button has to be on the screen for the click to find it; the frames after it let the
    // press take effect and the window close.
    ASSERT_TRUE(game.recorder.Click("Next"));
    game.RunFrames(3);
    EXPECT_FLOAT_EQ(m->SkateGUIShow, 0.3f);
    EXPECT_TRUE(rider->enabled);
    EXPECT_LT(FromSpot(0), 0.5f) << "the same spot";
    EXPECT_NE(Label("Trick To Do: \r\nX-Up"), nullptr);
    EXPECT_NE(game.recorder.FindTexture("PauseButton"), nullptr);
}

TEST_F(SkateRun, NextAfterTheFifthTrickPlacesTheRiderAtTheNextSpot) {
    JumpTo(0, 4);
    EXPECT_EQ(m->SkateCurrentTrickText, "No Footer");
    LandAskedTrick();
    // Landing trick index 4 wraps to trick 0 of the next spot straight away, in the counters and
    // the asked text. Only the rider's place waits for Next.
    EXPECT_EQ(m->SkateCurrentSpotInt, 1);
    EXPECT_EQ(m->SkateCurrentTrickInt, 0);
    EXPECT_EQ(m->SkateCurrentTrickText, "Double Peg");
    game.RunFrames(25);
    EXPECT_LT(FromSpot(0), 0.5f) << "moved only when the window closes";
    game.RunFrames(1);
    EXPECT_NE(Label("Spot  2/4"), nullptr);
    EXPECT_NE(Label("Trick 1/5"), nullptr);
    ASSERT_TRUE(game.recorder.Click("Next"));
    game.RunFrames(2);
    EXPECT_LT(FromSpot(1), 0.5f);
    EXPECT_LT(pl::Vector3::Distance(game.world.Find("SpawnPos")->transform().position(), SpotPosition(1)),
              0.5f);
}

TEST_F(SkateRun, LinesThatReadOtherwiseDoNotMatch) {
    struct Case {
        std::vector<std::string> released;
        const char* why;
    };
    const Case cases[] = {
        {{"Double Peg", "Tailwhip"}, "an extra label before the asked air"},
        {{"Tailwhip", "Manual"}, "an extra label after it"},
        {{"tailwhip"}, "case counts"},
        {{"180 Tailwhip"}, "a spin prefix is part of the label"},
        {{}, "no label at all"},
    };
    // All cases run in one world without a relaunch, so each depends on the miss before it having
    // cleared LastTricksText; a label left behind would spoil the next case.
    for (const Case& c : cases) {
        for (const std::string& t : c.released)
            m->TrickNameReleased(t);
        m->AddPoints(400, 2);
        EXPECT_EQ(m->SkateCurrentTrickInt, 0) << c.why;
        EXPECT_EQ(m->LastTricksText, "") << "forgotten: " << c.why;
        EXPECT_EQ(m->SkateLetters, 0) << "a miss is no letter: " << c.why;
    }
    // Half a second is longer than the delay after which a landed trick opens the window, so 0.3
    // here means that no miss has started it.
    game.RunFrames(30);
    EXPECT_FLOAT_EQ(m->SkateGUIShow, 0.3f);

    // A trick of two labels needs both, in order, on lines of their own.
    JumpTo(1, 3);
    ASSERT_EQ(m->SkateCurrentTrickText, "Double Peg\r\nManual");
    m->TrickNameReleased("Manual");
    m->TrickNameReleased("Double Peg");
    m->AddPoints(400, 2);
    EXPECT_EQ(m->SkateCurrentTrickInt, 3);
    m->TrickNameReleased("Double Peg");
    m->TrickNameReleased("Manual");
    m->AddPoints(400, 2);
    EXPECT_EQ(m->SkateCurrentTrickInt, 4);
}

TEST_F(SkateRun, AZeroPointLineKeepsItsLabelsForTheNextLine) {
    // The rider hands no line without points to the run manager...
    rider->TrickPointsThisFly = 0;
    // Labels are cleared by AddPoints. With no points on the line EndTrickLine does not get there,
    // and the label outlives its line.
    m->TrickNameReleased("Tailwhip");
    rider->EndTrickLine(true, false, 1);
    EXPECT_EQ(m->LastTricksText, "Tailwhip");
    // ...so its label is still there when the next one lands.
    m->TrickNameReleased("Tailwhip");
    EXPECT_EQ(m->LastTricksText, "Tailwhip\r\nTailwhip");
    m->AddPoints(300, 1);
    EXPECT_EQ(m->SkateCurrentTrickInt, 0) << "two labels are not the one asked";
}

TEST_F(SkateRun, AFallNearTheSpotStaysAFallFarAwayGoesBack) {
    const pl::Vector3 spot = SpotPosition(0);
    // Lets the opening flash run out, so that the "S" found further down can only come from the
    // fall.
    game.RunFrames(200);
    // 17 and, later, 19 units lie on either side of the limit of 18.
    rider->transform().SetPosition(spot + pl::Vector3{0.0f, 0.0f, 17.0f});
    m->TrickNameReleased("X-Up");
    m->Fallen();
    EXPECT_GT(FromSpot(0), 16.0f) << "within 18 units he stays where he fell";
    EXPECT_EQ(m->SkateLetters, 1);
    EXPECT_EQ(m->LastTricksText, "");
    // The flash is timed from SkateLetterTime, so setting it to the current TimePlayed starts it
    // anew.
    EXPECT_FLOAT_EQ(m->SkateLetterTime, m->TimePlayed);
    game.RunFrames(30);
    const pl::GuiItem* s = Label("S");
    ASSERT_NE(s, nullptr) << "the letters flash again";
    EXPECT_EQ(s->color.r, kRed.r);
    EXPECT_EQ(s->color.g, kRed.g);
    const pl::GuiItem* k = Label("K");
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->color.g, kGreen.g);

    rider->transform().SetPosition(spot + pl::Vector3{0.0f, 0.0f, 19.0f});
    m->Fallen();
    EXPECT_LT(FromSpot(0), 0.5f) << "beyond 18 units he is put back on the spot";
    EXPECT_EQ(m->SkateLetters, 2);
    EXPECT_EQ(m->FallenDownTimes, 2);
}

TEST_F(SkateRun, TheFifthFallEndsTheGameWithTheTricksLandedSoFar) {
    JumpTo(1, 2);
    for (int i = 0; i < 4; ++i)
        m->Fallen();
    EXPECT_FALSE(m->TimeUp);
    m->Fallen();
    EXPECT_TRUE(m->TimeUp);
    EXPECT_FALSE(rider->enabled);
    // One whole spot and two tricks: 5 * 1 + 2 = 7.
    EXPECT_EQ(m->PointsEarned, 7);
    EXPECT_EQ(m->EndString, "You beat your own S-K-A-T-E score!");
    EXPECT_EQ(game.prefs->GetInt(PrefKeys::SkateScoreMap(parkline::kTestParkScene)), 7);
    m->Fallen();
    EXPECT_EQ(m->SkateLetters, 5) << "no letters after the end";

    game.RunFrames(2);
    EXPECT_NE(Label("Game Over.."), nullptr);
    EXPECT_NE(Label("Completed 7/20 Tricks"), nullptr);
    EXPECT_NE(Label(m->EndString), nullptr);
    for (const char* letter : {"S", "K", "A", "T", "E"}) {
        const pl::GuiItem* l = Label(letter);
        ASSERT_NE(l, nullptr) << letter;
        // The whole colour is compared, alpha included: on the results the letters stand at full
        // strength and do not fade.
        EXPECT_EQ(l->color, kRed) << letter;
    }
    EXPECT_EQ(Label("Trick To Do: \r\n" + m->SkateCurrentTrickText), nullptr)
        << "the results are all there is";
    EXPECT_EQ(game.recorder.FindTexture("PauseButton"), nullptr);

    ASSERT_TRUE(game.recorder.Click("Continue"));
    game.RunFrames(3);
    EXPECT_TRUE(m->ShowAd);
    // The worth of a trick grows with the scene number. For a scene number of 4 the sum would be
    // 20 * 4 + 180 = 260 a trick, and 2 * 260 * 7 = 3,640 for the seven landed here.
    const int perTrick = 20 * parkline::kTestParkScene + 180;
    EXPECT_EQ(m->XPEarned, 2 * perTrick * 7);
    EXPECT_NE(Label("XP earned: " + pl::FormatN0(m->XPEarned)), nullptr);
    EXPECT_EQ(game.prefs->GetInt(PrefKeys::RunsFinished), 1);
}

TEST_F(SkateRun, TheTwentiethTrickWinsTheGame) {
    JumpTo(3, 4);
    ASSERT_EQ(m->SkateCurrentTrickText, "Icepick\r\nManual");
    LandAskedTrick();
    EXPECT_TRUE(m->TimeUp);
    // After the last trick the trick counter runs on to 5 instead of wrapping to a new spot, and
    // the score still comes out right: 5 * 3 + 5 = 20.
    EXPECT_EQ(m->SkateCurrentTrickInt, 5);
    EXPECT_EQ(m->PointsEarned, 20);
    EXPECT_FALSE(rider->enabled);
    game.RunFrames(2);
    EXPECT_NE(Label("Congratulations! You won!"), nullptr);
    EXPECT_NE(Label("Completed 20/20 Tricks"), nullptr);
    EXPECT_NE(Label("You beat your own S-K-A-T-E score!"), nullptr);
}

struct RecordCase {
    int stored;  // -1: never stored
    int spot, trick;
    bool beaten;
    const char* text;
    int storedAfter;
};

// Calls SkateRecord directly on a bare manager, with the counters set by hand. Only a higher score
// beats the stored one: 3 against 3 does not, 5 * 1 + 0 = 5 against 3 does. A first score of 0 is
// no record either.
TEST(SkateRecord, FirstRepeatAndBeatenScores) {
    const RecordCase cases[] = {
        {-1, 0, 3, true, "You beat your own S-K-A-T-E score!", 3},
        {-1, 0, 0, false, "Your best S-K-A-T-E score is 0/20", 0},
        {3, 0, 3, false, "Your best S-K-A-T-E score is 3/20", 3},
        {3, 1, 0, true, "You beat your own S-K-A-T-E score!", 5},
        {12, 1, 1, false, "Your best S-K-A-T-E score is 12/20", 12},
    };
    for (const RecordCase& c : cases) {
        RunWorld game;
        const std::string key = PrefKeys::SkateScoreMap(4);
        if (c.stored >= 0)
            game.prefs->SetInt(key, c.stored);
        // The record belongs to the map of the loaded scene, so scene 4 has to be loaded for the
        // key of map 4 to be the one used.
        game.world.LoadSceneNow(4);
        MenuToMap& m = game.BareManager(1);
        m.SkateCurrentSpotInt = c.spot;
        m.SkateCurrentTrickInt = c.trick;
        m.SkateRecord();
        EXPECT_EQ(m.BeatRecord, c.beaten) << c.text;
        EXPECT_EQ(m.EndString, c.text);
        EXPECT_EQ(m.PointsEarned, 5 * c.spot + c.trick);
        EXPECT_EQ(game.prefs->GetInt(key), c.storedAfter) << c.text;
    }
}

}  // namespace
