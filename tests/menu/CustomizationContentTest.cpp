// The customization content the menu scene hands its controller: enough
// items to choose from, a picture for every button, and a colour wheel whose
// pixels are the colours it shows.
#include <gtest/gtest.h>

#include <set>

#include "content/rider/CustomizationPictures.h"
#include "content/rider/RiderItems.h"

namespace {

using parkline::SharedCustomizationPictures;

TEST(CustomizationContent, GroupsHoldEnoughDifferentItems) {
    const auto& groups = parkline::RiderClothingGroups();
    const size_t least[5] = {5, 6, 4, 4, 4};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_GE(groups[i].items.size(), least[i]) << groups[i].caption;
        EXPECT_EQ(std::set<std::string>(groups[i].items.begin(), groups[i].items.end()).size(), groups[i].items.size());
    }
    const std::set<std::string> hats(groups[0].items.begin(), groups[0].items.end());
    EXPECT_TRUE(hats.count("Hat-Helmet"));
    EXPECT_TRUE(hats.count("Hat-None"));
    EXPECT_EQ(parkline::BikeBodyParts().size(), 3u);
    EXPECT_EQ(parkline::BikeSteerParts().size(), 3u);
}

TEST(CustomizationContent, EveryButtonAndItemHasItsPicture) {
    const auto& p = SharedCustomizationPictures();
    const auto& groups = parkline::RiderClothingGroups();
    EXPECT_GE(p.designs.size(), 6u);
    EXPECT_EQ(p.shirtNormals.size(), groups[1].items.size());
    EXPECT_EQ(p.pantsNormals.size(), groups[2].items.size());
    for (const auto& t : p.skinButtons)
        EXPECT_NE(t, nullptr);
    std::set<std::string> icons;
    for (const auto& t : p.partIcons) {
        ASSERT_NE(t, nullptr);
        icons.insert(t->name);
    }
    EXPECT_EQ(icons.size(), 8u);
    std::set<std::string> designs;
    for (const auto& t : p.designs) {
        ASSERT_NE(t, nullptr);
        designs.insert(t->name);
    }
    EXPECT_EQ(designs.size(), p.designs.size());
    // Five different skin colours, light to dark.
    for (size_t k = 1; k < p.skinColors.size(); ++k)
        EXPECT_LT(p.skinColors[k].r + p.skinColors[k].g + p.skinColors[k].b,
                  p.skinColors[k - 1].r + p.skinColors[k - 1].g + p.skinColors[k - 1].b);
}

TEST(CustomizationContent, ColourWheelCornersCentreAndHues) {
    const pl::Texture& wheel = *SharedCustomizationPictures().colorWheel;
    const int n = wheel.width();
    ASSERT_EQ(wheel.height(), n);
    struct Case {
        int x, y;  // pixels from the top-left
        pl::Color want;
    } cases[] = {
        {0, 0, {1.0f, 1.0f, 1.0f}},                     // top corners: white grey
        {n - 1, 0, {1.0f, 1.0f, 1.0f}},
        {0, n - 1, {0.0f, 0.0f, 0.0f}},                 // bottom corners: black
        {n - 1, n - 1, {0.0f, 0.0f, 0.0f}},
        {n / 2, n / 2, {1.0f, 1.0f, 1.0f}},             // centre: white
        {n / 2 + n * 264 / 1000, n / 2, {1.0f, 0.0f, 0.0f}},  // right, half way out: pure red
        {n / 2, n / 2 + n * 264 / 1000, {0.5f, 0.0f, 1.0f}},  // down: violet (hue 270)
    };
    for (const Case& c : cases) {
        const pl::Color got = wheel.GetPixel(c.x, c.y);
        EXPECT_NEAR(got.r, c.want.r, 0.02f) << c.x << "," << c.y;
        EXPECT_NEAR(got.g, c.want.g, 0.02f) << c.x << "," << c.y;
        EXPECT_NEAR(got.b, c.want.b, 0.02f) << c.x << "," << c.y;
        EXPECT_FLOAT_EQ(got.a, 1.0f);
    }
}

}  // namespace
