// The six ramp textures and their normal maps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "content/RampTextures.h"

namespace {

using parkline::MakeRampTexture;
using parkline::MakeRampTextures;
using parkline::RampTexel;
using parkline::RampTexture;
using parkline::RampTextureStyle;
using parkline::SampleRampTexture;

constexpr int kSize = 256;

std::vector<RampTextureStyle> AllStyles() {
    std::vector<RampTextureStyle> s;
    for (int i = 0; i < parkline::kRampTextureCount; ++i)
        s.push_back(static_cast<RampTextureStyle>(i));
    return s;
}

float Luma(pl::Color c) {
    return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
}
float ColorStep(pl::Color a, pl::Color b) {
    return std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)});
}

TEST(RampTextures, SixTexturesInPackOrderEachWithANormalMap) {
    std::vector<RampTexture> all = MakeRampTextures();
    ASSERT_EQ(all.size(), 6u);
    std::set<std::string> names;
    for (const RampTexture& t : all) {
        ASSERT_TRUE(t.main);
        ASSERT_TRUE(t.normalMap);
        EXPECT_EQ(t.main->width(), kSize);
        EXPECT_EQ(t.main->height(), kSize);
        EXPECT_EQ(t.normalMap->width(), kSize);
        EXPECT_TRUE(t.main->repeat);
        EXPECT_TRUE(t.normalMap->repeat);
        names.insert(t.main->name);
        names.insert(t.normalMap->name);
    }
    EXPECT_EQ(names.size(), 12u);
    // Entry 2p + 1 is pack p's frame texture: painted wood with pack 0's plywood.
    EXPECT_EQ(all[0].main->name, "RampPlywood");
    EXPECT_EQ(all[1].main->name, "RampPaintedWood");
    EXPECT_EQ(all[5].main->name, "RampGalvanised");
    EXPECT_EQ(MakeRampTexture(RampTextureStyle::Plywood, 7, 4).main->width(), 16) << "sizes are clamped";
}

// Seamless: what lies just left of the right edge continues just right of
// the left edge, and likewise top and bottom, in colour and in height. A
// crisp feature (a crystal's border, a stone's rim) may cross an edge now and
// then, as it crosses any line inside the picture; a seam would show along
// the whole edge.
TEST(RampTextures, EdgesContinueAcrossTheWrap) {
    const float pixel = 1.0f / kSize, d = 1e-5f;
    const int samples = 2000;
    for (RampTextureStyle style : AllStyles()) {
        SCOPED_TRACE(static_cast<int>(style));
        for (int axis = 0; axis < 2; ++axis) {
            SCOPED_TRACE(axis == 0 ? "left and right" : "top and bottom");
            double colorSum = 0.0, heightSum = 0.0;
            int jumps = 0;
            for (int i = 0; i < samples; ++i) {
                const float t = (static_cast<float>(i) + 0.37f) / samples;
                RampTexel a = axis == 0 ? SampleRampTexture(style, 7, 1.0f - d, t, pixel)
                                        : SampleRampTexture(style, 7, t, 1.0f - d, pixel);
                RampTexel b = axis == 0 ? SampleRampTexture(style, 7, d, t, pixel)
                                        : SampleRampTexture(style, 7, t, d, pixel);
                const float step = ColorStep(a.color, b.color), rise = std::fabs(a.height - b.height);
                colorSum += step;
                heightSum += rise;
                if (step > 0.02f || rise > 0.02f)
                    ++jumps;
            }
            EXPECT_LE(jumps, samples / 200);
            EXPECT_LT(colorSum / samples, 0.002);
            EXPECT_LT(heightSum / samples, 0.002);
        }
    }
}

// And the stored pixels: the step from the last column to the first is no
// bigger than the steps between columns inside the picture.
TEST(RampTextures, PixelsWrapLikeTheInside) {
    for (const RampTexture& t : MakeRampTextures()) {
        SCOPED_TRACE(t.main->name);
        const pl::Texture& tex = *t.main;
        const int n = tex.width();
        auto columnStep = [&](int x0, int x1) {
            double s = 0.0;
            for (int y = 0; y < n; ++y)
                s += ColorStep(tex.GetPixel(x0, y), tex.GetPixel(x1, y));
            return s / n;
        };
        auto rowStep = [&](int y0, int y1) {
            double s = 0.0;
            for (int x = 0; x < n; ++x)
                s += ColorStep(tex.GetPixel(x, y0), tex.GetPixel(x, y1));
            return s / n;
        };
        double maxCol = 0.0, maxRow = 0.0;
        for (int i = 0; i + 1 < n; ++i) {
            maxCol = std::max(maxCol, columnStep(i, i + 1));
            maxRow = std::max(maxRow, rowStep(i, i + 1));
        }
        EXPECT_LE(columnStep(n - 1, 0), maxCol * 1.05 + 0.002);
        EXPECT_LE(rowStep(n - 1, 0), maxRow * 1.05 + 0.002);
    }
}

TEST(RampTextures, SameSeedSamePixelsOtherSeedOtherPixels) {
    for (RampTextureStyle style : AllStyles()) {
        SCOPED_TRACE(static_cast<int>(style));
        RampTexture a = MakeRampTexture(style, 11, 128), b = MakeRampTexture(style, 11, 128);
        RampTexture c = MakeRampTexture(style, 12, 128);
        EXPECT_EQ(a.main->pixels(), b.main->pixels());
        EXPECT_EQ(a.normalMap->pixels(), b.normalMap->pixels());
        size_t differ = 0;
        for (size_t i = 0; i < a.main->pixels().size(); i += 4) {
            differ += a.main->pixels()[i] != c.main->pixels()[i] ||
                      a.main->pixels()[i + 1] != c.main->pixels()[i + 1];
        }
        EXPECT_GT(differ, a.main->pixels().size() / 4 / 10) << "another seed paints another picture";
    }
}

// Bright enough to read in the park, with visible structure, and that
// structure made of shapes rather than pixel noise.
TEST(RampTextures, BrightVariedAndNotNoisy) {
    for (const RampTexture& t : MakeRampTextures()) {
        SCOPED_TRACE(t.main->name);
        const pl::Texture& tex = *t.main;
        const int n = tex.width();
        double sum = 0.0, sq = 0.0, neighbour = 0.0;
        for (int y = 0; y < n; ++y) {
            for (int x = 0; x < n; ++x) {
                float l = Luma(tex.GetPixel(x, y));
                sum += l;
                sq += l * l;
                neighbour += std::fabs(l - Luma(tex.GetPixel((x + 1) % n, y)));
            }
        }
        const double count = static_cast<double>(n) * n;
        const double mean = sum / count, spread = std::sqrt(std::max(0.0, sq / count - mean * mean));
        EXPECT_GT(mean, 0.35);
        EXPECT_LT(mean, 0.9);
        EXPECT_GT(spread, 0.02) << "not one flat colour";
        EXPECT_LT(neighbour / count, 0.5 * spread) << "neighbouring pixels mostly agree";
    }
}

TEST(RampTextures, NormalMapsHoldUnitNormalsOutOfTheSurface) {
    for (const RampTexture& t : MakeRampTextures()) {
        SCOPED_TRACE(t.normalMap->name);
        const auto& px = t.normalMap->pixels();
        double mx = 0.0, my = 0.0;
        int tilted = 0, bad = 0;
        const size_t count = px.size() / 4;
        for (size_t i = 0; i < px.size(); i += 4) {
            float x = px[i] / 127.5f - 1.0f, y = px[i + 1] / 127.5f - 1.0f, z = px[i + 2] / 127.5f - 1.0f;
            float len = std::sqrt(x * x + y * y + z * z);
            if (std::fabs(len - 1.0f) > 0.02f || z <= 0.0f)
                ++bad;
            if (z < 0.97f)
                ++tilted;
            mx += x;
            my += y;
            EXPECT_EQ(px[i + 3], 255);
        }
        EXPECT_EQ(bad, 0);
        EXPECT_GT(tilted, static_cast<int>(count / 100)) << "the surface has relief";
        // A height field that wraps rises as much as it falls.
        EXPECT_LT(std::fabs(mx / count), 0.03);
        EXPECT_LT(std::fabs(my / count), 0.03);
    }
}

// The convention the materials read: red leans against a rise to the right
// (+u), green against a rise down the rows (+v), both computed across the wrap.
TEST(RampTextures, NormalMapsFollowTheirHeightsAcrossTheEdges) {
    const int n = 32;
    const float tau = 2.0f * pl::Mathf::PI;
    std::vector<float> heights(n * n);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x)
            heights[y * n + x] = 0.5f + 0.2f * std::sin(tau * x / n) + 0.1f * std::cos(tau * y / n);
    }
    const float strength = 4.0f;
    pl::TexturePtr map = parkline::NormalMapFromHeights(heights, n, strength, "test");
    for (int y = 0; y < n; ++y) {
        for (int x : {0, 5, n - 1}) {
            pl::Color c = map->GetPixel(x, y);
            // Central differences per pixel, wrapping round the edges.
            float dx =
                (0.2f * std::sin(tau * (x + 1) / n) - 0.2f * std::sin(tau * (x - 1) / n)) * 0.5f * strength;
            float dy =
                (0.1f * std::cos(tau * (y + 1) / n) - 0.1f * std::cos(tau * (y - 1) / n)) * 0.5f * strength;
            float len = std::sqrt(dx * dx + dy * dy + 1.0f);
            EXPECT_NEAR(c.r * 2.0f - 1.0f, -dx / len, 0.01f) << x << "," << y;
            EXPECT_NEAR(c.g * 2.0f - 1.0f, -dy / len, 0.01f) << x << "," << y;
            EXPECT_NEAR(c.b * 2.0f - 1.0f, 1.0f / len, 0.01f) << x << "," << y;
        }
    }
}

}  // namespace

TEST(RampTextures, PaintedOnFirstUseTheSameWhicheverOfThePairIsReadFirst) {
    RampTexture mainFirst = MakeRampTexture(RampTextureStyle::SmoothConcrete, 3, 32);
    RampTexture normalFirst = MakeRampTexture(RampTextureStyle::SmoothConcrete, 3, 32);
    EXPECT_FALSE(mainFirst.main->painted());
    EXPECT_FALSE(mainFirst.normalMap->painted());
    EXPECT_EQ(mainFirst.main->width(), 32);
    EXPECT_EQ(mainFirst.normalMap->height(), 32);
    const std::vector<uint8_t> a = mainFirst.main->pixels();
    EXPECT_TRUE(mainFirst.normalMap->painted()) << "one height field paints both";
    const std::vector<uint8_t> an = mainFirst.normalMap->pixels();
    const std::vector<uint8_t> bn = normalFirst.normalMap->pixels();
    const std::vector<uint8_t> b = normalFirst.main->pixels();
    EXPECT_EQ(a, b);
    EXPECT_EQ(an, bn);
    ASSERT_EQ(a.size(), 32u * 32u * 4u);
    // The colour is what the style samples at the pixel's centre.
    const RampTexel t = SampleRampTexture(RampTextureStyle::SmoothConcrete, 3, 0.5f / 32, 0.5f / 32, 1.0f / 32);
    EXPECT_NEAR(a[0] / 255.0f, t.color.r, 1.0f / 255.0f);
}
