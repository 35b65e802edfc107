#include "platform/physics/BoxFaces.h"

#include <BulletCollision/CollisionShapes/btConvexPolyhedron.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>

namespace pl::physics {

namespace {

// A box's faces depend on its inner half extents and its margin only; the
// key is their exact bits, so two boxes share faces only when Bullet would
// compute the same ones.
using Key = std::array<uint32_t, 4>;

Key KeyOf(const btBoxShape& box) {
    const btVector3& inner = box.getImplicitShapeDimensions();
    const float values[4] = {inner.x(), inner.y(), inner.z(), box.getMargin()};
    Key key{};
    std::memcpy(key.data(), values, sizeof values);
    return key;
}

// A game has a handful of box sizes; a bound keeps an editor that resizes
// boxes all day from keeping every size it ever saw.
constexpr size_t kMaxSizes = 512;

std::map<Key, std::unique_ptr<btConvexPolyhedron>>& Kept() {
    static std::map<Key, std::unique_ptr<btConvexPolyhedron>> kept;
    return kept;
}

}  // namespace

void GiveBoxFaces(btBoxShape& box) {
    auto& kept = Kept();
    const Key key = KeyOf(box);
    if (auto it = kept.find(key); it != kept.end()) {
        box.setPolyhedralFeatures(*it->second);
        return;
    }
    box.initializePolyhedralFeatures();
    const btConvexPolyhedron* faces = box.getConvexPolyhedron();
    if (faces && kept.size() < kMaxSizes)
        kept.emplace(key, std::make_unique<btConvexPolyhedron>(*faces));
}

size_t KeptBoxFaceSizes() { return Kept().size(); }

}  // namespace pl::physics
