// The screens at the end of a timed run: results, "Continue" into the XP
// count-up, and "Back To Menu"; and the challenge notice on the HUD.
#include <gtest/gtest.h>

#include "RunWorld.h"
#include "platform/Format.h"
#include "save/PrefKeys.h"

namespace {

using runtest::RunWorld;

TEST(RunScreens, ResultsThenXPThenBackToTheMenu) {
    RunWorld game;
    // Just below the first threshold of 14000, so this run's 14000 XP carries the total over it
    // and brings up the level-up picture.
    game.prefs->SetInt(PrefKeys::AccPoints, 13000);
    game.world.LoadSceneNow(3);
    MenuToMap& m = game.BareManager(0);
    m.RightPlace = true;
    m.LevelUpIcon = std::make_shared<pl::Texture>("LevelUp", 4, 4);
    m.PointsEarned = 10001;
    m.ChallengePointsAll = 2000;
    m.HighestTrick = 4200;
    m.BestTrickLine = 6;
    m.FallenDownTimes = 3;
    // Only the clock is set here; the manager has to notice the end by itself and set TimeUp
    // within the two frames.
    m.TimeLeft = 0.0f;
    game.RunFrames(2);
    ASSERT_TRUE(m.TimeUp);
    EXPECT_NE(game.recorder.Find(pl::GuiControlKind::Label, m.EndString), nullptr);
    // Challenge points, highest trick, best line and falls share one label, in that order, with
    // thousands separated by commas.
    EXPECT_NE(game.recorder.Find(pl::GuiControlKind::Label, "2,000\r\n\r\n4,200\r\n\r\n6\r\n\r\n3"), nullptr);

    ASSERT_TRUE(game.recorder.Click("Continue"));
    game.RunFrames(3);
    EXPECT_TRUE(m.ShowAd);
    EXPECT_EQ(game.prefs->GetInt(PrefKeys::RunsFinished), 1);
    // The whole gain is stored soon after the click, while the screen still counts up, so leaving
    // early would not lose it.
    EXPECT_EQ(game.prefs->GetInt(PrefKeys::AccPoints), 13000 + 14000);
    EXPECT_NE(game.recorder.Find(pl::GuiControlKind::Label, "XP earned: 14,000"), nullptr);
    // The screen shows one more than the levels passed: none passed is "Level 1", one passed is
    // "Level 2".
    EXPECT_NE(game.recorder.Find(pl::GuiControlKind::Label, "Level 1"), nullptr);
    EXPECT_EQ(game.recorder.Find(pl::GuiControlKind::Button, "Continue"), nullptr);

    // The count-up passes the first threshold: the level-up picture, then the new level.
    int guard = 0;
    // The guard runs on into the later loop, so both waits together are bounded.
    while (m.ShowLevelUpTime <= 0.0f && guard++ < 600)
        game.RunFrames(1);
    ASSERT_GT(m.ShowLevelUpTime, 0.0f);
    game.RunFrames(1);
    EXPECT_NE(game.recorder.FindTexture(m.LevelUpIcon->name), nullptr);
    const pl::GuiItem* back = game.recorder.Find(pl::GuiControlKind::Button, "Back To Menu");
    ASSERT_NE(back, nullptr);
    EXPECT_FALSE(back->enabled) << "controls wait for the level-up picture";
    while (m.runningSequences() > 0 && guard++ < 2000)
        game.RunFrames(1);
    game.RunFrames(1);
    EXPECT_EQ(m.XPCount, 27000);
    EXPECT_NE(game.recorder.Find(pl::GuiControlKind::Label, "You leveled up!"), nullptr);
    EXPECT_NE(game.recorder.Find(pl::GuiControlKind::Label, "Level 2"), nullptr);

    ASSERT_TRUE(game.recorder.Click("Back To Menu"));
    game.RunFrames(3);
    // The manager is still read after scene 0 is active, so it has to outlive the scene the run
    // took place in.
    EXPECT_EQ(game.world.activeScene(), 0);
    EXPECT_TRUE(m.Exitting);
    EXPECT_NE(game.recorder.Find(pl::GuiControlKind::Label, "Loading main menu..."), nullptr);
    // Leaving for the menu must not add the XP a second time.
    EXPECT_EQ(game.prefs->GetInt(PrefKeys::AccPoints), 27000);
}

TEST(RunScreens, ChallengeNoticeShowsForFourSeconds) {
    RunWorld game;
    game.world.LoadSceneNow(3);
    MenuToMap& m = game.BareManager(0);
    m.RightPlace = true;
    // 460 degrees is enough for the 540 level because of the grace.
    m.StartSequence(m.ChallengeTry(0.0f, 0.0f, 460.0f, 0.0f, 0.0f));
    game.RunFrames(1);
    const std::string notice = "Challenge Completed!\r\nLand a 540 degree spin\r\n+2000 XP!";
    EXPECT_NE(game.recorder.Find(pl::GuiControlKind::Label, notice), nullptr);
    // This makes 231 frames, about 3.85 seconds, just short of the four; the next 20 take it to
    // about 4.2, when the notice must be gone.
    game.RunFrames(230);
    EXPECT_NE(game.recorder.Find(pl::GuiControlKind::Label, notice), nullptr);
    game.RunFrames(20);
    EXPECT_EQ(game.recorder.Find(pl::GuiControlKind::Label, notice), nullptr);
}

}  // namespace
