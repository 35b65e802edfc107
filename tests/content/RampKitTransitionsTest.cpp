// Kickers, banks, quarter pipes, spines and drop-in decks, probed with rays
// the way the rider's ground probe meets them.
#include <gtest/gtest.h>

#include <cmath>

#include "RampKitTestSupport.h"

namespace {

using namespace parkline::rampkit;
using pl::Vector3;
using rampkit_test::HeightAt;
using rampkit_test::Near;
using rampkit_test::Only;

// Builds ramp pieces from their parameters and compares the meshes with the exact circles and
// slopes they should follow. In a piece's own frame y is up from ground level at 0; kickers, banks
// and quarter pipes rise towards +z, while a spine is centred on z = 0. Heights come from rays
// cast straight down, face shape and shading from rays aimed at the face, and coping lines are
// checked against the same surface. Angles for comparison are in degrees, so kDeg multiplies to
// leave radians and divides to return to them.
constexpr float kDeg = pl::Mathf::Rad2Deg;

// How far a circle of radius r strays from its chords of arc length `step`.
float Sagitta(float r, float step) {
    // A chord of arc length step spans step / r radians, and its midpoint lies r * (1 - cos(half
    // of that)) inside the arc. For r = 2.2 and step = 0.2 that is about 0.0023.
    return r * (1.0f - std::cos(step / r * 0.5f));
}

struct KickerCase {
    float height, length, width;
};

TEST(RampKitKicker, RisesFromGroundLevelAlongItsCurveToTheLip) {
    // Each height is below its length, which keeps the lip on the lower quarter of the circle,
    // where the height formula used below holds. The third case is nearly a full quarter, the
    // hardest on the tolerances.
    const KickerCase cases[] = {
        {0.8f, 1.8f, 1.6f}, {0.6f, 2.2f, 1.2f}, {1.2f, 1.3f, 2.0f}, {0.3f, 0.9f, 1.0f}};
    for (const KickerCase& k : cases) {
        SCOPED_TRACE(::testing::Message() << "kicker " << k.height << " x " << k.length);
        KickerParams p;
        p.height = k.height;
        p.length = k.length;
        p.width = k.width;
        PieceGeometry g = MakeKicker(p);
        auto surface = Only(g.surface);
        // The circle that touches the ground at z = 0 and passes through the lip has radius
        // (length² + height²) / (2 * height): 2.425 for the first case, and 1.304 for the third,
        // barely more than its length of 1.3.
        const float r = KickerRadius(k.height, k.length);
        // One track up the middle and one a centimetre inside each side, so the rays stay off the
        // mesh's outer edges.
        for (float x : {0.0f, k.width * 0.5f - 0.01f, -k.width * 0.5f + 0.01f}) {
            EXPECT_NEAR(HeightAt(surface, x, 0.002f), 0.0f, 1e-3f) << "the curve starts at ground level";
            float previous = -1.0f;
            // The dip check compares each height with the one before, so z has to rise. The start
            // 2 mm in keeps the first ray off the front edge.
            for (float z = 0.002f; z < k.length; z += 0.01f) {
                float y = HeightAt(surface, x, z);
                ASSERT_TRUE(std::isfinite(y)) << "no surface at z " << z;
                EXPECT_GE(y, previous - 1e-5f) << "the curve dips at z " << z;
                // Chords stray from the arc by the sagitta, measured across the
                // slope, so more than that straight down on the steep part.
                const float tol = Sagitta(r, 0.2f) * r / std::sqrt(r * r - z * z) + 1e-4f;
                // Measured from the ground, the circle's lower half is r - sqrt(r² - z²). The
                // factor r / sqrt(r² - z²) in the tolerance is 1 at the base and grows to about
                // 12.5 at the lip of the 1.2 by 1.3 kicker.
                EXPECT_NEAR(y, r - std::sqrt(r * r - z * z), tol) << "off the circle at z " << z;
                previous = y;
            }
            // The loop's centimetre steps can stop short of the lip, so the last millimetre gets
            // its own probe.
            const float zLip = k.length - 0.001f;
            EXPECT_NEAR(HeightAt(surface, x, zLip), r - std::sqrt(r * r - zLip * zLip),
                        Sagitta(r, 0.2f) * r / std::sqrt(r * r - zLip * zLip) + 1e-4f)
                << "the curve runs on to the lip";
        }
        // Tangent to the ground at the base, but for the half-segment kink
        // that any chord of the curve makes, so the ground probe rolls onto it.
        EXPECT_LT(HeightAt(surface, 0.0f, 0.05f) / 0.05f, std::tan(0.1f / r) + 0.005f);
        // The lip launches at the angle of the circle there.
        MeshHit hit = Raycast(surface, {0.0f, 5.0f, k.length - 0.003f}, Vector3::down(), 10.0f);
        ASSERT_TRUE(hit.hit);
        float lip = Vector3::Angle(ShadingNormal(surface, hit), Vector3::up());
        // The first case should launch at asin(1.8 / 2.425), about 47.9 degrees. The probe sits 3
        // mm before the lip, where the steepest kicker's circle is already about 1.4 degrees
        // shallower, hence the 1.5 degrees of slack.
        EXPECT_NEAR(lip, std::asin(k.length / r) * kDeg, 1.5f);
        EXPECT_NEAR(g.Bounds().max.y, k.height, 1e-4f);
        EXPECT_NEAR(g.Bounds().max.z, k.length, 1e-4f);
    }
}

TEST(RampKitBank, SlopesStraightUpToItsDeck) {
    BankParams p;
    p.height = 1.2f;
    p.length = 2.4f;
    p.deckLength = 0.8f;
    auto surface = Only(MakeBank(p).surface);
    for (float z = 0.01f; z < p.length; z += 0.1f) {
        EXPECT_NEAR(HeightAt(surface, 0.3f, z), p.height * z / p.length, 1e-4f);
    }
    EXPECT_NEAR(HeightAt(surface, 0.3f, p.length + 0.4f), p.height, 1e-4f);
    // HeightAt reports a miss as NaN, so the surface must end with the deck at z = 3.2 and have
    // nothing below this ray.
    EXPECT_TRUE(std::isnan(HeightAt(surface, 0.3f, p.length + p.deckLength + 0.05f)))
        << "nothing behind the deck";
}

struct QuarterCase {
    const char* what;
    float height, radius, deck, width;
};
// The cases cover a height below, equal to and above the radius. Below it the face stops short of
// vertical, at about 79.5 degrees for the default; above it an upright stretch follows the curve.
const QuarterCase kQuarters[] = {
    {"default", 1.8f, 2.2f, 1.5f, 3.0f},
    {"mini", 1.2f, 1.5f, 1.0f, 2.0f},
    {"full quarter", 2.0f, 2.0f, 1.2f, 4.0f},
    {"vert with extension", 3.5f, 3.2f, 2.0f, 6.0f},
};

PieceGeometry Quarter(const QuarterCase& q) {
    QuarterPipeParams p;
    p.height = q.height;
    p.radius = q.radius;
    p.deckLength = q.deck;
    p.width = q.width;
    return MakeQuarterPipe(p);
}

TEST(RampKitQuarterPipe, FaceMeetsTheDeckOnTheCopingLine) {
    for (const QuarterCase& q : kQuarters) {
        SCOPED_TRACE(q.what);
        PieceGeometry g = Quarter(q);
        ASSERT_EQ(g.copings.size(), 1u);
        const CopingLine& c = g.copings[0];
        // The z at which the face reaches the deck. By the circle, the default gives sqrt(2.2² -
        // 0.4²), about 2.163; once the height reaches the radius it is the radius itself.
        const float zTop = TransitionRun(q.radius, q.height);
        const float hx = q.width * 0.5f;
        // The order of the ends matters: the line runs from +x to -x while its forward points to
        // -z, the open side.
        EXPECT_TRUE(Near(c.start, {hx, q.height, zTop}, 1e-4f));
        EXPECT_TRUE(Near(c.end, {-hx, q.height, zTop}, 1e-4f));
        EXPECT_TRUE(Near(c.forward, Vector3::back(), 1e-6f));
        EXPECT_FALSE(c.amICorner);
        EXPECT_EQ(c.cornerAngle, 0.0f);
        EXPECT_FALSE(c.dropDown);

        // Both the face's top row and the deck's front row lie on the line.
        const float topAngle = q.height >= q.radius ? 90.0f : std::acos(1.0f - q.height / q.radius) * kDeg;
        // The circle's normal at the top of the face, tilted from straight up towards -z by
        // topAngle. The default gives about (0, 0.18, -0.98), and a vertical top gives (0, 0, -1).
        const Vector3 faceTop(0.0f, std::cos(topAngle / kDeg), -std::sin(topAngle / kDeg));
        int deckRow = 0, faceRow = 0;
        for (size_t i = 0; i < g.surface->vertices.size(); ++i) {
            const Vector3& v = g.surface->vertices[i];
            EXPECT_LE(v.y, q.height + 1e-5f) << "nothing but the tube stands above the deck";
            if (std::fabs(v.y - q.height) > 1e-4f || std::fabs(v.z - zTop) > 1e-4f)
                continue;
            const Vector3& n = g.surface->normals[i];
            // Deck and face need separate vertices at the same places, each with its own normal. A
            // shared row with averaged normals would match neither test, and both counts would
            // stay at zero.
            if (Vector3::Angle(n, Vector3::up()) < 0.1f)
                ++deckRow;
            if (Vector3::Angle(n, faceTop) < 0.1f)
                ++faceRow;
        }
        EXPECT_GE(deckRow, 2);
        EXPECT_GE(faceRow, 2);

        // Behind the line is deck at full height; in front the face falls away.
        auto surface = Only(g.surface);
        for (float x : {0.0f, hx - 0.02f, -hx + 0.02f}) {
            EXPECT_NEAR(HeightAt(surface, x, zTop + 0.01f), q.height, 1e-4f);
            EXPECT_LT(HeightAt(surface, x, zTop - 0.01f), q.height - 1e-4f);
        }
        // The coping's forward axis points to the open side, not the deck.
        EXPECT_LT(HeightAt(surface, 0.0f, (c.center + c.forward * 0.3f).z), q.height - 0.05f);
        EXPECT_NEAR(HeightAt(surface, 0.0f, (c.center - c.forward * 0.3f).z), q.height, 1e-4f);
    }
}

TEST(RampKitQuarterPipe, RiderComingUpTheFaceHasItsUpAlongTheCopingsForward) {
    for (const QuarterCase& q : kQuarters) {
        SCOPED_TRACE(q.what);
        PieceGeometry g = Quarter(q);
        const CopingLine& c = g.copings[0];
        auto surface = Only(g.surface);
        // Probe the face just below the lip, from the open side.
        MeshHit hit = Raycast(surface, c.center + c.forward * 1.0f - Vector3::up() * 0.02f, -c.forward, 3.0f);
        // Should the level ray miss, one dropped 5 cm out from the line still lands on the face
        // and not on the deck.
        if (!hit.hit)
            hit =
                Raycast(surface, c.center + c.forward * 0.05f + Vector3::up() * 0.5f, Vector3::down(), 1.0f);
        ASSERT_TRUE(hit.hit);
        Vector3 n = ShadingNormal(surface, hit);
        Vector3 flat(n.x, 0.0f, n.z);
        EXPECT_TRUE(Near(flat.normalized(), c.forward, 1e-3f));
        // Strictly higher, because with height equal to radius the point 2 cm below the lip is
        // still on the curve: for radius 2 its normal has y = 0.01, ten times the tolerance.
        if (q.height > q.radius) {
            EXPECT_NEAR(n.y, 0.0f, 1e-3f) << "vert at the top";
        }
    }
}

TEST(RampKitQuarterPipe, CopingTubeRunsAlongTheLip) {
    for (const QuarterCase& q : kQuarters) {
        SCOPED_TRACE(q.what);
        PieceGeometry g = Quarter(q);
        const CopingLine& c = g.copings[0];
        ASSERT_TRUE(g.metal);
        EXPECT_NEAR(c.tubeRadius, 0.03f, 1e-6f);
        // The tube's axis may sit off the coping line, but by less than 0.018, so the line stays
        // inside the steel.
        EXPECT_LT(Vector3::Distance(c.tubeStart, c.start), 0.6f * c.tubeRadius);
        EXPECT_LT(Vector3::Distance(c.tubeEnd, c.end), 0.6f * c.tubeRadius);
        for (const Vector3& v : g.metal->vertices) {
            Vector3 d = v - c.tubeStart;
            // Taking away the part along the tube leaves the distance from its axis. Each vertex
            // must lie at the tube's radius, so an end cap with a vertex at its centre would fail.
            Vector3 off = d - c.right * Vector3::Dot(d, c.right);
            EXPECT_NEAR(off.magnitude(), c.tubeRadius, 1e-4f) << v;
        }
        pl::Bounds b = g.metal->bounds();
        EXPECT_NEAR(b.size().x, q.width, 0.003f) << "the tube spans the lip";
        EXPECT_GT(b.max.y, q.height) << "the steel stands proud of the deck";
        EXPECT_LT(b.min.z, c.start.z) << "and of the face";
    }
}

// Rays from the centre of the transition's circle meet the face a radius
// away, and the shading there is the circle's own normal: smooth, not the
// facets'. At the lip the deck keeps its own normal: a hard edge.
TEST(RampKitQuarterPipe, CurvedFaceIsShadedAsTheCircleItFollows) {
    for (const QuarterCase& q : kQuarters) {
        SCOPED_TRACE(q.what);
        PieceGeometry g = Quarter(q);
        auto surface = Only(g.surface);
        const float r = q.radius;
        const float topAngle = q.height >= r ? 90.0f : std::acos(1.0f - q.height / r) * kDeg;
        // The circle's centre is straight above the foot of the face, one radius up. The x of 0.4
        // is within even the narrowest case, which reaches 1 to each side.
        const Vector3 centre(0.4f, r, 0.0f);
        for (float a = 1.0f; a < topAngle - 0.5f; a += 2.0f) {
            const float t = a / kDeg;
            // The angle is counted from straight down towards +z, so 0 looks at the foot of the
            // face and 90 looks level at its top.
            const Vector3 dir(0.0f, -std::cos(t), std::sin(t));
            MeshHit hit = Raycast(surface, centre, dir, 2.0f * r);
            ASSERT_TRUE(hit.hit) << a;
            EXPECT_NEAR(hit.distance, r, Sagitta(r, 0.2f) + 1e-4f) << a;
            // The exact normal points back at the centre. Flat shading on a facet 0.2 long would
            // be off by up to 0.1 / 2.2 radians, about 2.6 degrees, at its ends, well over this
            // limit.
            EXPECT_LT(Vector3::Angle(ShadingNormal(surface, hit), -dir), 0.5f) << "at " << a << " degrees";
        }
        if (q.height > r) {
            for (float y = r + 0.05f; y < q.height; y += 0.05f) {
                MeshHit hit = Raycast(surface, {0.0f, y, 0.0f}, Vector3::forward(), 2.0f * r);
                ASSERT_TRUE(hit.hit);
                EXPECT_NEAR(hit.point.z, r, 1e-4f) << "the vert extension stands upright";
                EXPECT_TRUE(Near(ShadingNormal(surface, hit), Vector3::back(), 1e-4f));
            }
        }
        const float zTop = TransitionRun(r, q.height);
        MeshHit deck = Raycast(surface, {0.0f, q.height + 1.0f, zTop + 0.004f}, Vector3::down(), 2.0f);
        ASSERT_TRUE(deck.hit);
        // Just 4 mm behind the lip, a normal blended with the face's would already lean
        // measurably, so this shows that the edge is hard.
        EXPECT_LT(Vector3::Angle(ShadingNormal(surface, deck), Vector3::up()), 0.01f);
    }
}

TEST(RampKitQuarterPipe, BackBankRidesDownToTheGround) {
    QuarterPipeParams p;
    p.backBankLength = 2.5f;
    PieceGeometry g = MakeQuarterPipe(p);
    auto surface = Only(g.surface);
    const float back = TransitionRun(p.radius, p.height) + p.deckLength;
    for (float d = 0.05f; d < p.backBankLength; d += 0.25f) {
        // The bank falls evenly from the rear edge of the deck: 0.55 along its 2.5 length, the
        // surface is at 78% of the height.
        EXPECT_NEAR(HeightAt(surface, 0.0f, back + d), p.height * (1.0f - d / p.backBankLength), 1e-4f);
    }
}

struct SpineCase {
    const char* what;
    float height, radius, topWidth;
};

TEST(RampKitSpine, TwoCopingsShareTheTopLineEachFacingItsOwnFace) {
    const SpineCase cases[] = {
        {"default", 1.5f, 2.0f, 0.0f}, {"vert", 2.6f, 2.3f, 0.0f}, {"flat top", 1.5f, 2.0f, 0.3f}};
    for (const SpineCase& s : cases) {
        SCOPED_TRACE(s.what);
        SpineParams p;
        p.height = s.height;
        p.radius = s.radius;
        p.topWidth = s.topWidth;
        PieceGeometry g = MakeSpine(p);
        auto surface = Only(g.surface);
        ASSERT_EQ(g.copings.size(), 2u);
        const CopingLine &a = g.copings[0], &b = g.copings[1];
        EXPECT_TRUE(Near(a.forward, Vector3::back(), 1e-6f));
        EXPECT_TRUE(Near(b.forward, Vector3::forward(), 1e-6f));
        EXPECT_TRUE(Near(a.center, b.center, 1e-5f)) << "one line";
        // This holds for the flat top too: its 0.3 width does not move the two copings apart, and
        // both stay on the centre line.
        EXPECT_TRUE(Near(a.center, {0.0f, s.height, 0.0f}, 1e-5f));
        EXPECT_NEAR(a.length, p.width, 1e-4f);
        // The copings face opposite ways, so their ends are swapped: the start of one is the end
        // of the other.
        EXPECT_TRUE(Near(a.tubeStart, b.tubeEnd, 1e-5f)) << "one tube";
        EXPECT_NEAR(a.tubeStart.z, 0.0f, 1e-6f);
        for (const CopingLine* c : {&a, &b}) {
            // A distance of 0.3 clears the flat top, which reaches 0.15 to each side, so the probe
            // meets the face in that case as well.
            EXPECT_LT(HeightAt(surface, 0.0f, c->forward.z * 0.3f), s.height - 0.02f)
                << "its face falls away in front";
        }
        // The default face climbs at about 75.5 degrees near the top, so on a sharp ridge half a
        // millimetre sideways costs 0.0019 in height, just inside the tolerance.
        EXPECT_NEAR(HeightAt(surface, 0.2f, 0.0005f), s.height, 2e-3f) << "the top is at full height";
        for (float z = 0.1f; z < TransitionRun(s.radius, s.height); z += 0.2f) {
            EXPECT_NEAR(HeightAt(surface, 0.2f, z), HeightAt(surface, 0.2f, -z), 1e-4f) << "mirror at " << z;
        }
        EXPECT_NEAR(HeightAt(surface, 0.0f, g.Bounds().min.z + 0.002f), 0.0f, 1e-3f)
            << "starts at ground level";
        if (s.height > s.radius) {
            // Vertical faces back to back keep a strip of deck between them.
            EXPECT_NEAR(HeightAt(surface, 0.0f, 0.04f), s.height, 1e-5f);
            // The vert case asks for no top width, yet 4 cm to either side of the centre must
            // still be at full height.
            EXPECT_NEAR(HeightAt(surface, 0.0f, -0.04f), s.height, 1e-5f);
        }
    }
}

TEST(RampKitDropInDeck, HasOneCopingToDropInFromAndABankUp) {
    DropInDeckParams p;
    PieceGeometry g = MakeDropInDeck(p);
    ASSERT_EQ(g.copings.size(), 1u);
    EXPECT_TRUE(g.copings[0].dropDown);
    EXPECT_TRUE(Near(g.copings[0].forward, Vector3::back(), 1e-6f));
    EXPECT_NEAR(g.copings[0].center.y, p.height, 1e-5f);
    auto surface = Only(g.surface);
    const float zTop = TransitionRun(p.radius, p.height);
    EXPECT_NEAR(HeightAt(surface, 0.0f, zTop + p.deckLength * 0.5f), p.height, 1e-4f);
    const float back = zTop + p.deckLength;
    // Halfway down the back bank the height must be half the deck's, which shows that the bank is
    // straight and reaches the ground at its full length.
    EXPECT_NEAR(HeightAt(surface, 0.0f, back + p.backBankLength * 0.5f), p.height * 0.5f, 1e-3f);
    // A plain quarter pipe's coping is not one to drop in from.
    EXPECT_FALSE(MakeQuarterPipe({}).copings[0].dropDown);
}

}  // namespace
