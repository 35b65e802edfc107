// The customization, camera and layout editor rules, and the layout string's
// locale guard, as tables of cases.
#include <gtest/gtest.h>

#include "menu/CustomizationRules.h"
#include "rider/HudLayout.h"
#include "save/HudLayoutString.h"

namespace {

TEST(CustomizationRules, ColorWheelTexelCountsRowsFromTheBottom) {
    const pl::Rect rect{100.0f, 200.0f, 400.0f, 400.0f};
    struct Case {
        pl::Vector2 p;
        int u, v;
    } cases[] = {
        {{100.0f, 599.9f}, 0, 0},      // bottom-left corner: first column, bottom row
        {{499.9f, 599.9f}, 511, 0},    // bottom-right
        {{100.0f, 200.0f}, 0, 511},    // top-left: one past the top row, kept on it
        {{499.9f, 200.1f}, 511, 511},  // top-right
        {{300.0f, 400.0f}, 256, 256},  // centre
        {{150.0f, 500.0f}, 64, 128},   // (50 * 512 / 400, 100 * 512 / 400), truncated
        {{50.0f, 700.0f}, 0, 0},       // outside, kept in the picture
    };
    for (const Case& c : cases) {
        const menu::Texel t = menu::ColorWheelTexel(rect, c.p, 512, 512);
        EXPECT_EQ(t.u, c.u) << c.p.x << "," << c.p.y;
        EXPECT_EQ(t.v, c.v) << c.p.x << "," << c.p.y;
    }
    // A wide picture over a square rectangle scales the columns alone.
    EXPECT_EQ(menu::ColorWheelTexel(rect, {300.0f, 599.0f}, 1024, 512).u, 512);
}

TEST(CustomizationRules, SecondColorButtonsByItemIndex) {
    struct Case {
        int group, item;
        bool shown;
    } cases[] = {{1, 3, false}, {1, 4, true}, {1, 5, true}, {3, 1, false}, {3, 2, true},
                 {3, 3, true},  {0, 4, false}, {2, 3, false}, {4, 3, false}};
    for (const Case& c : cases)
        EXPECT_EQ(menu::HasSecondColor(c.group, c.item), c.shown) << c.group << "/" << c.item;
}

TEST(CustomizationRules, SetupStringAndColorScreens) {
    EXPECT_EQ(menu::SetupString({3, 1, 0, 0, 0}), "31000");
    EXPECT_EQ(menu::SetupString({0, 5, 3, 2, 1}), "05321");
    EXPECT_EQ(menu::RiderColorScreen(0), 30);
    EXPECT_EQ(menu::RiderColorScreen(3), 33);
    EXPECT_EQ(menu::RiderColorScreen(4), 36);
}

TEST(CustomizationRules, CameraOffsetSnapsToZeroInsideATenth) {
    struct Case {
        float in, out;
    } cases[] = {{0.05f, 0.0f}, {-0.09f, 0.0f}, {0.1f, 0.1f}, {-0.1f, -0.1f}, {0.0999f, 0.0f}, {0.7f, 0.7f}, {-1.0f, -1.0f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(menu::SnapCameraOffset(c.in), c.out) << c.in;
}

TEST(HudEditorRules, DraggingStopsAtAllFourEdges) {
    const float aspect = 16.0f / 9.0f;
    const pl::Vector2 size{0.08f, 0.08f};
    struct Case {
        pl::Vector2 from, delta, to;
    } cases[] = {
        {{0.05f, 0.5f}, {-0.2f, 0.0f}, {0.0f, 0.5f}},                    // left
        {{0.5f, 0.05f}, {0.0f, 0.2f}, {0.5f, 0.0f}},                     // top (pointer y counts up)
        {{0.9f, 0.5f}, {0.3f, 0.0f}, {0.92f, 0.5f}},                     // right: 1 - size.x
        {{0.5f, 0.8f}, {0.0f, -0.5f}, {0.5f, 1.0f - 0.08f * aspect}},    // bottom: 1 - size.y * W / H
        {{0.4f, 0.4f}, {0.1f, 0.1f}, {0.5f, 0.3f}},                      // inside: moved as dragged
    };
    for (const Case& c : cases) {
        const pl::Vector2 p = menu::DraggedPosition(c.from, size, c.delta, aspect);
        EXPECT_NEAR(p.x, c.to.x, 1e-6f);
        EXPECT_NEAR(p.y, c.to.y, 1e-6f);
    }
}

TEST(HudEditorRules, PickOrderAndViewFlags) {
    const float w = 1920.0f, h = 1080.0f;
    const std::vector<pl::Vector2> sizes = hud::ElementSizes();
    std::vector<pl::Vector2> pos(16, pl::Vector2{0.9f, 0.9f});
    // 4 and 5 overlap; the press falls in both.
    pos[4] = {0.5f, 0.5f};
    pos[5] = {0.52f, 0.52f};
    const pl::Vector2 both{w * 0.55f, h * 0.55f};
    std::array<bool, 16> all{};
    all.fill(true);
    EXPECT_EQ(menu::PickHudElement(pos, sizes, all, both, w, h), 4);
    std::array<bool, 16> no4 = all;
    no4[4] = false;
    EXPECT_EQ(menu::PickHudElement(pos, sizes, no4, both, w, h), 5);

    // The views: on the ground 1, 2, 3 cannot be picked, in the air 4, 5
    // cannot, and with tilt 6, 7 in neither.
    const auto ground = hud::ShownWhileGroundedDefault(false);
    const auto air = hud::ShownWhileInAirDefault(false);
    const auto at = [&](int k) {
        std::vector<pl::Vector2> apart(16, pl::Vector2{0.99f, 0.99f});
        apart[static_cast<size_t>(k)] = {0.3f, 0.3f};
        return std::pair{apart, pl::Vector2{w * 0.31f, h * 0.31f}};
    };
    struct Case {
        int k;
        bool onGround, inAir;
    } cases[] = {{0, true, true}, {1, false, true}, {2, false, true}, {3, false, true}, {4, true, false},
                 {5, true, false}, {6, false, false}, {7, false, false}, {8, false, false}, {9, true, true}};
    for (const Case& c : cases) {
        auto [apart, press] = at(c.k);
        EXPECT_EQ(menu::PickHudElement(apart, sizes, ground, press, w, h) == c.k, c.onGround) << c.k;
        EXPECT_EQ(menu::PickHudElement(apart, sizes, air, press, w, h) == c.k, c.inAir) << c.k;
    }
    EXPECT_EQ(menu::PickHudElement(pos, sizes, all, {1.0f, 1.0f}, w, h), -1);
}

TEST(HudEditorRules, MoveHintFadesInAndOut) {
    struct Case {
        float remaining, opacity;
    } cases[] = {{3.0f, 0.0f}, {2.5f, 0.5f}, {2.0f, 1.0f}, {1.0f, 1.0f}, {0.5f, 1.0f}, {0.2f, 0.7f}, {0.0f, 0.5f}};
    for (const Case& c : cases)
        EXPECT_NEAR(menu::MoveHintOpacity(c.remaining), c.opacity, 1e-5f) << c.remaining;
}

TEST(HudLayoutStringLocale, PointAlwaysNoExponentAndCommaReads) {
    const auto defaults = hud::DefaultPositions(1920.0f / 1080.0f, false);
    EXPECT_EQ(save::WriteHudPositions(defaults).rfind("0.02;0.4666666-0.75;0.3755555-", 0), 0u);

    // Tiny and negative coordinates are written as 0, so no minus sign or
    // exponent reaches the string.
    const std::string tiny = save::WriteHudPositions({{0.00005f, 0.5f}, {-0.2f, 1e-7f}, {0.25f, 0.0001f}});
    EXPECT_EQ(tiny, "0;0.5-0;0-0.25;0.0001");

    // A layout written under a decimal-comma locale reads the same.
    std::vector<pl::Vector2> read(3, pl::Vector2{9.0f, 9.0f});
    EXPECT_EQ(save::ReadHudPositions("0,02;0,4666666-0,75;0,5", read), 2);
    EXPECT_NEAR(read[0].x, 0.02f, 1e-7f);
    EXPECT_NEAR(read[0].y, 0.4666666f, 1e-7f);
    EXPECT_NEAR(read[1].x, 0.75f, 1e-7f);
    EXPECT_FLOAT_EQ(read[2].x, 9.0f);  // fewer parts: the rest keep their values
}

}  // namespace
