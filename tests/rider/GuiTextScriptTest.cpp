#include <gtest/gtest.h>

#include <string>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Gui.h"
#include "platform/GuiRecorder.h"
#include "platform/World.h"
#include "rider/GuiTextScript.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

// A world with a GUI drawn into the recorder, and the label template the
// trick code copies.
class GuiTextScriptTest : public ::testing::Test {
protected:
    static constexpr float kWidth = 1000.0f;
    static constexpr float kHeight = 600.0f;
    pl::World world;
    pl::Engine engine{world};
    pl::Gui gui{world};
    pl::GuiRecorder recorder;
    pl::GuiFrameRenderer frame{gui, nullptr};
    pl::GameObject* prefab = nullptr;

    void SetUp() override {
        gui.SetBackend(&recorder);
        gui.SetScreenSize(kWidth, kHeight);
        world.SetService<pl::Gui>(&gui);
        engine.SetRenderer(&frame);
        prefab = world.CreateTemplate("ptsPrefab");
        prefab->AddComponent<GuiTextScript>();
    }
    void TearDown() override { world.SetService<pl::Gui>(nullptr); }

    // Spawned and set up as the trick code does it.
    GuiTextScript* Spawn(const std::string& text, pl::Vector3 position, float fontSize) {
        pl::GameObject* o = world.Instantiate(*prefab, position, pl::Quaternion::identity());
        auto* label = o->GetComponent<GuiTextScript>();
        label->Position = position;
        label->fontSize = fontSize;
        label->text = text;
        label->color = pl::Color::green();
        return label;
    }
    void Run(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            engine.RunFrame(kDt);
    }
    const pl::GuiItem* Drawn(const std::string& text) const {
        return recorder.Find(pl::GuiControlKind::Label, text);
    }
};

TEST_F(GuiTextScriptTest, DrawsItsTextWhereTheTrickCodePutItAtARoundedSize) {
    gui.skin().label.alignment = pl::TextAnchor::MiddleCenter;
    GuiTextScript* label = Spawn("Tailwhip", {0.6f, 0.4f, 0}, 32.5f);  // halves to even: 32
    Run();
    const pl::GuiItem* item = Drawn("Tailwhip");
    ASSERT_NE(item, nullptr);
    EXPECT_FLOAT_EQ(item->rect.x, 0.6f * kWidth);
    EXPECT_FLOAT_EQ(item->rect.y, 0.6f * kHeight);
    EXPECT_FLOAT_EQ(item->rect.width, 0.6f * kWidth);
    EXPECT_FLOAT_EQ(item->rect.height, 0.3f * kHeight);
    EXPECT_EQ(item->fontSize, 32);
    EXPECT_EQ(item->alignment, pl::TextAnchor::UpperLeft);
    EXPECT_EQ(item->color, pl::Color::green());
    // The shared label style keeps the upper-left alignment for whoever draws next.
    EXPECT_EQ(gui.skin().label.alignment, pl::TextAnchor::UpperLeft);

    label->fontSize = 33.5f;  // 34
    label->text = "Tailwhip + Barspin";
    Run();
    ASSERT_NE(Drawn("Tailwhip + Barspin"), nullptr);
    EXPECT_EQ(Drawn("Tailwhip + Barspin")->fontSize, 34);

    // Each text it showed went to the event log once.
    auto shown = world.events().OfType("labelShown");
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0]->data["text"], "Tailwhip");
    EXPECT_EQ(shown[1]->data["text"], "Tailwhip + Barspin");
}

TEST_F(GuiTextScriptTest, AStillLabelNeitherMovesNorFades) {
    GuiTextScript* label = Spawn("Manual", {0.3f, 0.5f, 0}, 40.0f);
    Run(240);
    ASSERT_TRUE(label->_transform);
    EXPECT_EQ(label->_transform.get(), &label->transform());
    const pl::GuiItem* item = Drawn("Manual");
    ASSERT_NE(item, nullptr);
    EXPECT_FLOAT_EQ(item->rect.y, 0.5f * kHeight);
    EXPECT_FLOAT_EQ(item->color.a, 1.0f);
}

TEST_F(GuiTextScriptTest, AReleasedLabelRisesThreeFortiethsOfTheScreenAsItFadesThenGoes) {
    pl::Ref<GuiTextScript> label = Spawn("1,250", {0.6f, 0.4f, 0}, 40.0f);
    Run();  // started, drawn still
    const float startY = Drawn("1,250")->rect.y;
    label->StartMoving();

    float lastY = startY, lastAlpha = 1.0f;
    int frames = 0;
    while (label && frames < 200) {
        Run();
        ++frames;
        const pl::GuiItem* item = Drawn("1,250");
        if (!item)
            break;  // gone at the end of this frame
        EXPECT_LT(item->rect.y, lastY) << "frame " << frames;
        EXPECT_LT(item->color.a, lastAlpha) << "frame " << frames;
        EXPECT_NEAR(item->color.a, 1.0f - frames * kDt / 1.5f, 1e-4f);
        EXPECT_FLOAT_EQ(item->color.r, 0.0f);  // still the green it was given
        EXPECT_FLOAT_EQ(item->color.g, 1.0f);
        lastY = item->rect.y;
        lastAlpha = item->color.a;
    }
    // Fading for 1.5 s: destroyed on the 90th frame (a frame either way for rounding).
    EXPECT_FALSE(label);
    EXPECT_NEAR(frames, 90, 1);
    // By then it has risen 0.05 * 1.5 = 0.075 of the screen height, less the last frame's step.
    const float rise = (startY - lastY) / kHeight;
    EXPECT_NEAR(rise, 0.075f, 0.05f * kDt * 2.0f);
    Run();
    EXPECT_EQ(Drawn("1,250"), nullptr);
}

TEST_F(GuiTextScriptTest, APopGrowsToFivePercentThenShrinksAndFadesAway) {
    pl::Ref<GuiTextScript> label = Spawn("Perfect", {0.4f, 0.7f, 0}, 12.0f);
    label->SizeUp();
    EXPECT_EQ(label->Do, 2);
    EXPECT_FLOAT_EQ(label->fontSize, 40.0f);  // 4 % of 1000

    float peak = 0.0f;
    int growFrames = 0, shrinkFrames = 0;
    float lastSize = 40.0f, lastAlpha = 1.0f;
    while (label && growFrames + shrinkFrames < 300) {
        const bool turnedBefore = label->SizeTurned;
        Run();
        if (!label)
            break;
        if (!label->SizeTurned) {
            ++growFrames;
            EXPECT_NEAR(label->fontSize, lastSize + 40.0f * kDt, 1e-3f);
            EXPECT_FLOAT_EQ(label->alpha, 1.0f);
        } else {
            ++shrinkFrames;
            if (!turnedBefore) {
                // Turned this frame: grown past 50 and shrunk in the same step.
                peak = lastSize + 40.0f * kDt;
                EXPECT_GT(peak, 50.0f);
                EXPECT_LE(lastSize, 50.0f);
                EXPECT_NEAR(label->fontSize, peak - 50.0f * kDt, 1e-3f);
            } else {
                EXPECT_NEAR(label->fontSize, lastSize - 50.0f * kDt, 1e-3f);
            }
            EXPECT_NEAR(label->alpha, lastAlpha - 3.0f * kDt, 1e-4f);
            const pl::GuiItem* item = Drawn("Perfect");
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->fontSize, pl::Mathf::RoundToInt(label->fontSize));
            // Fully transparent after a third of a second of shrinking, never below.
            if (shrinkFrames >= 21) {
                EXPECT_FLOAT_EQ(item->color.a, 0.0f);
            } else if (shrinkFrames <= 19) {
                EXPECT_GT(item->color.a, 0.0f);
            }
        }
        lastSize = label->fontSize;
        lastAlpha = label->alpha;
    }
    EXPECT_FALSE(label);
    EXPECT_NEAR(growFrames, 15, 1);  // 10 pixels at 40 a second
    // It is destroyed once it is below 2 % of the screen width, not before.
    EXPECT_GE(lastSize, 19.0f);
    EXPECT_LT(lastSize, 20.0f);
    EXPECT_NEAR(shrinkFrames, 37, 1);  // from just over 50 to below 20 at 50 a second
}

}  // namespace
