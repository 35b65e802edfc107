// Sliders without a mouse: the focus walks onto a slider like onto a
// button, Left and Right (or the D-pad's) move it a step per press and
// steadily while held, and Up, Down and Tab walk on without moving it.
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

// The slider stands between two buttons, so the tests can walk the focus onto it and off again in
// both directions. The value lives in the fixture and passes through the slider in every GUI pass.
class GuiSliderKeys : public ::testing::Test, protected guitest::GuiWorld {
protected:
    pl::InputScript keys;
    float value = 20.0f;  // on a slider from 10 to 30
    std::vector<std::string> pressed;

    void SetUp() override {
        gui.SetBackend(&recorder);
        world.SetService<pl::Gui>(&gui);
        engine.SetInputSource(&keys);
        engine.SetRenderer(&frame);
        auto* screen = world.CreateGameObject("screen")->AddComponent<guitest::DrawnScreen>();
        screen->draw = [this](pl::Gui& g) {
            if (g.Button(Rect{100, 10, 200, 50}, "Top"))
                pressed.push_back("Top");
            // The slider returns the new value and the result has to be stored: a key's step would
            // otherwise be lost by the next pass.
            value = g.HorizontalSlider(Rect{100, 100, 300, 40}, value, 10.0f, 30.0f);
            if (g.Button(Rect{100, 300, 200, 50}, "Bottom"))
                pressed.push_back("Bottom");
        };
        // One pass is drawn up front so that the first key of a test finds controls to walk.
        Run(1);
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i)
            engine.RunFrame(1.0f / 60.0f);
    }
    // The key is down for a single frame, about 0.017 s, far less than the 0.35 s after which a
    // held key starts to move the slider steadily. A tap therefore makes exactly one step.
    void Tap(KeyCode key) {
        const int f = world.time().frameCount();
        keys.Add(f, pl::KeyEvent{key, true});
        keys.Add(f + 1, pl::KeyEvent{key, false});
        Run(2);
    }
    void PadTap(pl::PadButton b) {
        const int f = world.time().frameCount();
        keys.Add(f, pl::PadEvent{pl::PadEvent::Kind::ButtonDown, static_cast<int>(b), 0});
        keys.Add(f + 1, pl::PadEvent{pl::PadEvent::Kind::ButtonUp, static_cast<int>(b), 0});
        Run(2);
    }
    std::string Focused() const {
        // The slider is drawn without a text of its own, so it is recognised by its kind.
        for (const pl::GuiItem& item : recorder.items())
            if (item.focused)
                return item.kind == pl::GuiControlKind::HorizontalSlider ? "slider" : item.text;
        return "";
    }
};

TEST_F(GuiSliderKeys, TheFocusWalksOntoTheSliderAndLeftRightMoveIt) {
    Tap(KeyCode::Tab);
    ASSERT_EQ(Focused(), "Top");
    // The press that brings the focus here must not also count as a step, or the value would
    // already be 21.
    Tap(KeyCode::RightArrow);  // on a button Right walks on
    ASSERT_EQ(Focused(), "slider");
    EXPECT_FLOAT_EQ(value, 20.0f) << "arriving moves nothing";

    struct Step {
        KeyCode key;
        float after;
    };
    // 5 % of the range (20) a press.
    const Step steps[] = {
        {KeyCode::RightArrow, 21.0f}, {KeyCode::RightArrow, 22.0f}, {KeyCode::LeftArrow, 21.0f}};
    // The range is 30 - 10 = 20, so a step is 1 and the value goes 20, 21, 22, 21.
    for (const Step& s : steps) {
        Tap(s.key);
        EXPECT_NEAR(value, s.after, 1e-4f);
        EXPECT_EQ(Focused(), "slider");
    }
    // From 21 it takes 11 steps to reach 10; the other 19 must leave it there, with the focus
    // still on the slider.
    for (int i = 0; i < 30; ++i)
        Tap(KeyCode::LeftArrow);
    EXPECT_FLOAT_EQ(value, 10.0f) << "held at its end";

    Tap(KeyCode::Return);
    EXPECT_TRUE(pressed.empty()) << "Return presses nothing on a slider";
    // Down leaves the slider without changing its value, and Up comes back to it.
    Tap(KeyCode::DownArrow);
    EXPECT_EQ(Focused(), "Bottom");
    EXPECT_FLOAT_EQ(value, 10.0f);
    Tap(KeyCode::UpArrow);
    EXPECT_EQ(Focused(), "slider");
}

TEST_F(GuiSliderKeys, TheDpadMovesItAndAHeldKeyMovesItSteadily) {
    // The first press focuses Top and the second the slider.
    PadTap(pl::PadButton::DpadDown);
    PadTap(pl::PadButton::DpadDown);
    ASSERT_EQ(Focused(), "slider");
    PadTap(pl::PadButton::DpadRight);
    EXPECT_NEAR(value, 21.0f, 1e-4f);
    PadTap(pl::PadButton::DpadLeft);
    EXPECT_NEAR(value, 20.0f, 1e-4f);

    // Right held a second: one step, then 60 % of the range a second after 0.35 s.
    const int f = world.time().frameCount();
    keys.Add(f, pl::KeyEvent{KeyCode::RightArrow, true});
    Run(60);
    // The frame count is read again because 60 frames have passed; the release belongs to the next
    // one.
    keys.Add(world.time().frameCount(), pl::KeyEvent{KeyCode::RightArrow, false});
    Run(1);
    // The first step adds 1. The steady part runs for about 1 - 0.35 = 0.65 s at 12 a second and
    // adds about 7.8, so the value should be near 28.8. The bounds of 28.2 and 29.4 leave room for
    // a few frames, and both are below 30, so stopping at the end of the range cannot hide a wrong
    // speed.
    EXPECT_GT(value, 20.0f + 20.0f * (0.05f + 0.6f * 0.6f));
    EXPECT_LT(value, 20.0f + 20.0f * (0.05f + 0.6f * 0.7f));
    const float kept = value;
    Run(30);
    EXPECT_FLOAT_EQ(value, kept) << "let go, it stays";
}
}  // namespace
