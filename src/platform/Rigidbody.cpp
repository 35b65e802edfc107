/*
 * Puts a component's mass, drag, gravity and velocity in front of a Bullet body, which it reaches
 * through m_link while a physics core simulates it. Setters check their input, store it in the
 * component and, for the settings that call Changed(), tell the core that the body's state
 * differs. Velocities live in one of two places: in the Bullet body while it is linked and
 * dynamic, otherwise in m_velocity and m_angularVelocity, so reads and writes pick the side by the
 * same test. Forces and sleep act on the Bullet body alone and do nothing without one.
 */
#include "platform/Rigidbody.h"

#include <cmath>

#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/World.h"
#include "platform/physics/PhysicsCore.h"
#include "platform/physics/Refuse.h"

namespace pl {

using physics::FromBt;
using physics::Refusal;
using physics::ToBt;

// The velocities are read through the getters, because the members of a simulated dynamic body do
// not follow its motion. The link and the refusal log are not copied, so the copy starts without a
// proxy and holds the velocities itself.
Rigidbody::Rigidbody(const Rigidbody& o)
    : Component(o),
      m_mass(o.m_mass),
      m_drag(o.m_drag),
      m_angularDrag(o.m_angularDrag),
      m_useGravity(o.m_useGravity),
      m_isKinematic(o.m_isKinematic),
      m_canSleep(o.m_canSleep),
      m_centerOfMassSet(o.m_centerOfMassSet),
      m_centerOfMass(o.m_centerOfMass),
      m_velocity(o.velocity()),
      m_angularVelocity(o.angularVelocity()) {}

// Takes a body that is still linked out of its core, so the core is not left with a proxy whose
// component is gone.
Rigidbody::~Rigidbody() {
    if (auto* bp = m_link.get())
        bp->core->RemoveBody(*bp);
}

// In a world without a PhysicsWorld service no body is added here, and the component just stores
// what it is given.
void Rigidbody::OnAttached() {
    if (auto* physics = world().service<PhysicsWorld>())
        physics->core().AddBody(*this);
}

void Rigidbody::OnDetaching() {
    if (auto* bp = m_link.get())
        bp->core->RemoveBody(*bp);
}

void Rigidbody::OnActiveInHierarchyChanged(bool) {
    Changed();
}

void Rigidbody::Changed() {
    if (auto* bp = m_link.get())
        bp->core->BodyStateChanged(*bp);
}

bool Rigidbody::AcceptFinite(Vector3 v, Refusal cause, const char* what) {
    if (physics::Finite(v))
        return true;
    physics::LogRefusal(m_refusals, cause, *this, what);
    return false;
}

// The negated comparison refuses NaN along with zero and negative masses; isfinite then refuses
// infinity. A refused mass leaves the old one and does not reach the core.
void Rigidbody::SetMass(float mass) {
    if (!(mass > 0.0f) || !std::isfinite(mass)) {
        physics::LogRefusal(m_refusals, Refusal::Mass, *this, "a mass that is not a positive number");
        return;
    }
    m_mass = mass;
    Changed();
}

// A centre set by script wins, then the one the core keeps in the proxy. With neither, the
// object's own origin is the answer.
Vector3 Rigidbody::centerOfMass() const {
    if (m_centerOfMassSet)
        return m_centerOfMass;
    if (auto* bp = m_link.get())
        return bp->comLocal;
    return {};
}

void Rigidbody::SetCenterOfMass(Vector3 localPoint) {
    if (!AcceptFinite(localPoint, Refusal::CenterOfMass, "a non-finite centre of mass"))
        return;
    m_centerOfMass = localPoint;
    m_centerOfMassSet = true;
    // The dirty flag is raised before Changed(), so it is already set when the core handles the
    // change. Without a link the stored point is enough.
    if (auto* bp = m_link.get()) {
        bp->compoundDirty = true;
        Changed();
    }
}

void Rigidbody::ResetCenterOfMass() {
    m_centerOfMassSet = false;
    if (auto* bp = m_link.get()) {
        bp->compoundDirty = true;
        Changed();
    }
}

// Bullet keeps a body's origin at its centre of mass, so a linked body answers from there.
// Otherwise the local point is rotated and moved by the transform but not scaled: position (5, 0,
// 0), no rotation and centre (0, 1, 0) give (5, 1, 0).
Vector3 Rigidbody::worldCenterOfMass() const {
    if (auto* bp = m_link.get())
        return FromBt(bp->body->getWorldTransform().getOrigin());
    const Transform& t = transform();
    return t.position() + t.rotation() * centerOfMass();
}

void Rigidbody::SetDrag(float drag) {
    if (!std::isfinite(drag)) {
        physics::LogRefusal(m_refusals, Refusal::Drag, *this, "a non-finite drag");
        return;
    }
    // A negative drag counts as none: -0.5 is stored as 0, without a log line.
    m_drag = drag < 0.0f ? 0.0f : drag;
}

void Rigidbody::SetAngularDrag(float drag) {
    if (!std::isfinite(drag)) {
        physics::LogRefusal(m_refusals, Refusal::Drag, *this, "a non-finite drag");
        return;
    }
    m_angularDrag = drag < 0.0f ? 0.0f : drag;
}

void Rigidbody::SetUseGravity(bool use) {
    if (use == m_useGravity)
        return;
    m_useGravity = use;
    // A sleeping body would not notice the switch: it has to be awake to start falling.
    if (auto* bp = m_link.get())
        bp->body->activate(true);
    Changed();
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    if (kinematic == m_isKinematic)
        return;
    m_isKinematic = kinematic;
    // Either way the body starts from rest; reads agree with that at once.
    m_velocity = {};
    m_angularVelocity = {};
    // The Bullet body is stopped as well as the members, since velocity() reads from it once the
    // body is dynamic.
    if (auto* bp = m_link.get()) {
        bp->body->setLinearVelocity(btVector3(0, 0, 0));
        bp->body->setAngularVelocity(btVector3(0, 0, 0));
    }
    Changed();
}

void Rigidbody::SetCanSleep(bool canSleep) {
    if (canSleep == m_canSleep)
        return;
    m_canSleep = canSleep;
    Changed();
}

Vector3 Rigidbody::velocity() const {
    if (auto* bp = m_link.get(); bp && !m_isKinematic)
        return FromBt(bp->body->getLinearVelocity());
    return m_velocity;
}

void Rigidbody::SetVelocity(Vector3 velocity) {
    if (!AcceptFinite(velocity, Refusal::Velocity, "a non-finite velocity"))
        return;
    // Only a nonzero velocity wakes the body, so a script that sets zero on each step does not
    // keep it from sleeping.
    auto* bp = m_link.get();
    if (bp && !m_isKinematic) {
        bp->body->setLinearVelocity(ToBt(velocity));
        if (velocity.sqrMagnitude() > 0.0f)
            bp->body->activate(true);
    } else {
        m_velocity = velocity;
    }
}

Vector3 Rigidbody::angularVelocity() const {
    if (auto* bp = m_link.get(); bp && !m_isKinematic)
        return FromBt(bp->body->getAngularVelocity()) * Mathf::Rad2Deg;
    return m_angularVelocity;
}

void Rigidbody::SetAngularVelocity(Vector3 degreesPerSecond) {
    if (!AcceptFinite(degreesPerSecond, Refusal::AngularVelocity, "a non-finite angular velocity"))
        return;
    auto* bp = m_link.get();
    if (bp && !m_isKinematic) {
        // Bullet counts in radians: 180 degrees per second goes in as about 3.14, and
        // angularVelocity() turns it back.
        bp->body->setAngularVelocity(ToBt(degreesPerSecond * Mathf::Deg2Rad));
        if (degreesPerSecond.sqrMagnitude() > 0.0f)
            bp->body->activate(true);
    } else {
        m_angularVelocity = degreesPerSecond;
    }
}

void Rigidbody::AddForce(Vector3 force) {
    if (!AcceptFinite(force, Refusal::Force, "a non-finite force"))
        return;
    // A force on an unlinked body is dropped, not kept for later. The finite check comes first, so
    // a bad force is logged even then.
    auto* bp = m_link.get();
    if (!bp || m_isKinematic)
        return;
    bp->body->applyCentralForce(ToBt(force));
    bp->body->activate(true);
}

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 worldPosition) {
    if (!AcceptFinite(force, Refusal::Force, "a non-finite force"))
        return;
    if (!AcceptFinite(worldPosition, Refusal::ForcePosition, "a force at a non-finite position"))
        return;
    auto* bp = m_link.get();
    if (!bp || m_isKinematic)
        return;
    // Bullet wants the point relative to the centre of mass, in world axes.
    const btVector3 arm = ToBt(worldPosition) - bp->body->getWorldTransform().getOrigin();
    // The arm adds a turn to the push: with the centre at (1, 0, 0) and the point at (1, 2, 0) it
    // is (0, 2, 0), and a force along it turns nothing.
    bp->body->applyForce(ToBt(force), arm);
    bp->body->activate(true);
}

bool Rigidbody::IsSleeping() const {
    auto* bp = m_link.get();
    return bp && bp->inWorld && !m_isKinematic && bp->body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::Sleep() {
    auto* bp = m_link.get();
    if (!bp || m_isKinematic || !m_canSleep)
        return;
    // The motion is cleared first, so that a later wake does not resume it.
    bp->body->setLinearVelocity(btVector3(0, 0, 0));
    bp->body->setAngularVelocity(btVector3(0, 0, 0));
    bp->body->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    if (auto* bp = m_link.get())
        bp->body->activate(true);
}

// The visitor works on copies, so that values it changes pass through the setters with their
// checks and core updates. A NaN differs from any stored value, so it reaches the setter and is
// refused there.
void Rigidbody::Reflect(FieldVisitor& visitor) {
    float mass = m_mass, drag = m_drag, angularDrag = m_angularDrag;
    bool useGravity = m_useGravity, isKinematic = m_isKinematic;
    visitor.Field("mass", mass);
    visitor.Field("drag", drag);
    visitor.Field("angularDrag", angularDrag);
    visitor.Field("useGravity", useGravity);
    visitor.Field("isKinematic", isKinematic);
    if (mass != m_mass)
        SetMass(mass);
    if (drag != m_drag)
        SetDrag(drag);
    if (angularDrag != m_angularDrag)
        SetAngularDrag(angularDrag);
    SetUseGravity(useGravity);
    SetIsKinematic(isKinematic);
}

}  // namespace pl
