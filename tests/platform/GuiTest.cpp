#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/Gui.h"
#include "platform/GuiRecorder.h"
#include "platform/InputScript.h"
#include "platform/World.h"

namespace {

using pl::Color;
using pl::GuiControlKind;
using pl::Rect;
using pl::Vector2;

// A screen whose GUI pass is whatever the test puts in `draw`.
class TestScreen : public pl::Behaviour {
    PL_COMPONENT(TestScreen)
public:
    std::function<void(pl::Gui&)> draw;
    void OnGUI() override {
        if (draw)
            draw(*world().service<pl::Gui>());
    }
};

class GuiTest : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 60.0f;
    pl::World world;
    pl::Engine engine{world};
    pl::Gui gui{world};
    pl::GuiRecorder recorder;
    pl::GuiFrameRenderer frame{gui, nullptr};
    TestScreen* screen = nullptr;

    void SetUp() override {
        gui.SetBackend(&recorder);
        world.SetService<pl::Gui>(&gui);
        engine.SetInputSource(&recorder);
        engine.SetRenderer(&frame);
        screen = world.CreateGameObject("screen")->AddComponent<TestScreen>();
    }
    void Run(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            engine.RunFrame(kDt);
    }
    // Runs frames until the recorder has played everything it queued.
    void RunQueued() {
        for (int guard = 0; guard < 1000 && recorder.hasQueuedInput(); ++guard)
            Run();
    }
};

TEST_F(GuiTest, AButtonPressActsOnceOnRelease) {
    std::vector<bool> results;
    screen->draw = [&](pl::Gui& g) { results.push_back(g.Button({100, 600, 300, 60}, "Play Map")); };
    Run();
    const pl::GuiItem* play = recorder.Find("Play Map");
    ASSERT_TRUE(play);
    EXPECT_EQ(play->kind, GuiControlKind::Button);
    EXPECT_EQ(play->rect, Rect(100, 600, 300, 60));
    EXPECT_TRUE(play->enabled);

    ASSERT_TRUE(recorder.Click("Play Map"));
    Run();  // down
    EXPECT_EQ(results.back(), false);
    Run();  // up inside: the press
    EXPECT_EQ(results.back(), true);
    EXPECT_TRUE(recorder.Find("Play Map")->pressed);
    Run(5);
    EXPECT_EQ(std::count(results.begin(), results.end(), true), 1);
    EXPECT_FALSE(recorder.Click("No Such Button"));
}

TEST_F(GuiTest, PressingHitsTheGuiRectangleFromTheTop) {
    // Input comes from the bottom-left, rectangles from the top-left.
    gui.SetScreenSize(800, 600);
    int top = 0, bottom = 0;
    screen->draw = [&](pl::Gui& g) {
        top += g.Button({0, 0, 800, 100}, "top");
        bottom += g.Button({0, 500, 800, 100}, "bottom");
    };
    Run();
    recorder.ClickAt({400, 50});
    Run();
    EXPECT_EQ(world.input().mousePosition(), Vector2(400, 550));
    Run();
    EXPECT_EQ(top, 1);
    EXPECT_EQ(bottom, 0);
}

TEST_F(GuiTest, MovingOffBeforeReleaseCancels) {
    int presses = 0;
    screen->draw = [&](pl::Gui& g) { presses += g.Button({100, 100, 200, 50}, "OK"); };
    Run();
    recorder.Drag({200, 125}, {600, 400}, 2);
    RunQueued();
    Run();
    EXPECT_EQ(presses, 0);
    // A press that moves a little but is released inside still counts.
    recorder.Drag({200, 125}, {210, 130}, 1);
    RunQueued();
    Run();
    EXPECT_EQ(presses, 1);
}

TEST_F(GuiTest, ADisabledControlIgnoresPressesAndIsDimmed) {
    bool enabled = false;
    int presses = 0;
    screen->draw = [&](pl::Gui& g) {
        g.enabled = enabled;
        presses += g.Button({100, 100, 200, 50}, "Set RP");
        g.enabled = true;
    };
    Run();
    const pl::GuiItem* item = recorder.Find("Set RP");
    ASSERT_TRUE(item);
    EXPECT_FALSE(item->enabled);
    const auto dimmed = recorder.CommandsOf(*item);
    ASSERT_FALSE(dimmed.empty());
    recorder.Click("Set RP");
    RunQueued();
    Run();
    EXPECT_EQ(presses, 0);

    enabled = true;
    Run();
    // The button face at half its opacity.
    EXPECT_FLOAT_EQ(dimmed[0].color.a, gui.skin().button.normal.backgroundColor.a * 0.5f);
    recorder.Click("Set RP");
    RunQueued();
    Run();
    EXPECT_EQ(presses, 1);
}

TEST_F(GuiTest, TheTopmostControlTakesThePressEvenWhenDisabled) {
    int below = 0, above = 0;
    bool aboveEnabled = true;
    screen->draw = [&](pl::Gui& g) {
        below += g.Button({100, 100, 200, 100}, "below");
        g.enabled = aboveEnabled;
        above += g.Button({150, 150, 200, 100}, "above");
        g.enabled = true;
    };
    Run();
    recorder.ClickAt({200, 175});  // where both lie
    RunQueued();
    EXPECT_EQ(above, 1);
    EXPECT_EQ(below, 0);
    // A greyed-out button on top swallows the press instead of passing it on.
    aboveEnabled = false;
    Run();
    recorder.ClickAt({200, 175});
    RunQueued();
    EXPECT_EQ(above, 1);
    EXPECT_EQ(below, 0);
    recorder.ClickAt({120, 120});  // only the lower one here
    RunQueued();
    EXPECT_EQ(below, 1);
}

TEST_F(GuiTest, ARepeatButtonReportsEveryPassWhileHeld) {
    std::vector<bool> results;
    screen->draw = [&](pl::Gui& g) { results.push_back(g.RepeatButton({50, 50, 100, 100}, "Zoom In")); };
    Run();
    results.clear();
    ASSERT_TRUE(recorder.Hold("Zoom In", 4));
    RunQueued();  // down, four frames held, up
    Run(2);
    EXPECT_EQ(results, (std::vector<bool>{true, true, true, true, true, false, false, false}));

    // Sliding off while held stops it.
    results.clear();
    recorder.Drag({100, 100}, {400, 400}, 1);
    RunQueued();
    EXPECT_EQ(results, (std::vector<bool>{true, false, false}));
}

TEST_F(GuiTest, TouchesPressLikeThePointerAndSeveralAtOnce) {
    int a = 0, b = 0;
    screen->draw = [&](pl::Gui& g) {
        a += g.Button({0, 0, 100, 100}, "A");
        b += g.Button({200, 0, 100, 100}, "B");
    };
    Run();
    recorder.SetUseTouch(true);
    ASSERT_TRUE(recorder.Click("A"));
    RunQueued();
    EXPECT_EQ(a, 1);

    // Two fingers, one on each button, down and up together; the pointer
    // reporting the same press as a touch as well presses A only once.
    pl::InputScript script;
    const int f = world.time().frameCount();
    const float h = gui.screenHeight();
    script.Add(f, pl::TouchEvent{3, pl::TouchPhase::Began, {50, h - 50}});
    script.Add(f, pl::TouchEvent{4, pl::TouchPhase::Began, {250, h - 50}});
    script.Add(f, pl::PointerEvent{pl::PointerEvent::Kind::Down, {50, h - 50}});
    script.Add(f + 1, pl::TouchEvent{3, pl::TouchPhase::Ended, {50, h - 50}});
    script.Add(f + 1, pl::TouchEvent{4, pl::TouchPhase::Ended, {250, h - 50}});
    script.Add(f + 1, pl::PointerEvent{pl::PointerEvent::Kind::Up, {50, h - 50}});
    recorder.SetInner(&script);
    Run(3);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 1);
}

TEST_F(GuiTest, LabelsCarryFontSizeAlignmentAndMarkupColours) {
    gui.SetScreenSize(1000, 600);
    screen->draw = [&](pl::Gui& g) {
        g.skin().label.fontSize = 40;
        g.skin().label.alignment = pl::TextAnchor::UpperRight;
        g.color = Color(1, 1, 1, 0.5f);
        g.Label({100, 100, 600, 100}, "<color=black>Highscore: 5</color> now");
        g.color = Color::red();
        g.Label({100, 300, 600, 100}, "00:09");
    };
    Run();
    const pl::GuiItem* score = recorder.Find("<color=black>Highscore: 5</color> now");
    ASSERT_TRUE(score);
    EXPECT_EQ(score->fontSize, 40);
    EXPECT_EQ(score->alignment, pl::TextAnchor::UpperRight);
    EXPECT_EQ(score->color, Color(1, 1, 1, 0.5f));
    EXPECT_EQ(recorder.DrawnText(*score), "Highscore: 5 now");
    const auto spans = recorder.CommandsOf(*score);
    ASSERT_EQ(spans.size(), 2u);
    EXPECT_EQ(spans[0].text, "Highscore: 5");
    EXPECT_EQ(spans[0].color, Color(0, 0, 0, 0.5f));  // the mark-up colour, tinted by the GUI colour
    EXPECT_EQ(spans[1].color, Color(1, 1, 1, 0.5f) * gui.skin().label.normal.textColor);
    EXPECT_EQ(spans[0].fontSize, 40.0f);
    // Right-aligned: the line ends at the right edge less the padding.
    const auto& pad = gui.skin().label.padding;
    EXPECT_NEAR(spans[1].rect.xMax(), 700 - pad.right, 0.01f);

    const pl::GuiItem* clock = recorder.Find("00:09");
    ASSERT_TRUE(clock);
    EXPECT_EQ(clock->color, Color::red());
}

TEST_F(GuiTest, EveryPassStartsFromTheDefaultState) {
    auto custom = std::make_shared<pl::GuiSkin>();
    custom->name = "Custom";
    custom->label.fontSize = 77;
    std::vector<Color> colours;
    std::vector<int> sizes;
    screen->draw = [&](pl::Gui& g) {
        colours.push_back(g.color);
        sizes.push_back(g.skin().label.fontSize);
        g.SetSkin(custom);
        g.color = Color::green();
        g.enabled = false;
    };
    Run(2);
    ASSERT_EQ(colours.size(), 2u);
    EXPECT_EQ(colours[1], Color::white());
    EXPECT_EQ(sizes[1], gui.defaultSkin()->label.fontSize);
    // And each script, when the world calls BeginScript before its OnGUI.
    gui.BeginPass();
    gui.SetSkin(custom);
    gui.color = Color::green();
    gui.enabled = false;
    gui.BeginScript();
    EXPECT_EQ(gui.color, Color::white());
    EXPECT_TRUE(gui.enabled);
    EXPECT_EQ(&gui.skin(), gui.defaultSkin().get());
    gui.EndPass();
}

TEST_F(GuiTest, ScrollViewsClipAndScrollByDragging) {
    // Ten tiles of 100 in a view 250 high: 750 to scroll.
    Vector2 scroll;
    std::vector<int> pressed;
    screen->draw = [&](pl::Gui& g) {
        scroll = g.BeginScrollView({100, 100, 220, 250}, scroll, {0, 0, 150, 1000});
        for (int k = 0; k < 10; ++k)
            if (g.Button({0, k * 100.0f, 150, 100}, "tile " + std::to_string(k)))
                pressed.push_back(k);
        g.EndScrollView();
    };
    gui.skin().verticalScrollbar.fixedWidth = 40;  // the default skin is the one each pass starts with
    Run();
    const pl::GuiItem* view = recorder.FindAll(GuiControlKind::ScrollView).at(0);
    EXPECT_EQ(view->viewRect, Rect(0, 0, 150, 1000));
    // The content is clipped to the view less the scroll bar.
    bool sawClip = false;
    for (const auto& c : recorder.commands())
        if (c.kind == pl::GuiDrawCommand::Kind::PushClip) {
            sawClip = true;
            EXPECT_EQ(c.rect, Rect(100, 100, 180, 250));
        }
    EXPECT_TRUE(sawClip);
    EXPECT_EQ(recorder.Find("tile 1")->visibleRect, Rect(100, 200, 150, 100));
    EXPECT_EQ(recorder.Find("tile 2")->visibleRect.height, 50.0f);
    EXPECT_EQ(recorder.Find("tile 5")->visibleRect.height, 0.0f);
    EXPECT_FALSE(recorder.Click("tile 5"));  // hidden: nothing to press

    // Dragging up by 200 from a tile scrolls the content and presses nothing.
    recorder.Drag({150, 300}, {150, 100}, 4);
    RunQueued();
    Run();
    EXPECT_NEAR(scroll.y, 200.0f, 0.01f);
    EXPECT_TRUE(pressed.empty());
    EXPECT_EQ(recorder.Find("tile 2")->rect.y, 100.0f);  // 300 on screen before, 200 scrolled
    ASSERT_TRUE(recorder.Click("tile 3"));
    RunQueued();
    EXPECT_EQ(pressed, (std::vector<int>{3}));

    // Scrolling stops at the end of the content.
    recorder.Drag({150, 340}, {150, -2000}, 3);
    RunQueued();
    EXPECT_NEAR(scroll.y, 750.0f, 0.01f);
    recorder.Drag({150, 150}, {150, 3000}, 3);
    RunQueued();
    EXPECT_NEAR(scroll.y, 0.0f, 0.01f);
}

TEST_F(GuiTest, TheScrollBarThumbDragsTheContent) {
    Vector2 scroll;
    screen->draw = [&](pl::Gui& g) {
        scroll = g.BeginScrollView({0, 0, 200, 200}, scroll, {0, 0, 180, 800});
        g.Label({0, 0, 180, 30}, "content");
        g.EndScrollView();
    };
    Run();
    // The bar is 16 wide on the right and 200 high; the thumb is 50 (200 * 200 / 800) and has 150 to travel.
    recorder.Drag({192, 10}, {192, 85}, 3);
    RunQueued();
    EXPECT_NEAR(scroll.y, 300.0f, 0.5f);  // half the travel: half of the 600 to scroll
}

TEST_F(GuiTest, SlidersFollowTheirContact) {
    float value = 2.0f;
    std::vector<float> results;
    screen->draw = [&](pl::Gui& g) {
        g.skin().horizontalSlider.fixedHeight = 20;
        g.skin().horizontalSliderThumb.fixedWidth = 20;
        value = g.HorizontalSlider({100, 100, 420, 40}, value, 0.0f, 10.0f);
        results.push_back(value);
    };
    Run();
    // The bar takes its fixed height; the thumb (20 wide, 400 to travel) sits at 2/10.
    const pl::GuiItem* slider = recorder.FindAll(GuiControlKind::HorizontalSlider).at(0);
    auto cmds = recorder.CommandsOf(*slider);
    ASSERT_EQ(cmds.size(), 2u);
    EXPECT_EQ(cmds[0].rect, Rect(100, 100, 420, 20));
    EXPECT_EQ(cmds[1].rect, Rect(180, 100, 20, 20));

    // Grabbing the thumb off its centre keeps the grab point: no jump.
    recorder.Drag({195, 110}, {295, 110}, 2);
    Run();
    EXPECT_NEAR(results.back(), 2.0f, 1e-4f);
    RunQueued();
    EXPECT_NEAR(value, 4.5f, 1e-4f);
    // A press beside the thumb puts its centre there; past the end it stops at the maximum.
    recorder.ClickAt({110 + 200, 115});
    Run();
    EXPECT_NEAR(value, 5.0f, 1e-4f);
    RunQueued();
    recorder.Drag({310, 115}, {900, 115}, 2);
    RunQueued();
    EXPECT_FLOAT_EQ(value, 10.0f);
    // A reversed range works the other way round.
    float reversed = 0.0f;
    screen->draw = [&](pl::Gui& g) { reversed = g.HorizontalSlider({0, 0, 100, 20}, reversed, 5.0f, -5.0f); };
    Run();
    recorder.ClickAt({90, 10});
    RunQueued();
    EXPECT_FLOAT_EQ(reversed, -5.0f);  // the right end is the maximum, -5
}

TEST_F(GuiTest, PicturesAndPictureButtons) {
    auto pause = std::make_shared<pl::Texture>("PauseText", 64, 64);
    auto wide = std::make_shared<pl::Texture>("TrickList", 200, 100);
    int presses = 0;
    screen->draw = [&](pl::Gui& g) {
        g.color = Color(1, 1, 1, 0.5f);
        g.DrawTexture({0, 0, 400, 100}, wide);
        g.color = Color::white();
        presses += g.Button({500, 10, 50, 50}, pause, pl::GuiStyle::none());
        g.DrawTexture({0, 0, 10, 10}, pl::TexturePtr());  // a missing picture draws nothing
    };
    Run();
    const pl::GuiItem* list = recorder.FindTexture("TrickList");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->kind, GuiControlKind::Texture);
    auto cmds = recorder.CommandsOf(*list);
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_EQ(cmds[0].rect, Rect(0, 0, 400, 100));  // stretched
    EXPECT_EQ(cmds[0].color, Color(1, 1, 1, 0.5f));

    const pl::GuiItem* button = recorder.FindTexture("PauseText");
    ASSERT_TRUE(button);
    EXPECT_EQ(button->kind, GuiControlKind::Button);
    auto bcmds = recorder.CommandsOf(*button);
    ASSERT_EQ(bcmds.size(), 1u);  // no frame: only the picture
    EXPECT_EQ(bcmds[0].rect, Rect(500, 10, 50, 50));
    recorder.ClickAt(button->rect.center());
    RunQueued();
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(recorder.FindAll(GuiControlKind::Texture).size(), 1u);
}

TEST_F(GuiTest, WorksWithoutPassWiringAndIgnoresDrawingOutsideThePass) {
    engine.SetRenderer(nullptr);
    int presses = 0;
    screen->draw = [&](pl::Gui& g) { presses += g.Button({0, 0, 100, 100}, "go"); };
    Run();
    ASSERT_TRUE(recorder.Click("go"));
    RunQueued();
    EXPECT_EQ(presses, 1);

    // Once the passes are bracketed, drawing between them is ignored.
    engine.SetRenderer(&frame);
    Run();
    const size_t drawn = recorder.items().size();
    gui.Label({0, 0, 10, 10}, "between frames");
    EXPECT_EQ(recorder.items().size(), drawn);
    Run();
    EXPECT_FALSE(recorder.Find("between frames"));
    EXPECT_TRUE(recorder.Find("go"));
}

TEST_F(GuiTest, NonsenseRectanglesAndSizesDoNotBreakThePass) {
    const float nan = std::nanf("");
    screen->draw = [&](pl::Gui& g) {
        g.skin().label.fontSize = 1 << 30;
        g.Label({nan, nan, nan, nan}, "nan");
        g.Label({10, 10, -50, -50}, "<size=999999>negative</size>");
        g.Button({0, 0, 0, 0}, "");
        g.HorizontalSlider({0, 0, 5, 5}, nan, nan, nan);
        g.BeginScrollView({0, 0, -10, -10}, {nan, nan}, {0, 0, nan, nan});
        g.EndScrollView();
        g.EndScrollView();                                        // one too many
        g.BeginScrollView({0, 0, 10, 10}, {}, {0, 0, 100, 100});  // never ended
    };
    Run(3);
    EXPECT_EQ(recorder.Texts(GuiControlKind::Label).size(), 2u);
}

}  // namespace
