#pragma once
// A ray, and what a ray cast found.
#include "platform/Math.h"
#include "platform/Object.h"

namespace pl {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct Ray {
    Vector3 origin{};
    Vector3 direction{0, 0, 1};  // unit length, or zero when built from a zero vector

    Ray() = default;
    Ray(Vector3 from, Vector3 dir) : origin(from), direction(dir.normalized()) {}
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

struct RaycastHit {
    float distance = 0.0f;  // from the ray's origin
    Vector3 point{};
    Vector3 normal{};  // unit surface normal, facing the ray
    Ref<Collider> collider;
    Ref<Rigidbody> rigidbody;  // the body the collider moves with; null for static colliders
    int layer = 0;             // the layer of the collider's object when it was hit

    // The collider's object and transform; null once the object is destroyed.
    GameObject* gameObject() const;
    Transform* transform() const;
};

}  // namespace pl
