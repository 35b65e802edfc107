// The stored HUD layout: "x;y" per element joined by "-", read over the
// layout already there, written so that it reads back the same.
#include <gtest/gtest.h>

#include "save/HudLayoutString.h"

namespace {

TEST(HudLayoutString, ReadsPairsOverWhatIsThere) {
    const struct {
        const char* stored;
        int read;
        pl::Vector2 first, second;
    } cases[] = {
        {"", 0, {9, 9}, {9, 9}},
        {"0.02;0.4666666-0.75;0.3755555", 2, {0.02f, 0.4666666f}, {0.75f, 0.3755555f}},
        {"0.5;0.5", 1, {0.5f, 0.5f}, {9, 9}},
        {"bad-0.25;0", 1, {9, 9}, {0.25f, 0.0f}},
        {"0.1;x;7-0.2", 0, {9, 9}, {9, 9}},
    };
    for (const auto& c : cases) {
        std::vector<pl::Vector2> positions(16, pl::Vector2{9, 9});
        EXPECT_EQ(save::ReadHudPositions(c.stored, positions), c.read) << c.stored;
        EXPECT_EQ(positions[0], c.first) << c.stored;
        EXPECT_EQ(positions[1], c.second) << c.stored;
        EXPECT_EQ(positions[2], (pl::Vector2{9, 9})) << c.stored;
    }
}

// The first elements of the default layout on a 1920 x 1080 screen, then
// elements at simple places.
std::vector<pl::Vector2> SampleLayout(float aspect) {
    std::vector<pl::Vector2> positions = {{0.02f, 1.0f - 0.3f * aspect}, {0.75f, 0.5f - 0.07f * aspect}};
    for (int k = 2; k < 16; ++k)
        positions.push_back({0.05f * static_cast<float>(k), 0.5f});
    return positions;
}

TEST(HudLayoutString, WritesTheDefaultLayoutAsTheMenuStoresIt) {
    const std::vector<pl::Vector2> positions = SampleLayout(1920.0f / 1080.0f);
    const std::string stored = save::WriteHudPositions(positions);
    EXPECT_EQ(stored.rfind("0.02;0.4666666-0.75;0.3755555-", 0), 0u) << stored;
    std::vector<pl::Vector2> back(16, pl::Vector2{9, 9});
    EXPECT_EQ(save::ReadHudPositions(stored, back), 16);
    for (size_t k = 0; k < 16; ++k)
        EXPECT_NEAR(back[k].x, positions[k].x, 1e-6f) << k;
    EXPECT_EQ(stored.find("--"), std::string::npos);
}

TEST(HudLayoutString, ANegativeCoordinateIsWrittenAsZeroSoLaterElementsStayInPlace) {
    // A very wide screen puts the jump button's default y above the top edge.
    const std::vector<pl::Vector2> positions = SampleLayout(4.0f);
    ASSERT_LT(positions[0].y, 0.0f);
    const std::string stored = save::WriteHudPositions(positions);
    std::vector<pl::Vector2> back(16, pl::Vector2{9, 9});
    EXPECT_EQ(save::ReadHudPositions(stored, back), 16) << stored;
    EXPECT_EQ(back[0], (pl::Vector2{0.02f, 0.0f}));
    EXPECT_EQ(back[15], positions[15]);
}

}  // namespace
