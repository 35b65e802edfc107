/*
 * Keeps the settings common to all colliders and those of each shape, and tells the physics core
 * when they change. Attaching registers the collider with the world's PhysicsWorld, if there is
 * one, and m_link then leads to its proxy; without a proxy, changes are only stored. Enabled,
 * trigger, centre and hierarchy changes are reported as state changes, whereas sizes and meshes go
 * through ShapeChanged(). Float and vector setters refuse non-finite input and keep the old value.
 */
#include "platform/Collider.h"

#include <cmath>

#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/Rigidbody.h"
#include "platform/World.h"
#include "platform/physics/PhysicsCore.h"
#include "platform/physics/Refuse.h"

namespace pl {

// m_link and m_refusals start fresh: a copied link would tie two colliders to one proxy. The copy
// gets its own on attaching.
Collider::Collider(const Collider& o)
    : Component(o), m_enabled(o.m_enabled), m_isTrigger(o.m_isTrigger), m_center(o.m_center) {}

Collider::~Collider() {
    // Reached without OnDetaching when the whole world goes: leave quietly.
    if (auto* cp = m_link.get())
        cp->core->RemoveCollider(*cp, false);
}

void Collider::OnAttached() {
    if (auto* physics = world().service<PhysicsWorld>())
        physics->core().AddCollider(*this);
}

void Collider::OnDetaching() {
    // Passes true, unlike the quiet removal in the destructor.
    if (auto* cp = m_link.get())
        cp->core->RemoveCollider(*cp, true);
}

void Collider::OnActiveInHierarchyChanged(bool) {
    if (auto* cp = m_link.get())
        cp->core->ColliderStateChanged(*cp);
}

void Collider::SetEnabled(bool enabled) {
    // Setting the same value again costs the physics core nothing; Reflect relies on this.
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    if (auto* cp = m_link.get())
        cp->core->ColliderStateChanged(*cp);
}

void Collider::SetIsTrigger(bool trigger) {
    if (trigger == m_isTrigger)
        return;
    m_isTrigger = trigger;
    if (auto* cp = m_link.get())
        cp->core->ColliderStateChanged(*cp);
}

void Collider::SetCenter(Vector3 center) {
    if (!AcceptFinite(center, physics::Refusal::Center, "a non-finite collider centre"))
        return;
    m_center = center;
    if (auto* cp = m_link.get())
        cp->core->ColliderStateChanged(*cp);
}

Rigidbody* Collider::attachedRigidbody() const {
    // Starts at the collider's own object and climbs to the root, so the nearest body wins: with
    // bodies on both parent and grandparent, the parent's is returned. Inactive objects are not
    // skipped.
    for (Transform* t = &gameObject().transform(); t; t = t->parent())
        if (auto* rb = t->gameObject().GetComponent<Rigidbody>())
            return rb;
    return nullptr;
}

void Collider::ShapeChanged() {
    if (auto* cp = m_link.get())
        cp->core->ColliderShapeChanged(*cp);
}

bool Collider::AcceptFinite(Vector3 v, physics::Refusal cause, const char* what) {
    if (physics::Finite(v))
        return true;
    // m_refusals belongs to this collider, so its refusals are tracked apart from those of others.
    physics::LogRefusal(m_refusals, cause, *this, what);
    return false;
}

bool Collider::AcceptFinite(float v, physics::Refusal cause, const char* what) {
    if (std::isfinite(v))
        return true;
    physics::LogRefusal(m_refusals, cause, *this, what);
    return false;
}

void Collider::Reflect(FieldVisitor& visitor) {
    bool enabled = m_enabled, trigger = m_isTrigger;
    Vector3 center = m_center;
    visitor.Field("enabled", enabled);
    visitor.Field("isTrigger", trigger);
    visitor.Field("center", center);
    // These two setters ignore equal values themselves; SetCenter does not, hence the comparison
    // before it.
    SetEnabled(enabled);
    SetIsTrigger(trigger);
    if (!(center == m_center))
        SetCenter(center);
}

// ---- shapes ---------------------------------------------------------------------

void BoxCollider::SetSize(Vector3 size) {
    if (!AcceptFinite(size, physics::Refusal::Size, "a non-finite box size"))
        return;
    m_size = size;
    ShapeChanged();
}

void BoxCollider::Reflect(FieldVisitor& visitor) {
    // The base fields come first, so a visitor meets enabled, isTrigger and center before the
    // shape's own.
    Collider::Reflect(visitor);
    Vector3 size = m_size;
    visitor.Field("size", size);
    if (!(size == m_size))
        SetSize(size);
}

void SphereCollider::SetRadius(float radius) {
    if (!AcceptFinite(radius, physics::Refusal::Size, "a non-finite sphere radius"))
        return;
    m_radius = radius;
    ShapeChanged();
}

void SphereCollider::Reflect(FieldVisitor& visitor) {
    Collider::Reflect(visitor);
    float radius = m_radius;
    visitor.Field("radius", radius);
    // A NaN written by the visitor compares unequal, so it reaches SetRadius and is refused there.
    if (radius != m_radius)
        SetRadius(radius);
}

void CapsuleCollider::SetRadius(float radius) {
    if (!AcceptFinite(radius, physics::Refusal::Size, "a non-finite capsule radius"))
        return;
    m_radius = radius;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    if (!AcceptFinite(height, physics::Refusal::Size, "a non-finite capsule height"))
        return;
    m_height = height;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(CapsuleDirection direction) {
    const int d = static_cast<int>(direction);
    // The enum may come from a cast of any integer, as in Reflect: 7 falls back to Y, so the
    // stored direction is one of the three axes.
    m_direction = d >= 0 && d <= 2 ? direction : CapsuleDirection::Y;
    ShapeChanged();
}

void CapsuleCollider::Reflect(FieldVisitor& visitor) {
    Collider::Reflect(visitor);
    float radius = m_radius, height = m_height;
    // Listed as a plain int; the cast back happens below, and SetDirection checks the range.
    int direction = static_cast<int>(m_direction);
    visitor.Field("radius", radius);
    visitor.Field("height", height);
    visitor.Field("direction", direction);
    if (radius != m_radius)
        SetRadius(radius);
    if (height != m_height)
        SetHeight(height);
    if (direction != static_cast<int>(m_direction))
        SetDirection(static_cast<CapsuleDirection>(direction));
}

void MeshCollider::SetMesh(MeshPtr mesh) {
    // There is no test for the same mesh, so setting it again also asks for a rebuild.
    m_mesh = std::move(mesh);
    ShapeChanged();
}

}  // namespace pl
