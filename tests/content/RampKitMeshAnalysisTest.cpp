// The mesh checks the ramp-kit tests lean on, shown failing on meshes that
// are broken on purpose.
#include <gtest/gtest.h>

#include <cmath>

#include "RampKitTestSupport.h"
#include "content/rampkit/MeshBuilder.h"

namespace {

using namespace parkline::rampkit;
using pl::Vector2;
using pl::Vector3;

// A cube of side 1 standing on y = 0, so its volume is 1 and its centre is at (0, 0.5, 0). Each
// call builds a new mesh, which lets the tests below damage theirs freely.
pl::MeshPtr Cube() {
    MeshBuilder b("cube", pl::Color::white());
    b.Box({0.0f, 0.5f, 0.0f}, {0.5f, 0.5f, 0.5f});
    return b.Finish();
}

TEST(RampKitMeshAnalysis, ACubeIsClosedAndHoldsItsVolume) {
    pl::MeshPtr cube = Cube();
    EdgeReport r = CheckEdges({cube});
    EXPECT_TRUE(r.Closed());
    // Twelve triangles have 36 sides, and each edge is shared by two of them, which gives 18.
    EXPECT_EQ(r.edges, 18);  // 12 box edges + one diagonal per face
    EXPECT_NEAR(SignedVolume({cube}), 1.0, 1e-6);
    EXPECT_TRUE(rampkit_test::Near(SolidCentroid({cube}), {0.0f, 0.5f, 0.0f}, 1e-5f));
    for (int t = 0; t < cube->triangleCount(); ++t) {
        Vector3 n = TriangleNormal(*cube, t);
        Vector3 mid = (cube->vertices[cube->indices[3 * t]] + cube->vertices[cube->indices[3 * t + 1]] +
                       cube->vertices[cube->indices[3 * t + 2]]) /
                      3.0f;
        // The cube is convex, so a triangle faces out exactly when its normal points the same way
        // as the line from the centre to the triangle's middle.
        EXPECT_GT(Vector3::Dot(n, mid - Vector3(0.0f, 0.5f, 0.0f)), 0.0f) << "faces out";
    }
}

TEST(RampKitMeshAnalysis, AMissingFaceLeavesOpenEdges) {
    pl::MeshPtr cube = Cube();
    // Six indices are two triangles, the last face. Its diagonal goes with it, and the four edges
    // around the hole are left with one triangle each.
    cube->indices.resize(cube->indices.size() - 6);
    EdgeReport r = CheckEdges({cube});
    EXPECT_FALSE(r.Closed());
    EXPECT_EQ(r.open, 4);
}

TEST(RampKitMeshAnalysis, AFlippedTriangleIsFound) {
    pl::MeshPtr cube = Cube();
    // Swapping two corners reverses the triangle, so it runs along its three edges in the same
    // direction as its neighbours do. The edges still have two users each, so none is open.
    std::swap(cube->indices[1], cube->indices[2]);
    EdgeReport r = CheckEdges({cube});
    EXPECT_FALSE(r.Closed());
    EXPECT_EQ(r.misoriented, 3);
    EXPECT_EQ(r.open, 0);
}

TEST(RampKitMeshAnalysis, InsideOutSolidsHaveNegativeVolume) {
    pl::MeshPtr cube = Cube();
    // With every triangle reversed, neighbours agree again and the edge check can't tell. Only the
    // sign of the volume shows it, which is why the piece tests check both.
    for (size_t i = 0; i + 2 < cube->indices.size(); i += 3)
        std::swap(cube->indices[i + 1], cube->indices[i + 2]);
    EXPECT_TRUE(CheckEdges({cube}).Closed()) << "consistent, just inside out";
    EXPECT_NEAR(SignedVolume({cube}), -1.0, 1e-6);
}

TEST(RampKitMeshAnalysis, CornersCloserThanTheToleranceAreOnePoint) {
    pl::MeshPtr cube = Cube();
    auto split = std::make_shared<pl::Mesh>(*cube);
    // Nudge one copy of a corner by less than the tolerance: still closed.
    split->vertices[0] = split->vertices[0] + Vector3(2e-5f, 0.0f, 0.0f);
    EXPECT_TRUE(CheckEdges({split}).Closed());
    // This adds to the first nudge, so the corner is now about 1 cm from its other copies and no
    // longer merges with them.
    split->vertices[0] = split->vertices[0] + Vector3(1e-2f, 0.0f, 0.0f);
    EXPECT_FALSE(CheckEdges({split}).Closed()) << "a real gap";
}

TEST(RampKitMeshAnalysis, RaysFindTheNearestFaceFromEitherSide) {
    auto meshes = rampkit_test::Only(Cube());
    MeshHit hit = Raycast(meshes, {0.2f, 3.0f, 0.1f}, Vector3::down(), 10.0f);
    ASSERT_TRUE(hit.hit);
    EXPECT_NEAR(hit.distance, 2.0f, 1e-5f);
    EXPECT_TRUE(rampkit_test::Near(hit.normal, Vector3::up(), 1e-5f));
    MeshHit inside = Raycast(meshes, {0.2f, 0.5f, 0.1f}, Vector3::down(), 10.0f);
    ASSERT_TRUE(inside.hit);
    // From inside, the ray meets the back of the bottom face. The normal reported is the face's
    // own and isn't turned towards the ray.
    EXPECT_NEAR(inside.distance, 0.5f, 1e-5f);
    EXPECT_TRUE(rampkit_test::Near(inside.normal, Vector3::down(), 1e-5f))
        << "the front of the bottom faces down";
    EXPECT_FALSE(Raycast(meshes, {0.2f, 3.0f, 0.1f}, Vector3::down(), 1.5f).hit) << "out of reach";
}

// Outlines with points on straight stretches: every point is kept as a
// corner (so faces that share them stay joined) and the area is covered once.
TEST(RampKitMeshAnalysis, PolygonsAreCutIntoTrianglesThatKeepEveryPoint) {
    const std::vector<std::vector<Vector2>> outlines = {
        {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {0, 1}},          // rectangle, split bottom
        {{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}},  // L shape
        {{0, 0}, {0, 0.5f}, {0.5f, 0.5f}, {0.5f, 1}, {1, 1}, {1, 1.5f}, {2, 1.5f}, {2, 0}},  // stairs
        {{0, 0}, {1, 0.1f}, {2, 0.4f}, {3, 1}, {3, 0}},  // under a curve, clockwise
    };
    for (const auto& o : outlines) {
        SCOPED_TRACE(o.size());
        std::vector<uint32_t> tris = TriangulatePolygon(o);
        // A polygon with n corners is cut into n - 2 triangles: the split rectangle has 5 points,
        // so 3 triangles and 9 indices. Dropping a point on a straight stretch would give fewer.
        ASSERT_EQ(tris.size(), 3 * (o.size() - 2));
        float area = 0.0f, expected = 0.0f;
        for (size_t i = 0; i < o.size(); ++i) {
            const Vector2 &a = o[i], &b = o[(i + 1) % o.size()];
            expected += a.x * b.y - b.x * a.y;
        }
        // The shoelace sum is twice the area and comes out negative for the clockwise outline,
        // hence the absolute value.
        expected = std::fabs(expected) * 0.5f;
        std::vector<int> used(o.size(), 0);
        for (size_t i = 0; i < tris.size(); i += 3) {
            const Vector2 &a = o[tris[i]], &b = o[tris[i + 1]], &c = o[tris[i + 2]];
            float t = 0.5f * std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
            // Three points in a row, such as (0, 0), (1, 0), (2, 0), would make a triangle with no
            // area, which MeshesAreWellFormed rejects in a piece.
            EXPECT_GT(t, 1e-6f);
            area += t;
            for (int k = 0; k < 3; ++k)
                ++used[tris[i + k]];
        }
        EXPECT_NEAR(area, expected, 1e-5f) << "covered once, no overlaps";
        for (int u : used)
            EXPECT_GT(u, 0);
    }
}

}  // namespace
