// The land round a park and the loose objects riders knock about.
#include <gtest/gtest.h>

#include <cmath>

#include "RampKitTestSupport.h"

namespace {

using namespace parkline::rampkit;
using pl::Vector3;
using rampkit_test::HeightAt;
using rampkit_test::Near;
using rampkit_test::Only;

// Checks generated land and loose props by measuring the meshes built for them. SmallTerrain feeds
// the terrain tests with settings that differ just in the seed, so the land is flat within 50
// units of the origin in x and 40 in z. Heights reach the checks by two routes that must agree:
// the TerrainHeight formula, and rays or vertices of the built surface. The box and cone are
// judged by volume, centroid, bounds and vertex colours.
TerrainParams SmallTerrain(uint32_t seed) {
    TerrainParams p;
    p.size = 300.0f;
    p.cells = 60;
    p.flatHalfWidth = 50.0f;
    p.flatHalfLength = 40.0f;
    p.blend = 30.0f;
    p.hillHeight = 12.0f;
    p.seed = seed;
    return p;
}

TEST(RampKitTerrain, FlatWhereTheParkStandsRisingIntoGentleHills) {
    TerrainParams p = SmallTerrain(3);
    PieceGeometry g = MakeTerrain(p);
    EXPECT_FALSE(g.closed);
    auto surface = Only(g.surface);
    for (float x = -49.0f; x <= 49.0f; x += 7.0f) {
        for (float z = -39.0f; z <= 39.0f; z += 7.0f) {
            EXPECT_EQ(TerrainHeight(p, x, z), 0.0f);
            // A ray that misses yields NaN, which fails this check too, so a hole in the flat part
            // shows up here.
            EXPECT_NEAR(HeightAt(surface, x, z, 50.0f), 0.0f, 1e-5f) << x << ", " << z;
        }
    }
    float highest = 0.0f;
    for (const Vector3& v : g.surface->vertices) {
        EXPECT_NEAR(v.y, TerrainHeight(p, v.x, v.z), 1e-5f);
        EXPECT_GE(v.y, 0.0f);
        EXPECT_LE(v.y, p.hillHeight + 1e-4f);
        highest = std::max(highest, v.y);
    }
    EXPECT_GT(highest, 0.3f * p.hillHeight) << "there are hills";
    int steep = 0;
    for (int t = 0; t < g.surface->triangleCount(); ++t) {
        // A normal leaning more than 30 degrees has y below cos 30, about 0.866. A triangle facing
        // down has a negative y and counts as steep as well.
        if (TriangleNormal(*g.surface, t).y < std::cos(30.0f * pl::Mathf::Deg2Rad))
            ++steep;
    }
    EXPECT_EQ(steep, 0) << "slopes steeper than 30 degrees";
    // The hills start gently at the edge of the flat area.
    EXPECT_LT(TerrainHeight(p, 51.0f, 0.0f), 0.05f);
}

TEST(RampKitTerrain, SameSeedSameLandOtherSeedOtherLand) {
    PieceGeometry a = MakeTerrain(SmallTerrain(3)), b = MakeTerrain(SmallTerrain(3)),
                  c = MakeTerrain(SmallTerrain(4));
    ASSERT_EQ(a.surface->vertices.size(), b.surface->vertices.size());
    // The loop indexes all three meshes by a's vertex count, so unequal sizes must stop the test
    // first.
    ASSERT_EQ(a.surface->vertices.size(), c.surface->vertices.size());
    float differs = 0.0f;
    for (size_t i = 0; i < a.surface->vertices.size(); ++i) {
        EXPECT_EQ(a.surface->vertices[i].y, b.surface->vertices[i].y);
        differs = std::max(differs, std::fabs(a.surface->vertices[i].y - c.surface->vertices[i].y));
    }
    EXPECT_EQ(a.surface->colors.size(), b.surface->colors.size());
    EXPECT_GT(differs, 1.0f);
}

TEST(RampKitLooseObjects, BoxAndConeHoldTheirVolumeLowDown) {
    LooseBoxParams bp;
    bp.size = {0.8f, 0.4f, 0.5f};
    PieceGeometry box = MakeLooseBox(bp);
    EXPECT_NEAR(SignedVolume(box.Meshes()), 0.8 * 0.4 * 0.5, 1e-5);
    // A centroid at 0.2, half of the 0.4 height, means the box stands on y = 0 and is centred in x
    // and z.
    EXPECT_TRUE(Near(SolidCentroid(box.Meshes()), {0.0f, 0.2f, 0.0f}, 1e-4f));
    EXPECT_NEAR(box.Bounds().max.y, 0.4f, 1e-6f);

    ConeParams cp;
    PieceGeometry cone = MakeCone(cp);
    pl::Bounds b = cone.Bounds();
    EXPECT_NEAR(b.max.y, cp.height, 1e-5f);
    EXPECT_NEAR(b.size().x, cp.baseSize, 1e-5f);
    EXPECT_NEAR(b.size().z, cp.baseSize, 1e-5f);
    // A cone stands: its mass sits well below half its height.
    Vector3 c = SolidCentroid(cone.Meshes());
    EXPECT_LT(c.y, cp.height * 0.35f);
    EXPECT_NEAR(c.x, 0.0f, 1e-4f);
    EXPECT_NEAR(c.z, 0.0f, 1e-4f);
    EXPECT_GT(SignedVolume(cone.Meshes()), 0.0);
    // Orange with a white band.
    bool orange = false, white = false;
    for (const pl::Color& k : cone.surface->colors) {
        orange |= k.r > 0.9f && k.g < 0.6f && k.b < 0.2f;
        white |= k.r > 0.9f && k.g > 0.9f && k.b > 0.9f;
    }
    EXPECT_TRUE(orange);
    EXPECT_TRUE(white);
}

}  // namespace
