// The run manager's points, challenges, finished runs and XP, on a bare
// run manager (no scene, no rider).
#include <gtest/gtest.h>

#include "RunWorld.h"
#include "save/PrefKeys.h"

namespace {

using runtest::RunWorld;

// ---------------------------------------------------------------------------
// Points
// ---------------------------------------------------------------------------

TEST(RunPoints, TheRidersLandedLinesReachTheRunManagerOfTheScene) {
    // The game's own run manager, switched off so it runs no run of its own.
    ridertest::RiderWorld game;
    // The manager is created before the rider is launched, and the ASSERT below checks that the
    // rider's MenToMap refers to this very object before a line is landed.
    auto* manager = game.world.CreateGameObject("MenuToMapPfb(Clone)")->AddComponent<MenuToMap>();
    manager->enabled = false;
    manager->GameMode = 0;
    PlayerScript& r = game.LaunchOnFloor();
    game.RunFrames(3);
    ASSERT_EQ(r.MenToMap.get(), &manager->gameObject());
    r.TrickPointsThisFly = 600;
    r.TricksInLine = 3;
    r.EndTrickLine(true, false, 1);
    r.TrickPointsThisFly = 400;
    r.TricksInLine = 1;
    r.EndTrickLine(true, false, 1);
    // Mode 0 adds the two lines up, 600 + 400 = 1000, while BestTrickLine keeps the longer one, 3
    // tricks against 1.
    EXPECT_EQ(manager->PointsEarned, 1000);
    EXPECT_EQ(manager->BestTrickLine, 3);
    EXPECT_TRUE(game.world.events().OfType("runManagerMissing").empty());
}

TEST(RunPoints, TimedRunAddsUpAndFreeModeShowsTheLastLine) {
    RunWorld game;
    MenuToMap& timed = game.BareManager(0);
    timed.AddPoints(300, 2);
    timed.AddPoints(1200, 5);
    timed.AddPoints(50, 1);
    // The total is 300 + 1200 + 50. The best single line and the longest one are maxima, so the
    // best call stands in the middle: a value merely overwritten by the last call would read 50
    // and 1.
    EXPECT_EQ(timed.PointsEarned, 1550);
    EXPECT_EQ(timed.PointsEarnedText, "1550");
    EXPECT_EQ(timed.HighestTrick, 1200);
    EXPECT_EQ(timed.BestTrickLine, 5);

    RunWorld free;
    MenuToMap& freeMode = free.BareManager(2);
    freeMode.AddPoints(1200, 5);
    freeMode.AddPoints(50, 1);
    // Free mode replaces the points with those of the latest line instead of adding them, but
    // still keeps both records from the earlier, better line.
    EXPECT_EQ(freeMode.PointsEarned, 50);
    EXPECT_EQ(freeMode.PointsEarnedText, "50");
    EXPECT_EQ(freeMode.HighestTrick, 1200);
    EXPECT_EQ(freeMode.BestTrickLine, 5);
}

TEST(RunPoints, NothingIsTakenOnceTheRunIsOver) {
    RunWorld game;
    MenuToMap& m = game.BareManager(0);
    m.AddPoints(100, 1);
    // The late line beats both records (5000 over 100, 9 over 1), so an update of the total or of
    // either record after the end would show.
    m.TimeUp = true;
    m.AddPoints(5000, 9);
    EXPECT_EQ(m.PointsEarned, 100);
    EXPECT_EQ(m.HighestTrick, 100);
    EXPECT_EQ(m.BestTrickLine, 1);
}

// ---------------------------------------------------------------------------
// Challenges
// ---------------------------------------------------------------------------

struct ChallengeCase {
    const char* what;
    // Index into ChallengeBoard and also the position among ChallengeTry's arguments: 0 manual, 1
    // grind, 2 spin, 3 grab, 4 combo.
    int k;
    // Levels already passed, which is also the zero-based index of the level tried next: 0 here is
    // "level 1" in the texts.
    int level;
    float value;
    bool met;
};

class ChallengeThresholds : public ::testing::TestWithParam<ChallengeCase> {};

TEST_P(ChallengeThresholds, MetOnlyAboveTheLevelsValue) {
    const ChallengeCase c = GetParam();
    RunWorld game;
    MenuToMap& m = game.BareManager(0);
    m.ChallengeBoard[c.k] = c.level;
    float v[5] = {0, 0, 0, 0, 0};
    v[c.k] = c.value;
    // ChallengeTry gives a sequence that the manager steps, so the results are read after a frame
    // has run. The four other values stay 0 and cannot pass a level.
    m.StartSequence(m.ChallengeTry(v[0], v[1], v[2], v[3], v[4]));
    game.RunFrames(1);
    EXPECT_EQ(m.ChallengeBoard[c.k], c.level + (c.met ? 1 : 0)) << c.what;
    // The reward grows with the level: the 1172 degree spin starts from level 4 and so earns 2000
    // * 5 = 10000.
    EXPECT_EQ(m.ChallengePointsAll, c.met ? 2000 * (c.level + 1) : 0) << c.what;
    EXPECT_EQ(game.Events("challengeCompleted").size(), c.met ? 1u : 0u) << c.what;
}

// The two spins at level 0 put the border for 540 between 451 and 452 degrees, a grace of a little
// under 90. The same grace lets 1172 pass for 1260, being 88 short. Manuals get none, and exactly
// 5 seconds is not enough.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChallengeThresholds,
    ::testing::Values(ChallengeCase{"a 452 degree spin passes 540 with the grace", 2, 0, 452.0f, true},
                      ChallengeCase{"451 degrees is one short", 2, 0, 451.0f, false},
                      ChallengeCase{"a 1172 degree spin passes level 5 (1260 less the grace)", 2, 4, 1172.0f,
                                    true},
                      ChallengeCase{"a manual of exactly 5 seconds", 0, 0, 5.0f, false},
                      ChallengeCase{"a manual just over 5 seconds", 0, 0, 5.01f, true},
                      ChallengeCase{"a grind of 10 seconds at level 2", 1, 1, 10.0f, false},
                      ChallengeCase{"a grab of 1.31 seconds at level 2 (1.3)", 3, 1, 1.31f, true},
                      ChallengeCase{"a 2000 point combo at level 2 (1500)", 4, 1, 2000.0f, true}));

// The second argument is the zero-based level. Whole values are written without a decimal point,
// and index 5, one past the last level, gives an empty text.
TEST(RunChallenges, TextsShowTheLevelsValueInItsShortestForm) {
    EXPECT_EQ(MenuToMap::ChallengeText(0, 0), "Manual for 5 seconds");
    EXPECT_EQ(MenuToMap::ChallengeText(1, 4), "Slide/Grind for 25 seconds");
    EXPECT_EQ(MenuToMap::ChallengeText(2, 4), "Land a 1260 degree spin");
    EXPECT_EQ(MenuToMap::ChallengeText(3, 1), "Hold a grab for 1.3 seconds");
    EXPECT_EQ(MenuToMap::ChallengeText(3, 4), "Hold a grab for 2.2 seconds");
    EXPECT_EQ(MenuToMap::ChallengeText(4, 2), "Land a combo of 2000 points");
    EXPECT_EQ(MenuToMap::ChallengeText(4, 5), "");
}

TEST(RunChallenges, CompletedLevelIsAnnouncedStoredAndWorthItsXP) {
    RunWorld game;
    MenuToMap& m = game.BareManager(0);
    // One combo level is already passed, so the landing is tried against the second, 1500 points,
    // and pays 2000 * 2 = 4000.
    m.ChallengeBoard = {0, 0, 0, 0, 1};
    m.StartSequence(m.ChallengeTry(0.0f, 0.0f, 0.0f, 0.0f, 2000.0f));
    game.RunFrames(1);
    EXPECT_EQ(m.ChallengeBoard[4], 2);
    EXPECT_EQ(m.ChallengePoints, 4000);
    EXPECT_EQ(m.ChallengeCompleted, "Land a combo of 1500 points");
    // The stored number is the new count of passed levels, kept as a float, so it must be read
    // back with GetFloat.
    EXPECT_FLOAT_EQ(game.prefs->GetFloat(PrefKeys::Chal(4)), 2.0f);
    // The notice shows for four seconds of the game clock.
    EXPECT_NEAR(m.ChallengeTime, game.world.time().time() + 4.0f, 0.05f);
}

TEST(RunChallenges, SecondChallengeOfOneLandingIsAnnouncedOneAndAHalfSecondsLater) {
    RunWorld game;
    MenuToMap& m = game.BareManager(0);
    m.ChallengeBoard = {0, 0, 0, 0, 1};
    // A 6 s manual and a 2000 point line: challenges 0 and 4.
    m.StartSequence(m.ChallengeTry(6.0f, 0.0f, 0.0f, 0.0f, 2000.0f));
    game.RunFrames(1);
    ASSERT_EQ(game.Events("challengeCompleted").size(), 1u);
    EXPECT_EQ(m.ChallengeCompleted, "Manual for 5 seconds");
    // With the first frame this makes 86 frames, still under the 1.5 seconds between notices; the
    // ten after it bring the time to about 1.6 seconds, enough for the second one.
    game.RunFrames(85);  // 1.42 s
    EXPECT_EQ(game.Events("challengeCompleted").size(), 1u);
    game.RunFrames(10);
    auto done = game.Events("challengeCompleted");
    ASSERT_EQ(done.size(), 2u);
    EXPECT_EQ(m.ChallengeCompleted, "Land a combo of 1500 points");
    // The wait can only end on a frame, so the gap may be off by up to one frame of 1/60 second.
    EXPECT_NEAR(done[1]->time - done[0]->time, 1.5f, 1.5f / 60.0f + 1e-4f);
    EXPECT_EQ(m.ChallengePointsAll, 2000 + 4000);
}

TEST(RunChallenges, FinishedChallengeIsNeverTestedAgain) {
    RunWorld game;
    MenuToMap& m = game.BareManager(0);
    // Levels are indexed 0 to 4, so 5 means that all are passed and there is no value left to
    // compare with, however large the input.
    m.ChallengeBoard = {5, 5, 5, 5, 5};
    m.StartSequence(m.ChallengeTry(1e6f, 1e6f, 1e6f, 1e6f, 1e6f));
    // About 3.3 seconds, long enough for a notice held back by 1.5 seconds to appear as well.
    game.RunFrames(200);
    EXPECT_EQ(m.ChallengeBoard, (std::vector<int>{5, 5, 5, 5, 5}));
    EXPECT_EQ(m.ChallengePointsAll, 0);
    EXPECT_TRUE(game.Events("challengeCompleted").empty());
}

TEST(RunChallenges, OneLandingCompletesAtMostOneLevelOfEach) {
    RunWorld game;
    MenuToMap& m = game.BareManager(0);
    m.StartSequence(m.ChallengeTry(30.0f, 0.0f, 0.0f, 0.0f, 0.0f));
    // A 30 second manual is far above the first level's 5. Five seconds of frames leave time for
    // delayed further levels, and still the board must stop at 1.
    game.RunFrames(300);
    EXPECT_EQ(m.ChallengeBoard[0], 1);
}

TEST(RunChallenges, TestedInTimedRunsOnly) {
    for (int mode : {1, 2}) {
        RunWorld game;
        MenuToMap& m = game.BareManager(mode);
        // Each value is above the first level of its challenge, so nothing but the game mode can
        // keep the board at 0.
        m.StartSequence(m.ChallengeTry(30.0f, 30.0f, 3000.0f, 3.0f, 5000.0f));
        game.RunFrames(10);
        EXPECT_EQ(m.ChallengeBoard, (std::vector<int>{0, 0, 0, 0, 0})) << "mode " << mode;
        EXPECT_EQ(m.ChallengePointsAll, 0);
    }
}

TEST(RunChallenges, ALevelOutsideTheTableIsSkipped) {
    RunWorld game;
    MenuToMap& m = game.BareManager(0);
    // Both indices fall outside 0 to 4, one on either side. The entries must be left as they are,
    // neither raised nor brought back into range, even with 30 second values.
    m.ChallengeBoard = {-1, 7, 0, 0, 0};
    m.StartSequence(m.ChallengeTry(30.0f, 30.0f, 0.0f, 0.0f, 0.0f));
    game.RunFrames(10);
    EXPECT_EQ(m.ChallengeBoard, (std::vector<int>{-1, 7, 0, 0, 0}));
}

// ---------------------------------------------------------------------------
// Progress, finished runs and XP
// ---------------------------------------------------------------------------

TEST(RunProgress, LevelsPassedFollowTheCurve) {
    // Pairs of stored XP and levels passed, taken one below a threshold and right on it. Reaching
    // the number is enough here, unlike in the challenges, and beyond 3900000 the level stays at
    // 30.
    const std::pair<int, int> cases[] = {
        {0, 0}, {13999, 0}, {14000, 1}, {35999, 1}, {36000, 2}, {3899999, 29}, {3900000, 30}, {50000000, 30},
    };
    for (auto [xp, level] : cases) {
        RunWorld game;
        game.prefs->SetInt(PrefKeys::AccPoints, xp);
        MenuToMap& m = game.BareManager(0);
        // Set beforehand so that the check below proves LoadProgress clears it; a level read from
        // storage is not one just earned.
        m.EarnedSkillPoint = true;
        m.LoadProgress();
        EXPECT_EQ(m.AcumTotal, xp);
        EXPECT_EQ(m.HaveSkillPoints, level) << xp << " XP";
        EXPECT_FALSE(m.EarnedSkillPoint);
    }
}

TEST(RunProgress, RatingIsAskedAtTheFifthFifteenthAndTwentyFifthRunOnly) {
    RunWorld game;
    MenuToMap& m = game.BareManager(0);
    for (int run = 1; run <= 30; ++run) {
        m.NoteRunFinished();
        EXPECT_EQ(game.prefs->GetInt(PrefKeys::RunsFinished), run);
        const bool ask = run == 5 || run == 15 || run == 25;
        // The flag is checked after every run, so it must also go back to 0 on the sixth,
        // sixteenth and twenty-sixth.
        EXPECT_EQ(game.prefs->GetInt(PrefKeys::ShowAskRating), ask ? 1 : 0) << "run " << run;
    }
}

TEST(RunProgress, NoRatingPromptOnceThePlayerRated) {
    RunWorld game;
    game.prefs->SetInt(PrefKeys::NeverAskRating, 1);
    // With four runs stored the next is the fifth, which would ask if NeverAskRating were not set.
    // The run itself is still counted.
    game.prefs->SetInt(PrefKeys::RunsFinished, 4);
    MenuToMap& m = game.BareManager(0);
    m.NoteRunFinished();
    EXPECT_EQ(game.prefs->GetInt(PrefKeys::RunsFinished), 5);
    EXPECT_EQ(game.prefs->GetInt(PrefKeys::ShowAskRating), 0);
}

TEST(RunXP, TimedRunEarnsHalfItsPointsPlusChallengesDoubled) {
    RunWorld game;
    game.prefs->SetInt(PrefKeys::AccPoints, 1000);
    MenuToMap& m = game.BareManager(0);
    m.PointsEarned = 10001;
    m.ChallengePointsAll = 2000;
    m.CalculateWinningsEtc();
    // The odd score shows the integer division: 10001 / 2 gives 5000, and the challenge points are
    // added before the doubling, making 14000.
    EXPECT_EQ(m.XPEarned, (5000 + 2000) * 2);
    EXPECT_EQ(m.XPWas, 1000);
    // The count-up begins at the old total although the new one is already stored.
    EXPECT_EQ(m.XPCount, 1000);
    EXPECT_EQ(m.NextLevelXP, 14000);
    // Stored before the count-up starts.
    EXPECT_EQ(game.prefs->GetInt(PrefKeys::AccPoints), 15000);
    EXPECT_EQ(m.AcumTotal, 15000);
}

TEST(RunXP, SkateRunEarnsPerTrickByMap) {
    RunWorld game;
    game.world.LoadSceneNow(10);
    MenuToMap& m = game.BareManager(1);
    m.SkateCurrentSpotInt = 1;
    m.SkateCurrentTrickInt = 2;
    m.CalculateWinningsEtc();
    // Spot 1 and trick 2 mean 7 tricks landed, five for the finished spot and two more. At 380
    // each in scene 10, doubled, that is 5320 XP.
    EXPECT_EQ(m.XPEarned, 380 * 7 * 2);
}

TEST(RunXP, CountUpReachesTheNewTotalAndRaisesTheLevel) {
    RunWorld game;
    game.prefs->SetInt(PrefKeys::AccPoints, 13000);
    MenuToMap& m = game.BareManager(0);
    m.PointsEarned = 10001;
    m.ChallengePointsAll = 2000;
    m.CalculateWinningsEtc();  // 13000 + 14000: past the first threshold (14000), short of the second
    ASSERT_EQ(m.AcumTotal, 27000);
    game.RunFrames(30);
    EXPECT_GT(m.XPCount, 13000);
    EXPECT_LT(m.XPCount, 27000);
    // Counts frames for the duration check and bounds the loop, so a sequence that never ends
    // fails the test instead of hanging it. The 30 frames already run are not included; the 0.6
    // second tolerance makes room for them.
    int guard = 0;
    while (m.runningSequences() > 0 && guard++ < 2000)
        game.RunFrames(1);
    EXPECT_EQ(m.XPCount, 27000);
    EXPECT_EQ(m.HaveSkillPoints, 1);
    EXPECT_TRUE(m.EarnedSkillPoint);
    EXPECT_EQ(m.ShowLevelUpTime, 0.0f);
    EXPECT_EQ(game.Events("levelUp").size(), 1u);
    // About three seconds of counting plus the three of the level-up picture.
    EXPECT_NEAR(guard / 60.0f, 6.0f, 0.6f);
}

TEST(RunXP, NothingIsAddedAtTheTopLevel) {
    RunWorld game;
    game.prefs->SetInt(PrefKeys::AccPoints, 3900000);
    MenuToMap& m = game.BareManager(0);
    m.PointsEarned = 10001;
    m.CalculateWinningsEtc();
    // The run's XP is still worked out, 5000 * 2, but at the top level neither the stored total
    // nor a count-up takes it.
    EXPECT_EQ(m.XPEarned, 10000);
    EXPECT_EQ(game.prefs->GetInt(PrefKeys::AccPoints), 3900000);
    EXPECT_EQ(m.AcumTotal, 3900000);
    EXPECT_EQ(m.runningSequences(), 0);
}

TEST(RunXP, AScoreNoRunCanReachDoesNotWrapTheTotal) {
    RunWorld game;
    game.prefs->SetInt(PrefKeys::AccPoints, 3000000);
    MenuToMap& m = game.BareManager(0);
    // Both inputs are the largest 32-bit int. Half of one plus the other, doubled, is about 6.4
    // billion, far beyond an int, so the sum must be limited or it would turn negative.
    m.PointsEarned = 2147483647;
    m.ChallengePointsAll = 2147483647;
    m.CalculateWinningsEtc();
    EXPECT_GT(m.XPEarned, 0);
    EXPECT_GT(game.prefs->GetInt(PrefKeys::AccPoints), 3000000);
}

}  // namespace
