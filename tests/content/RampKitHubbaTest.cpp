// The hubba: a ledge whose top slopes along z, set beside stairs. Its two
// edges are the grind lines, one-sided, each with its right side out of the
// block; the top is where the edges say; and what a map may ask for is kept
// to a block that slopes up no steeper than 45 degrees.
#include <gtest/gtest.h>

#include <cmath>

#include "RampKitTestSupport.h"
#include "content/rampkit/Blocks.h"

namespace {

using namespace parkline::rampkit;
using rampkit_test::HeightAt;
using rampkit_test::Near;
using pl::Vector3;

TEST(RampKitHubba, ItsEdgesRunUpTheSlopeOnBothSidesAndAreGroundFromOutside) {
    HubbaParams p;
    p.length = 4.0f;
    p.width = 0.8f;
    p.lowHeight = 0.5f;
    p.highHeight = 1.7f;
    const PieceGeometry g = MakeHubba(p);
    ASSERT_EQ(g.rails.size(), 2u);
    for (const RailLine& edge : g.rails) {
        SCOPED_TRACE(edge.start);
        EXPECT_TRUE(edge.rightSideOnly);
        EXPECT_EQ(edge.shape, RailShape::Edge);
        const float side = edge.start.x > 0.0f ? 1.0f : -1.0f;
        EXPECT_NEAR(std::fabs(edge.start.x), 0.4f, 1e-5f);
        EXPECT_NEAR(edge.end.x, edge.start.x, 1e-5f);
        // Right points out of the block, away from the top.
        EXPECT_GT(edge.right.x * side, 0.99f);
        EXPECT_NEAR(edge.length, std::sqrt(16.0f + 1.44f), 1e-4f);
        // The ends lie on the low and the high end of the top.
        const Vector3 low = edge.start.z < edge.end.z ? edge.start : edge.end;
        const Vector3 high = edge.start.z < edge.end.z ? edge.end : edge.start;
        EXPECT_TRUE(Near(low, {edge.start.x, 0.5f, 0.0f}, 1e-4f));
        EXPECT_TRUE(Near(high, {edge.start.x, 1.7f, 4.0f}, 1e-4f));
    }
    // One edge runs up the slope, the other down it.
    EXPECT_LT(g.rails[0].forward.y * g.rails[1].forward.y, 0.0f);
    // The top under the middle follows the slope; the ground is beyond the ends.
    const std::vector<pl::MeshPtr> meshes = {g.surface, g.frame};
    for (float z : {0.5f, 2.0f, 3.5f})
        EXPECT_NEAR(HeightAt(meshes, 0.0f, z), 0.5f + 0.3f * z, 1e-3f) << z;
    EXPECT_TRUE(std::isnan(HeightAt(meshes, 0.0f, -0.2f)));
    EXPECT_TRUE(std::isnan(HeightAt(meshes, 0.0f, 4.2f)));
}

TEST(RampKitHubba, OutOfRangeHeightsAreKeptToARisingBlock) {
    struct Case {
        const char* what;
        float low, high, length;
        float wantLow, wantHigh;
    };
    const Case cases[] = {
        {"falling towards its high end", 1.0f, 0.4f, 3.0f, 1.0f, 1.0f},
        {"steeper than 45 degrees", 0.3f, 2.5f, 1.0f, 0.3f, 1.3f},
        {"no height at all", 0.0f, 0.0f, 3.0f, 0.1f, 0.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HubbaParams p;
        p.lowHeight = c.low;
        p.highHeight = c.high;
        p.length = c.length;
        const PieceGeometry g = MakeHubba(p);
        const std::vector<pl::MeshPtr> meshes = {g.surface, g.frame};
        EXPECT_NEAR(HeightAt(meshes, 0.0f, 0.01f), c.wantLow, 0.02f);
        EXPECT_NEAR(HeightAt(meshes, 0.0f, c.length - 0.01f), c.wantHigh, 0.02f);
    }
}

}  // namespace
