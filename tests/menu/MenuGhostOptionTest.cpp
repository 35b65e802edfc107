// The options' switch for the best-run ghost: one button, stored at once.
#include <gtest/gtest.h>

#include "menu/MenuWorld.h"
#include "save/PrefKeys.h"

namespace {

TEST(MenuGhostOption, TogglesTheStoredKeyAndShowsItsState) {
    menutest::MenuWorld game;
    MenuScript& menu = game.StartMenu();
    game.RunFrames(1);
    // The settings picture button (the sixth) opens the layer with "Options".
    game.recorder.Click(game.recorder.FindAll(pl::GuiControlKind::Button)[5]->rect);
    game.RunFrames(3);
    ASSERT_TRUE(game.Press("Options"));
    ASSERT_EQ(menu.Showing, MenuScript::kOptionsScreen);
    game.RunFrames(1);
    EXPECT_EQ(game.prefs->GetInt(PrefKeys::GhostOff), 0);
    ASSERT_TRUE(game.Press("Ghost: On"));
    EXPECT_EQ(game.prefs->GetInt(PrefKeys::GhostOff), 1);
    game.RunFrames(1);
    EXPECT_NE(game.Drawn(pl::GuiControlKind::Button, "Ghost: Off"), nullptr);
    ASSERT_TRUE(game.Press("Ghost: Off"));
    EXPECT_EQ(game.prefs->GetInt(PrefKeys::GhostOff), 0);
    // The other options' buttons are where they were.
    game.RunFrames(1);
    EXPECT_NE(game.Drawn(pl::GuiControlKind::Button, "Accept"), nullptr);
}

}  // namespace
