#pragma once
// Big meshes (a map's whole terrain) are drawn in spatial pieces, so the
// parts outside the view are culled like small objects are: a software
// rasterizer shades every vertex it is handed, in view or not. The triangles
// are reordered tile by tile across the mesh's two widest axes, so each
// cluster is one contiguous range of indices with its own bounds.
#include <cstdint>
#include <vector>

#include "platform/Mesh.h"

namespace pl::render {

struct MeshCluster {
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    Bounds bounds;
};

// Meshes under this many triangles stay one piece.
inline constexpr size_t kClusterFromTriangles = 4096;
// About this many triangles to a cluster.
inline constexpr size_t kTrianglesPerCluster = 1024;

// Reorders `indices` (three per triangle, into `positions`) into clusters and
// returns them; empty (and the indices untouched) for a small mesh. Every
// triangle keeps its corners and winding and appears exactly once.
std::vector<MeshCluster> ClusterTriangles(const std::vector<Vector3>& positions, std::vector<uint32_t>& indices,
                                          size_t fromTriangles = kClusterFromTriangles,
                                          size_t perCluster = kTrianglesPerCluster);

}  // namespace pl::render
