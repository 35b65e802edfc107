/*
 * Builds the inside corner between two quarter pipes as three meshes plus its coping chords.
 * SaneCorner brings the raw parameters into range and fixes the sweep count; LayoutOfCorner
 * derives the plan radii and the footprint from the same result, so the geometry, the layout and
 * the neighbours' placements agree. MakeCornerQuarterPipe then makes one list of angles from 0 to
 * 90 degrees and takes the face, deck, back walls, bottom and tube from it, so these parts meet at
 * the same columns and have to change together.
 */
#include "content/rampkit/CornerQuarterPipe.h"

#include <algorithm>
#include <cmath>

#include "content/rampkit/Extrusion.h"
#include "content/rampkit/Transitions.h"

namespace parkline::rampkit {

using pl::Vector2;
using pl::Vector3;

namespace {

constexpr int kCopingSides = 10;

struct CornerShape {
    float height, radius, deck, bottom, copingRadius;
    int segments, sweep, pieces;
};

// The radius is settled first because the height limit depends on it: the lip may stand at most 1
// m above the radius. Sane returns its fallback unclamped, so the height's fallback repeats that
// limit; with radius 0.5 it is 1.5, not 1.8.
CornerShape SaneCorner(const CornerQuarterPipeParams& in) {
    CornerShape s;
    s.radius = Sane(in.radius, 0.5f, 6.0f, 2.2f);
    s.height = Sane(in.height, 0.3f, s.radius + 1.0f, std::min(1.8f, s.radius + 1.0f));
    s.deck = Sane(in.deckLength, 0.3f, 8.0f, 1.5f);
    s.bottom = Sane(in.bottomRadius, 0.0f, 6.0f, 0.5f);
    s.copingRadius = Sane(in.copingRadius, 0.015f, 0.08f, 0.03f);
    s.segments = in.segments;
    s.pieces = Sane(in.copingPieces, 1, 6);
    const float lip = s.bottom + TransitionRun(s.radius, s.height);
    int sweep = in.sweepSegments > 0
                    ? in.sweepSegments
                    : std::max(12, static_cast<int>(std::ceil(lip * pl::Mathf::PI * 0.5f / 0.3f)));
    sweep = std::clamp(sweep, 4, 64);
    // Chord ends and the deck's square corner (at 45 degrees) fall on sweep
    // lines, so the lip, the chords and the deck share their vertices.
    const int step = 2 * s.pieces;
    // Rounds up to a multiple of twice the piece count: 14 segments with 3 pieces give (14 + 5) /
    // 6 * 6 = 18. This follows the clamp, so the count can pass 64: 64 with 6 pieces becomes 72.
    s.sweep = (sweep + step - 1) / step * step;
    return s;
}

Vector3 Dir(float phiDeg) {
    float a = phiDeg * pl::Mathf::Deg2Rad;
    return {std::sin(a), 0.0f, std::cos(a)};
}

// Where the ray from the axis at phi leaves the square [0, size]^2.
Vector3 SquarePoint(float phiDeg, float size, float y) {
    // The corner is returned as it is, since a rounded tangent could put x a hair off the plane of
    // the wall.
    if (std::fabs(phiDeg - 45.0f) < 1e-4f)
        return {size, y, size};
    // Up to 45 degrees the ray leaves through the edge z = size, beyond that through x = size.
    // With size 4 and phi 30 the point is x = 4 * tan(30) = 2.31, z = 4.
    if (phiDeg <= 45.0f)
        return {size * std::tan(phiDeg * pl::Mathf::Deg2Rad), y, size};
    return {size, y, size * std::tan((90.0f - phiDeg) * pl::Mathf::Deg2Rad)};
}

}  // namespace

CornerLayout LayoutOfCorner(const CornerQuarterPipeParams& params) {
    CornerShape s = SaneCorner(params);
    CornerLayout l;
    l.bottomRadius = s.bottom;
    l.lipRadius = s.bottom + TransitionRun(s.radius, s.height);
    l.size = l.lipRadius + s.deck;
    l.height = s.height;
    return l;
}

std::vector<Placement> AdjoiningQuarterPipes(const CornerQuarterPipeParams& params, float width) {
    CornerLayout l = LayoutOfCorner(params);
    // Half a width along each pipe's run brings its end to the corner's side plane; the
    // bottomRadius offset lines up the places where the curves leave the ground.
    return {{{-width * 0.5f, 0.0f, l.bottomRadius}, pl::Quaternion::identity()},
            {{l.bottomRadius, 0.0f, -width * 0.5f}, pl::Quaternion::Euler(0.0f, 90.0f, 0.0f)}};
}

PieceGeometry MakeCornerQuarterPipe(const CornerQuarterPipeParams& params) {
    const CornerShape s = SaneCorner(params);
    const CornerLayout l = LayoutOfCorner(params);
    const float h = s.height;
    MeshBuilder surface("CornerQuarterPipe surface", kSurfaceColor);
    MeshBuilder frame("CornerQuarterPipe frame", kFrameColor);
    MeshBuilder metal("CornerQuarterPipe metal", kCopingColor);

    const std::vector<ProfilePoint> profile = TransitionProfile(s.radius, s.height, s.segments);
    const int n = s.sweep;
    std::vector<float> phis(n + 1);
    for (int k = 0; k <= n; ++k)
        phis[k] = 90.0f * static_cast<float>(k) / static_cast<float>(n);
    // phi = 90 exactly, so the last column lies in the plane z = 0.
    auto At = [&](float rho, float phi, float y) {
        Vector3 d = Dir(phi);
        if (phi >= 90.0f)
            d = Vector3::right();
        return Vector3(rho * d.x, y, rho * d.z);
    };

    // The face: the profile swept round the axis.
    std::vector<std::vector<uint32_t>> grid(profile.size());
    float s0 = 0.0f;
    for (size_t j = 0; j < profile.size(); ++j) {
        const ProfilePoint& p = profile[j];
        if (j > 0)
            s0 += std::hypot(p.z - profile[j - 1].z, p.y - profile[j - 1].y);
        const float rho = s.bottom + p.z;
        for (int k = 0; k <= n; ++k) {
            // The same replacement as in At: cos of a rounded 90 degrees is not quite zero, and
            // the last column's normals must have no z part to match the neighbour's.
            Vector3 d = phis[k] >= 90.0f ? Vector3::right() : Dir(phis[k]);
            Vector3 normal(p.nz * d.x, p.ny, p.nz * d.z);
            // u is the arc length at this row's own radius and v the length along the profile, so
            // the texture keeps its scale as the face widens towards the lip.
            float u = rho * phis[k] * pl::Mathf::Deg2Rad / kMetresPerRepeat;
            grid[j].push_back(surface.Vertex(At(rho, phis[k], p.y), normal, {u, s0 / kMetresPerRepeat}));
        }
    }
    for (size_t j = 0; j + 1 < profile.size(); ++j) {
        for (int k = 0; k < n; ++k) {
            float phi = (phis[k] + phis[k + 1]) * 0.5f;
            Vector3 d = Dir(phi);
            float nz = profile[j].nz + profile[j + 1].nz, ny = profile[j].ny + profile[j + 1].ny;
            surface.Quad(grid[j][k], grid[j][k + 1], grid[j + 1][k + 1], grid[j + 1][k],
                         Vector3(nz * d.x, ny, nz * d.z));
        }
    }

    // The deck: from the lip out to the square's back edges.
    const UvFrame flat = UvFrameFor(Vector3::up());
    // The sweep count is even, so phis[n / 2] is 45 and no deck quad reaches across the square's
    // corner.
    for (int k = 0; k < n; ++k) {
        Vector3 a = At(l.lipRadius, phis[k], h), b = At(l.lipRadius, phis[k + 1], h);
        Vector3 c = SquarePoint(phis[k + 1], l.size, h), d = SquarePoint(phis[k], l.size, h);
        surface.Polygon({a, b, c, d}, Vector3::up(), flat);
    }

    // Back walls, bottom and the two sides.
    for (int k = 0; k < n; ++k) {
        Vector3 a = SquarePoint(phis[k], l.size, h), b = SquarePoint(phis[k + 1], l.size, h);
        // The segment that ends at 45 degrees still belongs to the wall z = size; the next one
        // starts the wall x = size.
        Vector3 out = phis[k + 1] <= 45.0f ? Vector3::forward() : Vector3::right();
        frame.Polygon({a, b, Vector3(b.x, 0.0f, b.z), Vector3(a.x, 0.0f, a.z)}, out);
    }
    // One closed loop: out along the inner arc from phi 0 to 90, then back along the square's
    // edges from 90 to 0.
    std::vector<Vector3> bottom;
    for (int k = 0; k <= n; ++k)
        bottom.push_back(At(s.bottom, phis[k], 0.0f));
    for (int k = n; k >= 0; --k)
        bottom.push_back(SquarePoint(phis[k], l.size, 0.0f));
    frame.Polygon(bottom, Vector3::down());
    for (int side = 0; side < 2; ++side) {
        const float phi = side == 0 ? 0.0f : 90.0f;
        std::vector<Vector3> outline;
        for (const ProfilePoint& p : profile)
            outline.push_back(At(s.bottom + p.z, phi, p.y));
        // The profile ends at the lip, so two more points, the top and foot of the back edge,
        // close the outline.
        outline.push_back(At(l.size, phi, h));
        outline.push_back(At(l.size, phi, 0.0f));
        frame.Polygon(outline, side == 0 ? Vector3::left() : Vector3::back());
    }

    PieceGeometry g;
    g.name = "CornerQuarterPipe";
    // The tube follows the curved lip.
    std::vector<Vector3> tube;
    for (int k = 0; k <= n; ++k) {
        Vector3 inward = phis[k] >= 90.0f ? Vector3::left() : -Dir(phis[k]);
        tube.push_back(CopingTubeCenter(At(l.lipRadius, phis[k], h), inward, s.copingRadius));
    }
    // Only this copy goes through InsetTubeEnds; the chords below read their end points from the
    // untouched centres.
    std::vector<Vector3> drawn = tube;
    InsetTubeEnds(drawn);
    metal.Tube(drawn, s.copingRadius, kCopingSides);
    for (int i = 0; i < s.pieces; ++i) {
        // n is a multiple of the piece count, so both divisions are exact. With n = 18 and 3
        // pieces, chord 1 runs from column 6 to 12, phi 30 to 60, and gets cornerAngle 45; chords
        // 0 and 2 get 75 and 15.
        const int ka = i * n / s.pieces, kb = (i + 1) * n / s.pieces;
        const float mid = (phis[ka] + phis[kb]) * 0.5f;
        CopingLine c = MakeCopingLine(At(l.lipRadius, phis[kb], h), At(l.lipRadius, phis[ka], h), -Dir(mid),
                                      s.copingRadius);
        // Each tube centre was found along the inward direction at its own angle, not the chord's
        // middle one, so neighbouring chords share the point where they meet.
        c.tubeStart = tube[kb];
        c.tubeEnd = tube[ka];
        c.amICorner = true;
        c.cornerAngle = 90.0f - mid;
        g.copings.push_back(c);
    }
    g.surface = surface.Finish();
    g.frame = frame.Finish();
    g.metal = metal.Finish();
    return g;
}

}  // namespace parkline::rampkit
