// Ray casts against the colliders' own collision objects.
#include <algorithm>
#include <cmath>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "platform/Collider.h"
#include "platform/Log.h"
#include "platform/RaycastHit.h"
#include "platform/Rigidbody.h"
#include "platform/physics/CoreHelpers.h"
#include "platform/physics/PhysicsCore.h"
#include "platform/physics/Refuse.h"

namespace pl::physics {

namespace {

// Bullet needs two finite end points; "infinitely long" rays stop here.
constexpr float kLongestRay = 100000.0f;

// The closest solid collider on the mask. Bullet filters by group and mask
// both ways; this test replaces that, so a ray needs no group of its own.
struct ClosestColliderRay : btCollisionWorld::RayResultCallback {
    explicit ClosestColliderRay(uint32_t layerMask) : m_mask(layerMask) {
        // Mesh colliders are hit from their front only; convex shapes by the
        // exact GJK cast rather than the quicker approximate one.
        m_flags = btTriangleRaycastCallback::kF_FilterBackfaces |
                  btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const ColliderProxy* cp = ColliderOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return cp && cp->inWorld && !cp->trigger && (m_mask & (1u << cp->layer));
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        if (r.m_hitFraction > m_closestHitFraction)
            return m_closestHitFraction;
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // A ray that starts inside a solid shape finds no surface on it.
        if (n.length2() < 1e-12f)
            return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        normal = n.normalized();
        return r.m_hitFraction;
    }

    uint32_t m_mask;
    btVector3 normal{0, 0, 0};
};

}  // namespace

bool Core::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
    Reconcile();
    if (!Finite(ray.origin) || !Finite(ray.direction) || std::isnan(maxDistance)) {
        if (!m_loggedBadRay)
            Log::Warn("physics: refused a ray with a non-finite origin, direction or length");
        m_loggedBadRay = true;
        return false;
    }
    const Vector3 direction = ray.direction.normalized();
    if (direction.sqrMagnitude() == 0.0f || !(maxDistance > 0.0f))
        return false;
    const float length = std::min(maxDistance, kLongestRay);
    const btVector3 from = ToBt(ray.origin);
    const btVector3 to = ToBt(ray.origin + direction * length);
    ClosestColliderRay callback(static_cast<uint32_t>(layerMask));
    m_world->rayTest(from, to, callback);
    if (!callback.hasHit())
        return false;
    const ColliderProxy* cp = ColliderOf(callback.m_collisionObject);
    if (!cp)
        return false;
    hit.distance = callback.m_closestHitFraction * length;
    hit.point = ray.origin + direction * hit.distance;
    hit.normal = FromBt(callback.normal);
    hit.collider = Ref<Collider>(cp->collider);
    hit.rigidbody = cp->body ? Ref<Rigidbody>(cp->body->rb) : Ref<Rigidbody>();
    hit.layer = cp->layer;
    return true;
}

}  // namespace pl::physics
