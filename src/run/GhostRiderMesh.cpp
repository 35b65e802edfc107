/*
 * Joins many placed meshes into one. Merge carries each piece's vertices into the group's space,
 * multiplies its tint into the vertex colours and appends the result to shared arrays, shifting
 * the indices to match; the source meshes are only read. GhostTint gives a lightened colour and
 * TooSmallToSee a size test, but Merge applies neither by itself. No state is kept between calls.
 */
#include "run/GhostRiderMesh.h"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

namespace ghostmesh {

// Halves the distance to white in each channel: 0.2 becomes 0.6 and black becomes 0.5 grey. The
// alpha passed in is ignored.
pl::Color GhostTint(pl::Color c) { return {0.5f + 0.5f * c.r, 0.5f + 0.5f * c.g, 0.5f + 0.5f * c.b, 1.0f}; }

// Measures the box along the group's axes after placement, so a piece's scale counts. A mesh
// without vertices counts as too small, which also guards the read of the first vertex. An extent
// of exactly kSmallestVisible is kept.
bool TooSmallToSee(const pl::Mesh& mesh, const pl::Matrix4x4& toGroup) {
    if (mesh.vertices.empty()) return true;
    pl::Vector3 lo = toGroup.MultiplyPoint(mesh.vertices[0]), hi = lo;
    for (const pl::Vector3& v : mesh.vertices) {
        const pl::Vector3 p = toGroup.MultiplyPoint(v);
        lo = pl::Vector3::Min(lo, p);
        hi = pl::Vector3::Max(hi, p);
    }
    const pl::Vector3 size = hi - lo;
    return std::max({size.x, size.y, size.z}) < kSmallestVisible;
}

pl::MeshPtr Merge(const std::vector<PieceToMerge>& pieces, bool withUv, std::string name) {
    auto out = std::make_shared<pl::Mesh>();
    out->name = std::move(name);
    for (const PieceToMerge& piece : pieces) {
        if (!piece.mesh) continue;
        const pl::Mesh& m = *piece.mesh;
        const size_t n = m.vertices.size();
        // The inverse transpose keeps normals perpendicular under uneven scale: with scale (2, 1,
        // 1) the normal (1, 1, 0) turns into (0.5, 1, 0) before normalizing. The placement must be
        // invertible.
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(piece.toGroup.m)));
        // A mirroring placement turns clockwise fronts anticlockwise: swap two corners back.
        const bool mirrored = glm::determinant(glm::mat3(piece.toGroup.m)) < 0.0f;
        const auto normalOf = [&](pl::Vector3 v) {
            const glm::vec3 g = normalMatrix * glm::vec3(v.x, v.y, v.z);
            return pl::Vector3{g.x, g.y, g.z}.normalized();
        };
        const auto colorOf = [&](size_t v) {
            const pl::Color c = m.colors.size() == n ? m.colors[v] : pl::Color::white();
            return pl::Color{c.r * piece.tint.r, c.g * piece.tint.g, c.b * piece.tint.b, c.a * piece.tint.a};
        };
        const auto uvOf = [&](size_t v) { return m.uv.size() == n ? m.uv[v] : pl::Vector2{}; };
        const auto triangle = [&](size_t i, uint32_t& a, uint32_t& b, uint32_t& c) {
            a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
            if (mirrored) std::swap(b, c);
            // One index past the vertex list drops the whole triangle, in both branches below.
            return a < n && b < n && c < n;
        };
        if (m.normals.size() == n) {
            // Taken before this piece's vertices are added: with 24 already there, its index 3
            // becomes 27.
            const auto base = static_cast<uint32_t>(out->vertices.size());
            for (size_t v = 0; v < n; ++v) {
                out->vertices.push_back(piece.toGroup.MultiplyPoint(m.vertices[v]));
                out->normals.push_back(normalOf(m.normals[v]));
                out->colors.push_back(colorOf(v));
                if (withUv) out->uv.push_back(uvOf(v));
            }
            for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
                uint32_t a, b, c;
                if (triangle(i, a, b, c)) out->indices.insert(out->indices.end(), {base + a, base + b, base + c});
            }
            continue;
        }
        // Flat shaded: every triangle gets corners of its own with the face normal.
        for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
            uint32_t t[3];
            if (!triangle(i, t[0], t[1], t[2])) continue;
            pl::Vector3 p[3];
            for (int k = 0; k < 3; ++k) p[k] = piece.toGroup.MultiplyPoint(m.vertices[t[k]]);
            // The corners are already placed and, when mirrored, swapped, so the normal agrees
            // with the final winding.
            const pl::Vector3 face = pl::Vector3::Cross(p[1] - p[0], p[2] - p[0]).normalized();
            for (int k = 0; k < 3; ++k) {
                // The count before the push is the new vertex's index, so this line must come
                // first. A quad of 4 vertices and 2 triangles ends up with 6.
                out->indices.push_back(static_cast<uint32_t>(out->vertices.size()));
                out->vertices.push_back(p[k]);
                out->normals.push_back(face);
                out->colors.push_back(colorOf(t[k]));
                if (withUv) out->uv.push_back(uvOf(t[k]));
            }
        }
    }
    return out;
}

}  // namespace ghostmesh
