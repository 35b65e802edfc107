// The menu's pure rules, case by case.
#include <gtest/gtest.h>

#include "menu/MenuRules.h"
#include "save/LevelCurve.h"

namespace {

// Level n begins at n x (4000 n + 10000) XP: 14,000 for level 1, 36,000 for level 2, 3,900,000 for
// level 30. The cases sit one XP below a threshold and right on it, where an off-by-one would
// show.
TEST(MenuRules, LevelCurveAtItsEdges) {
    struct Case {
        int xp, level, start, end;
    };
    const int t2 = 2 * (4000 * 2 + 10000);
    // Negative XP counts as level 0. Past the cap the level stays 30 and the end stays at 31 x
    // 134,000 = 4,154,000, even for two billion.
    for (Case c : {Case{0, 0, 0, 14000}, Case{-5, 0, 0, 14000}, Case{13999, 0, 0, 14000},
                   Case{14000, 1, 14000, t2}, Case{t2 - 1, 1, 14000, t2}, Case{t2, 2, t2, 3 * 22000},
                   Case{3899999, 29, 29 * 126000, 3900000}, Case{3900000, 30, 3900000, 31 * 134000},
                   Case{2000000000, 30, 3900000, 31 * 134000}}) {
        const menu::LevelProgress p = menu::ProgressForXP(c.xp);
        EXPECT_EQ(p.level, c.level) << c.xp;
        EXPECT_EQ(p.startXP, c.start) << c.xp;
        EXPECT_EQ(p.endXP, c.end) << c.xp;
        // The menu's rule and the save code's must agree on the level. ProgressForXP is given the
        // raw XP, while LevelForXP gets it already cut to the cap.
        EXPECT_EQ(p.level, save::LevelForXP(std::min(c.xp, save::kMaxXP))) << c.xp;
    }
}

// The label shows the internal level plus one. The bracket appears only for a positive count, so
// neither 0 nor an overspent -3 is written.
TEST(MenuRules, LevelLabelShowsFreePointsOnlyWhenThereAreSome) {
    EXPECT_EQ(menu::LevelLabel(0, 0), "Level 1");
    EXPECT_EQ(menu::LevelLabel(3, 2), "Level 4(+2)");
    EXPECT_EQ(menu::LevelLabel(30, 0), "Level 31");
    EXPECT_EQ(menu::LevelLabel(2, -3), "Level 3");
}

// XP is measured from the start of the level: 17,000 in a level from 14,000 to 36,000 is 3,000 of
// 22,000. At level 30 the same sum gives 0, so that level is set to a full bar.
TEST(MenuRules, XpBarIsFullAtTheTopWhateverTheXp) {
    EXPECT_FLOAT_EQ(menu::XpBarFraction(0, 0, 14000, 0), 0.0f);
    EXPECT_FLOAT_EQ(menu::XpBarFraction(7000, 0, 14000, 0), 0.5f);
    EXPECT_FLOAT_EQ(menu::XpBarFraction(3900000, 3900000, 4154000, 30), 1.0f);
    EXPECT_EQ(menu::XpText(17000, 14000, 36000), "3,000 / 22,000");
}

TEST(MenuRules, HighScoreLineByModeAndLock) {
    EXPECT_EQ(menu::HighScoreLine(0, 0, 0, false, 0), "Highscore: 0");
    EXPECT_EQ(menu::HighScoreLine(0, 1234567, 3, false, 0), "Highscore: 1,234,567");
    EXPECT_EQ(menu::HighScoreLine(1, 1234567, 0, false, 0), "S-K-A-T-E 0/20");
    EXPECT_EQ(menu::HighScoreLine(1, 0, 17, false, 0), "S-K-A-T-E 17/20");
    EXPECT_EQ(menu::HighScoreLine(2, 999, 9, false, 0), "");
    // A lock comes before the mode: even mode 2, whose line is otherwise empty, names the unlock
    // level. Internal level 25 is shown as 26.
    for (int mode : {0, 1, 2})
        EXPECT_EQ(menu::HighScoreLine(mode, 5, 5, true, 25), "Unlocked at level 26");
}

// The first number picks the kind of challenge, the second the levels done in it. A manual asks
// for 5 seconds more per level, from 5 at level 0 to 25 at level 4; from level 5 on the row is
// completed, also for a 9.
TEST(MenuRules, ChallengeRowsFillInTheLevelsTarget) {
    EXPECT_EQ(menu::ChallengeRowText(0, 0), "Manual for 5 seconds");
    EXPECT_EQ(menu::ChallengeRowText(0, 4), "Manual for 25 seconds");
    EXPECT_EQ(menu::ChallengeRowText(2, 0), "Land a 540 degree spin");
    EXPECT_EQ(menu::ChallengeRowText(3, 1), "Hold a grab for 1.3 seconds");
    EXPECT_EQ(menu::ChallengeRowText(4, 2), "Land a combo of 2000 points");
    EXPECT_EQ(menu::ChallengeRowText(1, 5), "Challenge Completed");
    EXPECT_EQ(menu::ChallengeRowText(1, 9), "Challenge Completed");
}

// Both conditions are needed: {5, 3} has free points but a full skill, {0, 0} has room but no
// point, and {2, -3} is overspent.
TEST(MenuRules, SkillPlusNeedsAFreePointAndRoomInTheSkill) {
    struct Case {
        int points, free;
        bool active;
    };
    for (Case c : {Case{0, 1, true}, Case{4, 1, true}, Case{5, 3, false}, Case{0, 0, false}, Case{2, -3, false}})
        EXPECT_EQ(menu::SkillPlusActive(c.points, c.free), c.active) << c.points << " " << c.free;
}

// Width over height is cut to a whole number and must be below 2: 1999 / 1000 gives 1 and is
// narrow, 2000 / 1000 gives 2 and is not. A height of 0 answers false instead of dividing.
TEST(MenuRules, NarrowScreensByWholeNumberRatio) {
    EXPECT_TRUE(menu::IsNarrowScreen(1024, 768));   // 4:3
    EXPECT_TRUE(menu::IsNarrowScreen(1920, 1080));  // 16:9 is still below 2
    EXPECT_TRUE(menu::IsNarrowScreen(1999, 1000));
    EXPECT_FALSE(menu::IsNarrowScreen(2000, 1000));
    EXPECT_FALSE(menu::IsNarrowScreen(2560, 1080));  // 21:9
    EXPECT_FALSE(menu::IsNarrowScreen(100, 0));
}

TEST(MenuRules, BackKeyRulesInTheirOrder) {
    using menu::BackAction;
    struct Case {
        menu::BackState s;
        BackAction action;
    };
    // The fields are the overlay, the rating prompt, the screen, the trick list and the
    // explanation. Each case clears one more of them and leaves the later ones set, so the result
    // shows which one is looked at first.
    for (const Case& c : {Case{{1, true, 7, true, true}, BackAction::CloseOverlay},
                          Case{{0, true, 7, true, true}, BackAction::CloseRating},
                          Case{{0, false, 66, true, true}, BackAction::MainScreen},
                          Case{{0, false, 0, true, true}, BackAction::CloseTrickList},
                          Case{{0, false, 0, false, true}, BackAction::CloseExplanation},
                          Case{{0, false, 0, false, false}, BackAction::ToggleQuit}})
        EXPECT_EQ(menu::BackKeyAction(c.s), c.action);
    // Going back to the main screen ends that update; closing the explanation or toggling the quit
    // screen lets the rest of it run.
    EXPECT_FALSE(menu::UpdateContinuesAfter(BackAction::MainScreen));
    EXPECT_TRUE(menu::UpdateContinuesAfter(BackAction::CloseExplanation));
    EXPECT_TRUE(menu::UpdateContinuesAfter(BackAction::ToggleQuit));
}

// The size is a share of the screen's width, so the aspect ratio turns it into a share of the
// height: 0.3 x 16/9 = 0.533. From 0.8 that would end at 1.333, so the pad moves up to 0.467. The
// result tells whether the position was changed.
TEST(MenuRules, ElementsBelowTheScreenAreLiftedOntoIt) {
    pl::Vector2 pad{0.02f, 0.8f};
    EXPECT_TRUE(menu::LiftOntoScreen(pad, 0.3f, 16.0f / 9.0f));
    EXPECT_NEAR(pad.y, 1.0f - 0.3f * 16.0f / 9.0f, 1e-6f);
    pl::Vector2 fits{0.02f, 0.4f};
    EXPECT_FALSE(menu::LiftOntoScreen(fits, 0.3f, 1.0f));
    EXPECT_FLOAT_EQ(fits.y, 0.4f);
}

}  // namespace
