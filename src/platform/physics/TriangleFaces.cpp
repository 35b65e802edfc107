#include "platform/physics/TriangleFaces.h"

#include <cstring>

namespace pl::physics {

namespace {

// Exactly the same corners, bit for bit: faces made from other numbers would
// give other contacts.
bool SameCorners(const btVector3* a, const btVector3* b) {
    for (int i = 0; i < 3; ++i)
        if (std::memcmp(&a[i].x(), &b[i].x(), 3 * sizeof(btScalar)) != 0)
            return false;
    return true;
}

}  // namespace

const btConvexPolyhedron* TriangleFaces::Find(int index, const btVector3* corners) const {
    if (index < 0 || static_cast<size_t>(index) >= m_entries.size())
        return nullptr;
    const Entry* entry = m_entries[static_cast<size_t>(index)].get();
    if (!entry || !SameCorners(entry->corners, corners))
        return nullptr;
    return &entry->faces;
}

void TriangleFaces::Keep(int index, const btVector3* corners, const btConvexPolyhedron& faces) {
    if (index < 0 || static_cast<size_t>(index) >= m_count)
        return;
    const size_t at = static_cast<size_t>(index);
    if (at >= m_entries.size())
        m_entries.resize(at + 1);
    std::unique_ptr<Entry>& entry = m_entries[at];
    if (!entry) {
        entry = std::make_unique<Entry>();
        ++m_kept;
    }
    for (int i = 0; i < 3; ++i)
        entry->corners[i] = corners[i];
    entry->faces = faces;
}

}  // namespace pl::physics
