/*
 * Grows one mesh by appending to its parallel vertex, normal, uv and colour arrays, then joining
 * the new vertices by index. Box goes through Polygon, which flattens its outline to 2D for
 * TriangulatePolygon to cut up; Tube lays its wall with Quad and its caps with Polygon. Both end
 * in Triangle, which alone writes indices, so winding and the no-area test are settled there.
 * Vertices must be added before a triangle refers to them.
 */
#include "content/rampkit/MeshBuilder.h"

#include <cmath>
#include <utility>

#include "content/rampkit/PieceGeometry.h"

namespace parkline::rampkit {

using pl::Vector2;
using pl::Vector3;

namespace {

// Twice the area below which a triangle counts as having none (m^2).
constexpr float kMinDoubleArea = 1e-9f;

// Twice the signed area of a, b, c: (0,0), (1,0), (0,1) gives +1, and swapping two corners gives
// -1.
float Cross2(Vector2 a, Vector2 b, Vector2 c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// Multiplying by the outline's sign lets one test serve both orientations. The tolerance counts
// points on an edge as inside, so an ear is refused when its cut would run through another vertex.
bool InTriangleInclusive(Vector2 p, Vector2 a, Vector2 b, Vector2 c, float sign) {
    constexpr float kTol = 1e-7f;
    return Cross2(a, b, p) * sign >= -kTol && Cross2(b, c, p) * sign >= -kTol &&
           Cross2(c, a, p) * sign >= -kTol;
}

}  // namespace

Vector2 UvFrame::At(Vector3 p) const {
    Vector3 d = p - origin;
    return {Vector3::Dot(d, u) / kMetresPerRepeat, Vector3::Dot(d, v) / kMetresPerRepeat};
}

UvFrame UvFrameFor(Vector3 normal) {
    Vector3 n = normal.normalized();
    // Cross(n, up) shrinks towards zero as the normal nears vertical, so such faces take fixed x
    // and z axes.
    if (std::fabs(n.y) > 0.999f)
        return {Vector3::zero(), Vector3::right(), Vector3::forward()};
    // u to the right of someone facing the face, v down the face.
    Vector3 u = Vector3::Cross(n, Vector3::up()).normalized();
    Vector3 v = Vector3::ProjectOnPlane(Vector3::down(), n).normalized();
    return {Vector3::zero(), u, v};
}

MeshBuilder::MeshBuilder(std::string name, pl::Color color)
    : m_mesh(std::make_shared<pl::Mesh>()), m_color(color) {
    m_mesh->name = std::move(name);
}

// Uses the colour set at the time of the call, so SetColor affects later vertices only. The index
// returned is what Triangle and Quad take.
uint32_t MeshBuilder::Vertex(Vector3 p, Vector3 normal, Vector2 uv) {
    m_mesh->vertices.push_back(p);
    m_mesh->normals.push_back(normal.normalized());
    m_mesh->uv.push_back(uv);
    m_mesh->colors.push_back(m_color);
    return static_cast<uint32_t>(m_mesh->vertices.size() - 1);
}

void MeshBuilder::Triangle(uint32_t a, uint32_t b, uint32_t c, Vector3 outward) {
    const auto& v = m_mesh->vertices;
    Vector3 n = Vector3::Cross(v[b] - v[a], v[c] - v[a]);
    // A right triangle with 1 mm legs gives 1e-6 and stays; 0.01 mm legs give 1e-10 and it is
    // dropped. Its vertices remain in the mesh either way.
    if (n.magnitude() < kMinDoubleArea)
        return;
    // Clockwise seen from the front: the cross product of the first two edges
    // points out of the front in our left-handed frame.
    if (Vector3::Dot(n, outward) < 0.0f)
        std::swap(b, c);
    m_mesh->indices.insert(m_mesh->indices.end(), {a, b, c});
}

// Splits along a-c. Each half is wound and area-tested by itself, so a quad with two neighbouring
// corners in one place still yields its one real triangle.
void MeshBuilder::Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d, Vector3 outward) {
    Triangle(a, b, c, outward);
    Triangle(a, c, d, outward);
}

void MeshBuilder::Polygon(const std::vector<Vector3>& outline, Vector3 normal, const UvFrame& uv) {
    // Drop repeated points (a collapsed corner) so the outline stays simple.
    std::vector<Vector3> pts;
    for (const Vector3& p : outline) {
        if (pts.empty() || (p - pts.back()).sqrMagnitude() > 1e-12f)
            pts.push_back(p);
    }
    // The loop above compares neighbours only, so an outline that ends on its starting point is
    // trimmed here.
    while (pts.size() > 1 && (pts.front() - pts.back()).sqrMagnitude() <= 1e-12f)
        pts.pop_back();
    if (pts.size() < 3)
        return;

    Vector3 n = normal.normalized();
    // The reference axis must not be near parallel to the normal, so x replaces up on faces that
    // look mostly up or down.
    Vector3 e1 =
        std::fabs(n.y) < 0.9f ? Vector3::Cross(Vector3::up(), n) : Vector3::Cross(Vector3::right(), n);
    e1 = e1.normalized();
    Vector3 e2 = Vector3::Cross(n, e1);
    std::vector<Vector2> flat;
    flat.reserve(pts.size());
    for (const Vector3& p : pts)
        flat.push_back({Vector3::Dot(p, e1), Vector3::Dot(p, e2)});

    uint32_t first = static_cast<uint32_t>(m_mesh->vertices.size());
    for (const Vector3& p : pts)
        Vertex(p, n, uv.At(p));
    // The flat points and the new vertices share one order, so adding `first` turns a
    // triangulation index into a mesh index.
    std::vector<uint32_t> tris = TriangulatePolygon(flat);
    for (size_t i = 0; i + 2 < tris.size(); i += 3)
        Triangle(first + tris[i], first + tris[i + 1], first + tris[i + 2], n);
}

void MeshBuilder::Box(Vector3 center, Vector3 halfSize, Vector3 ax, Vector3 ay, Vector3 az) {
    const Vector3 axes[3] = {ax * halfSize.x, ay * halfSize.y, az * halfSize.z};
    for (int a = 0; a < 3; ++a) {
        Vector3 b = axes[(a + 1) % 3];
        Vector3 c = axes[(a + 2) % 3];
        for (float s : {1.0f, -1.0f}) {
            Vector3 mid = center + axes[a] * s;
            Polygon({mid + b + c, mid + b - c, mid - b - c, mid - b + c}, axes[a] * s);
        }
    }
}

void MeshBuilder::Tube(const std::vector<Vector3>& path, float radius, int sides) {
    if (path.size() < 2 || sides < 3 || radius <= 0.0f)
        return;
    const size_t count = path.size();
    std::vector<Vector3> tangents(count);
    for (size_t i = 0; i < count; ++i) {
        Vector3 in = i > 0 ? (path[i] - path[i - 1]).normalized() : Vector3::zero();
        Vector3 out = i + 1 < count ? (path[i + 1] - path[i]).normalized() : Vector3::zero();
        // Inner points average the directions in and out: a turn from +z to +x gives about (0.71,
        // 0, 0.71), so the ring halves the bend. End points have one direction only.
        tangents[i] = (in + out).normalized();
    }
    std::vector<std::vector<Vector3>> rings(count);
    std::vector<uint32_t> firsts(count);
    float along = 0.0f;
    for (size_t i = 0; i < count; ++i) {
        if (i > 0)
            along += Vector3::Distance(path[i], path[i - 1]);
        Vector3 t = tangents[i];
        Vector3 side = Vector3::Cross(Vector3::up(), t);
        // Where the path runs straight up or down, its cross product with up vanishes.
        if (side.magnitude() < 1e-4f)
            side = Vector3::Cross(Vector3::forward(), t);
        side = side.normalized();
        Vector3 up = Vector3::Cross(t, side);
        firsts[i] = static_cast<uint32_t>(m_mesh->vertices.size());
        for (int k = 0; k <= sides; ++k) {
            float a = 2.0f * pl::Mathf::PI * static_cast<float>(k) / static_cast<float>(sides);
            Vector3 radial = side * std::cos(a) + up * std::sin(a);
            Vector3 p = path[i] + radial * radius;
            if (k < sides)
                rings[i].push_back(p);
            // The seam column repeats the first so the texture wraps once round.
            Vertex(p, radial,
                   {along / kMetresPerRepeat, static_cast<float>(k) / static_cast<float>(sides) * 2.0f *
                                                  pl::Mathf::PI * radius / kMetresPerRepeat});
        }
    }
    const auto& nrm = m_mesh->normals;
    for (size_t i = 0; i + 1 < count; ++i) {
        for (int k = 0; k < sides; ++k) {
            uint32_t a = firsts[i] + k, b = firsts[i] + k + 1, c = firsts[i + 1] + k + 1,
                     d = firsts[i + 1] + k;
            // The four radial normals add up to a vector pointing away from the axis, which
            // settles the winding.
            Quad(a, b, c, d, nrm[a] + nrm[b] + nrm[c] + nrm[d]);
        }
    }
    Polygon(rings.front(), -tangents.front());
    Polygon(rings.back(), tangents.back());
}

// Hands out the builder's own mesh, not a copy, so triangles added afterwards appear in it too.
// Each call that returns a mesh raises its version.
pl::MeshPtr MeshBuilder::Finish() {
    if (m_mesh->indices.empty())
        return nullptr;
    ++m_mesh->version;
    return m_mesh;
}

// Cuts off one convex corner at a time until three points remain. For the unit square 0, 1, 2, 3
// the first ear is 3, 0, 1 and the last triangle 1, 2, 3; triples follow the outline's own
// direction.
std::vector<uint32_t> TriangulatePolygon(const std::vector<Vector2>& points) {
    std::vector<uint32_t> out;
    const size_t n = points.size();
    if (n < 3)
        return out;
    // The shoelace sum is twice the signed area. Its sign makes convex corners test positive
    // below, whichever way the outline runs.
    float area2 = 0.0f;
    for (size_t i = 0; i < n; ++i) {
        const Vector2& a = points[i];
        const Vector2& b = points[(i + 1) % n];
        area2 += a.x * b.y - b.x * a.y;
    }
    if (std::fabs(area2) < 1e-12f)
        return out;
    const float sign = area2 > 0.0f ? 1.0f : -1.0f;
    constexpr float kEar = 1e-10f;

    std::vector<uint32_t> ring(n);
    for (size_t i = 0; i < n; ++i)
        ring[i] = static_cast<uint32_t>(i);
    while (ring.size() > 3) {
        const size_t m = ring.size();
        bool clipped = false;
        for (size_t i = 0; i < m && !clipped; ++i) {
            uint32_t ip = ring[(i + m - 1) % m], ic = ring[i], in = ring[(i + 1) % m];
            const Vector2 &a = points[ip], &b = points[ic], &c = points[in];
            if (Cross2(a, b, c) * sign <= kEar)
                continue;  // reflex or on a straight stretch
            bool blocked = false;
            for (uint32_t j : ring) {
                if (j == ip || j == ic || j == in)
                    continue;
                if (InTriangleInclusive(points[j], a, b, c, sign)) {
                    blocked = true;
                    break;
                }
            }
            if (blocked)
                continue;
            out.insert(out.end(), {ip, ic, in});
            // Erasing shifts the positions after i and makes m stale, so the scan stops here and
            // starts afresh on the smaller ring.
            ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
        }
        if (clipped)
            continue;
        // Only straight-stretch vertices are left to cut: what remains has no
        // area, so dropping one loses nothing. A self-crossing outline ends here.
        bool dropped = false;
        for (size_t i = 0; i < m; ++i) {
            const Vector2 &a = points[ring[(i + m - 1) % m]], &b = points[ring[i]],
                          &c = points[ring[(i + 1) % m]];
            if (std::fabs(Cross2(a, b, c)) <= kEar) {
                ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
                dropped = true;
                break;
            }
        }
        // With no ear and no flat vertex left the loop could never end; the triangles found so far
        // are still returned.
        if (!dropped)
            break;
    }
    if (ring.size() == 3 && std::fabs(Cross2(points[ring[0]], points[ring[1]], points[ring[2]])) > kEar) {
        out.insert(out.end(), {ring[0], ring[1], ring[2]});
    }
    return out;
}

}  // namespace parkline::rampkit
