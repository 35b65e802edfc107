#pragma once
// The geometry of a frame, without GL: view frustum culling and the sun's
// shadow camera fitted to what the player sees.
#include <array>

#include "platform/Math.h"
#include "platform/Mesh.h"

namespace pl::render {

// Six planes (a, b, c, d with a·x + b·y + c·z + d >= 0 inside) taken from a
// combined OpenGL projection-view matrix.
class Frustum {
public:
    explicit Frustum(const Matrix4x4& viewProjection);
    // False only when the box is certainly outside.
    bool Intersects(const Bounds& box) const;

private:
    std::array<glm::vec4, 6> m_planes;
};

struct ShadowCamera {
    Matrix4x4 view;        // world to the light's eye space
    Matrix4x4 projection;  // orthographic, to OpenGL clip space
    Matrix4x4 viewProjection() const { return projection * view; }
    float texelWorldSize = 0.0f;
};

// An orthographic camera looking along `lightDirection` that holds the view
// frustum from `nearDist` to `shadowDistance`. It is fitted to a sphere round
// that slice, so its size does not change as the view turns, and its centre
// is snapped to whole shadow texels, so shadow edges do not crawl while the
// camera moves. `casterReach` extends it towards the light to take in the
// casters behind the view.
ShadowCamera FitShadowCamera(Vector3 cameraPosition, Quaternion cameraRotation, float verticalFovDeg, float aspect,
                             float nearDist, float shadowDistance, Vector3 lightDirection, int mapSize,
                             float casterReach = 80.0f);

}  // namespace pl::render
