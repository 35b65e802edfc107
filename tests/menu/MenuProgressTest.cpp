// XP and skills in the menu, and what a launched run takes from it.
#include <gtest/gtest.h>

#include "menu/MenuRules.h"
#include "menu/MenuWorld.h"
#include "rider/PlayerScript.h"
#include "run/MenuToMap.h"

namespace {

using menutest::MenuWorld;
using pl::GuiControlKind;

// A stored 4,500,000 XP is cut to the cap of 3,900,000 both in the menu and in the prefs, so a
// later reader of the key sees the capped value too. The cap is internal level 30, shown as "Level
// 31", and since no skill points are stored as spent, all 30 earned points are still free.
TEST(MenuProgress, XpAboveTheCapIsWrittenBack) {
    MenuWorld game;
    game.prefs->SetInt(PrefKeys::AccPoints, 4500000);
    MenuScript& menu = game.StartMenu();
    EXPECT_EQ(menu.AccumulatedPoints, 3900000);
    EXPECT_EQ(game.prefs->GetInt(PrefKeys::AccPoints), 3900000);
    EXPECT_EQ(menu.SkillPointsEarned, 30);
    game.RunFrames(1);
    EXPECT_NE(game.Drawn(GuiControlKind::Label, "Level 31(+30)"), nullptr);
    // At the cap the XP equals the start of its level, so a plain quotient would give an empty
    // bar. The top level is drawn full instead, and a full bar is 0.35 of the screen's width.
    const pl::GuiItem* fill = game.recorder.FindTexture("MenuYellow");
    ASSERT_NE(fill, nullptr);
    EXPECT_NEAR(fill->rect.width, 0.35f * game.gui->screenWidth(), 0.5f);
}

// Free points are worked out as the points earned (the internal level) minus the points spent over
// the skills. The test goes from an overspent profile to an exact one, spends both points by
// clicks, and looks at the prefs before and after "Accept".
TEST(MenuProgress, SkillsScreenSpendsPointsOneAtATimeAndAcceptStoresThem) {
    MenuWorld game;
    game.prefs->SetInt(PrefKeys::AccPoints, save::LevelThreshold(2));
    game.prefs->SetInt(PrefKeys::Skills(4), 5);
    MenuScript& menu = game.StartMenu();
    // Level 2 earns 2 points and the stored skill holds 5, so 2 - 5 = -3. The count may go
    // negative, and it is shown as it is rather than raised to 0.
    EXPECT_EQ(menu.FreeSkillPoints, -3);
    menu.Showing = MenuScript::kSkillsScreen;
    game.RunFrames(1);
    EXPECT_NE(game.Drawn(GuiControlKind::Label, "Free Skill Points: -3"), nullptr);
    for (const pl::GuiItem* b : game.recorder.FindAll(GuiControlKind::Button)) {
        if (b->text == "+") {
            EXPECT_FALSE(b->enabled);
        }
    }

    // The menu works on its own copy of the skills, so a changed pref counts only after LoadStats
    // has read it again: 2 - 0 = 2 free points.
    game.prefs->SetInt(PrefKeys::Skills(4), 0);
    menu.LoadStats();
    game.RunFrames(1);
    EXPECT_EQ(menu.FreeSkillPoints, 2);
    std::vector<const pl::GuiItem*> plus;
    for (const pl::GuiItem* b : game.recorder.FindAll(GuiControlKind::Button))
        if (b->text == "+")
            plus.push_back(b);
    ASSERT_EQ(plus.size(), 6u);
    for (const pl::GuiItem* b : plus)
        EXPECT_TRUE(b->enabled);
    // The "+" buttons are drawn in skill order, so button 0 raises Skills[0] and button 2 raises
    // Skills[2]. The frames after each click let the press reach the menu and the result be drawn.
    game.recorder.Click(plus[0]->rect);
    game.RunFrames(3);
    game.recorder.Click(plus[2]->rect);
    game.RunFrames(3);
    EXPECT_EQ(menu.Skills[0], 1);
    EXPECT_EQ(menu.Skills[2], 1);
    EXPECT_EQ(menu.FreeSkillPoints, 0);
    EXPECT_NE(game.Drawn(GuiControlKind::Label, menu.SkillNames[0] + " 1/5"), nullptr);
    // With both points spent no "+" may stay active, although each skill still has room: the free
    // points run out first here.
    for (const pl::GuiItem* b : game.recorder.FindAll(GuiControlKind::Button)) {
        if (b->text == "+") {
            EXPECT_FALSE(b->enabled);
        }
    }
    // Nothing is stored until "Accept".
    EXPECT_EQ(game.prefs->GetInt(PrefKeys::Skills(0)), 0);
    ASSERT_TRUE(game.Press("Accept"));
    EXPECT_EQ(menu.Showing, 0);
    EXPECT_EQ(game.prefs->GetInt(PrefKeys::Skills(0)), 1);
    EXPECT_EQ(game.prefs->GetInt(PrefKeys::Skills(2)), 1);
}

// Level 10 minus the 5 points already in skill 1 leaves 5 free, so only the full skill can be what
// turns its button off. The button is still drawn, which keeps the count at six and the index
// equal to the skill's.
TEST(MenuProgress, AFullSkillHasNoPlus) {
    MenuWorld game;
    game.prefs->SetInt(PrefKeys::AccPoints, save::LevelThreshold(10));
    game.prefs->SetInt(PrefKeys::Skills(1), 5);
    MenuScript& menu = game.StartMenu();
    menu.Showing = MenuScript::kSkillsScreen;
    game.RunFrames(1);
    std::vector<const pl::GuiItem*> plus;
    for (const pl::GuiItem* b : game.recorder.FindAll(GuiControlKind::Button))
        if (b->text == "+")
            plus.push_back(b);
    ASSERT_EQ(plus.size(), 6u);
    for (size_t i = 0; i < plus.size(); ++i)
        EXPECT_EQ(plus[i]->enabled, i != 1) << i;
}

// "Play Map" hands the run the menu's items, board, mode and layout, and
// the spawned rider plays with the stored skills.
TEST(MenuProgress, PlayMapLaunchesTheRunWithTheMenusChoicesAndSkills) {
    // The prefs are filled before the start because the menu reads them there. "Play Map" then
    // copies the menu's state into the run manager, which is still found in scene 1, and the rider
    // there shows the effect of the stored skills.
    MenuWorld game;
    game.prefs->SetString(PrefKeys::CustomSetup, "10100");
    game.prefs->SetFloat(PrefKeys::Chal(1), 3.0f);
    game.prefs->SetInt(PrefKeys::GUIColor, 2);
    game.prefs->SetString(PrefKeys::GUIPositions, "0.02;0.5");  // a stored layout keeps its colour
    game.prefs->SetInt(PrefKeys::LastLoadedVersion, 181);
    // Gives the six skills 0, 1, 2, 3, 4 and 5 points, so a swap of two skills changes the rider's
    // numbers below.
    for (int i = 0; i < 6; ++i)
        game.prefs->SetInt(PrefKeys::Skills(i), i % 6);
    MenuScript& menu = game.StartMenu();
    // Changed in the menu only, not in the prefs: finding 0.61 in the run later shows that the
    // menu's live layout is handed over, not the stored string.
    menu.PlayGUIPositions[hud::kPedal] = {0.61f, 0.42f};
    // The expected names are taken before the launch, while the menu is still there. The digits
    // {1, 0, 1, 0, 0} are those of the stored setup "10100".
    const std::vector<std::string> items =
        menu.Items.ItemNamesFor({1, 0, 1, 0, 0}, menu.ActivePartsBody, menu.ActivePartsSteer);
    game.RunFrames(1);
    EXPECT_EQ(menu.ActiveGUIColor, 2);
    ASSERT_TRUE(game.Press("Play Map"));
    game.RunFrames(5);
    ASSERT_EQ(game.world.activeScene(), 1);
    pl::GameObject* mtm = game.world.Find(MenuScript::kRunManagerObjectName);
    ASSERT_NE(mtm, nullptr);
    MenuToMap* run = mtm->GetComponent<MenuToMap>();
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->ItemNamesEnabled, items);
    EXPECT_EQ(run->ChallengeBoard, (std::vector<int>{0, 3, 0, 0, 0}));
    EXPECT_EQ(run->GameMode, 0);
    // The stored layout string holds a single pair, yet the run gets all 16 positions.
    ASSERT_EQ(run->GUIPositions.size(), 16u);
    EXPECT_FLOAT_EQ(run->GUIPositions[hud::kPedal].x, 0.61f);
    EXPECT_EQ(run->GUISizes, hud::ElementSizes());
    EXPECT_EQ(run->GUIColor, hud::TextColor(2));
    EXPECT_EQ(game.Events("mapLaunched").size(), 1u);

    PlayerScript* rider = game.Rider();
    ASSERT_NE(rider, nullptr);
    // The sums are written as a base value and the share of the skill. JumpPower stays at its bare
    // 290, in line with a skill of 0 points, while for SkillsVertAir and SkillsBalance a better
    // skill means a smaller number.
    EXPECT_FLOAT_EQ(rider->JumpPower, 290.0f);
    EXPECT_FLOAT_EQ(rider->SkillsVertAir, 3.0f - 0.11f);
    EXPECT_FLOAT_EQ(rider->SpinSpeed, 300.0f + 30.0f);
    EXPECT_FLOAT_EQ(rider->SkillsBalance, 2.5f - 0.45f);
    EXPECT_FLOAT_EQ(rider->TopSpeed, 16.0f + 3.6f);
    EXPECT_FLOAT_EQ(rider->SaltoSpeed, 350.0f + 100.0f);
}

// The maps use scenes 1 to kMapCount, and the custom park is the scene after them. LoadMap
// overrides the chosen mode 1 with 2 for it, in the menu and in the run manager alike; the manager
// exists as soon as LoadMap returns.
TEST(MenuProgress, CustomParkSceneForcesFreeMode) {
    MenuWorld game;
    MenuScript& menu = game.StartMenu();
    menu.CurrentGameMode = 1;
    menu.LoadMap(MenuScript::kMapCount + 1);
    EXPECT_EQ(menu.CurrentGameMode, 2);
    pl::GameObject* mtm = game.world.Find(MenuScript::kRunManagerObjectName);
    ASSERT_NE(mtm, nullptr);
    EXPECT_EQ(mtm->GetComponent<MenuToMap>()->GameMode, 2);
}

TEST(MenuProgress, AMapWithoutItsSceneIsComingSoonAndCannotBeLaunched) {
    MenuWorld game;
    // A build whose last map has no scene yet.
    game.world.UnregisterScene(MenuScript::kMapCount);
    MenuScript& menu = game.StartMenu();
    // Maps count from 0 and their scenes from 1, so scene kMapCount belongs to map kMapCount - 1.
    const int missing = MenuScript::kMapCount - 1;
    ASSERT_FALSE(menu.MapExists(missing));
    ASSERT_TRUE(menu.MapExists(0));
    // With the highest XP no level lock is left, so the missing scene alone must disable "Play
    // Map".
    game.prefs->SetInt(PrefKeys::AccPoints, save::kMaxXP);
    menu.LoadStats();
    menu.ShownMap = missing;
    menu.LoadHighScoreText();
    game.RunFrames(1);
    EXPECT_NE(game.Drawn(GuiControlKind::Label, "Coming soon"), nullptr);
    EXPECT_NE(game.recorder.FindTexture("MapComingSoon"), nullptr);
    EXPECT_FALSE(game.Enabled("Play Map"));
    // Calls the launch directly, past the disabled button: LoadMap itself has to refuse, which
    // leaves scene 0 active and makes no run manager.
    menu.LoadMap(missing + 1);
    game.RunFrames(2);
    EXPECT_EQ(game.world.activeScene(), 0);
    EXPECT_EQ(game.world.Find(MenuScript::kRunManagerObjectName), nullptr);
}

// A timed run from the menu and back: the XP reaches the menu's bar, and
// the run manager that came home is removed 1.2 s after the menu starts.
TEST(MenuProgress, ARunsXpReachesTheMenuAndTheOldRunManagerGoes) {
    MenuWorld game;
    game.prefs->SetInt(PrefKeys::LastLoadedVersion, 181);
    game.StartMenu();
    game.RunFrames(1);
    ASSERT_TRUE(game.Press("Play Map"));
    game.RunFrames(3);
    ASSERT_EQ(game.world.activeScene(), 1);
    MenuToMap* run = game.world.Find(MenuScript::kRunManagerObjectName)->GetComponent<MenuToMap>();
    ASSERT_NE(run, nullptr);
    run->AddPoints(30000, 1);
    // 0.05 s is three frames at 60 frames a second, so the 30 frames that follow are plenty for
    // the clock to run out.
    run->TimeLeft = 0.05f;
    game.RunFrames(30);
    ASSERT_TRUE(run->TimeUp);
    ASSERT_TRUE(game.Press("Continue"));
    // The XP is in the prefs as soon as "Continue" is pressed; the count-up afterwards is only
    // shown and adds nothing more.
    const int xp = game.prefs->GetInt(PrefKeys::AccPoints);
    EXPECT_EQ(xp, run->XPEarned);
    EXPECT_GT(xp, 0);
    game.RunFrames(60 * 8);  // the count-up
    ASSERT_TRUE(game.Press("Back To Menu"));
    game.RunFrames(1);
    ASSERT_EQ(game.world.activeScene(), 0);
    MenuScript& menu = game.Menu();
    game.RunFrames(1);
    EXPECT_EQ(menu.AccumulatedPoints, xp);
    EXPECT_EQ(menu.SkillPointsEarned, save::LevelForXP(xp));
    EXPECT_NE(game.Drawn(GuiControlKind::Label, menu::XpText(xp, menu.StartAcum, menu.EndAcum)), nullptr);
    EXPECT_NE(game.world.Find(MenuScript::kRunManagerObjectName), nullptr);
    // The limit of 1.2 s is 72 frames. The 66 here, with the few already run, stay below it, and
    // the 9 after them pass it.
    game.RunFrames(66);  // 1.1 s
    EXPECT_NE(game.world.Find(MenuScript::kRunManagerObjectName), nullptr);
    game.RunFrames(9);
    EXPECT_EQ(game.world.Find(MenuScript::kRunManagerObjectName), nullptr);
    EXPECT_EQ(game.Events("runManagerRemoved").size(), 1u);
    // The backup has followed the profile as well, so the run's XP would survive a loss of the
    // prefs.
    SaveClass read;
    ASSERT_TRUE(game.Backup().BackupCheckForData(read));
    EXPECT_EQ(read.SavedXP, xp);
}

}  // namespace
