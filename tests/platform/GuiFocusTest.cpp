// The keyboard focus: Tab, arrows and the D-pad walk the enabled buttons of
// the last pass in reading order and wrap; Return and Space press the
// focused one; a button drawn unfocusable is skipped; a pointer hides it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/Gui.h"
#include "platform/GuiRecorder.h"
#include "platform/InputScript.h"
#include "platform/World.h"
#include "platform/GuiTestScreen.h"

namespace {

using pl::KeyCode;
using pl::Rect;

// Scripted events reach the world through the engine, the screen draws its buttons in the GUI
// pass, and the recorder keeps what was drawn, including which item has the focus.
class GuiFocus : public ::testing::Test, protected guitest::GuiWorld {
protected:
    pl::InputScript keys;
    std::vector<std::string> pressed;
    bool pauseFocusable = true;
    bool pauseOnly = false;

    void SetUp() override {
        gui.SetBackend(&recorder);
        world.SetService<pl::Gui>(&gui);
        engine.SetInputSource(&keys);
        engine.SetRenderer(&frame);
        auto* screen = world.CreateGameObject("screen")->AddComponent<guitest::DrawnScreen>();
        // Two rows drawn out of reading order: "Right" before "Left".
        screen->draw = [this](pl::Gui& g) {
            // focusable applies to the controls drawn after it, so it is set back to true below
            // before the rows are drawn.
            g.focusable = pauseFocusable;
            if (g.Button(Rect{900, 10, 60, 60}, "Pause"))
                pressed.push_back("Pause");
            g.focusable = true;
            if (pauseOnly)
                return;
            const char* names[] = {"Right", "Left", "Below"};
            // Left starts 10 lower than Right, but the two overlap in height and count as one row,
            // which is read from left to right. Below starts at 300 and makes a row of its own.
            const Rect rects[] = {{400, 100, 200, 50}, {100, 110, 200, 50}, {100, 300, 200, 50}};
            for (int i = 0; i < 3; ++i)
                if (g.Button(rects[i], names[i]))
                    pressed.push_back(names[i]);
        };
    }
    // Taps `key` (down this frame, up the next) and runs both frames.
    void Tap(KeyCode key) {
        // The count is read before any frame runs, so it is the number of the next one. The
        // release in the second frame lets a following Tap of the same key count as a new press.
        const int f = world.time().frameCount();
        keys.Add(f, pl::KeyEvent{key, true});
        keys.Add(f + 1, pl::KeyEvent{key, false});
        engine.RunFrame(1.0f / 60.0f);
        engine.RunFrame(1.0f / 60.0f);
    }
    std::string Focused() const {
        for (const pl::GuiItem& item : recorder.items())
            if (item.focused)
                return item.text;
        // An empty name means that no item of the recorded pass has the focus.
        return "";
    }
};

TEST_F(GuiFocus, KeysWalkTheButtonsInReadingOrderAndWrap) {
    pauseFocusable = false;
    // The focus walks the buttons of the last pass, so one pass has to be drawn before the first
    // key.
    engine.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(Focused(), "") << "no focus before a key asks for it";
    // The first Tab lands on the first button instead of stepping past it, and the fourth wraps
    // from Below to Left.
    const std::vector<std::string> order = {"Left", "Right", "Below", "Left"};
    for (const std::string& expected : order) {
        Tap(KeyCode::Tab);
        EXPECT_EQ(Focused(), expected);
    }
    Tap(KeyCode::UpArrow);
    EXPECT_EQ(Focused(), "Below") << "back past the first wraps to the last";
    Tap(KeyCode::Return);
    EXPECT_EQ(pressed, (std::vector<std::string>{"Below"}));
    // Pressing a button does not move the focus, so Space presses Below a second time.
    Tap(KeyCode::Space);
    EXPECT_EQ(pressed, (std::vector<std::string>{"Below", "Below"}));
}

TEST_F(GuiFocus, ThePadsDpadWalksToo) {
    pauseFocusable = false;
    engine.RunFrame(1.0f / 60.0f);
    const int f = world.time().frameCount();
    // Down, up, down makes two presses in three frames; without the release between them the
    // second would be no new press. The first focuses Left and the second Right: Down follows the
    // reading order, not the column, which would lead to Below.
    keys.Add(f, pl::PadEvent{pl::PadEvent::Kind::ButtonDown, static_cast<int>(pl::PadButton::DpadDown), 0});
    keys.Add(f + 1, pl::PadEvent{pl::PadEvent::Kind::ButtonUp, static_cast<int>(pl::PadButton::DpadDown), 0});
    keys.Add(f + 2,
             pl::PadEvent{pl::PadEvent::Kind::ButtonDown, static_cast<int>(pl::PadButton::DpadDown), 0});
    for (int i = 0; i < 3; ++i)
        engine.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(Focused(), "Right");
}

TEST_F(GuiFocus, AFocusableButtonJoinsTheWalk) {
    engine.RunFrame(1.0f / 60.0f);
    Tap(KeyCode::Tab);
    EXPECT_EQ(Focused(), "Pause") << "the top row comes first";
    Tap(KeyCode::Tab);
    EXPECT_EQ(Focused(), "Left");
}

TEST_F(GuiFocus, AnUnfocusableButtonKeepsTheRidesKeys) {
    // Riding: the pause button alone, drawn unfocusable. Arrows and Space belong to the rider.
    pauseOnly = true;
    pauseFocusable = false;
    engine.RunFrame(1.0f / 60.0f);
    Tap(KeyCode::RightArrow);
    // With no focusable button the arrow finds nothing to focus, and Space has nothing to press.
    Tap(KeyCode::Space);
    EXPECT_EQ(Focused(), "");
    EXPECT_TRUE(pressed.empty());
}

TEST_F(GuiFocus, SpaceAloneNeverPressesAndAPointerHidesTheFocus) {
    pauseFocusable = false;
    engine.RunFrame(1.0f / 60.0f);
    Tap(KeyCode::Space);
    Tap(KeyCode::Return);
    EXPECT_TRUE(pressed.empty()) << "nothing was focused";
    // An arrow starts the walk at the first button, just as Tab does.
    Tap(KeyCode::DownArrow);
    ASSERT_EQ(Focused(), "Left");
    const int f = world.time().frameCount();
    // At x = 10 the pointer is left of every button, so it presses nothing itself and can only
    // affect the focus.
    keys.Add(f, pl::PointerEvent{pl::PointerEvent::Kind::Down, {10, 10}});
    keys.Add(f + 1, pl::PointerEvent{pl::PointerEvent::Kind::Up, {10, 10}});
    engine.RunFrame(1.0f / 60.0f);
    engine.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(Focused(), "");
    // The focus is really given up and not just left undrawn: Return would otherwise press Left.
    Tap(KeyCode::Return);
    EXPECT_TRUE(pressed.empty());
}

}  // namespace
