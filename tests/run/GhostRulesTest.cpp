// Where the score gap may go: never over a HUD element, always on screen.
#include <gtest/gtest.h>

#include "rider/HudLayout.h"
#include "run/GhostRules.h"

namespace {

// Scales each pair of screen fractions to a pixel rectangle: x and widths by W, y and heights by
// H. The two lists are read with one index, so `size` must be at least as long as `pos`.
std::vector<pl::Rect> Layout(const std::vector<pl::Vector2>& pos, const std::vector<pl::Vector2>& size, float W,
                             float H) {
    std::vector<pl::Rect> out;
    for (size_t k = 0; k < pos.size(); ++k) out.push_back({W * pos[k].x, H * pos[k].y, W * size[k].x, H * size[k].y});
    return out;
}

TEST(GhostGapPlace, CoversNoHudElementInTheDefaultLayouts) {
    const std::pair<float, float> screens[] = {{1280, 720}, {800, 600}, {2400, 1080}, {720, 1280}};
    for (auto [W, H] : screens)
        for (bool buttons : {false, true}) {
            std::vector<pl::Vector2> pos, size;
            hud::DefaultLayout(W / H, buttons, pos, size);
            const std::vector<pl::Rect> elements = Layout(pos, size, W, H);
            const pl::Vector2 label{W * 0.16f, H * 0.07f};
            // Elements 10 and 11 go in as the clock and the points, the two rectangles the label
            // is placed around. They stay in `elements` too, so the label has to miss them like
            // the rest.
            const auto at = ghostrules::GapLabelRect(elements, elements[10], elements[11], label, W, H);
            ASSERT_TRUE(at) << W << "x" << H;
            EXPECT_GE(at->x, 0.0f);
            EXPECT_GE(at->y, 0.0f);
            EXPECT_LE(at->xMax(), W);
            EXPECT_LE(at->yMax(), H);
            for (size_t k = 0; k < elements.size(); ++k)
                EXPECT_FALSE(ghostrules::Overlaps(*at, elements[k])) << W << "x" << H << " element " << k;
        }
}

TEST(GhostGapPlace, NextToTheClockWhenFreeElseFurtherAway) {
    const float W = 1000, H = 500;
    const pl::Rect clock{450, 0, 100, 40}, points{450, 40, 100, 40};
    const pl::Vector2 label{100, 30};
    struct Case {
        std::vector<pl::Rect> others;
        pl::Rect expected;
        const char* what;
    };
    // With a 100 by 30 label: under the clock is y = 0 + 40; beside it the label is centred on its
    // height, y = (40 - 30) / 2 = 5, at x = 550 or 350; under the points is y = 40 + 40 = 80.
    // Edges that only touch do not count as covering: the last label fills the 100 pixels between
    // two blocks exactly.
    const Case cases[] = {
        {{clock}, {450, 40, 100, 30}, "under the clock"},
        {{clock, points}, {550, 5, 100, 30}, "clock and points stacked: right of the clock"},
        {{clock, points, {550, 0, 450, 100}}, {350, 5, 100, 30}, "right taken: left of the clock"},
        {{clock, points, {550, 0, 450, 100}, {0, 0, 450, 100}}, {450, 80, 100, 30}, "then under the points"},
    };
    for (const Case& c : cases) {
        const auto at = ghostrules::GapLabelRect(c.others, clock, points, label, W, H);
        ASSERT_TRUE(at) << c.what;
        EXPECT_EQ(*at, c.expected) << c.what << ": " << at->x << "," << at->y;
    }
    // Nothing near the clock free: the first free spot from the top.
    const std::vector<pl::Rect> band{{0, 0, 1000, 200}};
    // The band spans the full width down to 200, so it covers all four places tried above, the
    // lowest of which ends at 110.
    const auto far = ghostrules::GapLabelRect(band, clock, points, label, W, H);
    ASSERT_TRUE(far);
    EXPECT_GE(far->y, 200.0f);
    // A full screen leaves no place: nothing is drawn rather than covering something.
    EXPECT_FALSE(ghostrules::GapLabelRect({{0, 0, W, H}}, clock, points, label, W, H));
    // A label one pixel wider than the screen gets no place even with no elements in the way.
    EXPECT_FALSE(ghostrules::GapLabelRect({}, clock, points, {W + 1, 10}, W, H));
}

}  // namespace
