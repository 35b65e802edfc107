/*
 * Keeps one set of faces per triangle index, together with the corners they were made from. A
 * lookup succeeds only while the caller's corners still match the stored ones.
 */
#include "platform/physics/TriangleFaces.h"

#include <cstring>

namespace pl::physics {

namespace {

// Exactly the same corners, bit for bit: faces made from other numbers would
// give other contacts.
bool SameCorners(const btVector3* a, const btVector3* b) {
    // Compares x, y and z and leaves out btVector3's fourth component; 0.0 and -0.0 count as
    // different.
    for (int i = 0; i < 3; ++i)
        if (std::memcmp(&a[i].x(), &b[i].x(), 3 * sizeof(btScalar)) != 0)
            return false;
    return true;
}

}  // namespace

const btConvexPolyhedron* TriangleFaces::Find(int index, const btVector3* corners) const {
    auto it = m_entries.find(index);
    if (it == m_entries.end() || !SameCorners(it->second->corners, corners))
        return nullptr;
    return &it->second->faces;
}

void TriangleFaces::Keep(int index, const btVector3* corners, const btConvexPolyhedron& faces) {
    if (index < 0 || static_cast<size_t>(index) >= m_count)
        return;
    // A repeat for the same index overwrites the entry that an earlier Find may have pointed into.
    std::unique_ptr<Entry>& entry = m_entries[index];
    if (!entry)
        entry = std::make_unique<Entry>();
    for (int i = 0; i < 3; ++i)
        entry->corners[i] = corners[i];
    entry->faces = faces;
}

}  // namespace pl::physics
