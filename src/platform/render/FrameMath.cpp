#include "platform/render/FrameMath.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace pl::render {

Frustum::Frustum(const Matrix4x4& viewProjection) {
    // Rows of the matrix (glm is column-major: m[col][row]).
    const glm::mat4& m = viewProjection.m;
    glm::vec4 row[4];
    for (int r = 0; r < 4; ++r) row[r] = glm::vec4(m[0][r], m[1][r], m[2][r], m[3][r]);
    m_planes = {row[3] + row[0], row[3] - row[0], row[3] + row[1],
                row[3] - row[1], row[3] + row[2], row[3] - row[2]};
}

bool Frustum::Intersects(const Bounds& b) const {
    for (const glm::vec4& p : m_planes) {
        // The corner furthest along the plane's normal.
        glm::vec3 v{p.x >= 0 ? b.max.x : b.min.x, p.y >= 0 ? b.max.y : b.min.y, p.z >= 0 ? b.max.z : b.min.z};
        if (p.x * v.x + p.y * v.y + p.z * v.z + p.w < 0.0f) return false;
    }
    return true;
}

ShadowCamera FitShadowCamera(Vector3 camPos, Quaternion camRot, float fovDeg, float aspect, float nearDist,
                             float shadowDistance, Vector3 lightDir, int mapSize, float casterReach) {
    float farDist = std::max(shadowDistance, nearDist + 0.01f);
    float tanY = std::tan(std::clamp(fovDeg, 0.01f, 179.0f) * 0.5f * Mathf::Deg2Rad);
    float tanX = tanY * std::max(aspect, 1e-3f);

    // Bounding sphere of the frustum slice: its centre lies on the view axis,
    // at the point equally far from the near and the far corners.
    float k2 = tanX * tanX + tanY * tanY;
    float centreDist = std::min(farDist, 0.5f * (nearDist + farDist) * (1.0f + k2));
    float farCorner2 = farDist * farDist * k2;
    float radius = std::sqrt(std::max((farDist - centreDist) * (farDist - centreDist) + farCorner2,
                                      (centreDist - nearDist) * (centreDist - nearDist) +
                                          nearDist * nearDist * k2));
    // Radius rounded up so tiny changes of the view do not rescale the map.
    radius = std::ceil(radius * 4.0f) / 4.0f;
    Vector3 centre = camPos + (camRot * Vector3::forward()) * centreDist;

    Vector3 dir = lightDir.normalized();
    if (dir.sqrMagnitude() == 0.0f) dir = Vector3::down();
    Vector3 up = std::fabs(dir.y) > 0.99f ? Vector3::forward() : Vector3::up();

    // Snap the centre to the texel grid in the light's own axes.
    glm::mat4 axes = glm::lookAt(glm::vec3(0.0f), glm::vec3(dir.x, dir.y, dir.z), glm::vec3(up.x, up.y, up.z));
    float texel = 2.0f * radius / static_cast<float>(std::max(mapSize, 1));
    glm::vec4 c = axes * glm::vec4(centre.x, centre.y, centre.z, 1.0f);
    c.x = std::floor(c.x / texel) * texel;
    c.y = std::floor(c.y / texel) * texel;
    glm::vec4 snapped = glm::inverse(axes) * c;
    glm::vec3 target(snapped.x, snapped.y, snapped.z);
    glm::vec3 d(dir.x, dir.y, dir.z);
    float back = radius + casterReach;
    glm::vec3 eye = target - d * back;

    ShadowCamera out;
    out.view = {glm::lookAt(eye, target, glm::vec3(up.x, up.y, up.z))};
    out.projection = {glm::orthoRH_NO(-radius, radius, -radius, radius, 0.0f, back + radius)};
    out.texelWorldSize = texel;
    return out;
}

}  // namespace pl::render
