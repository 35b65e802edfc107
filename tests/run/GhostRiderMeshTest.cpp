// Baking the rider's pieces into one see-through mesh per bone: placement,
// normals, winding under a mirroring placement, colours and texture
// coordinates, and which pieces are too small to draw.
#include <gtest/gtest.h>

#include "run/GhostRiderMesh.h"

namespace {

// One triangle in the x-y plane, clockwise seen from -z (its front).
pl::Mesh Triangle(bool withNormals, bool withUv) {
    pl::Mesh m;
    m.vertices = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
    m.indices = {0, 1, 2};
    if (withNormals) m.normals = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
    if (withUv) m.uv = {{0, 0}, {0, 1}, {1, 0}};
    // Only vertex 0 has a green of 0.5, so a test can tell whether its colour followed it through
    // the merge.
    m.colors = {{1, 0.5f, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}};
    return m;
}

// The front of the triangle whose three indices start at first, taken from the winding alone and
// not from the stored normals. For the plain triangle, (0,1,0) x (1,0,0) gives (0,0,-1), its
// front.
pl::Vector3 FaceNormal(const pl::Mesh& m, size_t first) {
    const pl::Vector3 a = m.vertices[m.indices[first]], b = m.vertices[m.indices[first + 1]],
                      c = m.vertices[m.indices[first + 2]];
    return pl::Vector3::Cross(b - a, c - a).normalized();
}

TEST(GhostMesh, PiecesArePlacedTintedAndKeepTheirFront) {
    struct Case {
        const char* what;
        bool normals;
        pl::Matrix4x4 place;
        pl::Vector3 firstCorner;  // where vertex 0 lands
        pl::Vector3 front;        // the face's front after placing
    };
    const pl::Quaternion yaw90 = pl::Quaternion::Euler(0.0f, 90.0f, 0.0f);
    const Case cases[] = {
        {"as it is, with normals", true, pl::Matrix4x4::identity(), {0, 0, 0}, {0, 0, -1}},
        {"moved", true, pl::Matrix4x4::TRS({1, 2, 3}, pl::Quaternion::identity(), {1, 1, 1}), {1, 2, 3}, {0, 0, -1}},
        {"turned, flat shaded", false, pl::Matrix4x4::TRS({0, 0, 0}, yaw90, {1, 1, 1}), {0, 0, 0}, yaw90 * pl::Vector3{0, 0, -1}},
        {"mirrored in x", true, pl::Matrix4x4::TRS({0, 0, 0}, pl::Quaternion::identity(), {-1, 1, 1}), {0, 0, 0}, {0, 0, -1}},
        {"scaled", false, pl::Matrix4x4::TRS({0, 1, 0}, pl::Quaternion::identity(), {2, 2, 2}), {0, 1, 0}, {0, 0, -1}},
    };
    for (const Case& c : cases) {
        const pl::Mesh piece = Triangle(c.normals, false);
        const pl::MeshPtr out = ghostmesh::Merge({{&piece, c.place, {0.8f, 0.6f, 1.0f, 1.0f}}}, false, "g");
        ASSERT_EQ(out->indices.size(), 3u) << c.what;
        // There is one normal per vertex even for pieces that came without any; for those, Merge
        // has to work them out from the placed faces.
        ASSERT_EQ(out->normals.size(), out->vertices.size()) << c.what;
        EXPECT_LT(pl::Vector3::Distance(out->vertices[out->indices[0]], c.firstCorner), 1e-5f) << c.what;
        // Clockwise seen from the front, as the renderer expects.
        EXPECT_GT(pl::Vector3::Dot(FaceNormal(*out, 0), c.front), 0.99f) << c.what;
        for (const pl::Vector3& n : out->normals) EXPECT_GT(pl::Vector3::Dot(n, c.front), 0.99f) << c.what;
        const pl::Color first = out->colors[out->indices[0]];
        EXPECT_NEAR(first.r, 0.8f, 1e-6f) << c.what << ": tint times the vertex colour";
        // The vertex's green of 0.5 times the tint's 0.6 gives 0.3. Either factor alone would miss
        // the tolerance.
        EXPECT_NEAR(first.g, 0.3f, 1e-6f) << c.what;
        EXPECT_TRUE(out->uv.empty()) << c.what;
    }
}

TEST(GhostMesh, SeveralPiecesIndexTheirOwnVerticesAndUvsAreKeptWhenAsked) {
    const pl::Mesh a = Triangle(true, true), b = Triangle(true, false);
    const pl::Matrix4x4 up = pl::Matrix4x4::TRS({0, 5, 0}, pl::Quaternion::identity(), {1, 1, 1});
    // The third piece has no mesh and must be passed over, leaving two pieces of three vertices
    // each.
    const pl::MeshPtr out = ghostmesh::Merge({{&a, pl::Matrix4x4::identity()}, {&b, up}, {nullptr, up}}, true, "g");
    ASSERT_EQ(out->vertices.size(), 6u);
    ASSERT_EQ(out->indices.size(), 6u);
    ASSERT_EQ(out->uv.size(), 6u);
    // The second piece's indices are shifted by the three vertices before it, so its 0 becomes 3.
    // Index 4 is then its corner (0,1,0), lifted by 5 to a height of 6.
    EXPECT_EQ(out->indices[3], 3u);
    EXPECT_EQ(out->vertices[out->indices[4]].y, 6.0f) << "the second piece's own corner, moved up";
    EXPECT_EQ(out->uv[1].y, 1.0f);
    // The zeros keep the list as long as the vertices. Without them, the coordinates of a later
    // piece would slide onto the wrong corners.
    EXPECT_EQ(out->uv[4].y, 0.0f) << "a piece without texture coordinates gets zeros";
}

TEST(GhostMesh, TintsAndWhatIsTooSmallToSee) {
    // Each colour channel moves halfway to white: 0 becomes 0.5 and 0.5 becomes 0.75, while 1
    // stays. The incoming alpha of 0.2 is replaced by 1.
    const pl::Color t = ghostmesh::GhostTint({0.0f, 0.5f, 1.0f, 0.2f});
    EXPECT_EQ(t.r, 0.5f);
    EXPECT_EQ(t.g, 0.75f);
    EXPECT_EQ(t.b, 1.0f);
    EXPECT_EQ(t.a, 1.0f) << "the ghost's material carries the see-through alpha";

    pl::Mesh small = Triangle(true, false);
    // The short sides are now 0.015 long. The size is judged after placing: at scale 1 the piece
    // is dropped, while at scale 2 the sides reach 0.03 and it is drawn.
    for (pl::Vector3& v : small.vertices) v = v * 0.015f;
    const struct {
        float scale;
        bool tooSmall;
    } cases[] = {{1.0f, true}, {2.0f, false}, {0.5f, true}};
    for (const auto& c : cases)
        EXPECT_EQ(ghostmesh::TooSmallToSee(small, pl::Matrix4x4::TRS({}, pl::Quaternion::identity(),
                                                                      {c.scale, c.scale, c.scale})),
                  c.tooSmall)
            << c.scale;
    // A mesh without vertices has no extent to measure and must count as too small.
    EXPECT_TRUE(ghostmesh::TooSmallToSee(pl::Mesh{}, pl::Matrix4x4::identity()));
}

}  // namespace
