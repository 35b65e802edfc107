/*
 * Turns a camera's fields and its object's transform into view and projection matrices, and maps
 * points between the world, the 0..1 viewport and pixels. The mappings and projectionMatrix()
 * share the guarded field of view and the aspect, so a picked point agrees with the drawn picture.
 * Nothing is cached: each call reads the fields and the transform afresh.
 */
#include "platform/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/Transform.h"
#include "platform/World.h"

namespace pl {

float Camera::aspect() const {
    // A picture with no area counts as square, which avoids a division by zero.
    if (pixelWidth <= 0 || pixelHeight <= 0) return 1.0f;
    return static_cast<float>(pixelWidth) / static_cast<float>(pixelHeight);
}

float Camera::safeNear() const {
    return std::isfinite(nearClipPlane) && nearClipPlane > 1e-4f ? nearClipPlane : 1e-4f;
}

float Camera::safeFar() const {
    float n = safeNear();
    // Far is measured against the guarded near: near 0.3 with far 0.2 gives 0.3 * 1.001 + 1 =
    // 1.3003, so the depth range is not empty.
    return std::isfinite(farClipPlane) && farClipPlane > n * 1.001f ? farClipPlane : n * 1.001f + 1.0f;
}

float Camera::safeFieldOfView() const {
    if (!std::isfinite(fieldOfView)) return 60.0f;
    return std::clamp(fieldOfView, 0.01f, 179.0f);
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    return Matrix4x4::TRS(transform().position(), transform().rotation(), Vector3::one()).inverse();
}

Matrix4x4 Camera::glViewMatrix() const {
    glm::mat4 mirror = glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f));
    // The mirror stands on the left, so it acts after the world-to-camera step: a point 5 in front
    // goes from z = 5 to z = -5.
    return {mirror * worldToCameraMatrix().m};
}

Matrix4x4 Camera::projectionMatrix() const {
    return {glm::perspectiveRH_NO(safeFieldOfView() * Mathf::Deg2Rad, aspect(), safeNear(), safeFar())};
}

Ray Camera::ViewportPointToRay(Vector2 v) const {
    float tanHalf = std::tan(safeFieldOfView() * 0.5f * Mathf::Deg2Rad);
    // With z = 1, scaling by the near distance lands exactly on the near plane. At 60 degrees and
    // aspect 1, v = (1, 0.5) gives (0.577, 0, 1).
    Vector3 local{(v.x * 2.0f - 1.0f) * tanHalf * aspect(), (v.y * 2.0f - 1.0f) * tanHalf, 1.0f};
    Quaternion rot = transform().rotation();
    Vector3 origin = transform().position() + rot * (local * safeNear());
    return Ray(origin, rot * local);
}

Ray Camera::ScreenPointToRay(Vector2 p) const {
    float w = pixelWidth > 0 ? static_cast<float>(pixelWidth) : 1.0f;
    float h = pixelHeight > 0 ? static_cast<float>(pixelHeight) : 1.0f;
    return ViewportPointToRay({p.x / w, p.y / h});
}

Vector3 Camera::WorldToViewportPoint(Vector3 p) const {
    Vector3 local = worldToCameraMatrix().MultiplyPoint(p);
    float tanHalf = std::tan(safeFieldOfView() * 0.5f * Mathf::Deg2Rad);
    // A point on the camera plane has no picture position; keep it finite.
    float z = std::fabs(local.z) > 1e-6f ? local.z : 1e-6f;
    float ndcX = local.x / (z * tanHalf * aspect());
    float ndcY = local.y / (z * tanHalf);
    // z is returned unguarded. Behind the camera the negative divisor flips x and y, so callers
    // must check its sign before using them.
    return {(ndcX + 1.0f) * 0.5f, (ndcY + 1.0f) * 0.5f, local.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 p) const {
    Vector3 v = WorldToViewportPoint(p);
    return {v.x * static_cast<float>(pixelWidth), v.y * static_cast<float>(pixelHeight), v.z};
}

Camera* Camera::main(const World& world) {
    // Asked every frame: walks the objects without making lists of them.
    Camera* found = nullptr;
    // Leaves the camera in `found` as a side effect; an object without an enabled camera sets it
    // back to null.
    const auto enabledCamera = [&](const GameObject& o) {
        found = o.FindComponent<Camera>([](const Camera& c) { return c.enabled; });
        return found != nullptr;
    };
    if (world.FirstSceneObject([&](const GameObject& o) {
            return o.tag == "MainCamera" && o.activeInHierarchy() && enabledCamera(o);
        }))
        return found;
    if (world.FirstSceneObject([&](const GameObject& o) { return o.activeInHierarchy() && enabledCamera(o); }))
        return found;
    return nullptr;
}

}  // namespace pl
