#pragma once
// A rigid body: puts its object (and the colliders on it and below it) under
// the physics simulation.
//
// Dynamic bodies fall under gravity, collide and are written back to their
// transform after every step. Kinematic bodies follow their transform
// (scripts move them) and push dynamic bodies out of their way, but no force,
// contact or gravity moves them. A script that moves the transform of a
// dynamic body moves the body too, before the next step, keeping its velocity.
//
// Forces are continuous: everything added before a step is applied over that
// step, so AddForce(F) changes the velocity by F × step / mass (0.02 s steps).
// Units: mass in kilograms, velocities in units per second, angular velocity
// in degrees per second about its axis (positive turns clockwise looking
// along the axis, as every rotation in the game).
//
// NaN or infinite values handed to a body are refused and logged; the body
// keeps its previous value.
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/physics/ProxyLink.h"

namespace pl {

namespace physics {
struct BodyProxy;
class Core;
}  // namespace physics

class Rigidbody : public Component {
    PL_COMPONENT(Rigidbody)
public:
    Rigidbody() = default;
    Rigidbody(const Rigidbody& o);
    ~Rigidbody() override;

    float mass() const { return m_mass; }
    void SetMass(float mass);  // above 0
    // In the object's own axes (its scale does not apply). Until one is set
    // it is the middle of the solid colliders, weighted by their volumes.
    Vector3 centerOfMass() const;
    void SetCenterOfMass(Vector3 localPoint);
    void ResetCenterOfMass();
    Vector3 worldCenterOfMass() const;

    // Linear and angular drag, per second: each step scales the velocity by 1 / (1 + drag × step).
    float drag() const { return m_drag; }
    void SetDrag(float drag);
    float angularDrag() const { return m_angularDrag; }
    void SetAngularDrag(float drag);
    bool useGravity() const { return m_useGravity; }
    void SetUseGravity(bool use);
    // Switching either way starts the body at rest.
    bool isKinematic() const { return m_isKinematic; }
    void SetIsKinematic(bool kinematic);
    // A body that may not sleep stays awake at rest (the rider's does).
    bool canSleep() const { return m_canSleep; }
    void SetCanSleep(bool canSleep);

    // A kinematic body keeps what was set here; its own motion does not show.
    Vector3 velocity() const;
    void SetVelocity(Vector3 velocity);
    Vector3 angularVelocity() const;
    void SetAngularVelocity(Vector3 degreesPerSecond);

    // Both wake the body; ignored on kinematic bodies.
    void AddForce(Vector3 force);
    void AddForceAtPosition(Vector3 force, Vector3 worldPosition);

    bool IsSleeping() const;
    void Sleep();
    void WakeUp();

    void OnAttached() override;
    void OnDetaching() override;
    void OnActiveInHierarchyChanged(bool active) override;
    void Reflect(FieldVisitor& visitor) override;

private:
    bool AcceptFinite(Vector3 v, physics::Refusal cause, const char* what);
    void Changed();

    float m_mass = 1.0f;
    float m_drag = 0.0f;
    float m_angularDrag = 0.05f;
    bool m_useGravity = true;
    bool m_isKinematic = false;
    bool m_canSleep = true;
    bool m_centerOfMassSet = false;
    Vector3 m_centerOfMass{};
    // Held here while no physics world simulates the body.
    Vector3 m_velocity{};
    Vector3 m_angularVelocity{};
    physics::ProxyLink<physics::BodyProxy> m_link;
    physics::RefusalLog m_refusals;
    friend class physics::Core;
};

}  // namespace pl
