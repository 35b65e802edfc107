/*
 * Makes side profiles as chains of (z, y) points and pushes them across the width of a piece.
 * TransitionProfile and FlatRun supply the points, MirrorProfile and ShiftProfile rearrange them,
 * and ExtrudeProfile turns the finished runs into top faces while gathering one outline for the
 * side panels and the bottom. The runs have to come in front-to-back order, because both the
 * texture length and that outline are carried from one run to the next.
 */
#include "content/rampkit/Extrusion.h"

#include <algorithm>
#include <cmath>

#include "content/rampkit/PieceGeometry.h"

namespace parkline::rampkit {

using pl::Vector2;
using pl::Vector3;

namespace {

constexpr float kArcStep = 0.2f;  // metres of arc per segment on curved faces

Vector3 Normal3(float nz, float ny) {
    return Vector3(0.0f, ny, nz).normalized();
}

}  // namespace

// Infinities take the fallback too, not the nearer limit. The fallback is returned unclamped, so
// callers have to pass one that already lies in the range.
float Sane(float v, float lo, float hi, float fallback) {
    if (!std::isfinite(v))
        return fallback;
    return std::clamp(v, lo, hi);
}

int Sane(int v, int lo, int hi) {
    return std::clamp(v, lo, hi);
}

int SegmentsForArc(float arcLength, int requested) {
    if (requested > 0)
        return std::clamp(requested, 2, 96);
    // Checked before the cast below, as converting a non-finite float to int is undefined.
    if (!std::isfinite(arcLength))
        return 6;
    // The small subtraction keeps rounding noise from adding a segment: an arc of 2.0 m gives
    // ceil(9.999) = 10 even if the division comes out slightly above 10.
    return std::clamp(static_cast<int>(std::ceil(arcLength / kArcStep - 1e-3f)), 6, 64);
}

std::vector<ProfilePoint> TransitionProfile(float radius, float height, int segments) {
    std::vector<ProfilePoint> pts;
    const bool vert = height > radius;
    // The arc climbs to radius - radius * cos(a), so the angle at the top is acos(1 - height /
    // radius). Radius 2.2 and height 1.8 give 1.388 rad, an arc of 3.05 m and by default 16
    // segments.
    const float topAngle =
        vert ? pl::Mathf::PI * 0.5f : std::acos(std::clamp(1.0f - height / radius, -1.0f, 1.0f));
    const int n = SegmentsForArc(radius * topAngle, segments);
    for (int i = 0; i <= n; ++i) {
        float a = topAngle * static_cast<float>(i) / static_cast<float>(n);
        ProfilePoint p{radius * std::sin(a), radius - radius * std::cos(a), -std::sin(a), std::cos(a)};
        if (i == n && !vert)
            p.y = height;  // exactly on the deck, whatever the rounding
        // Exact values in place of rounded sines and cosines, so the arc's end and the wall above
        // it share one z and one normal.
        if (i == n && vert) {
            p.z = radius;
            p.y = radius;
            p.nz = -1.0f;
            p.ny = 0.0f;
        }
        pts.push_back(p);
    }
    if (vert)
        pts.push_back({radius, height, -1.0f, 0.0f});
    return pts;
}

std::vector<ProfilePoint> MirrorProfile(const std::vector<ProfilePoint>& points) {
    // Reversing the order keeps the chain running towards +z after the signs of z are flipped;
    // without it ExtrudeProfile would compute normals for flat segments that point into the solid.
    std::vector<ProfilePoint> out(points.rbegin(), points.rend());
    for (ProfilePoint& p : out) {
        p.z = -p.z;
        p.nz = -p.nz;
    }
    return out;
}

std::vector<ProfilePoint> ShiftProfile(std::vector<ProfilePoint> points, float dz) {
    for (ProfilePoint& p : points)
        p.z += dz;
    return points;
}

ProfileRun FlatRun(std::initializer_list<std::pair<float, float>> zy, bool riding) {
    ProfileRun run;
    run.riding = riding;
    // The upward normal is a placeholder: the run stays non-smooth, and ExtrudeProfile then works
    // out each segment's normal from its end points.
    for (const auto& [z, y] : zy)
        run.points.push_back({z, y, 0.0f, 1.0f});
    return run;
}

void ExtrudeProfile(const std::vector<ProfileRun>& runs, float width, MeshBuilder& surface,
                    MeshBuilder& frame) {
    const float hx = width * 0.5f;
    const float uLeft = -hx / kMetresPerRepeat, uRight = hx / kMetresPerRepeat;
    float along = 0.0f;  // arc length over the top so far: v runs over the piece without a jump
    std::vector<Vector2> chain;

    for (const ProfileRun& run : runs) {
        MeshBuilder& b = run.riding ? surface : frame;
        const auto& pts = run.points;
        if (run.smooth) {
            std::vector<uint32_t> left, right;
            float s = along;
            for (size_t i = 0; i < pts.size(); ++i) {
                if (i > 0)
                    s += std::hypot(pts[i].z - pts[i - 1].z, pts[i].y - pts[i - 1].y);
                Vector3 n = Normal3(pts[i].nz, pts[i].ny);
                left.push_back(b.Vertex({-hx, pts[i].y, pts[i].z}, n, {uLeft, s / kMetresPerRepeat}));
                right.push_back(b.Vertex({hx, pts[i].y, pts[i].z}, n, {uRight, s / kMetresPerRepeat}));
            }
            for (size_t i = 0; i + 1 < pts.size(); ++i) {
                // The sum of the two end normals gives the direction the quad faces; the vertices
                // keep their own normals for shading.
                Vector3 out = Normal3(pts[i].nz + pts[i + 1].nz, pts[i].ny + pts[i + 1].ny);
                b.Quad(left[i], right[i], right[i + 1], left[i + 1], out);
            }
            along = s;
        } else {
            for (size_t i = 0; i + 1 < pts.size(); ++i) {
                const ProfilePoint &p = pts[i], &q = pts[i + 1];
                float dz = q.z - p.z, dy = q.y - p.y;
                float len = std::hypot(dz, dy);
                if (len < 1e-6f)
                    continue;
                // Walking the chain front to back with the solid below, the
                // outside lies to the left of the direction of travel.
                Vector3 n = Normal3(-dy, dz);
                float v0 = along / kMetresPerRepeat, v1 = (along + len) / kMetresPerRepeat;
                uint32_t a = b.Vertex({-hx, p.y, p.z}, n, {uLeft, v0});
                uint32_t c = b.Vertex({hx, p.y, p.z}, n, {uRight, v0});
                uint32_t d = b.Vertex({hx, q.y, q.z}, n, {uRight, v1});
                uint32_t e = b.Vertex({-hx, q.y, q.z}, n, {uLeft, v1});
                b.Quad(a, c, d, e, n);
                along += len;
            }
        }
        for (const ProfilePoint& p : pts) {
            Vector2 q{p.z, p.y};
            // Runs share their end points, so a point within a micrometre of the last one is
            // dropped and the outline has no doubled corners.
            if (chain.empty() || (chain.back() - q).sqrMagnitude() > 1e-12f)
                chain.push_back(q);
        }
    }
    // Fewer than three points enclose no area; the top faces are already in the meshes, and only
    // sides and bottom are left out.
    if (chain.size() < 3)
        return;

    // Both panels get the points in the same order; only x and the normal tell them apart.
    for (float side : {1.0f, -1.0f}) {
        std::vector<Vector3> outline;
        for (const Vector2& p : chain)
            outline.push_back({side * hx, p.y, p.x});
        frame.Polygon(outline, {side, 0.0f, 0.0f});
    }
    // The chain holds z in its x field. The bottom closes the solid only if the chain starts and
    // ends on y = 0.
    const float z0 = chain.front().x, z1 = chain.back().x;
    frame.Polygon({{-hx, 0.0f, z0}, {hx, 0.0f, z0}, {hx, 0.0f, z1}, {-hx, 0.0f, z1}}, Vector3::down());
}

}  // namespace parkline::rampkit
