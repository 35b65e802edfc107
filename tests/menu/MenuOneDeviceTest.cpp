// A whole session on one device: the menu, "Play Map", a timed run ridden
// to its end, "Continue" and "Back To Menu", a change on the rider
// customization screen, "Accept" - once with a game pad alone (the scripted
// controller source) and once with the keyboard alone. No pointer or touch
// event is ever sent.
#include <string>

#include "content/RiderLauncher.h"
#include "content/maps/TestPark.h"
#include "menu/MenuWorld.h"
#include "run/MenuToMap.h"

namespace {

using menutest::MenuWorld;

class OneDevice {
public:
    OneDevice(MenuWorld& game, bool pad) : m_game(game), m_pad(pad) {}

    void Connect() {
        if (m_pad)
            m_game.input.Add(m_game.frame(), pl::PadEvent{pl::PadEvent::Kind::Connected, 0, 0.0f});
    }
    // The focus one step on (Tab, or D-pad down).
    void Next() { m_pad ? PadTap(pl::PadButton::DpadDown) : m_game.Tap(pl::KeyCode::Tab); }
    void Press() { m_pad ? PadTap(pl::PadButton::A) : m_game.Tap(pl::KeyCode::Return); }
    void Pedal(bool on) {
        if (m_pad)
            m_game.input.Add(m_game.frame(),
                             pl::PadEvent{pl::PadEvent::Kind::Axis,
                                          static_cast<int>(pl::PadAxis::TriggerRight), on ? 1.0f : 0.0f});
        else
            m_game.Key(pl::KeyCode::UpArrow, on);
    }
    void Jump() { m_pad ? PadTap(pl::PadButton::A) : m_game.Tap(pl::KeyCode::Space); }

    // What the focus is on: a button's text, or a picture button's picture.
    std::string Focused() const {
        for (const pl::GuiItem& item : m_game.recorder.items())
            if (item.focused)
                return item.text.empty() ? item.textureName : item.text;
        return "";
    }
    // Moves the focus onto `name` and presses it.
    bool PressNamed(const std::string& name) {
        for (int i = 0; i < 60 && Focused() != name; ++i)
            Next();
        if (Focused() != name)
            return false;
        Press();
        return true;
    }

private:
    void PadTap(pl::PadButton b) {
        m_game.input.Add(m_game.frame(),
                         pl::PadEvent{pl::PadEvent::Kind::ButtonDown, static_cast<int>(b), 0.0f});
        m_game.RunFrames(1);
        m_game.input.Add(m_game.frame(),
                         pl::PadEvent{pl::PadEvent::Kind::ButtonUp, static_cast<int>(b), 0.0f});
        m_game.RunFrames(1);
    }
    MenuWorld& m_game;
    bool m_pad;
};

void PlayASession(bool pad) {
    MenuWorld game;
    // The test park's runway as map 1, whatever maps the build has.
    game.world.RegisterScene(1, parkline::WithRiderAtSpawn(parkline::BuildTestParkScene));
    OneDevice device(game, pad);
    device.Connect();
    game.StartMenu();
    game.RunFrames(2);

    ASSERT_TRUE(device.PressNamed("Play Map"));
    game.RunFrames(10);
    ASSERT_EQ(game.world.activeScene(), 1);
    pl::GameObject* runObject = game.world.Find(kRunManagerObjectName);
    MenuToMap* run = runObject ? runObject->GetComponent<MenuToMap>() : nullptr;
    ASSERT_NE(run, nullptr);
    ASSERT_EQ(run->GameMode, 0);

    // Ride down the runway and hop, then let the clock run out.
    PlayerScript* rider = game.Rider();
    ASSERT_NE(rider, nullptr);
    const pl::Vector3 start = rider->transform().position();
    device.Pedal(true);
    game.RunFrames(120);
    device.Jump();
    game.RunFrames(60);
    device.Pedal(false);
    EXPECT_GT(pl::Vector3::Distance(rider->transform().position(), start), 1.0f) << "the pedal moved him";
    for (int i = 0; i < 160 * 60 && !run->TimeUp; ++i)
        game.RunFrames(1);
    ASSERT_TRUE(run->TimeUp);
    game.RunFrames(5);

    ASSERT_TRUE(device.PressNamed("Continue"));
    game.RunFrames(240);  // the XP counts up
    ASSERT_TRUE(device.PressNamed("Back To Menu"));
    for (int i = 0; i < 180 && game.world.activeScene() != 0; ++i)
        game.RunFrames(1);
    ASSERT_EQ(game.world.activeScene(), 0);
    game.RunFrames(5);
    ASSERT_EQ(game.Events("runFinished").size(), 1u);

    // The rider customization: the next item of the first group, kept.
    const std::string before = game.prefs->GetString(PrefKeys::CustomSetup);
    ASSERT_TRUE(device.PressNamed("MenuRider"));
    game.RunFrames(2);
    MenuScript& menu = game.Menu();
    ASSERT_EQ(menu.Showing, MenuScript::kRiderScreen);
    ASSERT_TRUE(device.PressNamed(">"));
    ASSERT_TRUE(device.PressNamed("Accept"));
    game.RunFrames(2);
    EXPECT_EQ(menu.Showing, MenuScript::kMainScreen);
    EXPECT_NE(game.prefs->GetString(PrefKeys::CustomSetup), before);
}

TEST(MenuOneDevice, AWholeSessionWithAGamePadAlone) {
    PlayASession(true);
}

TEST(MenuOneDevice, AWholeSessionWithTheKeyboardAlone) {
    PlayASession(false);
}

}  // namespace
