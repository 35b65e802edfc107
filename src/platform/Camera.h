#pragma once
// A perspective camera looking along its object's forward axis. The renderer
// draws what the main camera sees: the object tagged "MainCamera" that has an
// enabled Camera, else the first enabled Camera in the scene.
//
// Camera space is the game's own left-handed frame (x right, y up, z
// forward). OpenGL looks down -z in a right-handed frame, so the matrices for
// the GPU mirror z once, in glViewMatrix(); the picture is not mirrored,
// because x and y are untouched: a point to the camera's right lands on the
// right of the screen.
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/RaycastHit.h"

namespace pl {

class World;

enum class CameraClearFlags { Skybox, SolidColor };

class Camera : public Component {
    PL_COMPONENT(Camera)
public:
    // The picture size before a renderer has reported the real one (headless runs).
    static constexpr int kDefaultPixelWidth = 1280;
    static constexpr int kDefaultPixelHeight = 720;

    bool enabled = true;
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    // The clear colour, and the sky when the scene has no sky material.
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    int cullingMask = ~0;  // bit n set: objects on layer n are drawn

    // Size in pixels of the picture; the renderer sets it every frame.
    int pixelWidth = kDefaultPixelWidth;
    int pixelHeight = kDefaultPixelHeight;
    float aspect() const;

    // World to the camera's left-handed space (scale of the object ignored).
    Matrix4x4 worldToCameraMatrix() const;
    // worldToCameraMatrix with z mirrored: the right-handed eye space OpenGL expects.
    Matrix4x4 glViewMatrix() const;
    // Eye space to OpenGL clip space (depth -1..1).
    Matrix4x4 projectionMatrix() const;

    // Ray from the near plane through a point given in pixels from the
    // bottom-left of the picture (pointer and touch positions).
    Ray ScreenPointToRay(Vector2 screenPoint) const;
    // The same with the point in 0..1 of the picture's width and height.
    Ray ViewportPointToRay(Vector2 viewportPoint) const;
    // x, y in pixels from the bottom-left; z the distance in front of the
    // camera along its forward axis (negative behind it).
    Vector3 WorldToScreenPoint(Vector3 worldPoint) const;
    Vector3 WorldToViewportPoint(Vector3 worldPoint) const;

    // The clip planes and field of view as the renderer uses them: near above
    // zero, far beyond near, the field of view inside (0, 180).
    float safeNear() const;
    float safeFar() const;
    float safeFieldOfView() const;

    static Camera* main(const World& world);
};

}  // namespace pl
