#pragma once
// Triangle mesh data, shared by renderers and mesh colliders. Ramp pieces are
// generated from parameters, so one mesh is both what is drawn and what is ridden.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Math.h"

namespace pl {

struct Bounds {
    Vector3 min{};
    Vector3 max{};
    Vector3 center() const { return (min + max) * 0.5f; }
    Vector3 size() const { return max - min; }
};

class Mesh {
public:
    std::string name;
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;    // one per vertex, or empty to compute flat normals
    std::vector<Vector2> uv;         // one per vertex, or empty
    std::vector<Color> colors;       // one per vertex, or empty (white)
    std::vector<uint32_t> indices;   // three per triangle, clockwise seen from the front

    int triangleCount() const { return static_cast<int>(indices.size() / 3); }
    Bounds bounds() const;
    // Smooth normals from the triangles (area weighted).
    void RecalculateNormals();
    // Bumped by the code that edits the mesh, so GPU copies know to refresh.
    uint64_t version = 1;
    mutable uint32_t gpuId = 0;
    mutable uint64_t gpuVersion = 0;
};

using MeshPtr = std::shared_ptr<Mesh>;

}  // namespace pl
