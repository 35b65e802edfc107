// The noise the terrain and the ramp textures are painted with.
#include <gtest/gtest.h>

#include <cmath>

#include "content/rampkit/Noise.h"

namespace {

using namespace parkline::rampkit;

// Distances to the nearest and second-nearest feature points are continuous
// (they move no faster than the sample point), across cell borders and
// across the tile's wrap alike: the pattern has no seams.
TEST(RampKitNoise, CellDistancesAreContinuousAndWrap) {
    const int cells = 9, steps = 10000;
    const float step = 1.0f / steps;  // in texture units; cells * step in cell units
    for (int line = 0; line < 40; ++line) {
        const float v = (static_cast<float>(line) + 0.31f) / 40.0f;
        CellSample prev = TileCells(0.0f, v, cells, 5);
        // The last step comes back round to u = 0 across the wrap.
        for (int i = 1; i <= steps; ++i) {
            const float u = i == steps ? 0.0f : static_cast<float>(i) * step;
            CellSample s = TileCells(u, v, cells, 5);
            EXPECT_LE(s.nearest, s.second);
            const float limit = cells * step * 1.01f + 1e-5f;
            ASSERT_LE(std::fabs(s.nearest - prev.nearest), limit) << "at u " << u << " v " << v;
            ASSERT_LE(std::fabs(s.second - prev.second), limit) << "at u " << u << " v " << v;
            prev = s;
        }
    }
}

TEST(RampKitNoise, TileNoiseRepeatsOverTheUnitSquare) {
    for (int i = 0; i < 200; ++i) {
        const float t = (static_cast<float>(i) + 0.5f) / 200.0f;
        EXPECT_NEAR(TileNoise(1.0f - 1e-6f, t, 7, 3, 9), TileNoise(0.0f, t, 7, 3, 9), 1e-4f);
        EXPECT_NEAR(TileNoise(t, 1.0f - 1e-6f, 7, 3, 9), TileNoise(t, 0.0f, 7, 3, 9), 1e-4f);
        EXPECT_NEAR(TileFbm(1.0f - 1e-6f, t, 4, 5, 9), TileFbm(0.0f, t, 4, 5, 9), 1e-3f);
        const float n = TileFbm(t, 1.0f - t, 4, 5, 9);
        EXPECT_GE(n, 0.0f);
        EXPECT_LE(n, 1.0f);
    }
    EXPECT_NE(TileNoise(0.3f, 0.6f, 8, 1), TileNoise(0.3f, 0.6f, 8, 2)) << "the seed matters";
}

}  // namespace
