/*
 * Gathers or merges the meshes of a piece and works out the line records that coping and rail
 * triggers are placed by. The Make functions derive unit axes from end points, so the two ends of
 * a line must differ.
 */
#include "content/rampkit/PieceGeometry.h"

#include <utility>

namespace parkline::rampkit {

using pl::Vector3;

// Null meshes are skipped, so a position in the result does not tell the kind: without a surface,
// the frame comes first.
std::vector<pl::MeshPtr> PieceGeometry::Meshes() const {
    std::vector<pl::MeshPtr> out;
    for (const pl::MeshPtr& m : {surface, frame, metal}) {
        if (m)
            out.push_back(m);
    }
    return out;
}

pl::Bounds PieceGeometry::Bounds() const {
    bool any = false;
    pl::Bounds b;
    for (const pl::MeshPtr& m : Meshes()) {
        if (m->vertices.empty())
            continue;
        pl::Bounds mb = m->bounds();
        // The first mesh with vertices sets the box outright; merging it with the default box
        // could stretch the result.
        if (!any) {
            b = mb;
            any = true;
        } else {
            b.min = Vector3::Min(b.min, mb.min);
            b.max = Vector3::Max(b.max, mb.max);
        }
    }
    return b;
}

pl::MeshPtr PieceGeometry::CollisionMesh(bool includeMetal) const {
    auto out = std::make_shared<pl::Mesh>();
    out->name = name + " collision";
    for (const pl::MeshPtr& m : {surface, frame, includeMetal ? metal : nullptr}) {
        if (!m)
            continue;
        // Taken before appending, as indices must shift by the vertices already there: after a
        // 100-vertex surface, frame index 5 becomes 105. Uvs and colours are not carried over.
        const uint32_t base = static_cast<uint32_t>(out->vertices.size());
        out->vertices.insert(out->vertices.end(), m->vertices.begin(), m->vertices.end());
        out->normals.insert(out->normals.end(), m->normals.begin(), m->normals.end());
        for (uint32_t i : m->indices)
            out->indices.push_back(base + i);
    }
    if (out->indices.empty())
        return nullptr;
    return out;
}

// Needs a unit forward. A 30 mm radius puts the centre 9 mm out and 15 mm down, leaving the tube's
// top 15 mm above the lip.
Vector3 CopingTubeCenter(Vector3 lip, Vector3 forward, float tubeRadius) {
    return lip + forward * (0.3f * tubeRadius) - Vector3::up() * (0.5f * tubeRadius);
}

// The ends are not swapped here: for `right` to match Rotation(), start to end must run along
// Cross(up, forward). Corner and drop-down fields keep their defaults.
CopingLine MakeCopingLine(Vector3 start, Vector3 end, Vector3 forward, float tubeRadius) {
    CopingLine c;
    c.start = start;
    c.end = end;
    c.center = (start + end) * 0.5f;
    c.length = Vector3::Distance(start, end);
    c.right = (end - start).normalized();
    c.forward = Vector3(forward.x, 0.0f, forward.z).normalized();
    c.tubeRadius = tubeRadius;
    c.tubeStart = CopingTubeCenter(start, c.forward, tubeRadius);
    c.tubeEnd = CopingTubeCenter(end, c.forward, tubeRadius);
    return c;
}

void InsetTubeEnds(std::vector<Vector3>& path) {
    constexpr float kInset = 0.001f;
    if (path.size() < 2)
        return;
    Vector3& a = path.front();
    Vector3& b = path.back();
    if (Vector3::Distance(a, path[1]) > 4.0f * kInset)
        a = a + (path[1] - a).normalized() * kInset;
    // On a two-point path this is the first end, already moved: a 10 mm tube shrinks to 9 mm, then
    // 8 mm. Segments of 4 mm or less are left alone.
    const Vector3 before = path[path.size() - 2];
    if (Vector3::Distance(b, before) > 4.0f * kInset)
        b = b + (before - b).normalized() * kInset;
}

RailLine MakeRailLine(Vector3 start, Vector3 end, RailShape shape, float halfWidth) {
    RailLine r;
    r.start = start;
    r.end = end;
    r.length = Vector3::Distance(start, end);
    r.forward = (end - start).normalized();
    // Up is world up made perpendicular to the rail, so a sloped rail's up
    // still points at the sky.
    r.up = Vector3::ProjectOnPlane(Vector3::up(), r.forward).normalized();
    r.right = Vector3::Cross(r.up, r.forward);
    r.shape = shape;
    r.halfWidth = halfWidth;
    r.railWidth = kPegReach + halfWidth;
    return r;
}

// Swaps the ends when needed so that `right` points outward: an edge given along +z with outward
// -x is turned to run along -z.
RailLine MakeEdgeLine(Vector3 a, Vector3 b, Vector3 outward) {
    if (Vector3::Dot(Vector3::Cross(Vector3::up(), b - a), outward) < 0.0f)
        std::swap(a, b);
    RailLine r = MakeRailLine(a, b, RailShape::Edge, 0.0f);
    r.rightSideOnly = true;
    return r;
}

}  // namespace parkline::rampkit
