// The corner quarter pipe: its chord copings, their corner angles, and how
// it joins the two quarter pipes beside it.
#include <gtest/gtest.h>

#include <cmath>

#include "RampKitTestSupport.h"

namespace {

using namespace parkline::rampkit;
using pl::Quaternion;
using pl::Vector3;
using rampkit_test::HeightAt;
using rampkit_test::Near;
using rampkit_test::Only;
using rampkit_test::Placed;
using rampkit_test::PlacedPoint;

constexpr float kDeg = pl::Mathf::Rad2Deg;

struct CornerCase {
    const char* what;
    float height, radius, bottom;
    int pieces;
};
const CornerCase kCorners[] = {
    {"default", 1.8f, 2.2f, 0.5f, 3},
    {"sharp bottom, one chord", 1.8f, 2.2f, 0.0f, 1},
    {"two chords", 1.2f, 1.5f, 0.8f, 2},
    {"vert, six chords", 3.5f, 3.2f, 1.0f, 6},
};

CornerQuarterPipeParams Params(const CornerCase& c) {
    CornerQuarterPipeParams p;
    p.height = c.height;
    p.radius = c.radius;
    p.bottomRadius = c.bottom;
    p.copingPieces = c.pieces;
    return p;
}

// Angle round the axis, from +z towards +x, of a point in the corner's frame.
float PhiOf(Vector3 p) {
    return std::atan2(p.x, p.z) * kDeg;
}

TEST(RampKitCorner, ChordCopingsFollowTheLipRoundTheCorner) {
    for (const CornerCase& cc : kCorners) {
        SCOPED_TRACE(cc.what);
        CornerQuarterPipeParams p = Params(cc);
        PieceGeometry g = MakeCornerQuarterPipe(p);
        CornerLayout l = LayoutOfCorner(p);
        EXPECT_NEAR(l.lipRadius, cc.bottom + TransitionRun(cc.radius, cc.height), 1e-5f);
        ASSERT_EQ(static_cast<int>(g.copings.size()), cc.pieces);
        for (int i = 0; i < cc.pieces; ++i) {
            SCOPED_TRACE(i);
            const CopingLine& c = g.copings[i];
            EXPECT_TRUE(c.amICorner);
            const float from = 90.0f * i / cc.pieces, to = 90.0f * (i + 1) / cc.pieces;
            // Both ends on the lip, start at the larger angle (right runs
            // towards smaller angles).
            for (const Vector3& e : {c.start, c.end}) {
                EXPECT_NEAR(e.y, cc.height, 1e-5f);
                EXPECT_NEAR(std::hypot(e.x, e.z), l.lipRadius, 1e-4f);
            }
            EXPECT_NEAR(PhiOf(c.start), to, 1e-3f);
            EXPECT_NEAR(PhiOf(c.end), from, 1e-3f);
            // Forward points from the chord's middle at the axis, out of the face.
            EXPECT_TRUE(Near(c.forward, -Vector3(c.center.x, 0.0f, c.center.z).normalized(), 1e-4f));
            // The part of the corner on the chord's -right side, beyond its middle.
            EXPECT_NEAR(c.cornerAngle, 90.0f - PhiOf(c.center), 1e-3f);
            EXPECT_NEAR(c.cornerAngle, 90.0f - (from + to) * 0.5f, 1e-3f);
            EXPECT_GT(c.cornerAngle, 0.0f) << "every corner chord bends vert airs";
            if (i + 1 < cc.pieces) {
                EXPECT_TRUE(Near(c.start, g.copings[i + 1].end, 1e-5f)) << "chords join";
            }
        }
        if (cc.pieces == 1) {
            EXPECT_NEAR(g.copings[0].cornerAngle, 45.0f, 1e-4f);
        }
        // Each chord's trigger covers its stretch of the tube.
        for (const CopingLine& c : g.copings) {
            EXPECT_LT(Vector3::Distance(c.tubeStart, c.start), 0.6f * c.tubeRadius);
            EXPECT_LT(Vector3::Distance(c.tubeEnd, c.end), 0.6f * c.tubeRadius);
        }
    }
}

// A vert air on a corner chord lands 2h along the coping and is bent round
// the axis: by (90 - cornerAngle) towards +right and by cornerAngle towards
// -right at full length. Bent so, the landing heads along the lip of the
// quarter pipe at that end of the corner.
TEST(RampKitCorner, CornerAngleBendsVertAirsOntoTheLipAtEitherEnd) {
    for (const CornerCase& cc : kCorners) {
        SCOPED_TRACE(cc.what);
        CornerQuarterPipeParams p = Params(cc);
        PieceGeometry g = MakeCornerQuarterPipe(p);
        std::vector<Placement> at = AdjoiningQuarterPipes(p, 2.5f);
        QuarterPipeParams qp;
        qp.width = 2.5f;
        qp.height = cc.height;
        qp.radius = cc.radius;
        PieceGeometry q = MakeQuarterPipe(qp);
        const Vector3 plusEnd = at[0].rotation * q.copings[0].right;   // the -z quarter, at phi = 0
        const Vector3 minusEnd = at[1].rotation * q.copings[0].right;  // the -x quarter, at phi = 90
        for (const CopingLine& c : g.copings) {
            SCOPED_TRACE(c.cornerAngle);
            for (float side : {1.0f, -1.0f}) {
                const float bend = side > 0.0f ? 90.0f - c.cornerAngle : c.cornerAngle;
                Vector3 landing = Quaternion::AngleAxis(-side * bend, Vector3::up()) * (c.right * side);
                EXPECT_TRUE(Near(landing, side > 0.0f ? plusEnd : -minusEnd, 1e-4f));
            }
        }
    }
}

TEST(RampKitCorner, JoinsTheQuarterPipesBesideItWithoutAStep) {
    for (const CornerCase& cc : kCorners) {
        SCOPED_TRACE(cc.what);
        CornerQuarterPipeParams p = Params(cc);
        PieceGeometry corner = MakeCornerQuarterPipe(p);
        CornerLayout l = LayoutOfCorner(p);
        const float width = 2.5f;
        QuarterPipeParams qp;
        qp.width = width;
        qp.height = cc.height;
        qp.radius = cc.radius;
        qp.deckLength = p.deckLength;
        PieceGeometry q = MakeQuarterPipe(qp);
        std::vector<Placement> at = AdjoiningQuarterPipes(p, width);
        ASSERT_EQ(at.size(), 2u);

        // On each seam every vertex of the corner's riding face has a twin on
        // the quarter pipe's, in the same place with the same normal: no
        // step, no crease in the shading.
        for (int s = 0; s < 2; ++s) {
            SCOPED_TRACE(s == 0 ? "seam x = 0" : "seam z = 0");
            pl::MeshPtr other = Placed(q.surface, at[s].position, at[s].rotation);
            int checked = 0;
            for (size_t i = 0; i < corner.surface->vertices.size(); ++i) {
                const Vector3& v = corner.surface->vertices[i];
                if (std::fabs(s == 0 ? v.x : v.z) > 1e-5f)
                    continue;
                ++checked;
                bool twin = false;
                for (size_t j = 0; j < other->vertices.size() && !twin; ++j) {
                    twin = Vector3::Distance(other->vertices[j], v) < 1e-4f &&
                           Vector3::Angle(other->normals[j], corner.surface->normals[i]) < 0.05f;
                }
                EXPECT_TRUE(twin) << "no match for " << v << " normal " << corner.surface->normals[i];
            }
            EXPECT_GT(checked, 4);
        }

        // Ridden across, the heights either side of each seam agree.
        auto cornerSurface = Only(corner.surface);
        auto first = Only(Placed(q.surface, at[0].position, at[0].rotation));
        auto second = Only(Placed(q.surface, at[1].position, at[1].rotation));
        for (float d = l.bottomRadius + 0.05f; d < l.size; d += 0.1f) {
            if (std::fabs(d - l.lipRadius) < 0.02f)
                continue;
            float y = HeightAt(cornerSurface, 0.002f, d);
            ASSERT_TRUE(std::isfinite(y)) << d;
            EXPECT_NEAR(y, HeightAt(first, -0.002f, d), 0.01f) << d;
            EXPECT_NEAR(HeightAt(cornerSurface, d, 0.002f), HeightAt(second, d, -0.002f), 0.01f) << d;
        }

        // The coping runs on from one quarter pipe round the corner to the other.
        const CopingLine& qc = q.copings[0];
        EXPECT_TRUE(Near(corner.copings.front().end, PlacedPoint(qc.start, at[0]), 1e-4f));
        EXPECT_TRUE(Near(corner.copings.back().start, PlacedPoint(qc.end, at[1]), 1e-4f));
        EXPECT_TRUE(Near(corner.copings.front().tubeEnd, PlacedPoint(qc.tubeStart, at[0]), 1e-4f));
        EXPECT_TRUE(Near(corner.copings.back().tubeStart, PlacedPoint(qc.tubeEnd, at[1]), 1e-4f));
        // The decks end together.
        pl::Bounds qb = Placed(q.frame, at[0].position, at[0].rotation)->bounds();
        EXPECT_NEAR(qb.max.z, l.size, 1e-4f);
        EXPECT_NEAR(corner.Bounds().max.x, l.size, 1e-4f);
        EXPECT_NEAR(corner.Bounds().max.z, l.size, 1e-4f);
    }
}

// Rays from the centre of the profile's circle, at any angle round the
// axis, meet the face one radius away with the circle's own normal.
TEST(RampKitCorner, FaceIsTheProfileSweptRoundTheAxis) {
    for (const CornerCase& cc : kCorners) {
        SCOPED_TRACE(cc.what);
        PieceGeometry g = MakeCornerQuarterPipe(Params(cc));
        auto surface = Only(g.surface);
        const float r = cc.radius;
        const float top = cc.height >= r ? 90.0f : std::acos(1.0f - cc.height / r) * kDeg;
        for (float phi = 3.0f; phi < 90.0f; phi += 7.0f) {
            const Vector3 d(std::sin(phi / kDeg), 0.0f, std::cos(phi / kDeg));
            const Vector3 centre = d * cc.bottom + Vector3::up() * r;
            for (float a = 2.0f; a < top - 1.0f; a += 6.0f) {
                const Vector3 dir = d * std::sin(a / kDeg) - Vector3::up() * std::cos(a / kDeg);
                MeshHit hit = Raycast(surface, centre, dir, 2.0f * r);
                ASSERT_TRUE(hit.hit) << phi << " " << a;
                // Within what the facets cut off the round surface.
                EXPECT_NEAR(hit.distance, r, 0.03f) << phi << " " << a;
                EXPECT_LT(Vector3::Angle(ShadingNormal(surface, hit), -dir), 1.0f) << phi << " " << a;
            }
        }
    }
}

}  // namespace
