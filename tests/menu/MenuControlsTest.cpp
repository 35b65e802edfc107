// The Controls screen: reached from the options, it rebinds an action to
// the next key or pad control pressed, swaps a clash and says so, stores
// every change, cancels with the back key and resets to the defaults; the
// trick list pictures follow the controls in force.
#include <string>

#include "content/TrickListPictures.h"
#include "menu/MenuWorld.h"
#include "rider/RideBindings.h"

namespace {

using menutest::MenuWorld;
using pl::GuiControlKind;
using rider::RideAction;

bool Overlap(const pl::Rect& a, const pl::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

bool DrawnContaining(const MenuWorld& game, GuiControlKind kind, const std::string& part) {
    for (const pl::GuiItem& item : game.recorder.items())
        if (item.kind == kind && item.text.find(part) != std::string::npos)
            return true;
    return false;
}

// The key column of an action's row: the label drawn after its button.
std::string RowKeys(const MenuWorld& game, const std::string& title) {
    bool found = false;
    for (const pl::GuiItem& item : game.recorder.items()) {
        if (item.kind == GuiControlKind::Button && item.text == title)
            found = true;
        else if (found && item.kind == GuiControlKind::Label)
            return item.text;
    }
    return "";
}

MenuScript& OpenControls(MenuWorld& game) {
    MenuScript& menu = game.StartMenu();
    menu.Showing = MenuScript::kOptionsScreen;
    game.RunFrames(1);
    EXPECT_TRUE(game.Press("Controls"));
    EXPECT_EQ(menu.Showing, MenuScript::kControlsScreen);
    return menu;
}

void PadPress(MenuWorld& game, pl::PadButton b) {
    game.input.Add(game.frame(), pl::PadEvent{pl::PadEvent::Kind::ButtonDown, static_cast<int>(b), 0.0f});
    game.RunFrames(1);
    game.input.Add(game.frame(), pl::PadEvent{pl::PadEvent::Kind::ButtonUp, static_cast<int>(b), 0.0f});
    game.RunFrames(1);
}

}  // namespace

TEST(MenuControls, TheOptionsButtonLiesOnNoneOfTheOptionsControls) {
    MenuWorld game;
    MenuScript& menu = game.StartMenu();
    menu.Showing = MenuScript::kOptionsScreen;
    game.RunFrames(1);
    const pl::GuiItem* controls = game.Drawn(GuiControlKind::Button, "Controls");
    ASSERT_NE(controls, nullptr);
    for (const pl::GuiItem& item : game.recorder.items()) {
        if (&item != controls && item.kind != GuiControlKind::Texture) {
            EXPECT_FALSE(Overlap(item.rect, controls->rect)) << item.text;
        }
    }
}

TEST(MenuControls, EveryActionIsListedWithItsKeyAndPadControl) {
    MenuWorld game;
    OpenControls(game);
    const rider::RideBindings defaults = rider::DefaultRideBindings();
    for (int i = 0; i < rider::kRideActionCount; ++i) {
        const auto a = static_cast<RideAction>(i);
        EXPECT_NE(game.Drawn(GuiControlKind::Button, std::string(rider::ActionTitle(a))), nullptr) << i;
        EXPECT_NE(game.Drawn(GuiControlKind::Label, rider::ActionKeysTitle(defaults, a)), nullptr) << i;
        EXPECT_NE(game.Drawn(GuiControlKind::Label, rider::ActionPadTitle(defaults, a)), nullptr) << i;
    }
    EXPECT_NE(game.Drawn(GuiControlKind::Button, "Reset To Default"), nullptr);
    EXPECT_NE(game.Drawn(GuiControlKind::Button, "Back"), nullptr);
}

TEST(MenuControls, ARebindingIsStoredAClashSwappedAndShownAndResetUndoesIt) {
    MenuWorld game;
    MenuScript& menu = OpenControls(game);
    const pl::TexturePtr shippedList = menu.TrickListText;

    ASSERT_TRUE(game.Press("Crouch / Jump"));
    EXPECT_TRUE(DrawnContaining(game, GuiControlKind::Label, "press a key"));
    game.Tap(pl::KeyCode::Alpha1);  // trick 1's key
    EXPECT_TRUE(
        DrawnContaining(game, GuiControlKind::Label, "1 was Trick 1's: swapped, Trick 1 now has Space"));
    // Trick 1's row is marked.
    EXPECT_TRUE(DrawnContaining(game, GuiControlKind::Label, "<color=#FF8A3DFF>Space</color>"));
    rider::RideBindings stored = rider::LoadRideBindings(game.prefs.get());
    EXPECT_EQ(stored.Key(RideAction::Jump), pl::KeyCode::Alpha1);
    EXPECT_EQ(stored.Key(RideAction::Trick1), pl::KeyCode::Space);
    EXPECT_TRUE(rider::Clashes(stored).empty());
    // The trick lists were painted again for the keys in force.
    EXPECT_NE(menu.TrickListText, shippedList);
    EXPECT_EQ(menu.TrickListText, parkline::SharedTrickListPictures(stored).trickList);

    // A pad control: the left trigger is the brake's, which gets A.
    ASSERT_TRUE(game.Press("Crouch / Jump"));
    game.input.Add(game.frame(),
                   pl::PadEvent{pl::PadEvent::Kind::Axis, static_cast<int>(pl::PadAxis::TriggerLeft), 1.0f});
    game.RunFrames(2);
    stored = rider::LoadRideBindings(game.prefs.get());
    EXPECT_EQ(rider::ActionPadTitle(stored, RideAction::Jump), "Left Trigger");
    EXPECT_EQ(rider::ActionPadTitle(stored, RideAction::Brake), "A");
    EXPECT_TRUE(DrawnContaining(game, GuiControlKind::Label, "Left Trigger was Brake's: swapped"));

    // The store's choice is what a menu started later shows.
    MenuWorld later;
    later.prefs->SetString(PrefKeys::RideKeys.name, game.prefs->GetString(PrefKeys::RideKeys.name));
    OpenControls(later);
    EXPECT_EQ(RowKeys(later, "Crouch / Jump"), "1");
    EXPECT_EQ(RowKeys(later, "Trick 1"), "Space");

    ASSERT_TRUE(game.Press("Reset To Default"));
    EXPECT_EQ(rider::LoadRideBindings(game.prefs.get()), rider::DefaultRideBindings());
    EXPECT_FALSE(game.prefs->HasKey(PrefKeys::RideKeys.name));
    EXPECT_EQ(menu.TrickListText, parkline::SharedTrickListPictures(rider::DefaultRideBindings()).trickList);
}

TEST(MenuControls, TheBackKeyCancelsAWaitThenLeavesAndTheMenusKeysCannotBeBound) {
    MenuWorld game;
    MenuScript& menu = OpenControls(game);
    ASSERT_TRUE(game.Press("Pause"));
    game.Tap(pl::KeyCode::Return);
    EXPECT_TRUE(DrawnContaining(game, GuiControlKind::Label, "Return stays the menus' own"));
    game.Tap(pl::KeyCode::Escape);
    EXPECT_EQ(menu.Showing, MenuScript::kControlsScreen) << "the first Escape only ends the wait";
    EXPECT_FALSE(DrawnContaining(game, GuiControlKind::Label, "press a key"));
    EXPECT_EQ(rider::LoadRideBindings(game.prefs.get()), rider::DefaultRideBindings());
    // B ends a wait too.
    ASSERT_TRUE(game.Press("Slow Motion"));
    PadPress(game, pl::PadButton::B);
    EXPECT_EQ(menu.Showing, MenuScript::kControlsScreen);
    EXPECT_FALSE(DrawnContaining(game, GuiControlKind::Label, "press a key"));
    game.Tap(pl::KeyCode::Escape);
    EXPECT_EQ(menu.Showing, MenuScript::kMainScreen);
}

TEST(MenuControls, TheKeyThatBindsPressesNoButtonToo) {
    MenuWorld game;
    MenuScript& menu = OpenControls(game);
    auto focused = [&] {
        for (const pl::GuiItem& item : game.recorder.items())
            if (item.focused)
                return item.text;
        return std::string();
    };
    for (int i = 0; i < 30 && focused() != "Pedal"; ++i)
        game.Tap(pl::KeyCode::Tab);
    ASSERT_EQ(focused(), "Pedal");
    game.Tap(pl::KeyCode::Return);
    ASSERT_TRUE(DrawnContaining(game, GuiControlKind::Label, "press a key"));
    game.Tap(pl::KeyCode::Space);  // also the focus's press key
    EXPECT_FALSE(DrawnContaining(game, GuiControlKind::Label, "press a key")) << "not picked again";
    const rider::RideBindings stored = rider::LoadRideBindings(game.prefs.get());
    EXPECT_EQ(stored.Key(RideAction::Pedal), pl::KeyCode::Space);
    EXPECT_EQ(stored.Key(RideAction::Jump), pl::KeyCode::UpArrow);
    EXPECT_EQ(RowKeys(game, "Crouch / Jump"), "<color=#FF8A3DFF>Up</color>");
    EXPECT_EQ(menu.Showing, MenuScript::kControlsScreen);
}

TEST(MenuControls, APadAloneRebindsThroughTheFocus) {
    MenuWorld game;
    game.input.Add(game.frame(), pl::PadEvent{pl::PadEvent::Kind::Connected, 0, 0.0f});
    MenuScript& menu = OpenControls(game);
    (void)menu;
    // D-pad down onto "Pedal" (the first row), A picks it; the A that
    // picked it binds nothing, the next button does.
    auto focused = [&] {
        for (const pl::GuiItem& item : game.recorder.items())
            if (item.focused)
                return item.text;
        return std::string();
    };
    for (int i = 0; i < 30 && focused() != "Pedal"; ++i)
        PadPress(game, pl::PadButton::DpadDown);
    ASSERT_EQ(focused(), "Pedal");
    PadPress(game, pl::PadButton::A);
    EXPECT_EQ(rider::LoadRideBindings(game.prefs.get()), rider::DefaultRideBindings());
    PadPress(game, pl::PadButton::Y);  // trick 1's second control
    const rider::RideBindings stored = rider::LoadRideBindings(game.prefs.get());
    EXPECT_EQ(rider::ActionPadTitle(stored, RideAction::Pedal), "Y");
    EXPECT_EQ(rider::ActionPadTitle(stored, RideAction::Trick1), "Right Stick Up / Right Trigger");
}
