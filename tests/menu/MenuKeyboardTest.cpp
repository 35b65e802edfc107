// A player without a mouse: from the main menu into a run and home again
// with the keyboard alone, through the focus the GUI moves with Tab.
#include <string>

#include "menu/MenuWorld.h"
#include "run/MenuToMap.h"

namespace {

using menutest::MenuWorld;

std::string Focused(const MenuWorld& game) {
    for (const pl::GuiItem& item : game.recorder.items())
        if (item.focused)
            return item.text;
    return "";
}

// Tabs until the button `text` has the focus (at most 40 presses), then presses Return.
bool PressWithKeys(MenuWorld& game, const std::string& text) {
    for (int i = 0; i < 40 && Focused(game) != text; ++i)
        game.Tap(pl::KeyCode::Tab);
    if (Focused(game) != text)
        return false;
    game.Tap(pl::KeyCode::Return);
    return true;
}

TEST(MenuKeyboard, IntoARunAndHomeWithTheKeyboardAlone) {
    MenuWorld game;
    game.StartMenu();
    game.RunFrames(2);
    ASSERT_TRUE(PressWithKeys(game, "Play Map"));
    game.RunFrames(10);
    ASSERT_EQ(game.world.activeScene(), 1);
    pl::GameObject* runObject = game.world.Find(kRunManagerObjectName);
    MenuToMap* run = runObject ? runObject->GetComponent<MenuToMap>() : nullptr;
    ASSERT_NE(run, nullptr);
    game.RunFrames(30);
    game.Tap(pl::KeyCode::Escape);
    ASSERT_TRUE(run->ShowQuit);
    game.RunFrames(1);
    ASSERT_TRUE(PressWithKeys(game, "Quit"));
    game.RunFrames(1);
    ASSERT_TRUE(PressWithKeys(game, "Yes"));
    game.RunFrames(90);
    EXPECT_EQ(game.world.activeScene(), 0);
    EXPECT_TRUE(game.Menu().enabled);
}

}  // namespace
