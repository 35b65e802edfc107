#pragma once
// Turns a Mesh into the interleaved vertex stream the GPU draws, without
// touching GL (so it is tested on its own): missing normals become flat
// normals (the vertices are split per triangle), tangents are derived from
// the texture coordinates for normal mapping, and triangles that name a
// vertex that does not exist are dropped instead of reaching the driver.
#include <cstdint>
#include <vector>

#include "platform/Mesh.h"

namespace pl::render {

// position 3, normal 3, uv 2, colour 4, tangent 4 (w: the bitangent's side)
inline constexpr int kFloatsPerVertex = 16;

struct VertexData {
    std::vector<float> vertices;     // kFloatsPerVertex per vertex
    std::vector<uint32_t> indices;   // three per triangle, in the mesh's winding
    Bounds bounds;
    int droppedTriangles = 0;
    bool hasUv = false;
};

VertexData BuildVertexData(const Mesh& mesh);

}  // namespace pl::render
