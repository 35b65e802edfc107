/*
 * Builds triangle meshes out of simple solids. Each shape call appends to the one mesh the builder
 * holds, so several shapes add up to a single mesh until Finish hands it over and starts an empty
 * one. Shapes add their points through Vertex and their faces through Triangle, which settles the
 * winding from a rough outward direction, so shape code may list corners either way round.
 * Thread-local detail settings, changed by a ShapeDetail scope, lower the segment counts and drop
 * thin pieces in the shapes that consult them.
 */
#include "content/rider/RiderShapes.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace parkline {

using pl::Quaternion;
using pl::Vector2;
using pl::Vector3;

namespace {

constexpr float kTau = 2.0f * pl::Mathf::PI;
// Compared with the length of an edge cross product, which is twice the triangle's area: two
// perpendicular edges of 1e-5 reach it exactly.
constexpr float kMinDoubleArea = 1e-10f;

Vector3 Scale(Vector3 a, Vector3 b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}

Vector3 Divide(Vector3 a, Vector3 b) {
    return {a.x / b.x, a.y / b.y, a.z / b.z};
}

// Set by ShapeDetail for the shapes built on this thread.
thread_local float t_fraction = 1.0f;
// At zero nothing counts as too thin, so the starting values of 1 and 0 mean full detail.
thread_local float t_thinnest = 0.0f;

// `n` segments at the current detail, never fewer than `least`.
int Fewer(int n, int least) {
    // `least` is itself capped by `n`, so lowering the detail never adds segments. At 0.4, 24
    // segments with a least of 8 become 10, 16 become 8 rather than 6, and 5 stay 5.
    if (t_fraction >= 1.0f)
        return n;
    return std::max(std::min(n, least), static_cast<int>(std::lround(static_cast<float>(n) * t_fraction)));
}

// Fewer segments, rounded up to a multiple of `step` so a ring still has
// its points at the four extremes (and keeps its size), never more than `n`.
int FewerBy(int n, int least, int step) {
    // At 0.4, 24 segments with a least of 8 and a step of 4 go to 10 and are rounded up to 12. At
    // full detail the rounded value is at least `n`, so the minimum gives back `n` itself, even if
    // it is no multiple of `step`.
    return std::min(n, (Fewer(n, least) + step - 1) / step * step);
}

bool TooThin(float radius) {
    // Takes a radius, not a diameter, and keeps a piece exactly at the limit: with 0.0064 a radius
    // of 0.006 is dropped and one of 0.0065 stays.
    return radius < t_thinnest;
}

}  // namespace

// The former settings are saved before they are overwritten, so scopes can be nested as long as
// they end in reverse order on the same thread. An inner scope replaces the outer fraction rather
// than multiplying it.
ShapeDetail::ShapeDetail(float fraction, float thinnest) : m_fraction(t_fraction), m_thinnest(t_thinnest) {
    t_fraction = std::clamp(fraction, 0.0f, 1.0f);
    t_thinnest = std::max(thinnest, 0.0f);
}

ShapeDetail::~ShapeDetail() {
    t_fraction = m_fraction;
    t_thinnest = m_thinnest;
}

// Finds two unit vectors at right angles to `axis` and to each other. The up vector serves as the
// reference unless the axis is within about 26 degrees of vertical, where the cross product would
// get too short to give a steady direction. An axis along +z gives u = +x and v = +y.
void PerpendicularAxes(Vector3 axis, Vector3& u, Vector3& v) {
    Vector3 a = axis.normalized();
    Vector3 ref = std::fabs(a.y) < 0.9f ? Vector3::up() : Vector3::right();
    u = Vector3::Cross(ref, a).normalized();
    v = Vector3::Cross(a, u).normalized();
}

ShapeBuilder::ShapeBuilder(std::string name) : m_mesh(std::make_shared<pl::Mesh>()) {
    m_mesh->name = std::move(name);
}

// Adds one entry to each of the three arrays, so that a single index serves position, normal and
// uv. The normal may come in at any length.
uint32_t ShapeBuilder::Vertex(Vector3 p, Vector3 n) {
    m_mesh->vertices.push_back(p);
    m_mesh->normals.push_back(n.normalized());
    m_mesh->uv.push_back({0.5f, 0.5f});
    return static_cast<uint32_t>(m_mesh->vertices.size() - 1);
}

void ShapeBuilder::Triangle(uint32_t a, uint32_t b, uint32_t c, Vector3 outward) {
    const auto& v = m_mesh->vertices;
    Vector3 n = Vector3::Cross(v[b] - v[a], v[c] - v[a]);
    // Collapsed triangles are expected: at the pole of an ellipsoid a whole ring falls on one
    // point, and half of each quad there has no area. Their vertices stay in the mesh, unused by
    // this triangle.
    if (n.sqrMagnitude() < kMinDoubleArea * kMinDoubleArea)
        return;
    // Clockwise seen from the front: in our left-handed frame the cross
    // product of the first two edges then points out of the front.
    if (Vector3::Dot(n, outward) < 0.0f)
        std::swap(b, c);
    m_mesh->indices.insert(m_mesh->indices.end(), {a, b, c});
}

// The corners must run around the outline, as the quad is split along a-c. Each half is tested and
// wound on its own, so a quad with one collapsed edge still yields its other triangle.
void ShapeBuilder::Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d, Vector3 outward) {
    Triangle(a, b, c, outward);
    Triangle(a, c, d, outward);
}

// Fans out from the first point, so the outline has to be convex; n points give n - 2 triangles.
// The points get vertices of their own with the face's normal, which keeps the edges to
// neighbouring faces sharp.
void ShapeBuilder::FlatPolygon(const std::vector<Vector3>& pts, Vector3 normal) {
    if (pts.size() < 3)
        return;
    uint32_t first = static_cast<uint32_t>(m_mesh->vertices.size());
    for (const Vector3& p : pts)
        Vertex(p, normal);
    for (uint32_t i = 1; i + 1 < pts.size(); ++i)
        Triangle(first, first + i, first + i + 1, normal);
}

void ShapeBuilder::Box(Vector3 center, Vector3 h, Quaternion rotation) {
    // `h` holds half sizes, and the largest one decides: a long box stays however thin it is in
    // the other directions.
    if (TooThin(std::max({std::fabs(h.x), std::fabs(h.y), std::fabs(h.z)})))
        return;
    const Vector3 axes[3] = {rotation * Vector3{h.x, 0, 0}, rotation * Vector3{0, h.y, 0},
                             rotation * Vector3{0, 0, h.z}};
    // The modulo picks the other two axes, so for x the face is spanned by y and z. Six faces with
    // four vertices each make 24, none shared across an edge.
    for (int a = 0; a < 3; ++a) {
        Vector3 b = axes[(a + 1) % 3];
        Vector3 c = axes[(a + 2) % 3];
        for (float s : {1.0f, -1.0f}) {
            Vector3 mid = center + axes[a] * s;
            Vector3 n = (axes[a] * s).normalized();
            FlatPolygon({mid + b + c, mid + b - c, mid - b - c, mid - b + c}, n);
        }
    }
}

// The y of `bottomHalf` and `topHalf` is the half size along z. `topShift` moves the top in the
// box's own frame, before the rotation, which makes a leaning box.
void ShapeBuilder::TaperedBox(Vector3 center, Vector2 bottomHalf, Vector2 topHalf, float height,
                              Quaternion rotation, Vector3 topShift) {
    float hy = height * 0.5f;
    Vector3 c[8];
    // The signs run around the rectangle: (-x, -z), (+x, -z), (+x, +z), (-x, +z). Corner i + 4 is
    // the one above corner i, and the face lists below depend on this numbering.
    for (int i = 0; i < 4; ++i) {
        float sx = (i == 0 || i == 3) ? -1.0f : 1.0f;
        float sz = (i < 2) ? -1.0f : 1.0f;
        c[i] = {sx * bottomHalf.x, -hy, sz * bottomHalf.y};
        c[i + 4] = Vector3{sx * topHalf.x, hy, sz * topHalf.y} + topShift;
    }
    for (Vector3& p : c)
        p = center + rotation * p;
    // The bottom centre is unshifted and the top centre carries the full shift, so the middle of
    // the solid carries half of it. Faces are turned away from this point.
    Vector3 mid = center + rotation * (topShift * 0.5f);
    auto face = [&](int a, int b, int cc, int d) {
        std::vector<Vector3> pts{c[a], c[b], c[cc], c[d]};
        Vector3 n = Vector3::Cross(pts[1] - pts[0], pts[2] - pts[0]).normalized();
        Vector3 centroid = (pts[0] + pts[1] + pts[2] + pts[3]) * 0.25f;
        if (Vector3::Dot(n, centroid - mid) < 0.0f)
            n = -n;
        FlatPolygon(pts, n);
    };
    face(0, 1, 2, 3);  // bottom
    face(4, 5, 6, 7);  // top
    face(0, 1, 5, 4);  // -z
    face(3, 2, 6, 7);  // +z
    face(0, 3, 7, 4);  // -x
    face(1, 2, 6, 5);  // +x
}

// Latitudes are in degrees along the local y axis, -90 at the bottom and 90 at the top. `closeCut`
// adds flat discs where the band stops short of a pole.
void ShapeBuilder::EllipsoidBand(Vector3 center, Vector3 radii, float fromLat, float toLat,
                                 Quaternion rotation, int slices, int stacks, bool closeCut) {
    if (TooThin(std::max({radii.x, radii.y, radii.z})))
        return;
    // When detail is lowered, slices stay a multiple of 4 so that points remain on the x and z
    // extremes, and an even number of stacks keeps a ring on the equator of a full ellipsoid.
    slices = FewerBy(slices, 8, 4);
    stacks = FewerBy(stacks, 2, 2);
    if (slices < 3 || stacks < 1 || radii.x <= 0 || radii.y <= 0 || radii.z <= 0 || toLat <= fromLat)
        return;
    std::vector<std::vector<uint32_t>> rings;
    std::vector<Vector3> ringCenters;
    for (int i = 0; i <= stacks; ++i) {
        float lat = (fromLat + (toLat - fromLat) * static_cast<float>(i) / static_cast<float>(stacks)) *
                    pl::Mathf::Deg2Rad;
        std::vector<uint32_t> ring;
        for (int j = 0; j <= slices; ++j) {
            float lon = kTau * static_cast<float>(j) / static_cast<float>(slices);
            Vector3 unit{std::cos(lat) * std::sin(lon), std::sin(lat), std::cos(lat) * std::cos(lon)};
            Vector3 p = center + rotation * Scale(unit, radii);
            // Dividing by the radii gives the true surface normal, which leans towards the flatter
            // side. With radii (2, 1, 1), the unit point (0.71, 0.71, 0) lands at (1.41, 0.71, 0)
            // and its normal is along (0.35, 0.71, 0), not along the point itself.
            Vector3 n = rotation * Divide(unit, radii);
            ring.push_back(Vertex(p, n));
        }
        rings.push_back(std::move(ring));
        ringCenters.push_back(center + rotation * Vector3{0, radii.y * std::sin(lat), 0});
    }
    const auto& v = m_mesh->vertices;
    for (int i = 0; i < stacks; ++i) {
        for (int j = 0; j < slices; ++j) {
            uint32_t a = rings[i][j], b = rings[i][j + 1], c = rings[i + 1][j + 1], d = rings[i + 1][j];
            Vector3 out = (v[a] + v[b] + v[c] + v[d]) * 0.25f - center;
            Quad(a, b, c, d, out);
        }
    }
    if (!closeCut)
        return;
    auto cap = [&](int ringIndex, float lat) {
        // A ring this close to a pole has shrunk to a point, so there is no opening to close.
        if (std::fabs(lat) >= 89.9f)
            return;
        Vector3 n = rotation * Vector3{0, ringIndex == 0 ? -1.0f : 1.0f, 0};
        std::vector<Vector3> pts;
        // The rim is added again with the disc's normal, so the cut edge shades as a crease. The
        // last slot of the ring repeats the first point and is left out; the modulo in the fan
        // closes the circle instead.
        for (int j = 0; j < slices; ++j)
            pts.push_back(v[rings[ringIndex][j]]);
        uint32_t mid = Vertex(ringCenters[ringIndex], n);
        uint32_t first = static_cast<uint32_t>(m_mesh->vertices.size());
        for (const Vector3& p : pts)
            Vertex(p, n);
        for (int j = 0; j < slices; ++j)
            Triangle(mid, first + j, first + (j + 1) % slices, n);
    };
    cap(0, fromLat);
    cap(stacks, toLat);
}

void ShapeBuilder::Ellipsoid(Vector3 center, Vector3 radii, Quaternion rotation, int slices, int stacks) {
    // Both ends reach the poles, so the surface is closed without discs.
    EllipsoidBand(center, radii, -90.0f, 90.0f, rotation, slices, stacks, false);
}

void ShapeBuilder::Tube(Vector3 a, Vector3 b, float ra, float rb, int sides, bool roundA, bool roundB) {
    Vector3 axis = b - a;
    float len = axis.magnitude();
    // The thicker end decides whether a taper is dropped, so a tube that only narrows below the
    // limit is kept.
    if (len < 1e-6f || sides < 3 || ra <= 0 || rb <= 0 || TooThin(std::max(ra, rb)))
        return;
    sides = FewerBy(sides, 6, 2);
    Vector3 d = axis / len;
    Vector3 u, v;
    PerpendicularAxes(d, u, v);
    // Side normals lean towards the thin end of a taper.
    float slope = (ra - rb) / len;
    std::vector<uint32_t> ringA, ringB;
    // One point more than there are sides: the last repeats the first, so the quads can use j + 1
    // without wrapping.
    for (int j = 0; j <= sides; ++j) {
        float ang = kTau * static_cast<float>(j) / static_cast<float>(sides);
        Vector3 radial = u * std::cos(ang) + v * std::sin(ang);
        Vector3 n = (radial + d * slope).normalized();
        ringA.push_back(Vertex(a + radial * ra, n));
        ringB.push_back(Vertex(b + radial * rb, n));
    }
    const auto& vv = m_mesh->vertices;
    for (int j = 0; j < sides; ++j) {
        Vector3 out = (vv[ringA[j]] + vv[ringB[j + 1]]) * 0.5f - (a + b) * 0.5f;
        out = out - d * Vector3::Dot(out, d);
        Quad(ringA[j], ringA[j + 1], ringB[j + 1], ringB[j], out);
    }
    auto end = [&](Vector3 c, float r, Vector3 dir, bool round) {
        if (!round) {
            std::vector<Vector3> pts;
            for (int j = 0; j < sides; ++j) {
                float ang = kTau * static_cast<float>(j) / static_cast<float>(sides);
                pts.push_back(c + (u * std::cos(ang) + v * std::sin(ang)) * r);
            }
            FlatPolygon(pts, dir);
            return;
        }
        // A round end is a half sphere that reaches one radius beyond the end point, so rounding
        // both ends lengthens the tube by ra + rb. Three rows put rings at 30, 60 and 90 degrees,
        // the last being a point; at a fraction of 0.4 a single row remains, which makes a cone.
        const int stacks = Fewer(3, 1);
        std::vector<uint32_t> prev;
        for (int j = 0; j <= sides; ++j) {
            float ang = kTau * static_cast<float>(j) / static_cast<float>(sides);
            Vector3 radial = u * std::cos(ang) + v * std::sin(ang);
            prev.push_back(Vertex(c + radial * r, radial));
        }
        for (int i = 1; i <= stacks; ++i) {
            float lat = 0.5f * pl::Mathf::PI * static_cast<float>(i) / static_cast<float>(stacks);
            std::vector<uint32_t> ring;
            for (int j = 0; j <= sides; ++j) {
                float ang = kTau * static_cast<float>(j) / static_cast<float>(sides);
                Vector3 radial = u * std::cos(ang) + v * std::sin(ang);
                Vector3 n = radial * std::cos(lat) + dir * std::sin(lat);
                ring.push_back(Vertex(c + n * r, n));
            }
            for (int j = 0; j < sides; ++j) {
                Vector3 out = (vv[prev[j]] + vv[ring[j + 1]]) * 0.5f - c;
                Quad(prev[j], prev[j + 1], ring[j + 1], ring[j], out);
            }
            prev = std::move(ring);
        }
    };
    end(a, ra, -d, roundA);
    end(b, rb, d, roundB);
}

void ShapeBuilder::Path(const std::vector<Vector3>& pts, float radius, int sides) {
    if (pts.size() < 2 || sides < 3 || radius <= 0)
        return;
    sides = Fewer(sides, 4);
    const size_t n = pts.size();
    std::vector<Vector3> tangents(n);
    for (size_t i = 0; i < n; ++i) {
        Vector3 in = i > 0 ? (pts[i] - pts[i - 1]).normalized() : Vector3::zero();
        Vector3 out = i + 1 < n ? (pts[i + 1] - pts[i]).normalized() : Vector3::zero();
        // An inner point takes the average direction of its two segments, so its ring lies in the
        // plane that halves the bend: going from +x to +y gives (0.71, 0.71, 0). The end points
        // have one segment and simply follow it.
        tangents[i] = (in + out).normalized();
    }
    // Rings carried along the path without twisting (parallel transport).
    Vector3 side, up;
    PerpendicularAxes(tangents[0], side, up);
    std::vector<std::vector<uint32_t>> rings(n);
    for (size_t i = 0; i < n; ++i) {
        if (i > 0) {
            Quaternion turn = Quaternion::FromToRotation(tangents[i - 1], tangents[i]);
            side = (turn * side).normalized();
            // Taken afresh from the tangent and `side`, so that rounding errors cannot build up
            // along the path and skew the rings.
            up = Vector3::Cross(tangents[i], side).normalized();
        }
        for (int j = 0; j <= sides; ++j) {
            float ang = kTau * static_cast<float>(j) / static_cast<float>(sides);
            Vector3 radial = side * std::cos(ang) + up * std::sin(ang);
            rings[i].push_back(Vertex(pts[i] + radial * radius, radial));
        }
    }
    const auto& vv = m_mesh->vertices;
    for (size_t i = 0; i + 1 < n; ++i) {
        for (int j = 0; j < sides; ++j) {
            Vector3 mid = (pts[i] + pts[i + 1]) * 0.5f;
            Vector3 out = (vv[rings[i][j]] + vv[rings[i + 1][j + 1]]) * 0.5f - mid;
            Quad(rings[i][j], rings[i][j + 1], rings[i + 1][j + 1], rings[i + 1][j], out);
        }
    }
    for (size_t e : {size_t{0}, n - 1}) {
        std::vector<Vector3> cap;
        for (int j = 0; j < sides; ++j)
            cap.push_back(vv[rings[e][j]]);
        // The tangents point along the path, so the cap at the start has to face against the first
        // one.
        FlatPolygon(cap, e == 0 ? -tangents[0] : tangents[n - 1]);
    }
}

// `R` runs from the centre to the middle of the tube and `r` is the tube's own radius, so the
// outer radius is R + r. Only `r` is tested for thinness.
void ShapeBuilder::Torus(Vector3 center, Vector3 axis, float R, float r, int segments, int sides) {
    if (segments < 3 || sides < 3 || R <= 0 || r <= 0 || TooThin(r))
        return;
    segments = FewerBy(segments, 12, 4);
    sides = Fewer(sides, 6);
    Vector3 ax = axis.normalized();
    Vector3 u, v;
    PerpendicularAxes(ax, u, v);
    std::vector<std::vector<uint32_t>> rings;
    for (int i = 0; i <= segments; ++i) {
        float th = kTau * static_cast<float>(i) / static_cast<float>(segments);
        Vector3 radial = u * std::cos(th) + v * std::sin(th);
        Vector3 c = center + radial * R;
        std::vector<uint32_t> ring;
        for (int j = 0; j <= sides; ++j) {
            float ph = kTau * static_cast<float>(j) / static_cast<float>(sides);
            Vector3 n = radial * std::cos(ph) + ax * std::sin(ph);
            ring.push_back(Vertex(c + n * r, n));
        }
        rings.push_back(std::move(ring));
    }
    const auto& vv = m_mesh->vertices;
    for (int i = 0; i < segments; ++i) {
        // The half step gives the tube's centre in the middle of this segment. Outward is measured
        // from there and not from the torus centre, because on the inner side the surface faces
        // the axis.
        float th = kTau * (static_cast<float>(i) + 0.5f) / static_cast<float>(segments);
        Vector3 c = center + (u * std::cos(th) + v * std::sin(th)) * R;
        for (int j = 0; j < sides; ++j) {
            Vector3 out = (vv[rings[i][j]] + vv[rings[i + 1][j + 1]]) * 0.5f - c;
            Quad(rings[i][j], rings[i][j + 1], rings[i + 1][j + 1], rings[i + 1][j], out);
        }
    }
}

// The thickness is centred on `origin`, half of `depth` to each side along u x v. `u` and `v` are
// used at their given length, so they also scale the outline, which should be convex for the caps
// to fill properly.
void ShapeBuilder::Prism(const std::vector<Vector2>& outline, Vector3 origin, Vector3 u, Vector3 v,
                         float depth) {
    if (outline.size() < 3 || depth <= 0)
        return;
    Vector3 w = Vector3::Cross(u, v).normalized();
    Vector3 half = w * (depth * 0.5f);
    std::vector<Vector3> front, back;
    for (const Vector2& p : outline) {
        Vector3 q = origin + u * p.x + v * p.y;
        front.push_back(q - half);
        back.push_back(q + half);
    }
    Vector3 centroid{};
    for (const Vector3& p : front)
        centroid += p + half;
    const Vector3 mid = centroid / static_cast<float>(front.size());
    FlatPolygon(front, -w);
    FlatPolygon(back, w);
    for (size_t i = 0; i < outline.size(); ++i) {
        size_t j = (i + 1) % outline.size();
        Vector3 edge = back[j] - back[i];
        Vector3 n = Vector3::Cross(edge, w).normalized();
        Vector3 centre = (front[i] + front[j]) * 0.5f + half;
        // Turning each side away from the middle lets the outline run in either direction.
        if (Vector3::Dot(n, centre - mid) < 0.0f)
            n = -n;
        FlatPolygon({front[i], front[j], back[j], back[i]}, n);
    }
}

// Joins elliptical rings stacked along local y into one smooth skin: `rx` and `rz` are a ring's
// half sizes and `dz` moves it forward or back.
void ShapeBuilder::Loft(const std::vector<Ring>& rings, Vector3 origin, Quaternion rotation, int sides) {
    if (rings.size() < 2 || sides < 3)
        return;
    sides = FewerBy(sides, 8, 4);
    const size_t n = rings.size();
    // Points first (local), then normals from the neighbours along both directions.
    std::vector<std::vector<Vector3>> p(n, std::vector<Vector3>(static_cast<size_t>(sides)));
    for (size_t i = 0; i < n; ++i)
        for (int j = 0; j < sides; ++j) {
            float a = kTau * static_cast<float>(j) / static_cast<float>(sides);
            p[i][static_cast<size_t>(j)] = {std::sin(a) * rings[i].rx, rings[i].y,
                                            std::cos(a) * rings[i].rz + rings[i].dz};
        }
    // Wraps the column index, so the neighbours at j - 1 and j + 1 can be read on both sides of
    // the seam and the two copies of the seam point get equal normals.
    auto at = [&](size_t i, int j) { return p[i][static_cast<size_t>((j + sides) % sides)]; };
    std::vector<std::vector<uint32_t>> idx(n);
    for (size_t i = 0; i < n; ++i) {
        for (int j = 0; j <= sides; ++j) {
            Vector3 along = at(i, j + 1) - at(i, j - 1);
            // The first and last ring have a neighbour on one side only, so the ring itself stands
            // in for the other.
            Vector3 prof = at(std::min(i + 1, n - 1), j) - at(i > 0 ? i - 1 : 0, j);
            Vector3 nrm = Vector3::Cross(prof, along).normalized();
            Vector3 axisPoint{0, rings[i].y, rings[i].dz};
            if (Vector3::Dot(nrm, at(i, j) - axisPoint) < 0.0f)
                nrm = -nrm;
            idx[i].push_back(Vertex(origin + rotation * at(i, j), rotation * nrm));
        }
    }
    const auto& vv = m_mesh->vertices;
    for (size_t i = 0; i + 1 < n; ++i) {
        Vector3 c = origin + rotation * Vector3{0, (rings[i].y + rings[i + 1].y) * 0.5f,
                                                (rings[i].dz + rings[i + 1].dz) * 0.5f};
        for (int j = 0; j < sides; ++j) {
            Vector3 out =
                (vv[idx[i][static_cast<size_t>(j)]] + vv[idx[i + 1][static_cast<size_t>(j + 1)]]) * 0.5f - c;
            Quad(idx[i][static_cast<size_t>(j)], idx[i][static_cast<size_t>(j + 1)],
                 idx[i + 1][static_cast<size_t>(j + 1)], idx[i + 1][static_cast<size_t>(j)], out);
        }
    }
    for (size_t e : {size_t{0}, n - 1}) {
        const Ring& r = rings[e];
        const Ring& next = rings[e == 0 ? 1 : n - 2];
        // Compares the end ring with its neighbour, so rings may be listed bottom to top or top to
        // bottom.
        float dir = r.y < next.y ? -1.0f : 1.0f;
        // The cap bulges by a quarter of the smaller half size: 0.08 by 0.06 gives 0.015. It
        // reuses the vertices of the end ring, so the shading runs over the rim without a crease.
        Vector3 tip = origin + rotation * Vector3{0, r.y + dir * 0.25f * std::min(r.rx, r.rz), r.dz};
        Vector3 capN = rotation * Vector3{0, dir, 0};
        uint32_t t = Vertex(tip, capN);
        for (int j = 0; j < sides; ++j)
            Triangle(t, idx[e][static_cast<size_t>(j)], idx[e][static_cast<size_t>(j + 1)], capN);
    }
}

// `right` and `up` are half extents, so the quad is twice as wide and high as they are long. It
// has one face, towards `normal`.
void ShapeBuilder::TexturedQuad(Vector3 center, Vector3 right, Vector3 up, Vector3 normal) {
    Vector3 n = normal.normalized();
    uint32_t tl = Vertex(center - right + up, n);
    uint32_t tr = Vertex(center + right + up, n);
    uint32_t br = Vertex(center + right - up, n);
    uint32_t bl = Vertex(center - right - up, n);
    // Replaces the (0.5, 0.5) that Vertex gave these corners, with v = 0 along the top edge.
    auto& uv = m_mesh->uv;
    uv[tl] = {0, 0};
    uv[tr] = {1, 0};
    uv[br] = {1, 1};
    uv[bl] = {0, 1};
    Quad(tl, tr, br, bl, n);
}

bool ShapeBuilder::empty() const {
    // Looks at the indices, as vertices alone can be left over from collapsed triangles and draw
    // nothing.
    return m_mesh->indices.empty();
}

pl::MeshPtr ShapeBuilder::Finish() {
    // Null tells the caller that nothing was drawn, for instance because every shape was too thin.
    // The mesh and its name then stay in the builder.
    if (empty())
        return nullptr;
    pl::MeshPtr out = std::move(m_mesh);
    // The move left the pointer null, so a new mesh is needed before the builder can be used
    // again. It does not carry over the name given to the constructor.
    m_mesh = std::make_shared<pl::Mesh>();
    return out;
}

}  // namespace parkline
