// The menu's start: the save-layout migration, the XP seeding and backup
// restore, the rating prompt, the display model on narrow screens.
#include <gtest/gtest.h>

#include "menu/MenuWorld.h"
#include "rider/HudLayout.h"
#include "save/HudLayoutString.h"

namespace {

using menutest::MenuWorld;

// The layout a fresh profile gets, in the form in which it is stored. It depends on the screen's
// aspect ratio, so the expected string is worked out from the current screen and not written down.
std::string DefaultLayoutString(MenuWorld& game) {
    return save::WriteHudPositions(
        hud::DefaultPositions(game.gui->screenWidth() / game.gui->screenHeight(), false));
}

// Starts the menu three times over the same prefs. Without a marker the start writes 161; a marker
// below 181 causes one reset of layout and text colour and becomes 181; at 181 both are left as
// the player set them.
TEST(MenuStart, NewProfileIsMarked161ThenResetOnceTo181ThenLeftAlone) {
    MenuWorld game;
    game.StartMenu();
    EXPECT_EQ(game.prefs->GetInt(PrefKeys::LastLoadedVersion), 161);
    EXPECT_EQ(game.prefs->GetString(PrefKeys::GUIPositions), DefaultLayoutString(game));

    // The player moves an element and picks another text colour between starts.
    const std::string moved = "0.5;0.5-" + DefaultLayoutString(game).substr(DefaultLayoutString(game).find('-') + 1);
    // Only the first pair, the part before the first '-', differs from the default. A reset
    // therefore shows as a changed string, and a kept layout as an equal one.
    game.prefs->SetString(PrefKeys::GUIPositions, moved);
    game.prefs->SetInt(PrefKeys::GUIColor, 3);
    game.StartMenu();
    EXPECT_EQ(game.prefs->GetInt(PrefKeys::LastLoadedVersion), 181);
    EXPECT_EQ(game.prefs->GetString(PrefKeys::GUIPositions), DefaultLayoutString(game));
    EXPECT_EQ(game.prefs->GetInt(PrefKeys::GUIColor), 0);

    game.prefs->SetString(PrefKeys::GUIPositions, moved);
    game.prefs->SetInt(PrefKeys::GUIColor, 3);
    // The marker is now 181, so the same changes survive and also reach the menu's own fields.
    MenuScript& third = game.StartMenu();
    EXPECT_EQ(game.prefs->GetInt(PrefKeys::LastLoadedVersion), 181);
    EXPECT_EQ(game.prefs->GetString(PrefKeys::GUIPositions), moved);
    EXPECT_EQ(game.prefs->GetInt(PrefKeys::GUIColor), 3);
    EXPECT_FLOAT_EQ(third.PlayGUIPositions[0].x, 0.5f);
    EXPECT_EQ(third.ActiveGUIColor, 3);
}

// 180 is the last value that still causes a reset. Unlike a profile without any marker, these go
// to 181 in a single start, and the stored position and colour are replaced.
TEST(MenuStart, AStoredOldMarkerResetsTheLayoutOnce) {
    for (int stored : {1, 157, 180}) {
        MenuWorld game;
        game.prefs->SetInt(PrefKeys::LastLoadedVersion, stored);
        game.prefs->SetString(PrefKeys::GUIPositions, "0.7;0.1");
        game.prefs->SetInt(PrefKeys::GUIColor, 2);
        game.StartMenu();
        EXPECT_EQ(game.prefs->GetInt(PrefKeys::LastLoadedVersion), 181) << stored;
        EXPECT_EQ(game.prefs->GetString(PrefKeys::GUIPositions), DefaultLayoutString(game)) << stored;
        EXPECT_EQ(game.prefs->GetInt(PrefKeys::GUIColor), 0) << stored;
    }
}

TEST(MenuStart, FirstStartLiftsTheTrickPadOntoATallScreen) {
    MenuWorld game;
    game.SetScreen(800.0f, 800.0f);  // r = 1: the default pad at 1 - 0.3 r still fits
    // A stored layout made on a wide screen: the pad's bottom would hang below a square one.
    std::vector<pl::Vector2> wide = hud::DefaultPositions(21.0f / 9.0f, false);
    wide[hud::kTrickPad].y = 0.9f;
    // No marker is stored with it, so this start writes 161 and keeps the layout. The pad is
    // therefore lifted from the stored 0.9, not replaced by a default.
    game.prefs->SetString(PrefKeys::GUIPositions, save::WriteHudPositions(wide));
    MenuScript& menu = game.StartMenu();
    // On a square screen the pad's size is the same share of width and height, so its top may be
    // at most 1 minus that size: with 0.3 it goes from 0.9 to 0.7.
    EXPECT_FLOAT_EQ(menu.PlayGUIPositions[hud::kTrickPad].y, 1.0f - 1.0f * hud::ElementSizes()[hud::kTrickPad].x);
    // Begins as the unlifted layout, so the comparison below holds only if the lifted position was
    // written back to the prefs and read from there.
    std::vector<pl::Vector2> stored = wide;
    save::ReadHudPositions(game.prefs->GetString(PrefKeys::GUIPositions), stored);
    EXPECT_FLOAT_EQ(stored[hud::kTrickPad].y, menu.PlayGUIPositions[hud::kTrickPad].y);
    EXPECT_EQ(game.prefs->GetInt(PrefKeys::LastLoadedVersion), 161);
}

TEST(MenuStart, CameraDefaultsAreWrittenOnlyWhenNeverSet) {
    MenuWorld game;
    game.StartMenu();
    EXPECT_FLOAT_EQ(game.prefs->GetFloat(PrefKeys::CamDistance), 2.9f);
    EXPECT_FLOAT_EQ(game.prefs->GetFloat(PrefKeys::CamHeight), 0.96f);
    EXPECT_FLOAT_EQ(game.prefs->GetFloat(PrefKeys::CamDamping), 3.0f);
    // Values that differ from the defaults, so a second start that wrote the defaults again would
    // be seen.
    game.prefs->SetFloat(PrefKeys::CamDistance, 4.0f);
    game.prefs->SetFloat(PrefKeys::CamHeight, 1.5f);
    game.StartMenu();
    EXPECT_FLOAT_EQ(game.prefs->GetFloat(PrefKeys::CamDistance), 4.0f);
    EXPECT_FLOAT_EQ(game.prefs->GetFloat(PrefKeys::CamHeight), 1.5f);
}

// With 0 XP the high scores come first and the backup second. The backup here is much richer than
// the scores, so any value taken from it would stand out.
TEST(MenuStart, ZeroXpIsSeededFromHighScoresAndTheBackupIsNotRead) {
    MenuWorld game;
    SaveClass record;
    game.Backup().SaveData({500000, {5, 5, 5, 5, 5}}, record);
    game.prefs->SetInt(PrefKeys::HighScoreMap(1), 20000);
    game.prefs->SetInt(PrefKeys::HighScoreMap(3), 5000);
    game.prefs->SetInt(PrefKeys::HighScoreMap(4), -70);  // ignored
    MenuScript& menu = game.StartMenu();
    // 20,000 + 5,000 = 25,000. The negative score is left out of the sum; counted, it would give
    // 24,930. The result lies between 14,000 and 36,000, hence level 1.
    EXPECT_EQ(menu.AccumulatedPoints, 25000);
    EXPECT_EQ(game.prefs->GetInt(PrefKeys::AccPoints), 25000);
    EXPECT_EQ(menu.SkillPointsEarned, 1);
    // The backup's challenges are not taken over either: seeding from scores leaves the board
    // empty.
    EXPECT_EQ(menu.ChallengeBoard, std::vector<int>(5, 0));
    // The backup now mirrors the seeded profile.
    SaveClass read;
    auto restored = game.Backup().BackupCheckForData(read);
    ASSERT_TRUE(restored);
    EXPECT_EQ(read.SavedXP, 25000);
}

// Only with no XP and no scores is the backup used. XP and challenge levels then go into the prefs
// as well as into the menu, so the next start finds a normal profile.
TEST(MenuStart, ZeroXpWithoutScoresIsRestoredFromTheBackup) {
    MenuWorld game;
    SaveClass record;
    game.Backup().SaveData({120000, {1, 2, 3, 4, 5}}, record);
    MenuScript& menu = game.StartMenu();
    EXPECT_EQ(menu.AccumulatedPoints, 120000);
    EXPECT_EQ(game.prefs->GetInt(PrefKeys::AccPoints), 120000);
    for (int i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(game.prefs->GetFloat(PrefKeys::Chal(i)), static_cast<float>(i + 1));
    EXPECT_EQ(menu.ChallengeBoard, (std::vector<int>{1, 2, 3, 4, 5}));
    // 1 + 2 + 3 + 4 + 5 levels.
    EXPECT_EQ(menu.ChallengesCompleted, 15);
    EXPECT_EQ(menu.SkillPointsEarned, save::LevelForXP(120000));
    game.RunFrames(2);
    // Level 4 begins at 104,000 XP and level 5 at 150,000, so 120,000 is internal level 4. It is
    // shown as 5, with 4 points free because no skills are stored.
    EXPECT_NE(game.Drawn(pl::GuiControlKind::Label, "Level 5(+4)"), nullptr);
}

// The profile wins even when the backup holds more: 30,000 XP stay, and the backup's 900,000 are
// overwritten.
TEST(MenuStart, AProfileWithXpNeverReadsTheBackup) {
    MenuWorld game;
    SaveClass record;
    game.Backup().SaveData({900000, {5, 5, 5, 5, 5}}, record);
    game.prefs->SetInt(PrefKeys::AccPoints, 30000);
    MenuScript& menu = game.StartMenu();
    EXPECT_EQ(menu.AccumulatedPoints, 30000);
    SaveClass read;
    ASSERT_TRUE(game.Backup().BackupCheckForData(read));
    EXPECT_EQ(read.SavedXP, 30000);  // rewritten from the profile one frame after the start
    EXPECT_TRUE(read.NoAds);
    EXPECT_FALSE(read.BoughtMaxLevel);
}

TEST(MenuStart, RatingPromptOpensOnceAndIsCleared) {
    MenuWorld game;
    game.prefs->SetInt(PrefKeys::ShowAskRating, 1);
    MenuScript& menu = game.StartMenu();
    EXPECT_TRUE(menu.ShowAskRating);
    // The flag is cleared when the prompt opens, not when it is answered, so a player who quits
    // without choosing is not asked again at the next start.
    EXPECT_EQ(game.prefs->GetInt(PrefKeys::ShowAskRating), 0);
    game.RunFrames(1);
    ASSERT_NE(game.Drawn(pl::GuiControlKind::Label, "Enjoying the game?"), nullptr);
    EXPECT_FALSE(game.Enabled("Play Map"));
    ASSERT_TRUE(game.Press("Rate now"));
    EXPECT_FALSE(menu.ShowAskRating);
    // "Rate now" also stores that the player should never be asked again, and the page it opens is
    // a local file.
    EXPECT_EQ(game.prefs->GetInt(PrefKeys::NeverAskRating), 1);
    ASSERT_EQ(game.app.openedLinks().size(), 1u);
    EXPECT_NE(game.app.openedLinks()[0].find("file://"), std::string::npos);
    EXPECT_FALSE(game.StartMenu().ShowAskRating);
}

TEST(MenuStart, TheDisplayModelMovesAsideOnlyOnNarrowScreens) {
    struct Case {
        float w, h;
        bool moved;
    };
    // 1440 x 720 is a ratio of exactly 2 and no longer narrow, while 1280 x 720 is cut to 1 and
    // is.
    for (Case c : {Case{1024, 768, true}, Case{1280, 720, true}, Case{2560, 1080, false}, Case{1440, 720, false}}) {
        MenuWorld game;
        game.SetScreen(c.w, c.h);
        // Loads the scene without running a frame, so the model's place can be read before the
        // menu's start moves it. StartMenu would be too late for that.
        game.world.LoadSceneNow(0);
        pl::GameObject* model = game.world.Find("MenuRider");
        ASSERT_NE(model, nullptr);
        const pl::Vector3 before = model->transform().position();
        game.RunFrames(1);
        EXPECT_EQ(game.Menu().Model.get(), model);
        const float dx = model->transform().position().x - before.x;
        EXPECT_NEAR(dx, c.moved ? -0.2f : 0.0f, 1e-5f) << c.w << "x" << c.h;
    }
}

// Each digit of the setup picks the item of one clothing group, so "11111" asks for item 1
// everywhere, and item 0 must be off.
TEST(MenuStart, TheDisplayModelWearsTheStoredItems) {
    MenuWorld game;
    game.prefs->SetString(PrefKeys::CustomSetup, "11111");
    MenuScript& menu = game.StartMenu();
    ASSERT_TRUE(menu.Model);
    for (int g = 0; g < rider::kClothingGroupCount; ++g) {
        const auto& items = menu.Items.groups[static_cast<size_t>(g)].items;
        // A group with fewer than two items has no item 1 to wear.
        if (items.size() < 2)
            continue;
        // Counts the switched-on objects below the model that bear the item's name. Exactly one is
        // right: 0 means the item was not put on, 2 that it is there twice.
        int worn = 0;
        for (pl::GameObject* o : game.world.SceneObjects())
            if (o->transform().IsChildOf(menu.Model->transform()) && o->activeSelf()) {
                if (o->name == items[1])
                    ++worn;
                EXPECT_NE(o->name, items[0]) << "group " << g << " still wears item 0";
            }
        EXPECT_EQ(worn, 1) << "group " << g;
    }
}

}  // namespace
