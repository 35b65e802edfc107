/*
 * Derives a mesh's local bounding box and its smooth vertex normals from the vertex and index
 * arrays.
 */
#include "platform/Mesh.h"

namespace pl {

Bounds Mesh::bounds() const {
    if (vertices.empty()) return {};
    // Starting from a zero box would pull the origin in.
    Bounds b{vertices[0], vertices[0]};
    for (const Vector3& v : vertices) {
        b.min = Vector3::Min(b.min, v);
        b.max = Vector3::Max(b.max, v);
    }
    return b;
}

void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), Vector3::zero());
    // Seven indices give i = 0 and 3; the leftover one is ignored.
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
        // Clockwise winding in a left-handed frame: this cross product points out of the front.
        Vector3 n = Vector3::Cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        // Not normalized yet: n is as long as twice the triangle's area, so larger triangles weigh
        // more.
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (Vector3& n : normals) n = n.normalized();
    ++version;
}

}  // namespace pl
