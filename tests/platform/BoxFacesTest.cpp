// Boxes given kept faces carry exactly the numbers Bullet computes for a
// fresh box of that size, so contacts (and every replay) come out the same.
#include <gtest/gtest.h>

#include <BulletCollision/CollisionShapes/btConvexPolyhedron.h>

#include <cstring>

#include "platform/physics/BoxFaces.h"

namespace {

// Compares the raw bytes of x, y and z, so 0 and -0 count as different even though they compare
// equal as numbers. The fourth float that btVector3 stores for alignment is left out.
bool SameBits(const btVector3& a, const btVector3& b) {
    return std::memcmp(&a.x(), &b.x(), 3 * sizeof(btScalar)) == 0;
}

// Order counts: the same corner or face at another index is a failure. Each size is asserted
// before its loop, because the loop indexes b with a's count. A failed ASSERT leaves this helper
// alone, so the calling test goes on to its next case.
void ExpectSameFaces(const btConvexPolyhedron& a, const btConvexPolyhedron& b, const char* what) {
    ASSERT_EQ(a.m_vertices.size(), b.m_vertices.size()) << what;
    for (int i = 0; i < a.m_vertices.size(); ++i) EXPECT_TRUE(SameBits(a.m_vertices[i], b.m_vertices[i])) << what;
    ASSERT_EQ(a.m_faces.size(), b.m_faces.size()) << what;
    for (int f = 0; f < a.m_faces.size(); ++f) {
        ASSERT_EQ(a.m_faces[f].m_indices.size(), b.m_faces[f].m_indices.size()) << what;
        for (int k = 0; k < a.m_faces[f].m_indices.size(); ++k)
            EXPECT_EQ(a.m_faces[f].m_indices[k], b.m_faces[f].m_indices[k]) << what;
        EXPECT_EQ(std::memcmp(a.m_faces[f].m_plane, b.m_faces[f].m_plane, sizeof a.m_faces[f].m_plane), 0) << what;
    }
    ASSERT_EQ(a.m_uniqueEdges.size(), b.m_uniqueEdges.size()) << what;
    for (int i = 0; i < a.m_uniqueEdges.size(); ++i)
        EXPECT_TRUE(SameBits(a.m_uniqueEdges[i], b.m_uniqueEdges[i])) << what;
    EXPECT_TRUE(SameBits(a.m_localCenter, b.m_localCenter)) << what;
    EXPECT_TRUE(SameBits(a.m_extents, b.m_extents)) << what;
    EXPECT_EQ(std::memcmp(&a.m_radius, &b.m_radius, sizeof a.m_radius), 0) << what;
    EXPECT_TRUE(SameBits(a.mC, b.mC)) << what;
    EXPECT_TRUE(SameBits(a.mE, b.mE)) << what;
}

}  // namespace

TEST(BoxFaces, KeptFacesAreBitForBitThoseOfAFreshBox) {
    struct Case {
        btVector3 half;
        float margin;
        const char* what;
    } cases[] = {
        {{0.5f, 0.5f, 0.5f}, 0.04f, "a unit cube"},
        {{0.12f, 0.3f, 0.07f}, 0.014f, "a thin rag-doll limb with a shrunk margin"},
        {{2.0f, 0.05f, 1.0f}, 0.01f, "a flat plank"},
        {{0.5f, 0.5f, 0.5f}, 0.02f, "the unit cube with another margin is another size"},
    };
    for (const Case& c : cases) {
        btBoxShape fresh(c.half);
        // The margin comes before the faces, in the same order as for the given box below.
        // setMargin rewrites the inner dimensions the box stores, and the corners are worked out
        // from those, so another order could change the last bits.
        fresh.setMargin(c.margin);
        fresh.initializePolyhedralFeatures();
        for (int copy = 0; copy < 2; ++copy) {  // the first computes and keeps, the second copies
            btBoxShape given(c.half);
            given.setMargin(c.margin);
            pl::physics::GiveBoxFaces(given);
            // An ASSERT, since the next line dereferences the pointer.
            ASSERT_NE(given.getConvexPolyhedron(), nullptr) << c.what;
            ExpectSameFaces(*fresh.getConvexPolyhedron(), *given.getConvexPolyhedron(), c.what);
        }
    }
    // Three sizes and one margin variant: four kept entries at least, none twice.
    const size_t kept = pl::physics::KeptBoxFaceSizes();
    // Same half extents and margin as the first case, so the count read just above must not move.
    btBoxShape again({0.5f, 0.5f, 0.5f});
    again.setMargin(0.04f);
    pl::physics::GiveBoxFaces(again);
    EXPECT_EQ(pl::physics::KeptBoxFaceSizes(), kept) << "a size seen before is not kept twice";
    // A lower bound, because the count is not tied to this test: sizes kept earlier in the same
    // process may be in it. The four cases differ in half extents or margin; the first and last
    // share 0.5 but have margins 0.04 and 0.02.
    EXPECT_GE(kept, 4u);
}
