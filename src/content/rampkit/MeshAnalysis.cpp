/*
 * Measures finished triangle meshes without changing them: whether their edges close, their volume
 * and centroid, and where a ray meets them. The functions over mesh lists skip null entries and
 * treat the list as one body, so a solid may be split between several meshes. Face directions come
 * from the order of a triangle's vertices, and the sign of the volume rests on the same order. A
 * hit from Raycast holds positions in the list it was given, so ShadingNormal needs that same
 * list, unchanged.
 */
#include "content/rampkit/MeshAnalysis.h"

#include <cmath>
#include <map>
#include <unordered_map>

namespace parkline::rampkit {

using pl::Vector3;

namespace {

struct CellKey {
    int64_t x, y, z;
    bool operator==(const CellKey& o) const { return x == o.x && y == o.y && z == o.z; }
};
// Different cells may share a hash; CellKey's comparison then tells them apart, so a collision
// costs time but does not merge points.
struct CellHash {
    size_t operator()(const CellKey& k) const {
        return static_cast<size_t>(k.x * 73856093LL ^ k.y * 19349663LL ^ k.z * 83492791LL);
    }
};

// Gives points closer than the tolerance one id, by looking into the
// neighbouring cells of a grid as fine as the tolerance.
class Welder {
public:
    explicit Welder(float tolerance) : m_tol(tolerance) {}
    // A cell is as wide as the tolerance, so a point within reach lies in the same cell or one of
    // the 26 around it. Points are compared with the first one stored under an id, not with later
    // members. With points at 0, 0.8 and 1.6 tolerances, the second joins the first and the third
    // gets a new id, so the order of the points matters.
    int Id(Vector3 p) {
        CellKey c = Cell(p);
        for (int64_t dx = -1; dx <= 1; ++dx) {
            for (int64_t dy = -1; dy <= 1; ++dy) {
                for (int64_t dz = -1; dz <= 1; ++dz) {
                    auto it = m_cells.find({c.x + dx, c.y + dy, c.z + dz});
                    if (it == m_cells.end())
                        continue;
                    for (int id : it->second) {
                        if ((m_points[id] - p).magnitude() <= m_tol)
                            return id;
                    }
                }
            }
        }
        // The id is the point's index in m_points, which is why the point is stored straight
        // after.
        int id = static_cast<int>(m_points.size());
        m_points.push_back(p);
        m_cells[c].push_back(id);
        return id;
    }

private:
    // Floor keeps cells equally wide on both sides of zero, where a bare cast would fold two of
    // them into one. The tolerance has to be above zero.
    CellKey Cell(Vector3 p) const {
        return {static_cast<int64_t>(std::floor(p.x / m_tol)), static_cast<int64_t>(std::floor(p.y / m_tol)),
                static_cast<int64_t>(std::floor(p.z / m_tol))};
    }
    float m_tol;
    std::vector<Vector3> m_points;
    std::unordered_map<CellKey, std::vector<int>, CellHash> m_cells;
};

// The squares are summed in double because those of a very small cross product would vanish in
// float. A vector with next to no length gives zero instead of a division by it.
Vector3 Unit(Vector3 v) {
    double m = std::sqrt(static_cast<double>(v.x) * v.x + static_cast<double>(v.y) * v.y +
                         static_cast<double>(v.z) * v.z);
    if (m < 1e-30)
        return Vector3::zero();
    return {static_cast<float>(v.x / m), static_cast<float>(v.y / m), static_cast<float>(v.z / m)};
}

}  // namespace

// Counts each edge by direction after welding. In a closed, evenly wound surface two triangles
// share an edge and run along it in opposite directions. One welder serves the whole list, so an
// edge between two meshes counts as joined.
EdgeReport CheckEdges(const std::vector<pl::MeshPtr>& meshes, float weldTolerance) {
    Welder welder(weldTolerance);
    std::map<std::pair<int, int>, int> directed;
    EdgeReport r;
    for (const pl::MeshPtr& m : meshes) {
        if (!m)
            continue;
        std::vector<int> ids;
        ids.reserve(m->vertices.size());
        for (const Vector3& p : m->vertices)
            ids.push_back(welder.Id(p));
        for (size_t i = 0; i + 2 < m->indices.size(); i += 3) {
            int a = ids[m->indices[i]], b = ids[m->indices[i + 1]], c = ids[m->indices[i + 2]];
            // Welding can draw corners together; such a triangle has no area, and its edges would
            // upset the counts of its neighbours.
            if (a == b || b == c || c == a) {
                ++r.collapsed;
                continue;
            }
            ++directed[{a, b}];
            ++directed[{b, c}];
            ++directed[{c, a}];
        }
    }
    for (const auto& [edge, count] : directed) {
        auto [a, b] = edge;
        auto back = directed.find({b, a});
        int reverse = back == directed.end() ? 0 : back->second;
        // An edge used both ways has two entries in the map and is counted at the one with the
        // smaller id first. One used only from the larger to the smaller id has no partner entry,
        // so it passes.
        if (a > b && reverse > 0)
            continue;  // counted from the other side
        ++r.edges;
        int total = count + reverse;
        if (total == 1) {
            ++r.open;
        } else if (total > 2) {
            ++r.overused;
        } else if (count == 2 || reverse == 2) {
            ++r.misoriented;
        }
    }
    return r;
}

// Adds up the signed tetrahedra between the origin and each triangle. For a closed surface the
// parts outside the solid cancel, so the origin may lie anywhere. The result is positive when the
// triangle normals point outwards; for an open surface it depends on the origin.
double SignedVolume(const std::vector<pl::MeshPtr>& meshes) {
    double v = 0.0;
    for (const pl::MeshPtr& m : meshes) {
        if (!m)
            continue;
        for (size_t i = 0; i + 2 < m->indices.size(); i += 3) {
            const Vector3 &a = m->vertices[m->indices[i]], &b = m->vertices[m->indices[i + 1]],
                          &c = m->vertices[m->indices[i + 2]];
            v += static_cast<double>(Vector3::Dot(a, Vector3::Cross(b, c))) / 6.0;
        }
    }
    return v;
}

Vector3 SolidCentroid(const std::vector<pl::MeshPtr>& meshes) {
    double v = 0.0, cx = 0.0, cy = 0.0, cz = 0.0;
    for (const pl::MeshPtr& m : meshes) {
        if (!m)
            continue;
        for (size_t i = 0; i + 2 < m->indices.size(); i += 3) {
            const Vector3 &a = m->vertices[m->indices[i]], &b = m->vertices[m->indices[i + 1]],
                          &c = m->vertices[m->indices[i + 2]];
            double t = static_cast<double>(Vector3::Dot(a, Vector3::Cross(b, c))) / 6.0;
            v += t;
            // A tetrahedron's centroid is the mean of its four corners. The fourth is the origin
            // and adds nothing, hence the division by 4 of a sum of three.
            cx += t * (a.x + b.x + c.x) / 4.0;
            cy += t * (a.y + b.y + c.y) / 4.0;
            cz += t * (a.z + b.z + c.z) / 4.0;
        }
    }
    // Flat or empty input has no volume to divide by. A body wound inside out still gives the
    // right point, as the signs cancel in the division.
    if (std::fabs(v) < 1e-12)
        return Vector3::zero();
    return {static_cast<float>(cx / v), static_cast<float>(cy / v), static_cast<float>(cz / v)};
}

MeshHit Raycast(const std::vector<pl::MeshPtr>& meshes, Vector3 origin, Vector3 direction,
                float maxDistance) {
    MeshHit best;
    // With a unit direction, t is a distance and can be compared with maxDistance.
    Vector3 d = direction.normalized();
    for (size_t mi = 0; mi < meshes.size(); ++mi) {
        const pl::MeshPtr& m = meshes[mi];
        if (!m)
            continue;
        for (size_t i = 0; i + 2 < m->indices.size(); i += 3) {
            const Vector3 &a = m->vertices[m->indices[i]], &b = m->vertices[m->indices[i + 1]],
                          &c = m->vertices[m->indices[i + 2]];
            // Moller-Trumbore, both sides.
            Vector3 e1 = b - a, e2 = c - a;
            Vector3 p = Vector3::Cross(d, e2);
            float det = Vector3::Dot(e1, p);
            // A determinant near zero means that the ray runs along the triangle's plane or the
            // triangle has no area.
            if (std::fabs(det) < 1e-12f)
                continue;
            float inv = 1.0f / det;
            Vector3 s = origin - a;
            float u = Vector3::Dot(s, p) * inv;
            // The slight slack lets a ray along a shared edge hit at least one of the two
            // triangles instead of slipping between them.
            if (u < -1e-6f || u > 1.0f + 1e-6f)
                continue;
            Vector3 q = Vector3::Cross(s, e1);
            float v = Vector3::Dot(d, q) * inv;
            if (v < -1e-6f || u + v > 1.0f + 1e-6f)
                continue;
            float t = Vector3::Dot(e2, q) * inv;
            if (t < 0.0f || t > maxDistance)
                continue;
            // The nearest hit wins, and at equal distance the earlier triangle stays.
            if (!best.hit || t < best.distance) {
                best.hit = true;
                best.distance = t;
                best.point = origin + d * t;
                // This normal follows the winding and is not turned towards the ray, so a hit from
                // behind gets one that points along the ray.
                best.normal = Unit(Vector3::Cross(e1, e2));
                best.mesh = static_cast<int>(mi);
                best.triangle = static_cast<int>(i / 3);
                // b1 and b2 are the weights of the triangle's second and third vertices; the first
                // has what remains of 1.
                best.b1 = u;
                best.b2 = v;
            }
        }
    }
    return best;
}

// Blends the three vertex normals by the hit's weights and brings the result back to unit length,
// as a blend of differing unit vectors is shorter than 1. A miss or a mesh that is not there gives
// a default vector; a mesh without one normal per vertex gives the flat face normal.
Vector3 ShadingNormal(const std::vector<pl::MeshPtr>& meshes, const MeshHit& hit) {
    if (!hit.hit || hit.mesh < 0 || hit.mesh >= static_cast<int>(meshes.size()) || !meshes[hit.mesh])
        return {};
    const pl::Mesh& m = *meshes[hit.mesh];
    if (m.normals.size() != m.vertices.size())
        return hit.normal;
    const size_t t = static_cast<size_t>(hit.triangle) * 3;
    Vector3 n = m.normals[m.indices[t]] * (1.0f - hit.b1 - hit.b2) + m.normals[m.indices[t + 1]] * hit.b1 +
                m.normals[m.indices[t + 2]] * hit.b2;
    return Unit(n);
}

// t counts triangles, not indices, and is not checked against the mesh. A triangle without area
// gives zero.
Vector3 TriangleNormal(const pl::Mesh& mesh, int t) {
    const Vector3 &a = mesh.vertices[mesh.indices[3 * t]], &b = mesh.vertices[mesh.indices[3 * t + 1]],
                  &c = mesh.vertices[mesh.indices[3 * t + 2]];
    return Unit(Vector3::Cross(b - a, c - a));
}

// The cross product's length is the area of the parallelogram on two sides, twice that of the
// triangle.
float TriangleArea(const pl::Mesh& mesh, int t) {
    const Vector3 &a = mesh.vertices[mesh.indices[3 * t]], &b = mesh.vertices[mesh.indices[3 * t + 1]],
                  &c = mesh.vertices[mesh.indices[3 * t + 2]];
    return 0.5f * Vector3::Cross(b - a, c - a).magnitude();
}

}  // namespace parkline::rampkit
