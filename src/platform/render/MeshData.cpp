/*
 * Builds the vertex stream in stages: filter the triangles, turn their vertices into corners, sum
 * tangent directions over the triangles, then write each corner out as floats while growing the
 * bounds. The stages share one corner numbering, so the indices, the tangent sums and the written
 * vertices must stay in the same order.
 */
#include "platform/render/MeshData.h"

#include <cmath>

namespace pl::render {

namespace {

struct Corner {
    Vector3 position, normal;
    Vector2 uv;
    Color color;
};

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

VertexData BuildVertexData(const Mesh& mesh) {
    VertexData out;
    const size_t n = mesh.vertices.size();
    // An attribute array counts only when it has exactly one entry per vertex; with any other
    // length it is ignored as a whole, and cornerOf fills in a default.
    const bool smooth = mesh.normals.size() == n && n > 0;
    out.hasUv = mesh.uv.size() == n && n > 0;
    const bool hasColors = mesh.colors.size() == n;

    // Keep only triangles whose three corners exist and are finite.
    std::vector<uint32_t> tris;
    tris.reserve(mesh.indices.size());
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        uint32_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
        // The index tests come first, so the short circuit keeps Finite from reading past the
        // vertices.
        if (a >= n || b >= n || c >= n || !Finite(mesh.vertices[a]) || !Finite(mesh.vertices[b]) ||
            !Finite(mesh.vertices[c])) {
            ++out.droppedTriangles;
            continue;
        }
        tris.insert(tris.end(), {a, b, c});
    }
    // One or two leftover indices count as a single dropped triangle.
    if (mesh.indices.size() % 3 != 0) ++out.droppedTriangles;

    std::vector<Corner> corners;
    auto cornerOf = [&](uint32_t v) {
        Corner c;
        c.position = mesh.vertices[v];
        c.normal = smooth ? mesh.normals[v].normalized() : Vector3::zero();
        c.uv = out.hasUv ? mesh.uv[v] : Vector2::zero();
        c.color = hasColors ? mesh.colors[v] : Color::white();
        return c;
    };
    if (smooth) {
        corners.reserve(n);
        for (uint32_t v = 0; v < n; ++v) corners.push_back(cornerOf(v));
        // Corners are made for all the mesh's vertices, used or not, so the mesh's own indices
        // still fit.
        out.indices = tris;
    } else {
        // Flat shading needs its own vertices per triangle, each with the face normal.
        corners.reserve(tris.size());
        for (size_t i = 0; i < tris.size(); i += 3) {
            Corner c0 = cornerOf(tris[i]), c1 = cornerOf(tris[i + 1]), c2 = cornerOf(tris[i + 2]);
            // Clockwise winding in the left-handed frame: this cross points out of the front.
            Vector3 fn = Vector3::Cross(c1.position - c0.position, c2.position - c0.position).normalized();
            c0.normal = c1.normal = c2.normal = fn;
            for (const Corner& c : {c0, c1, c2}) {
                // The size before the push is the index the new corner is about to get.
                out.indices.push_back(static_cast<uint32_t>(corners.size()));
                corners.push_back(c);
            }
        }
    }

    // Tangents along increasing u, accumulated per triangle; the bitangent
    // (increasing v) is kept only as a sign so the shader can rebuild it.
    std::vector<Vector3> tan(corners.size(), Vector3::zero()), bitan(corners.size(), Vector3::zero());
    if (out.hasUv) {
        for (size_t i = 0; i + 2 < out.indices.size(); i += 3) {
            uint32_t i0 = out.indices[i], i1 = out.indices[i + 1], i2 = out.indices[i + 2];
            Vector3 e1 = corners[i1].position - corners[i0].position;
            Vector3 e2 = corners[i2].position - corners[i0].position;
            Vector2 d1 = corners[i1].uv - corners[i0].uv;
            Vector2 d2 = corners[i2].uv - corners[i0].uv;
            float det = d1.x * d2.y - d2.x * d1.y;
            // Texture coordinates that coincide or lie on one line give no direction, and dividing
            // by such a det would flood the sums with huge values.
            if (std::fabs(det) < 1e-12f) continue;
            float r = 1.0f / det;
            // Solves e1 = t * d1.x + b * d1.y and the same for e2. With e1 = (1, 0, 0), d1 = (1,
            // 0), e2 = (0, 1, 0) and d2 = (0, 1), det is 1, t is (1, 0, 0) and b is (0, 1, 0).
            Vector3 t = (e1 * d2.y - e2 * d1.y) * r;
            Vector3 b = (e2 * d1.x - e1 * d2.x) * r;
            for (uint32_t k : {i0, i1, i2}) {
                tan[k] += t;
                bitan[k] += b;
            }
        }
    }

    out.vertices.reserve(corners.size() * kFloatsPerVertex);
    bool first = true;
    for (size_t i = 0; i < corners.size(); ++i) {
        const Corner& c = corners[i];
        Vector3 nrm = c.normal.sqrMagnitude() > 0.0f ? c.normal : Vector3::up();
        // Taking out the part along the normal leaves the tangent lying in the surface, as the sum
        // over several triangles may lean out of it.
        Vector3 t = (tan[i] - nrm * Vector3::Dot(nrm, tan[i])).normalized();
        if (t.sqrMagnitude() == 0.0f) {
            // No usable texture direction: any vector across the normal will do.
            Vector3 helper = std::fabs(nrm.y) < 0.9f ? Vector3::up() : Vector3::right();
            t = Vector3::Cross(helper, nrm).normalized();
        }
        // For normal z and tangent x the cross is +y: a summed bitangent of +y gives 1, a mirrored
        // one of -y gives -1, and none at all gives 1.
        float w = Vector3::Dot(Vector3::Cross(nrm, t), bitan[i]) < 0.0f ? -1.0f : 1.0f;
        out.vertices.insert(out.vertices.end(), {c.position.x, c.position.y, c.position.z, nrm.x, nrm.y, nrm.z,
                                                 c.uv.x, c.uv.y, c.color.r, c.color.g, c.color.b, c.color.a, t.x,
                                                 t.y, t.z, w});
        if (first) {
            // Starting from the first corner keeps the origin out of the box when the mesh lies
            // away from it.
            out.bounds = {c.position, c.position};
            first = false;
        } else {
            out.bounds.min = Vector3::Min(out.bounds.min, c.position);
            out.bounds.max = Vector3::Max(out.bounds.max, c.position);
        }
    }
    return out;
}

}  // namespace pl::render
