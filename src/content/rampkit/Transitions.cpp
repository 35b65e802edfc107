/*
 * Builds ramps by describing a side profile in z and y and extruding it across the width. Each
 * generator limits its parameters, lists the profile as runs that go from front to back, each
 * starting where the last one ended, and passes them to ExtrudeProfile, which fills the surface
 * and frame builders. Quarter pipe and drop-in deck share BuildQuarter; the spine mirrors one face
 * instead. Coping lines and their tubes are added separately, after the extrusion.
 */
#include "content/rampkit/Transitions.h"

#include <algorithm>
#include <cmath>

#include "content/rampkit/Extrusion.h"

namespace parkline::rampkit {

using pl::Vector3;

namespace {

constexpr int kCopingSides = 10;

struct QuarterShape {
    float width, height, radius, deck, backBank, copingRadius;
    int segments;
    bool coping;
};

// Expects values already limited by the caller. The last point of the face fixes zTop, and deck,
// back and coping are all placed from it, so a change in radius or height moves them together.
PieceGeometry BuildQuarter(const QuarterShape& s, const char* name) {
    MeshBuilder surface(std::string(name) + " surface", kSurfaceColor);
    MeshBuilder frame(std::string(name) + " frame", kFrameColor);
    MeshBuilder metal(std::string(name) + " metal", kCopingColor);

    std::vector<ProfilePoint> face = TransitionProfile(s.radius, s.height, s.segments);
    const float zTop = face.back().z;
    const float zBack = zTop + s.deck;
    std::vector<ProfileRun> runs;
    runs.push_back({face, true, true});
    runs.push_back(FlatRun({{zTop, s.height}, {zBack, s.height}}, true));
    // With a bank length of 0 the profile drops straight down from the deck; otherwise it slopes
    // to the ground. Either way it ends at y = 0.
    if (s.backBank > 0.0f) {
        runs.push_back(FlatRun({{zBack, s.height}, {zBack + s.backBank, 0.0f}}, true));
    } else {
        runs.push_back(FlatRun({{zBack, s.height}, {zBack, 0.0f}}, false));
    }
    ExtrudeProfile(runs, s.width, surface, frame);

    PieceGeometry g;
    g.name = name;
    if (s.coping) {
        const float hx = s.width * 0.5f;
        CopingLine c =
            MakeCopingLine({hx, s.height, zTop}, {-hx, s.height, zTop}, Vector3::back(), s.copingRadius);
        // The tube gets its own copy of the end points, so insetting them shortens the visible
        // steel while the coping line keeps the ends it was made with.
        std::vector<Vector3> tube{c.tubeStart, c.tubeEnd};
        InsetTubeEnds(tube);
        metal.Tube(tube, c.tubeRadius, kCopingSides);
        g.copings.push_back(c);
    }
    g.surface = surface.Finish();
    g.frame = frame.Finish();
    g.metal = metal.Finish();
    return g;
}

}  // namespace

// The circle's centre is at height radius above the front edge, so the run at a given height is
// sqrt(r * r - (r - h) * (r - h)). Radius 2.2 and height 1.8 give sqrt(4.68), about 2.16. From
// height = radius upwards the face is vertical and the run stays at radius.
float TransitionRun(float radius, float height) {
    if (height >= radius)
        return radius;
    return std::sqrt(std::max(0.0f, 2.0f * radius * height - height * height));
}

// Solves length² + (r - height)² = r² for r. Length 1.8 and height 0.8 give 3.88 / 1.6 = 2.425.
// The height must not be zero; MakeKicker keeps it at 0.2 or more.
float KickerRadius(float height, float length) {
    return (length * length + height * height) / (2.0f * height);
}

PieceGeometry MakeKicker(const KickerParams& in) {
    const float width = Sane(in.width, 0.3f, 12.0f, 1.6f);
    const float length = Sane(in.length, 0.4f, 6.0f, 1.8f);
    // The limit follows the length, so length comes first: 1.8 allows a height of up to 1.71.
    // Keeping height below length makes the radius larger than the height, so the arc ends before
    // it turns vertical.
    const float height = Sane(in.height, 0.2f, std::min(2.5f, 0.95f * length), 0.8f);
    const float top = Sane(in.topLength, 0.0f, 4.0f, 0.0f);

    MeshBuilder surface("Kicker surface", kSurfaceColor);
    MeshBuilder frame("Kicker frame", kFrameColor);
    std::vector<ProfilePoint> face = TransitionProfile(KickerRadius(height, length), height, in.segments);
    // The table and back start from length too, so setting this point exactly also keeps the
    // profile joined despite rounding in the radius.
    face.back().z = length;  // the lip exactly where asked
    std::vector<ProfileRun> runs;
    runs.push_back({face, true, true});
    float zBack = length;
    if (top > 0.0f) {
        runs.push_back(FlatRun({{length, height}, {length + top, height}}, true));
        zBack += top;
    }
    runs.push_back(FlatRun({{zBack, height}, {zBack, 0.0f}}, false));
    ExtrudeProfile(runs, width, surface, frame);

    PieceGeometry g;
    g.name = "Kicker";
    g.surface = surface.Finish();
    g.frame = frame.Finish();
    return g;
}

PieceGeometry MakeBank(const BankParams& in) {
    const float width = Sane(in.width, 0.3f, 40.0f, 2.4f);
    const float height = Sane(in.height, 0.1f, 4.0f, 1.0f);
    const float length = Sane(in.length, 0.3f, 12.0f, 2.0f);
    const float deck = Sane(in.deckLength, 0.0f, 6.0f, 0.6f);

    MeshBuilder surface("Bank surface", kSurfaceColor);
    MeshBuilder frame("Bank frame", kFrameColor);
    std::vector<ProfileRun> runs;
    runs.push_back(FlatRun({{0.0f, 0.0f}, {length, height}}, true));
    // A deck of 0 adds no run, and the back then starts right at the top of the slope.
    if (deck > 0.0f)
        runs.push_back(FlatRun({{length, height}, {length + deck, height}}, true));
    runs.push_back(FlatRun({{length + deck, height}, {length + deck, 0.0f}}, false));
    ExtrudeProfile(runs, width, surface, frame);

    PieceGeometry g;
    g.name = "Bank";
    g.surface = surface.Finish();
    g.frame = frame.Finish();
    return g;
}

PieceGeometry MakeQuarterPipe(const QuarterPipeParams& in) {
    QuarterShape s;
    s.width = Sane(in.width, 0.3f, 40.0f, 3.0f);
    s.radius = Sane(in.radius, 0.5f, 6.0f, 2.2f);
    // The fallback is capped as well, because a small radius can put 1.8 out of range: radius 0.5
    // allows at most 1.5.
    s.height = Sane(in.height, 0.3f, s.radius + 1.0f, std::min(1.8f, s.radius + 1.0f));
    s.deck = Sane(in.deckLength, 0.3f, 8.0f, 1.5f);
    s.backBank = Sane(in.backBankLength, 0.0f, 12.0f, 0.0f);
    s.copingRadius = Sane(in.copingRadius, 0.015f, 0.08f, 0.03f);
    s.segments = in.segments;
    s.coping = in.coping;
    return BuildQuarter(s, "QuarterPipe");
}

PieceGeometry MakeDropInDeck(const DropInDeckParams& in) {
    QuarterShape s;
    s.width = Sane(in.width, 0.3f, 40.0f, 3.0f);
    s.radius = Sane(in.radius, 0.5f, 6.0f, 2.2f);
    s.height = Sane(in.height, 0.5f, s.radius + 1.0f, std::min(2.0f, s.radius + 1.0f));
    s.deck = Sane(in.deckLength, 0.5f, 8.0f, 2.5f);
    s.backBank = Sane(in.backBankLength, 0.0f, 12.0f, 3.5f);
    s.copingRadius = Sane(in.copingRadius, 0.015f, 0.08f, 0.03f);
    s.segments = in.segments;
    s.coping = true;
    // A quarter pipe with its coping always on, a longer default deck and a sloping back by
    // default. The dropDown mark is put on after building, since BuildQuarter does not set it.
    PieceGeometry g = BuildQuarter(s, "DropInDeck");
    for (CopingLine& c : g.copings)
        c.dropDown = true;
    return g;
}

PieceGeometry MakeSpine(const SpineParams& in) {
    const float width = Sane(in.width, 0.3f, 40.0f, 3.0f);
    const float radius = Sane(in.radius, 0.5f, 6.0f, 2.0f);
    const float height = Sane(in.height, 0.3f, radius + 1.0f, std::min(1.5f, radius + 1.0f));
    const float copingRadius = Sane(in.copingRadius, 0.015f, 0.08f, 0.03f);
    // Vertical faces back to back need room between them, or the top would
    // be a wall of no thickness.
    const float minTop = height > radius ? 0.1f : 0.0f;
    const float topWidth = Sane(in.topWidth, minTop, 0.6f, minTop);
    const float ht = topWidth * 0.5f;

    MeshBuilder surface("Spine surface", kSurfaceColor);
    MeshBuilder frame("Spine frame", kFrameColor);
    MeshBuilder metal("Spine metal", kCopingColor);
    std::vector<ProfilePoint> face = TransitionProfile(radius, height, in.segments);
    // The shifts below put both lips at the middle: the front face's lip lands on -ht and the
    // mirrored one's on +ht. Radius 2 and height 1.5 give a run of about 1.94, so with no top
    // strip the spine reaches from -1.94 to 1.94.
    const float zTop = face.back().z;
    std::vector<ProfileRun> runs;
    runs.push_back({ShiftProfile(face, -zTop - ht), true, true});
    if (topWidth > 0.0f)
        runs.push_back(FlatRun({{-ht, height}, {ht, height}}, true));
    runs.push_back({ShiftProfile(MirrorProfile(face), zTop + ht), true, true});
    ExtrudeProfile(runs, width, surface, frame);

    PieceGeometry g;
    g.name = "Spine";
    const float hx = width * 0.5f;
    // Both lines lie on z = 0 even when a top strip separates the faces. The second has its ends
    // swapped because it faces the other way.
    CopingLine a = MakeCopingLine({hx, height, 0.0f}, {-hx, height, 0.0f}, Vector3::back(), copingRadius);
    CopingLine b = MakeCopingLine({-hx, height, 0.0f}, {hx, height, 0.0f}, Vector3::forward(), copingRadius);
    // One tube for both faces, on the centre line and standing proud of the peak.
    const Vector3 drop = Vector3::up() * (0.3f * copingRadius);
    for (CopingLine* c : {&a, &b}) {
        c->tubeStart = c->start - drop;
        c->tubeEnd = c->end - drop;
    }
    // After the loop both lines hold the same two tube ends in opposite order, so drawing from one
    // of them is enough.
    std::vector<Vector3> tube{a.tubeStart, a.tubeEnd};
    InsetTubeEnds(tube);
    metal.Tube(tube, copingRadius, kCopingSides);
    g.copings = {a, b};
    g.surface = surface.Finish();
    g.frame = frame.Finish();
    g.metal = metal.Finish();
    return g;
}

}  // namespace parkline::rampkit
