// Grind lines: free rails, stair handrails, ledge and funbox edges. Each
// must lie on the steel (or edge) it stands for, run along its forward axis,
// and point its right axis where the rider grinds from.
#include <gtest/gtest.h>

#include <cmath>

#include "RampKitTestSupport.h"

namespace {

using namespace parkline::rampkit;
using pl::Vector3;
using rampkit_test::HeightAt;
using rampkit_test::Near;
using rampkit_test::Only;

// A line lies along the top of what it marks: straight down onto it from
// above lands on the line, and just beside the bar the ray passes it.
void ExpectLineOnTop(const std::vector<pl::MeshPtr>& meshes, const RailLine& line, float beside) {
    // The walk stays 5% away from both ends, where a ray could slip past the end of the bar or
    // graze it.
    for (float t = 0.05f; t < 0.96f; t += 0.05f) {
        Vector3 p = line.start + (line.end - line.start) * t;
        EXPECT_NEAR(HeightAt(meshes, p.x, p.z, p.y + 1.0f), p.y, 1e-4f) << "at " << t;
        // The right axis is flattened and normalized again, so the step sideways has its full
        // length on the ground plan.
        Vector3 off = p + Vector3(line.right.x, 0.0f, line.right.z).normalized() * beside;
        float y = HeightAt(meshes, off.x, off.z, p.y + 1.0f);
        // NaN means the ray hit nothing. A hit more than 5 cm below the line is also fine, since
        // steps or foot plates may lie under a bar. NaN needs its own test because it would fail
        // the comparison.
        EXPECT_TRUE(std::isnan(y) || y < p.y - 0.05f) << "something beside the line at " << t << ": " << y;
    }
}

// A halfWidth of 0 asks for the shape's default, which the test looks up with
// DefaultRailHalfWidth; any other value must come back unchanged in the line.
struct RailCase {
    const char* what;
    RailShape shape;
    float length, height, rise, halfWidth;
};

TEST(RampKitRail, LineRunsAlongTheTopOfTheBarFromTheOrigin) {
    const RailCase cases[] = {
        {"round", RailShape::Round, 4.0f, 0.45f, 0.0f, 0.0f},
        {"square", RailShape::Square, 4.0f, 0.45f, 0.0f, 0.0f},
        {"fat round", RailShape::Round, 6.0f, 0.3f, 0.0f, 0.05f},
        {"down rail", RailShape::Round, 5.0f, 0.9f, -0.6f, 0.0f},
        {"up rail, square", RailShape::Square, 3.0f, 0.4f, 0.3f, 0.06f},
    };
    for (const RailCase& c : cases) {
        SCOPED_TRACE(c.what);
        RailParams p;
        p.shape = c.shape;
        p.length = c.length;
        p.height = c.height;
        p.rise = c.rise;
        p.halfWidth = c.halfWidth;
        PieceGeometry g = MakeRail(p);
        ASSERT_EQ(g.rails.size(), 1u);
        const RailLine& r = g.rails[0];
        const float hw = c.halfWidth > 0.0f ? c.halfWidth : DefaultRailHalfWidth(c.shape);
        EXPECT_EQ(r.shape, c.shape);
        EXPECT_NEAR(r.halfWidth, hw, 1e-6f);
        // The reach is written out as a number here, while RampKitGeometryTest uses kPegReach, so
        // changing the constant makes this check fail.
        EXPECT_NEAR(r.railWidth, 0.175f + hw, 1e-6f);
        EXPECT_FALSE(r.rightSideOnly);
        EXPECT_TRUE(Near(r.start, {0.0f, c.height, 0.0f}, 1e-5f));
        // The rise is spread over the whole length, and length is measured along z, not along the
        // slope: the down rail ends at height 0.3 and z = 5, though the line itself is about 5.04
        // long.
        EXPECT_TRUE(Near(r.end, {0.0f, c.height + c.rise, c.length}, 1e-5f));
        EXPECT_TRUE(Near(r.forward, Vector3(0.0f, c.rise, c.length).normalized(), 1e-5f));
        EXPECT_TRUE(Near(r.right, Vector3::right(), 1e-5f));
        auto metal = Only(g.metal);
        ExpectLineOnTop(metal, r, hw + 0.012f);
        EXPECT_NEAR(g.metal->bounds().min.y, 0.0f, 1e-5f) << "posts stand on the ground";
        // The bar ends square to itself, so a sloped one reaches a little past its line.
        EXPECT_NEAR(g.metal->bounds().max.z, c.length, 1e-3f + 2.0f * hw * std::fabs(r.forward.y));
    }
}

// Finds the feet from the mesh alone, by walking along the rail in 1 cm steps and looking down
// just beside the bar.
TEST(RampKitRail, PostsHoldTheBarUpAlongItsLength) {
    for (float length : {1.0f, 4.0f, 9.0f}) {
        RailParams p;
        p.length = length;
        auto metal = Only(MakeRail(p).metal);
        // Feet on the ground no more than about 2 m apart, none past the ends.
        int feet = 0;
        // The z of the latest sample over a foot, or -1 before the first. It is updated on every
        // such sample, so z - last is the gap from the end of one foot to the start of the next.
        float last = -1.0f;
        for (float z = 0.0f; z <= length; z += 0.01f) {
            float y = HeightAt(metal, 0.06f, z);  // beside the bar, over a foot plate
            bool foot = std::isfinite(y) && y < 0.02f;
            // A new foot starts at the first one found or after a gap of more than 20 cm. Shorter
            // breaks belong to the same foot, so one plate isn't counted twice.
            if (foot && (last < 0.0f || z - last > 0.2f)) {
                if (last >= 0.0f) {
                    EXPECT_LT(z - last, 2.3f) << "feet too far apart at " << z;
                }
                ++feet;
            }
            if (foot)
                last = z;
        }
        EXPECT_GE(feet, 2) << length;
    }
}

struct StairsCase {
    const char* what;
    int steps;
    float rise, run, railHeight;
    HandrailSide side;
    RailShape shape;
};

// A nose is the front edge of a step: step i has its nose at z = run * i and height rise * (i +
// 1). The handrail must pass railHeight above each one, so its slope is that of the stairs.
TEST(RampKitStairs, HandrailFollowsTheStepNoses) {
    const StairsCase cases[] = {
        {"default", 5, 0.17f, 0.32f, 0.85f, HandrailSide::Right, RailShape::Round},
        {"long, both sides", 8, 0.17f, 0.3f, 0.8f, HandrailSide::Both, RailShape::Square},
        {"steep, left", 4, 0.22f, 0.25f, 0.9f, HandrailSide::Left, RailShape::Round},
    };
    for (const StairsCase& c : cases) {
        SCOPED_TRACE(c.what);
        StairsParams p;
        p.steps = c.steps;
        p.rise = c.rise;
        p.run = c.run;
        p.railHeight = c.railHeight;
        p.handrail = c.side;
        p.railShape = c.shape;
        PieceGeometry g = MakeStairs(p);
        const size_t expected = c.side == HandrailSide::Both ? 2u : 1u;
        ASSERT_EQ(g.rails.size(), expected);
        for (const RailLine& r : g.rails) {
            // Left is the negative x side. With rails on both sides, the line's own start tells
            // which of the two it is.
            const float x = c.side == HandrailSide::Left || (c.side == HandrailSide::Both && r.start.x < 0.0f)
                                ? -(p.width * 0.5f - p.railInset)
                                : p.width * 0.5f - p.railInset;
            EXPECT_NEAR(r.start.x, x, 1e-5f);
            EXPECT_NEAR(r.end.x, x, 1e-5f);
            EXPECT_GT(r.forward.y, 0.0f) << "starts at the bottom";
            EXPECT_NEAR(std::atan2(r.forward.y, r.forward.z), std::atan2(c.rise, c.run), 1e-4f);
            // Above every nose at the rail's height.
            for (int i = 0; i < c.steps; ++i) {
                const float z = c.run * i;
                // Goes along the line to where its z equals the nose's; dividing by forward.z
                // turns a distance in z into one along the slope. In the default case the line is
                // at 0.17 + 0.85 = 1.02 over the first nose and at 1.70 over the fifth, at z =
                // 1.28.
                const Vector3 onLine = r.start + r.forward * ((z - r.start.z) / r.forward.z);
                EXPECT_NEAR(onLine.y, c.rise * (i + 1) + c.railHeight, 1e-4f) << "nose " << i;
            }
            EXPECT_NEAR(r.start.z, 0.0f, 1e-6f);
            EXPECT_NEAR(r.end.z, c.run * (c.steps - 1), 1e-4f);
            ExpectLineOnTop(Only(g.metal), r, r.halfWidth + 0.03f);
        }
        auto surface = Only(g.surface);
        // The last step has no tread of its own depth: it is the platform, topLength deep, and is
        // checked after the loop at full height. In the default case the first tread is probed at
        // z = 0.16 and lies at 0.17.
        for (int i = 0; i + 1 < c.steps; ++i) {
            EXPECT_NEAR(HeightAt(surface, 0.0f, c.run * (i + 0.5f)), c.rise * (i + 1), 1e-5f)
                << "tread " << i;
        }
        EXPECT_NEAR(HeightAt(surface, 0.0f, c.run * (c.steps - 1) + p.topLength * 0.5f), c.rise * c.steps,
                    1e-5f);
    }
    StairsParams two;
    two.steps = 2;
    EXPECT_TRUE(MakeStairs(two).rails.empty()) << "too short for a handrail";
    StairsParams none;
    none.handrail = HandrailSide::None;
    EXPECT_TRUE(MakeStairs(none).rails.empty());
    // The stairs' only steel is the handrail, so without one there must be no metal mesh at all,
    // not an empty one.
    EXPECT_FALSE(MakeStairs(none).metal);
}

// An edge is ground from outside: its right axis points away from the solid
// and only that side is offered.
void ExpectEdge(const PieceGeometry& g, const RailLine& e, float topY) {
    // Expects a level edge that runs along z on a piece centred on x = 0: the sign of start.x
    // tells the side, and the probes step sideways in x only.
    EXPECT_EQ(e.shape, RailShape::Edge);
    EXPECT_TRUE(e.rightSideOnly);
    EXPECT_EQ(e.halfWidth, 0.0f);
    EXPECT_NEAR(e.railWidth, kPegReach, 1e-6f);
    EXPECT_NEAR(e.start.y, topY, 1e-5f);
    EXPECT_NEAR(e.forward.y, 0.0f, 1e-6f);
    EXPECT_GT(e.right.x * e.start.x, 0.0f) << "right points out of the piece";
    auto all = g.Meshes();
    for (float t = 0.1f; t < 0.95f; t += 0.2f) {
        Vector3 p = e.start + (e.end - e.start) * t;
        // The probes straddle the edge, 2 mm inside it and 10 mm outside, because a ray exactly on
        // the edge could go either way.
        EXPECT_NEAR(HeightAt(all, p.x - e.right.x * 0.002f, p.z), topY, 1e-4f) << "the top reaches the edge";
        float beyond = HeightAt(all, p.x + e.right.x * 0.01f, p.z);
        EXPECT_TRUE(std::isnan(beyond) || beyond < topY - 0.05f) << "nothing stands out past the edge";
    }
}

TEST(RampKitLedge, BothTopEdgesAreGrindLines) {
    for (bool metal : {true, false}) {
        SCOPED_TRACE(metal ? "steel edges" : "plain");
        LedgeParams p;
        p.metalEdges = metal;
        PieceGeometry g = MakeLedge(p);
        ASSERT_EQ(g.rails.size(), 2u);
        // The grind line lies on the steel, whose top is 5 mm above the block, and not on the
        // block itself.
        const float top = metal ? p.height + 0.005f : p.height;
        for (const RailLine& e : g.rails) {
            ExpectEdge(g, e, top);
            EXPECT_GE(e.length, p.length - 1e-4f) << "the whole ledge";
        }
        EXPECT_LT(g.rails[0].start.x * g.rails[1].start.x, 0.0f) << "one on each side";
        EXPECT_EQ(static_cast<bool>(g.metal), metal);
    }
}

TEST(RampKitFunbox, SideEdgesAndTheTopRail) {
    FunboxParams p;
    p.rail = true;
    PieceGeometry g = MakeFunbox(p);
    ASSERT_EQ(g.rails.size(), 3u);
    // The order of the list matters here: the two side edges come first and the rail last.
    ExpectEdge(g, g.rails[0], p.height);
    ExpectEdge(g, g.rails[1], p.height);
    // The side edges cover the flat top only and stop where the banks begin.
    EXPECT_NEAR(g.rails[0].length, p.topLength, 1e-4f);
    const RailLine& rail = g.rails[2];
    EXPECT_EQ(rail.shape, RailShape::Round);
    EXPECT_NEAR(rail.start.y, p.height + p.railHeight, 1e-5f);
    EXPECT_TRUE(Near(rail.forward, Vector3::forward(), 1e-6f));
    ExpectLineOnTop(Only(g.metal), rail, rail.halfWidth + 0.012f);
    // The banks rise straight from the ground to the top at both ends.
    auto surface = Only(g.surface);
    // The funbox is centred on z = 0, so its flat top ends at plus and minus half of topLength and
    // a bank runs on from each end. Halfway down a bank the surface must be at half the height.
    const float tz = p.topLength * 0.5f;
    for (float d = 0.05f; d < p.bankLength; d += 0.2f) {
        const float y = p.height * (1.0f - d / p.bankLength);
        EXPECT_NEAR(HeightAt(surface, 0.3f, -tz - d), y, 1e-4f);
        EXPECT_NEAR(HeightAt(surface, 0.3f, tz + d), y, 1e-4f);
    }
    EXPECT_EQ(MakeFunbox({}).rails.size(), 2u) << "no rail unless asked for";
}

TEST(RampKitWall, BothFacesStandUprightForWallRides) {
    WallParams p;
    PieceGeometry g = MakeWall(p);
    auto surface = Only(g.surface);
    // Shoots level rays at the wall from 3 m out on either side, at several heights. Each must
    // stop at half the thickness from the middle, with the normal pointing back along the ray.
    for (float side : {1.0f, -1.0f}) {
        for (float y = 0.2f; y < p.height; y += 0.4f) {
            MeshHit hit = Raycast(surface, {side * 3.0f, y, 1.0f}, {-side, 0.0f, 0.0f}, 5.0f);
            ASSERT_TRUE(hit.hit);
            EXPECT_NEAR(hit.point.x, side * p.thickness * 0.5f, 1e-5f);
            // Vertical faces: the wall probe sees a wall, not a slope to ride onto.
            EXPECT_TRUE(Near(hit.normal, {side, 0.0f, 0.0f}, 1e-5f));
        }
    }
}

}  // namespace
