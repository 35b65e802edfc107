#pragma once
// Colliders: the shapes bodies collide with, rays hit and trigger volumes
// are made of.
//
// A collider on an object that carries a Rigidbody, or below such an object,
// moves with that body; any other collider is static and follows its own
// transform (a script may move it; the move reaches the physics world before
// the next step). Trigger colliders take no part in collisions and are never
// hit by rays; they report OnTriggerEnter / OnTriggerExit to the behaviours of
// both objects after the physics step (see PhysicsWorld).
//
// Shape settings can be changed at any time; the change is seen by the next
// ray cast and the next step. Sizes are in the object's local units and are
// scaled by the transform's scale.
#include "platform/Component.h"
#include "platform/Mesh.h"
#include "platform/physics/ProxyLink.h"

namespace pl {

class Rigidbody;

namespace physics {
struct ColliderProxy;
class Core;
}  // namespace physics

enum class ColliderShape { Box, Sphere, Capsule, Mesh };

class Collider : public Component {
public:
    Collider() = default;
    Collider(const Collider& o);
    ~Collider() override;

    virtual ColliderShape shapeType() const = 0;

    // A disabled collider is out of the physics world, like one on an inactive object.
    bool enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    bool isTrigger() const { return m_isTrigger; }
    void SetIsTrigger(bool trigger);
    // Offset of the shape's centre from the object's origin, in local space.
    Vector3 center() const { return m_center; }
    void SetCenter(Vector3 center);

    // The body this collider moves with: the nearest Rigidbody on its object
    // or above it; null for a static collider.
    Rigidbody* attachedRigidbody() const;

    void OnAttached() override;
    void OnDetaching() override;
    void OnActiveInHierarchyChanged(bool active) override;
    void Reflect(FieldVisitor& visitor) override;

protected:
    // The shape's size changed: the physics world rebuilds it.
    void ShapeChanged();
    // False (and logged once) when `v` holds a NaN or an infinity.
    bool AcceptFinite(Vector3 v, physics::Refusal cause, const char* what);
    bool AcceptFinite(float v, physics::Refusal cause, const char* what);

private:
    bool m_enabled = true;
    bool m_isTrigger = false;
    Vector3 m_center{};
    physics::ProxyLink<physics::ColliderProxy> m_link;
    physics::RefusalLog m_refusals;
    friend class physics::Core;
};

class BoxCollider : public Collider {
    PL_COMPONENT(BoxCollider)
public:
    ColliderShape shapeType() const override { return ColliderShape::Box; }
    // Full edge lengths; negative sizes count as their absolute value.
    Vector3 size() const { return m_size; }
    void SetSize(Vector3 size);
    void Reflect(FieldVisitor& visitor) override;

private:
    Vector3 m_size{1, 1, 1};
};

class SphereCollider : public Collider {
    PL_COMPONENT(SphereCollider)
public:
    ColliderShape shapeType() const override { return ColliderShape::Sphere; }
    float radius() const { return m_radius; }
    void SetRadius(float radius);
    void Reflect(FieldVisitor& visitor) override;

private:
    float m_radius = 0.5f;
};

enum class CapsuleDirection { X = 0, Y = 1, Z = 2 };

class CapsuleCollider : public Collider {
    PL_COMPONENT(CapsuleCollider)
public:
    ColliderShape shapeType() const override { return ColliderShape::Capsule; }
    float radius() const { return m_radius; }
    void SetRadius(float radius);
    // Total length along the axis, both caps included; never shorter than 2 × radius.
    float height() const { return m_height; }
    void SetHeight(float height);
    // The local axis the capsule lies along.
    CapsuleDirection direction() const { return m_direction; }
    void SetDirection(CapsuleDirection direction);
    void Reflect(FieldVisitor& visitor) override;

private:
    float m_radius = 0.5f;
    float m_height = 2.0f;
    CapsuleDirection m_direction = CapsuleDirection::Y;
};

// A triangle mesh, hit by rays on its front faces only (the side from which
// its triangles wind clockwise). Meant for static ground and for kinematic
// bodies; a mesh carried by a dynamic body collides only with convex shapes.
class MeshCollider : public Collider {
    PL_COMPONENT(MeshCollider)
public:
    ColliderShape shapeType() const override { return ColliderShape::Mesh; }
    const MeshPtr& mesh() const { return m_mesh; }
    // The mesh is read when the collider is (re)built; after editing a mesh
    // in place bump its `version` and the collider rebuilds before the next step.
    void SetMesh(MeshPtr mesh);

private:
    MeshPtr m_mesh;
};

}  // namespace pl
