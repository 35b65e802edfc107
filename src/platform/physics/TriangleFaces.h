#pragma once
// The faces a box's contact patch is clipped against on one triangle of a
// mesh, kept by the mesh. Bullet works a touched triangle's faces out afresh
// in every step, as it does for any convex shape: a containment search of up
// to 2,048 tests, about a quarter of a million instructions, which for a flat
// triangle always ends empty-handed. They depend on the triangle's three
// corners alone, so a mesh works out each triangle's faces once, the first
// time a box touches it, and keeps Bullet's own result (see
// BoxTriangleAlgorithm).
#include <BulletCollision/CollisionShapes/btConvexPolyhedron.h>

#include <memory>
#include <unordered_map>

namespace pl::physics {

class TriangleFaces {
public:
    // Triangles with an index at or past `count` are never kept.
    explicit TriangleFaces(size_t count = 0) : m_count(count) {}

    // The kept faces of triangle `index`, or null when none are kept or its
    // corners are no longer `corners` (three, in the mesh's own space).
    const btConvexPolyhedron* Find(int index, const btVector3* corners) const;
    void Keep(int index, const btVector3* corners, const btConvexPolyhedron& faces);

    // Triangles whose faces are kept (for tests).
    size_t kept() const { return m_entries.size(); }

private:
    struct Entry {
        btVector3 corners[3];
        btConvexPolyhedron faces;
    };
    size_t m_count;
    // By triangle index: a map's ground has thousands of triangles and a
    // fallen rag doll touches a few dozen.
    std::unordered_map<int, std::unique_ptr<Entry>> m_entries;
};

}  // namespace pl::physics
