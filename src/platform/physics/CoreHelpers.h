#pragma once
// Small helpers shared by the physics sources.
#include <btBulletCollisionCommon.h>

#include <cmath>

#include "platform/Transform.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/PhysicsCore.h"

namespace pl::physics {

inline ProxyTag* TagOf(const btCollisionObject* obj) {
    return obj ? static_cast<ProxyTag*>(obj->getUserPointer()) : nullptr;
}
inline ProxyTag* TagOf(const btBroadphaseProxy* p) {
    return TagOf(static_cast<const btCollisionObject*>(p->m_clientObject));
}
inline ColliderProxy* ColliderOf(const btCollisionObject* obj) {
    ProxyTag* t = TagOf(obj);
    return t && t->kind == ProxyKind::Collider ? static_cast<ColliderProxy*>(t) : nullptr;
}

inline int ClampLayer(int layer) {
    return layer < 0 ? 0 : (layer > 31 ? 31 : layer);
}
inline int LayerBit(int layer) {
    return static_cast<int>(1u << ClampLayer(layer));
}

// An object's pose without its scale: Bullet's bodies are rigid.
inline btTransform RigidPose(const Transform& t) {
    return MakeTransform(t.position(), t.rotation());
}

inline bool IsFinite(const btVector3& v) {
    return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}
inline bool IsFinite(const btTransform& t) {
    const btQuaternion q = t.getRotation();
    return IsFinite(t.getOrigin()) && std::isfinite(q.x()) && std::isfinite(q.y()) && std::isfinite(q.z()) &&
           std::isfinite(q.w());
}

// Equal up to the noise that a round trip through a transform hierarchy adds.
inline bool SamePose(const btTransform& a, const btTransform& b) {
    if ((a.getOrigin() - b.getOrigin()).length2() > 1e-10f)
        return false;
    return std::fabs(a.getRotation().dot(b.getRotation())) > 1.0f - 1e-7f;
}

}  // namespace pl::physics
