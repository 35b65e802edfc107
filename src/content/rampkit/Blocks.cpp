/*
 * Builds the flat-faced park pieces from a handful of sizes. Each maker first passes its sizes
 * through Sane with limits and a fallback, then sends faces to separate mesh builders, the ridden
 * ones to the surface and the rest to the frame, either as single polygons or by extruding a side
 * profile across the width. Grindable lines go into the piece's rails as data of their own, apart
 * from the metal mesh that shows them, so the two have to be kept in step by hand.
 */
#include "content/rampkit/Blocks.h"

#include <algorithm>
#include <cmath>

#include "content/rampkit/Extrusion.h"
#include "content/rampkit/MeshBuilder.h"
#include "content/rampkit/Rails.h"

namespace parkline::rampkit {

using pl::Vector3;

namespace {

// The six faces of an axis-aligned box, each to the builder given for it
// (+x, -x, +y, -y, +z, -z).
void AxisBox(Vector3 mn, Vector3 mx, MeshBuilder& px, MeshBuilder& nx, MeshBuilder& py, MeshBuilder& ny,
             MeshBuilder& pz, MeshBuilder& nz) {
    // Opposite faces list their corners in the same order, so it is the direction passed with each
    // polygon that tells their outward sides apart.
    px.Polygon({{mx.x, mn.y, mn.z}, {mx.x, mx.y, mn.z}, {mx.x, mx.y, mx.z}, {mx.x, mn.y, mx.z}},
               Vector3::right());
    nx.Polygon({{mn.x, mn.y, mn.z}, {mn.x, mx.y, mn.z}, {mn.x, mx.y, mx.z}, {mn.x, mn.y, mx.z}},
               Vector3::left());
    py.Polygon({{mn.x, mx.y, mn.z}, {mx.x, mx.y, mn.z}, {mx.x, mx.y, mx.z}, {mn.x, mx.y, mx.z}},
               Vector3::up());
    ny.Polygon({{mn.x, mn.y, mn.z}, {mx.x, mn.y, mn.z}, {mx.x, mn.y, mx.z}, {mn.x, mn.y, mx.z}},
               Vector3::down());
    pz.Polygon({{mn.x, mn.y, mx.z}, {mx.x, mn.y, mx.z}, {mx.x, mx.y, mx.z}, {mn.x, mx.y, mx.z}},
               Vector3::forward());
    nz.Polygon({{mn.x, mn.y, mn.z}, {mx.x, mn.y, mn.z}, {mx.x, mx.y, mn.z}, {mn.x, mx.y, mn.z}},
               Vector3::back());
}

// Posts under a sloped or level rail, standing on treads or on a flat top:
// `groundAt` gives the floor height below a point of the rail's axis.
template <typename GroundAt>
void AddPostsAt(MeshBuilder& metal, const RailLine& line, const std::vector<float>& alongZ,
                GroundAt groundAt) {
    for (float z : alongZ) {
        // Finds how far along the rail the wanted z lies, so the rail must run along z: a
        // forward.z of zero would divide by zero. With forward (0, 0.6, 0.8), a z 1.6 past the
        // start gives t = 2 and a point 1.2 higher.
        float t = (z - line.start.z) / line.forward.z;
        Vector3 top = line.AxisStart() + line.forward * t;
        AddRailPost(metal, top, groundAt(top));
    }
}

}  // namespace

PieceGeometry MakeGround(const GroundParams& in) {
    const float w = Sane(in.width, 0.5f, 2000.0f, 20.0f);
    const float l = Sane(in.length, 0.5f, 2000.0f, 20.0f);
    const float t = Sane(in.thickness, 0.02f, 12.0f, 0.2f);
    MeshBuilder surface("Ground surface", kSurfaceColor);
    MeshBuilder frame("Ground frame", kFrameColor);
    // The slab hangs below y = 0, so a thicker one never lifts the ground. The third builder is
    // the +y face, the only one ridden.
    AxisBox({-w * 0.5f, -t, -l * 0.5f}, {w * 0.5f, 0.0f, l * 0.5f}, frame, frame, surface, frame, frame,
            frame);
    PieceGeometry g;
    g.name = "Ground";
    g.surface = surface.Finish();
    g.frame = frame.Finish();
    return g;
}

PieceGeometry MakeWall(const WallParams& in) {
    const float l = Sane(in.length, 0.5f, 400.0f, 6.0f);
    const float h = Sane(in.height, 0.3f, 12.0f, 2.5f);
    const float t = Sane(in.thickness, 0.05f, 3.0f, 0.3f);
    MeshBuilder surface("Wall surface", kSurfaceColor);
    MeshBuilder frame("Wall frame", kFrameColor);
    // The first two builders are the +x and -x faces, the wall's long sides; its top and ends
    // count as frame.
    AxisBox({-t * 0.5f, 0.0f, -l * 0.5f}, {t * 0.5f, h, l * 0.5f}, surface, surface, frame, frame, frame,
            frame);
    PieceGeometry g;
    g.name = "Wall";
    g.surface = surface.Finish();
    g.frame = frame.Finish();
    return g;
}

PieceGeometry MakeLedge(const LedgeParams& in) {
    const float l = Sane(in.length, 0.5f, 30.0f, 3.0f);
    const float w = Sane(in.width, 0.15f, 4.0f, 0.5f);
    const float h = Sane(in.height, 0.1f, 1.5f, 0.45f);
    MeshBuilder surface("Ledge surface", kSurfaceColor);
    MeshBuilder frame("Ledge frame", kFrameColor);
    MeshBuilder metal("Ledge metal", kEdgeIronColor);
    AxisBox({-w * 0.5f, 0.0f, -l * 0.5f}, {w * 0.5f, h, l * 0.5f}, frame, frame, surface, frame, frame,
            frame);

    PieceGeometry g;
    g.name = "Ledge";
    // The steel angle stands a few millimetres proud of the top, the side and
    // the ends, so it never shares a plane with the faces it covers.
    constexpr float kIron = 0.035f, kProud = 0.005f, kOverhang = 0.004f;
    // The side's sign mirrors everything in x, so the +x edge comes first in the rails.
    for (float s : {1.0f, -1.0f}) {
        float edgeX = s * w * 0.5f, edgeY = h, half = l * 0.5f;
        if (in.metalEdges) {
            // `a` is the inner lower corner of the steel and `b` the outer upper one. At the
            // default size the +x side spans x 0.215 to 0.255 and y 0.415 to 0.455, around a box
            // edge at 0.25 and 0.45.
            Vector3 a(s * (w * 0.5f - kIron), h - kIron, -half - kOverhang);
            Vector3 b(s * (w * 0.5f + kProud), h + kProud, half + kOverhang);
            // On the -x side b.x is less than a.x, so the half width needs fabs to stay positive.
            metal.Box((a + b) * 0.5f, {std::fabs(b.x - a.x) * 0.5f, (b.y - a.y) * 0.5f, (b.z - a.z) * 0.5f});
            // The grind line moves out to the steel's own corner and ends, from x 0.25 to 0.255 at
            // the default width; left on the box it would lie inside the metal.
            edgeX = b.x;
            edgeY = b.y;
            half += kOverhang;
        }
        g.rails.push_back(MakeEdgeLine({edgeX, edgeY, -half}, {edgeX, edgeY, half}, {s, 0.0f, 0.0f}));
    }
    g.surface = surface.Finish();
    g.frame = frame.Finish();
    g.metal = metal.Finish();
    return g;
}

PieceGeometry MakeHubba(const HubbaParams& in) {
    const float l = Sane(in.length, 0.5f, 30.0f, 3.0f);
    const float w = Sane(in.width, 0.15f, 4.0f, 0.6f);
    // The cap of 2.0 stays under the 2.5 ceiling of the high end, so the limits used for that one
    // never cross.
    const float low = Sane(in.lowHeight, 0.1f, 2.0f, 0.35f);
    // Never below the low end, never steeper than 45 degrees.
    const float high = Sane(in.highHeight, low, std::min(2.5f, low + l), std::max(low, 1.2f));
    MeshBuilder surface("Hubba surface", kSurfaceColor);
    MeshBuilder frame("Hubba frame", kFrameColor);
    MeshBuilder metal("Hubba metal", kMetalColor);
    // The profile is a walk in (z, y) from the low foot up the front, along the slope and down the
    // back. The flag is true for the slope alone, the one run that is ridden.
    ExtrudeProfile({FlatRun({{0.0f, 0.0f}, {0.0f, low}}, false), FlatRun({{0.0f, low}, {l, high}}, true),
                    FlatRun({{l, high}, {l, 0.0f}}, false)},
                   w, surface, frame);

    PieceGeometry g;
    g.name = "Hubba";
    // The steel angle is a thin square bar whose top is the edge itself.
    constexpr float kIron = 0.02f;
    for (float s : {1.0f, -1.0f}) {
        const Vector3 a(s * w * 0.5f, low, 0.0f), b(s * w * 0.5f, high, l);
        // The edge line is the same with or without steel, because the bar's top lies on this
        // edge.
        RailLine edge = MakeEdgeLine(a, b, {s, 0.0f, 0.0f});
        if (in.metalEdges) {
            RailLine bar = MakeRailLine(a, b, RailShape::Square, kIron);
            AddRailBar(metal, bar);
        }
        g.rails.push_back(edge);
    }
    g.surface = surface.Finish();
    g.frame = frame.Finish();
    // Without metal edges the piece carries a null metal mesh, which users of the piece have to
    // expect.
    g.metal = in.metalEdges ? metal.Finish() : nullptr;
    return g;
}

PieceGeometry MakeFunbox(const FunboxParams& in) {
    const float w = Sane(in.width, 0.5f, 20.0f, 2.4f);
    const float top = Sane(in.topLength, 0.3f, 20.0f, 2.4f);
    const float h = Sane(in.height, 0.1f, 3.0f, 0.6f);
    const float bank = Sane(in.bankLength, 0.2f, 10.0f, 1.5f);
    const float tz = top * 0.5f;
    MeshBuilder surface("Funbox surface", kSurfaceColor);
    MeshBuilder frame("Funbox frame", kFrameColor);
    MeshBuilder metal("Funbox metal", kMetalColor);
    // At the default size the profile runs from z -2.7 on the ground up to -1.2, flat to 1.2, and
    // down to 2.7. All three runs are ridden, so all carry true.
    ExtrudeProfile({FlatRun({{-tz - bank, 0.0f}, {-tz, h}}, true), FlatRun({{-tz, h}, {tz, h}}, true),
                    FlatRun({{tz, h}, {tz + bank, 0.0f}}, true)},
                   w, surface, frame);

    PieceGeometry g;
    g.name = "Funbox";
    for (float s : {1.0f, -1.0f}) {
        // The side edges cover the flat top alone and stop where the banks begin.
        g.rails.push_back(MakeEdgeLine({s * w * 0.5f, h, -tz}, {s * w * 0.5f, h, tz}, {s, 0.0f, 0.0f}));
    }
    constexpr float kRailEndInset = 0.25f;
    // The top must be longer than 0.8, which leaves more than 0.3 of rail between the two insets;
    // on a shorter one the request for a rail is dropped.
    if (in.rail && top > 2.0f * kRailEndInset + 0.3f) {
        // Any shape other than Square is built as Round.
        const RailShape shape = in.railShape == RailShape::Square ? RailShape::Square : RailShape::Round;
        const float rh = Sane(in.railHeight, 0.15f, 1.0f, 0.35f);
        RailLine line = MakeRailLine({0.0f, h + rh, -tz + kRailEndInset}, {0.0f, h + rh, tz - kRailEndInset},
                                     shape, DefaultRailHalfWidth(shape));
        AddRailBar(metal, line);
        // Posts stand 0.2 in from the rail's ends, or a quarter of its length on a short rail, so
        // the two cannot meet: a top of 0.9 gives a rail of 0.4 with posts 0.1 from each end.
        const float inset = std::min(0.2f, line.length * 0.25f);
        AddPostsAt(metal, line, {line.start.z + inset, line.end.z - inset}, [h](Vector3) { return h; });
        g.rails.push_back(line);
    }
    g.surface = surface.Finish();
    g.frame = frame.Finish();
    g.metal = metal.Finish();
    return g;
}

PieceGeometry MakePyramid(const PyramidParams& in) {
    // Halved at once: tx and tz are distances from the middle, while the bank length b is a full
    // run on each side.
    const float tx = Sane(in.topWidth, 0.2f, 20.0f, 1.6f) * 0.5f;
    const float tz = Sane(in.topLength, 0.2f, 20.0f, 1.6f) * 0.5f;
    const float h = Sane(in.height, 0.1f, 3.0f, 0.8f);
    const float b = Sane(in.bankLength, 0.2f, 10.0f, 2.0f);
    MeshBuilder surface("Pyramid surface", kSurfaceColor);
    MeshBuilder frame("Pyramid frame", kFrameColor);
    // Top and bottom corners go round in the same order, so t and b with the same number belong to
    // one sloping edge.
    const Vector3 t0(-tx, h, -tz), t1(tx, h, -tz), t2(tx, h, tz), t3(-tx, h, tz);
    const Vector3 b0(-tx - b, 0, -tz - b), b1(tx + b, 0, -tz - b), b2(tx + b, 0, tz + b),
        b3(-tx - b, 0, tz + b);
    surface.Polygon({t0, t1, t2, t3}, Vector3::up());
    // A bank runs b outwards while dropping h, so its normal points h outwards and b up: (b, -h)
    // and (h, b) have a dot product of zero. The vector is not of unit length.
    surface.Polygon({t0, t1, b1, b0}, Vector3(0.0f, b, -h));
    surface.Polygon({t1, t2, b2, b1}, Vector3(h, b, 0.0f));
    surface.Polygon({t2, t3, b3, b2}, Vector3(0.0f, b, h));
    surface.Polygon({t3, t0, b0, b3}, Vector3(-h, b, 0.0f));
    frame.Polygon({b0, b1, b2, b3}, Vector3::down());
    PieceGeometry g;
    g.name = "Pyramid";
    g.surface = surface.Finish();
    g.frame = frame.Finish();
    return g;
}

PieceGeometry MakeStairs(const StairsParams& in) {
    const float w = Sane(in.width, 0.5f, 20.0f, 2.0f);
    const int n = Sane(in.steps, 1, 30);
    const float rise = Sane(in.rise, 0.08f, 0.3f, 0.17f);
    const float run = Sane(in.run, 0.2f, 0.6f, 0.32f);
    const float landing = Sane(in.topLength, 0.3f, 10.0f, 1.5f);
    MeshBuilder surface("Stairs surface", kSurfaceColor);
    MeshBuilder frame("Stairs frame", kFrameColor);
    MeshBuilder metal("Stairs metal", kMetalColor);

    std::vector<ProfileRun> runs;
    // Each step adds a riser, not ridden, and a tread, ridden. The last step's tread is the
    // landing, so n risers give n - 1 ordinary treads; a single step is one riser and the landing.
    for (int i = 0; i < n; ++i) {
        const float z = run * static_cast<float>(i);
        const float y0 = rise * static_cast<float>(i), y1 = rise * static_cast<float>(i + 1);
        runs.push_back(FlatRun({{z, y0}, {z, y1}}, false));
        const float tread = i + 1 < n ? run : landing;
        runs.push_back(FlatRun({{z, y1}, {z + tread, y1}}, true));
    }
    // The default five steps put the back at 0.32 * 4 + 1.5 = 2.78 and the landing at 0.17 * 5 =
    // 0.85.
    const float back = run * static_cast<float>(n - 1) + landing;
    const float top = rise * static_cast<float>(n);
    runs.push_back(FlatRun({{back, top}, {back, 0.0f}}, false));
    ExtrudeProfile(runs, w, surface, frame);

    PieceGeometry g;
    g.name = "Stairs";
    // Posts need two different treads below the landing, so stairs of one or two steps get no
    // handrail whatever was asked for.
    if (n >= 3 && in.handrail != HandrailSide::None) {
        const RailShape shape = in.railShape == RailShape::Square ? RailShape::Square : RailShape::Round;
        const float rh = Sane(in.railHeight, 0.3f, 1.2f, 0.85f);
        // Limited to half the width, so a rail never crosses the middle to the other side.
        const float inset = Sane(in.railInset, 0.05f, w * 0.5f, 0.12f);
        std::vector<float> sides;
        if (in.handrail == HandrailSide::Right || in.handrail == HandrailSide::Both)
            sides.push_back(1.0f);
        if (in.handrail == HandrailSide::Left || in.handrail == HandrailSide::Both)
            sides.push_back(-1.0f);
        // Posts stand in the middle of treads, on the first and the last
        // before the landing and about every 2 m between.
        const int lastTread = n - 2;
        const float span = run * static_cast<float>(lastTread);
        // At least two posts, which also keeps the division by count - 1 below from being by zero.
        // The small subtraction stops rounding from adding a post when the span is a whole
        // multiple of 2 m.
        const int count = std::max(2, static_cast<int>(std::ceil(span / 2.0f - 1e-3f)) + 1);
        std::vector<int> treads;
        for (int k = 0; k < count; ++k) {
            // Spreads the posts evenly and rounds to whole treads: twelve default steps have a
            // last tread of 10 and a span of 3.2, so three posts stand on treads 0, 5 and 10.
            int t = static_cast<int>(
                std::lround(static_cast<float>(lastTread * k) / static_cast<float>(count - 1)));
            if (treads.empty() || treads.back() != t)
                treads.push_back(t);
        }
        for (float s : sides) {
            const float x = s * (w * 0.5f - inset);
            // Runs from the first nose to the landing's nose, both raised by the rail height, so
            // it keeps the slope of the steps. By default it climbs from y 1.02 at z = 0 to 1.70
            // at z = 1.28.
            RailLine line = MakeRailLine({x, rise + rh, 0.0f}, {x, top + rh, run * static_cast<float>(n - 1)},
                                         shape, DefaultRailHalfWidth(shape));
            AddRailBar(metal, line);
            for (int t : treads) {
                const float z = (static_cast<float>(t) + 0.5f) * run;
                const float floor = rise * static_cast<float>(t + 1);
                // One call per post, since the floor differs from tread to tread: by default tread
                // 3 has its post at z = 1.12, standing on a floor of 0.68.
                AddPostsAt(metal, line, {z}, [floor](Vector3) { return floor; });
            }
            g.rails.push_back(line);
        }
    }
    g.surface = surface.Finish();
    g.frame = frame.Finish();
    g.metal = metal.Finish();
    return g;
}

}  // namespace parkline::rampkit
