// The main screen and the layers over it, driven by presses on what was drawn.
#include <gtest/gtest.h>

#include "menu/MenuWorld.h"
#include "platform/RenderSettings.h"

namespace {

using menutest::MenuWorld;
using pl::GuiControlKind;

// Asks the recorder anew on each call, so `enabled` and the rectangle are those of the latest
// picture. Use it again after a click instead of keeping the item, as the arrow's state changes
// with the map.
const pl::GuiItem* MapArrow(MenuWorld& game, const char* text) {
    // The map's arrows are drawn before the game mode's.
    return game.recorder.Find(text, 0);
}

// Walks from the first map to the last by clicking the right arrow. A lock blocks only "Play Map";
// browsing goes on through locked maps, and the arrows turn off at the two ends alone.
TEST(MenuScreens, MapArrowsStopAtTheEndsAndLockedMapsCannotBePlayed) {
    MenuWorld game;
    MenuScript& menu = game.StartMenu();
    game.RunFrames(1);
    ASSERT_NE(MapArrow(game, "<"), nullptr);
    EXPECT_FALSE(MapArrow(game, "<")->enabled);
    EXPECT_TRUE(MapArrow(game, ">")->enabled);
    EXPECT_TRUE(game.Enabled("Play Map"));
    EXPECT_NE(game.Drawn(GuiControlKind::Label, "Highscore: 0"), nullptr);

    game.recorder.Click(MapArrow(game, ">")->rect);
    game.RunFrames(3);
    EXPECT_EQ(menu.ShownMap, 1);
    // The second map needs internal level 2, which the player sees as level 3.
    EXPECT_EQ(menu.HighScoreText, "Unlocked at level 3");
    // A map whose scene is not in the build has the coming-soon picture instead, so the lock
    // picture is expected only if the scene exists.
    if (menu.MapExists(1)) {
        EXPECT_NE(game.recorder.FindTexture("MapLocked"), nullptr);
    }
    EXPECT_FALSE(game.Enabled("Play Map"));
    // The arrows still work on a locked map.
    EXPECT_TRUE(MapArrow(game, "<")->enabled);

    // Eight clicks lead from map 1 to map 9. The bound of 12 leaves some spare, so the disabled
    // arrow ends the loop and not the count.
    for (int i = 0; i < 12; ++i) {
        if (!MapArrow(game, ">")->enabled)
            break;
        game.recorder.Click(MapArrow(game, ">")->rect);
        game.RunFrames(3);
    }
    EXPECT_EQ(menu.ShownMap, 9);
    EXPECT_FALSE(MapArrow(game, ">")->enabled);
    EXPECT_EQ(menu.HighScoreText, "Unlocked at level 26");
}

// LevelThreshold(2) is the exact XP at which level 2 begins, so this checks that the lock opens on
// the threshold itself. The stored LastPlayedMap makes the menu open on map 1, which is why its
// score line can be read without a click.
TEST(MenuScreens, InternalLevelTwoUnlocksTheSecondMap) {
    MenuWorld game;
    game.prefs->SetInt(PrefKeys::AccPoints, save::LevelThreshold(2));
    game.prefs->SetInt(PrefKeys::LastPlayedMap, 1);
    MenuScript& menu = game.StartMenu();
    EXPECT_EQ(menu.SkillPointsEarned, 2);
    EXPECT_FALSE(menu.MapLocked(1));
    EXPECT_TRUE(menu.MapLocked(2));
    EXPECT_EQ(menu.HighScoreText, "Highscore: 0");
}

TEST(MenuScreens, GameModesChangeTheHighScoreLine) {
    MenuWorld game;
    // The score keys count from 1 and ShownMap from 0, so this is the record of the first map.
    game.prefs->SetInt(PrefKeys::HighScoreMap(1), 12345);
    game.prefs->SetInt(PrefKeys::AccPoints, 1);  // no seeding from the record
    MenuScript& menu = game.StartMenu();
    game.RunFrames(1);
    EXPECT_EQ(menu.HighScoreText, "Highscore: 12,345");
    // HighScoreText holds the bare line; the colour tags are added when it is drawn, so a search
    // for the label has to include them.
    EXPECT_NE(game.Drawn(GuiControlKind::Label, "<color=black>Highscore: 12,345</color>"), nullptr);
    // Map and mode use the same arrow texts. Index 1 is the second one drawn, the mode's.
    const pl::GuiItem* modeLeft = game.recorder.Find("<", 1);
    const pl::GuiItem* modeRight = game.recorder.Find(">", 1);
    ASSERT_TRUE(modeLeft && modeRight);
    EXPECT_FALSE(modeLeft->enabled);
    game.recorder.Click(modeRight->rect);
    game.RunFrames(3);
    EXPECT_EQ(menu.CurrentGameMode, 1);
    EXPECT_EQ(menu.HighScoreText, "S-K-A-T-E 0/20");
    // The rectangle of the first click serves again, as the arrow keeps its place from mode to
    // mode.
    game.recorder.Click(modeRight->rect);
    game.RunFrames(3);
    EXPECT_EQ(menu.CurrentGameMode, 2);
    // Mode 2 keeps no score, so its line is empty, and as the last mode it turns the right arrow
    // off.
    EXPECT_EQ(menu.HighScoreText, "");
    EXPECT_FALSE(game.recorder.Find(">", 1)->enabled);
    EXPECT_NE(game.Drawn(GuiControlKind::Label, menu.GameModeTitles[2]), nullptr);
}

TEST(MenuScreens, TappingTheModeTitleExplainsTheMode) {
    MenuWorld game;
    MenuScript& menu = game.StartMenu();
    const float w = game.gui->screenWidth(), h = game.gui->screenHeight();
    // The tap is aimed at a point of the screen and not at a button found by its text. It is given
    // in shares of the width and height, so it follows the screen's size.
    game.recorder.ClickAt({0.3f * w, 0.82f * h});
    game.RunFrames(2);
    EXPECT_TRUE(menu.ShowGameModeExpl);
    game.RunFrames(1);
    EXPECT_NE(game.Drawn(GuiControlKind::Label, menu.GameModeText[0]), nullptr);
    // Under the explanation "Play Map" is not drawn at all, while the quit screen leaves it
    // visible but disabled.
    EXPECT_EQ(game.recorder.Find(GuiControlKind::Button, "Play Map"), nullptr);
    ASSERT_TRUE(game.Press("Okay"));
    EXPECT_FALSE(menu.ShowGameModeExpl);
}

// The back key's rules in their order, each from the state it is meant for.
TEST(MenuScreens, BackKeyClosesLayersInOrderThenTogglesTheQuitScreen) {
    // All the layers are opened at once, and each press of the back key must close exactly one of
    // them. Checking that the next layer is still open after a press shows that one key does not
    // fall through to the rule behind it.
    MenuWorld game;
    MenuScript& menu = game.StartMenu();
    auto back = [&] { game.Tap(pl::KeyCode::Escape); };

    menu.ShowOverlayMenu = 2;
    menu.ShowAskRating = true;
    menu.Showing = MenuScript::kSkillsScreen;
    menu.ShowTrickList = true;
    menu.ShowGameModeExpl = true;
    back();
    EXPECT_EQ(menu.ShowOverlayMenu, 0);
    EXPECT_TRUE(menu.ShowAskRating);
    back();
    EXPECT_FALSE(menu.ShowAskRating);
    EXPECT_EQ(menu.Showing, MenuScript::kSkillsScreen);
    back();
    EXPECT_EQ(menu.Showing, 0);
    EXPECT_TRUE(menu.ShowTrickList);
    back();
    EXPECT_FALSE(menu.ShowTrickList);
    EXPECT_TRUE(menu.ShowGameModeExpl);
    back();
    EXPECT_FALSE(menu.ShowGameModeExpl);
    EXPECT_FALSE(menu.ShowQuit);
    // With nothing left to close, the key opens the quit screen, and the next press closes it
    // again.
    back();
    EXPECT_TRUE(menu.ShowQuit);
    EXPECT_FALSE(game.Enabled("Play Map"));  // drawn inactive under the quit screen
    EXPECT_TRUE(game.Enabled("Exit Game"));
    back();
    EXPECT_FALSE(menu.ShowQuit);
}

TEST(MenuScreens, ExitGameStoresMapAndModeZeroAndEndsTheProgram) {
    MenuWorld game;
    game.prefs->SetInt(PrefKeys::LastPlayedMode, 2);
    MenuScript& menu = game.StartMenu();
    EXPECT_EQ(menu.CurrentGameMode, 2);
    // QuitGame only brings up the quit screen. The program goes on until "Exit Game" is pressed
    // there.
    menu.QuitGame();
    game.RunFrames(1);
    EXPECT_FALSE(game.app.quitRequested());
    ASSERT_TRUE(game.Press("Exit Game"));
    EXPECT_TRUE(game.app.quitRequested());
    EXPECT_EQ(game.prefs->GetInt(PrefKeys::LastPlayedMap), 0);
    // The menu had started in the stored mode 2, so the 0 was written by the exit: the next start
    // begins with the first mode.
    EXPECT_EQ(game.prefs->GetInt(PrefKeys::LastPlayedMode), 0);
}

// Opens the help overlay twice, since both of its choices close it: once for the trick list, and
// once for the page that is opened outside the game.
TEST(MenuScreens, HelpOverlayOpensTheTrickListAndTheLocalHowToPage) {
    MenuWorld game;
    MenuScript& menu = game.StartMenu();
    game.RunFrames(1);
    const auto column = game.recorder.FindAll(GuiControlKind::Button);
    // The six picture buttons of the column come first.
    ASSERT_GE(column.size(), 6u);
    // The column's buttons have pictures and no text, so they are picked by drawing order: 4 is
    // help and 5 is settings. A new button drawn before them would shift these numbers.
    game.recorder.Click(column[4]->rect);
    game.RunFrames(3);
    EXPECT_EQ(menu.ShowOverlayMenu, 1);
    ASSERT_TRUE(game.Press("Trick List"));
    EXPECT_TRUE(menu.ShowTrickList);
    game.RunFrames(1);
    ASSERT_TRUE(game.Press("Grind List"));
    EXPECT_TRUE(menu.ShowGrindList);
    game.RunFrames(1);
    ASSERT_TRUE(game.Press("Back"));
    // The grind list is opened from the trick list, and a single "Back" closes both.
    EXPECT_FALSE(menu.ShowTrickList || menu.ShowGrindList);
    game.RunFrames(1);
    ASSERT_GE(game.recorder.FindAll(GuiControlKind::Button).size(), 6u);
    game.recorder.Click(game.recorder.FindAll(GuiControlKind::Button)[4]->rect);
    game.RunFrames(3);
    // Press looks for the whole text, line break included. What opens is the local howto.html,
    // whatever the button says.
    ASSERT_TRUE(game.Press("How To Play\r\n(Youtube Video)"));
    ASSERT_EQ(game.app.openedLinks().size(), 1u);
    EXPECT_NE(game.app.openedLinks()[0].find("howto.html"), std::string::npos);
    EXPECT_EQ(menu.ShowOverlayMenu, 0);
}

// Goes through the three ways out of the settings overlay. Each choice takes effect when it is
// pressed, so the prefs are checked before the screen is left.
TEST(MenuScreens, SettingsReachOptionsAndGraphicsWhichStoreAtOnce) {
    MenuWorld game;
    MenuScript& menu = game.StartMenu();
    game.RunFrames(1);
    game.recorder.Click(game.recorder.FindAll(GuiControlKind::Button)[5]->rect);
    game.RunFrames(3);
    ASSERT_EQ(menu.ShowOverlayMenu, 2);
    // Set after the menu has started, to show that opening the options screen reads the prefs
    // again.
    game.prefs->SetInt(PrefKeys::ToFlyOut, 1);
    ASSERT_TRUE(game.Press("Options"));
    EXPECT_EQ(menu.Showing, MenuScript::kOptionsScreen);
    EXPECT_EQ(menu.ToFlyOut, 1);
    game.RunFrames(1);
    // The choice in force is the one drawn disabled: "Press Down" for a ToFlyOut of 1, and
    // "Enabled" for the sound.
    EXPECT_FALSE(game.Enabled("Press Down"));
    EXPECT_FALSE(game.Enabled("Enabled"));
    ASSERT_TRUE(game.Press("Disabled"));
    // Muting is stored and also silences the menu's click sound at once, before "Accept".
    EXPECT_EQ(game.prefs->GetInt(PrefKeys::Mute), 1);
    EXPECT_FLOAT_EQ(menu.click->volume(), 0.0f);
    ASSERT_TRUE(game.Press("Dont Crouch"));
    EXPECT_EQ(game.prefs->GetInt(PrefKeys::ToFlyOut), 0);
    ASSERT_TRUE(game.Press("Accept"));
    EXPECT_EQ(menu.Showing, 0);

    game.RunFrames(1);
    ASSERT_GE(game.recorder.FindAll(GuiControlKind::Button).size(), 6u);
    game.recorder.Click(game.recorder.FindAll(GuiControlKind::Button)[5]->rect);
    game.RunFrames(3);
    ASSERT_TRUE(game.Press("Graphics Options"));
    game.RunFrames(1);
    EXPECT_FALSE(game.Enabled("Normal"));
    ASSERT_TRUE(game.Press("High"));
    // The stored choice and the engine's level are different numbers: "High" stores 1 and sets
    // quality level 4, "Normal" sets level 2.
    EXPECT_EQ(game.prefs->GetInt(PrefKeys::GraphicsQuality), 1);
    EXPECT_EQ(pl::QualitySettings::GetQualityLevel(), 4);
    game.RunFrames(1);  // "Normal" is drawn active from the next pass on
    ASSERT_TRUE(game.Press("Normal"));
    EXPECT_EQ(pl::QualitySettings::GetQualityLevel(), 2);
    ASSERT_TRUE(game.Press("Back"));
    EXPECT_EQ(menu.Showing, 0);

    game.RunFrames(1);
    ASSERT_GE(game.recorder.FindAll(GuiControlKind::Button).size(), 6u);
    game.recorder.Click(game.recorder.FindAll(GuiControlKind::Button)[5]->rect);
    game.RunFrames(3);
    ASSERT_TRUE(game.Press("Privacy Policy"));
    ASSERT_EQ(game.app.openedLinks().size(), 1u);
    EXPECT_NE(game.app.openedLinks()[0].find("privacy.html"), std::string::npos);
}

TEST(MenuScreens, ChallengesBoardShowsTargetsAndCompletedKinds) {
    MenuWorld game;
    game.prefs->SetFloat(PrefKeys::Chal(0), 5.0f);
    game.prefs->SetFloat(PrefKeys::Chal(2), 0.0f);
    game.prefs->SetFloat(PrefKeys::Chal(3), 1.0f);
    MenuScript& menu = game.StartMenu();
    menu.Showing = MenuScript::kChallengesScreen;
    game.RunFrames(1);
    // The total adds the levels of the five kinds, of five levels each: 5 + 0 + 1 = 6 of 25, where
    // the two kinds without a stored value count as 0.
    EXPECT_NE(game.Drawn(GuiControlKind::Label, "Challenges Completed 6/25"), nullptr);
    // Each row follows its own level: kind 0 is at 5 and completed, kind 2 at 0 asks for its first
    // target, and kind 3 at 1 asks for its second, 1.3 seconds.
    EXPECT_NE(game.Drawn(GuiControlKind::Label, "Challenge Completed"), nullptr);
    EXPECT_NE(game.Drawn(GuiControlKind::Label, "Land a 540 degree spin"), nullptr);
    EXPECT_NE(game.Drawn(GuiControlKind::Label, "Hold a grab for 1.3 seconds"), nullptr);
    ASSERT_TRUE(game.Press("Back"));
    EXPECT_EQ(menu.Showing, 0);
}

TEST(MenuScreens, PlayMapShowsTheLoadingScreenWithATipWhileTheMapLoads) {
    MenuWorld game;
    MenuScript& menu = game.StartMenu();
    game.RunFrames(1);
    ASSERT_TRUE(menu.MapExists(0));
    ASSERT_TRUE(game.Press("Play Map"));
    // The press only raises the loading screen, and scene 0 stays active. The change of scene
    // waits for the next frame, so the loading picture can be drawn before the map takes over.
    EXPECT_TRUE(menu.ShowLoad);
    EXPECT_EQ(game.world.activeScene(), 0);
    ASSERT_LT(menu.RandomTip, static_cast<int>(menu.AllTips.size()));
    // The tip names the controls in force, never the marks it is written with.
    const std::string tip = "Tip: " + rider::FillBindingNames(menu.AllTips[static_cast<size_t>(menu.RandomTip)],
                                                              rider::DefaultRideBindings());
    EXPECT_EQ(tip.find('{'), std::string::npos) << tip;
    game.RunFrames(1);  // the menu is gone after this frame
    // The last menu picture, drawn before the map replaced it.
    EXPECT_NE(game.Drawn(GuiControlKind::Label, "Loading... Get ready!"), nullptr);
    EXPECT_NE(game.Drawn(GuiControlKind::Label, tip), nullptr);
    EXPECT_EQ(game.recorder.Find(GuiControlKind::Button, "Play Map"), nullptr);
    EXPECT_EQ(game.world.activeScene(), 1);
    // The pref stores the map's index, 0, and not its scene number, 1.
    EXPECT_EQ(game.prefs->GetInt(PrefKeys::LastPlayedMap), 0);
}

TEST(MenuScreens, DraggingOnTheRightHalfTurnsTheDisplayModel) {
    MenuWorld game;
    MenuScript& menu = game.StartMenu();
    ASSERT_TRUE(menu.Model);
    const float w = game.gui->screenWidth(), h = game.gui->screenHeight();
    const float yaw0 = menu.Model->transform().eulerAngles().y;
    // 10 steps of 12 pixels to the right: -30 x 12 x 1/60 = -6 degrees each after the first.
    game.recorder.Drag({0.6f * w, 0.5f * h}, {0.6f * w + 120.0f, 0.5f * h}, 10);
    // The drag is spread over 10 frames, and the few more let its last step and the release
    // arrive.
    game.RunFrames(14);
    // DeltaAngle takes the short way round. Euler angles wrap at 360 degrees, so a plain
    // difference could read 300 instead of -60.
    const float turned = pl::Mathf::DeltaAngle(yaw0, menu.Model->transform().eulerAngles().y);
    // The first step may turn nothing, which leaves nine steps or -54 degrees. The tolerance of
    // 6.5 accepts that one lost step but not two.
    EXPECT_NEAR(turned, -60.0f, 6.5f);
    EXPECT_LT(turned, -50.0f);

    // The same drag on the left half turns nothing.
    const float yaw1 = menu.Model->transform().eulerAngles().y;
    game.recorder.Drag({0.2f * w, 0.5f * h}, {0.2f * w + 120.0f, 0.5f * h}, 10);
    game.RunFrames(14);
    EXPECT_NEAR(pl::Mathf::DeltaAngle(yaw1, menu.Model->transform().eulerAngles().y), 0.0f, 1e-3f);
}

// Menu and park editor share scene 0 and take turns: exactly one of them is enabled at a time, so
// only one draws its screen and reads the input.
TEST(MenuScreens, CustomMapsHandsTheCameraToTheParkEditorAndBack) {
    MenuWorld game;
    MenuScript& menu = game.StartMenu();
    game.RunFrames(1);
    ASSERT_TRUE(menu.CustomMapController);
    EXPECT_FALSE(menu.CustomMapController->enabled) << "asleep until asked for";
    ASSERT_TRUE(game.Press("Custom Maps"));
    game.RunFrames(1);
    EXPECT_FALSE(menu.enabled);
    EXPECT_TRUE(menu.CustomMapController->enabled);
    // The editor's park list is on the screen now, not the menu's.
    EXPECT_NE(game.Drawn(pl::GuiControlKind::Button, "Create New"), nullptr);
    EXPECT_FALSE(game.Enabled("Play Map")) << "no park to play yet";
    EXPECT_EQ(game.Drawn(pl::GuiControlKind::Button, "Custom Maps"), nullptr);

    ASSERT_TRUE(game.Press("Back"));
    game.RunFrames(1);
    EXPECT_TRUE(menu.enabled);
    EXPECT_FALSE(menu.CustomMapController->enabled);
    EXPECT_NE(game.Drawn(pl::GuiControlKind::Button, "Custom Maps"), nullptr);
    // The way there and back switches components only and loads no scene, so the menu keeps its
    // state.
    EXPECT_EQ(game.world.activeScene(), 0);
}

}  // namespace
