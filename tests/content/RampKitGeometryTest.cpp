// Checks every ramp-kit piece must pass, over a table of pieces and
// parameter sets: well-formed meshes, normals that agree with the winding,
// riding faces that face up or out, closed solids, world-scaled UVs.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <string>

#include "RampKitTestSupport.h"

namespace {

using namespace parkline::rampkit;
using pl::Vector3;
using rampkit_test::Near;

// One row of the table the tests loop over. The table stores a maker and not a mesh, so each test
// builds the piece afresh inside its own trace, and a failure is reported under the label. The two
// flags only let a row out of one test each: RidingFacesLookUpOrOut reads ridable,
// TexturesRepeatEveryTwoMetres reads worldUv.
struct PieceCase {
    std::string label;
    std::function<PieceGeometry()> make;
    bool ridable = true;  // its surface mesh is ridden on
    bool worldUv = true;  // textured at one repeat per 2 m
};

// Fed to the "from nonsense" rows. Every ordered comparison with NaN is false, so a range check
// written as "x < lo or x > hi" lets it through; a piece that takes such a value into its vertices
// fails the isfinite check in MeshesAreWellFormed.
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// Builds the whole table on every call. A row added here is run through all the tests below, so a
// new piece or a new parameter that changes the shape needs only a row, with flags that match how
// it is ridden and textured.
std::vector<PieceCase> AllPieces() {
    std::vector<PieceCase> cases;
    // The flags default to true, so a row is held to the riding and UV checks unless it opts out.
    // The makers capture nothing and run only later, inside the tests, so they can safely outlive
    // this function.
    auto add = [&](std::string label, std::function<PieceGeometry()> make, bool ridable = true,
                   bool worldUv = true) {
        cases.push_back({std::move(label), std::move(make), ridable, worldUv});
    };
    add("ground", [] { return MakeGround({}); });
    add("ground runway", [] {
        GroundParams p;
        p.width = 12;
        p.length = 260;
        return MakeGround(p);
    });
    // The second flag is false: the terrain is exempt from the one-repeat-per-2-m check, but its
    // surface must still face up or out.
    add(
        "terrain",
        [] {
            TerrainParams p;
            p.cells = 40;
            return MakeTerrain(p);
        },
        true, false);
    add("kicker", [] { return MakeKicker({}); });
    add("kicker low", [] {
        KickerParams p;
        p.height = 0.6f;
        p.length = 2.2f;
        p.width = 1.2f;
        return MakeKicker(p);
    });
    add("kicker steep with table", [] {
        KickerParams p;
        p.height = 1.2f;
        p.length = 1.3f;
        p.topLength = 0.5f;
        return MakeKicker(p);
    });
    add("bank", [] { return MakeBank({}); });
    add("bank without deck", [] {
        BankParams p;
        p.deckLength = 0;
        p.height = 1.4f;
        return MakeBank(p);
    });
    add("quarter pipe", [] { return MakeQuarterPipe({}); });
    // The height is below the radius, so the curve stops short of vertical: an arc that leaves the
    // ground level and has radius 1.5 reaches 1.2 at about 78 degrees, since 1 - 1.2 / 1.5 = 0.2
    // is the cosine there.
    add("mini quarter", [] {
        QuarterPipeParams p;
        p.height = 1.2f;
        p.radius = 1.5f;
        p.width = 2.0f;
        return MakeQuarterPipe(p);
    });
    // The height is above the radius, the opposite case to the mini quarter: an arc of radius 3.2
    // is already vertical at 3.2, which leaves 0.3 m up to the lip that the arc alone can't cover.
    add("vert quarter", [] {
        QuarterPipeParams p;
        p.height = 3.5f;
        p.radius = 3.2f;
        p.deckLength = 2.0f;
        p.width = 6.0f;
        return MakeQuarterPipe(p);
    });
    add("quarter with back bank", [] {
        QuarterPipeParams p;
        p.backBankLength = 2.5f;
        return MakeQuarterPipe(p);
    });
    add("corner", [] { return MakeCornerQuarterPipe({}); });
    add("corner without bottom radius", [] {
        CornerQuarterPipeParams p;
        p.bottomRadius = 0;
        p.copingPieces = 1;
        return MakeCornerQuarterPipe(p);
    });
    add("vert corner", [] {
        CornerQuarterPipeParams p;
        p.height = 3.5f;
        p.radius = 3.2f;
        p.bottomRadius = 1.0f;
        p.copingPieces = 6;
        return MakeCornerQuarterPipe(p);
    });
    add("spine", [] { return MakeSpine({}); });
    add("vert spine", [] {
        SpineParams p;
        p.height = 2.6f;
        p.radius = 2.3f;
        return MakeSpine(p);
    });
    add("spine with flat top", [] {
        SpineParams p;
        p.topWidth = 0.3f;
        return MakeSpine(p);
    });
    add("drop-in deck", [] { return MakeDropInDeck({}); });
    add("drop-in deck with vertical back", [] {
        DropInDeckParams p;
        p.backBankLength = 0;
        return MakeDropInDeck(p);
    });
    add("funbox", [] { return MakeFunbox({}); });
    add("funbox with square rail", [] {
        FunboxParams p;
        p.rail = true;
        p.railShape = RailShape::Square;
        p.topLength = 3.5f;
        return MakeFunbox(p);
    });
    add("pyramid", [] { return MakePyramid({}); });
    add("stairs", [] { return MakeStairs({}); });
    add("stairs with two handrails", [] {
        StairsParams p;
        p.steps = 8;
        p.handrail = HandrailSide::Both;
        p.width = 3.0f;
        p.railShape = RailShape::Square;
        return MakeStairs(p);
    });
    add("two steps", [] {
        StairsParams p;
        p.steps = 2;
        return MakeStairs(p);
    });
    // Rails are all steel: ground on, never ridden like a ramp face.
    add(
        "round rail", [] { return MakeRail({}); }, false);
    add(
        "long square rail",
        [] {
            RailParams p;
            p.shape = RailShape::Square;
            p.length = 12;
            return MakeRail(p);
        },
        false);
    // The rise is negative, so the bar drops from 0.9 at its start to 0.3 at its far end. This
    // covers rail frames whose forward axis points downwards.
    add(
        "down rail",
        [] {
            RailParams p;
            p.length = 5;
            p.height = 0.9f;
            p.rise = -0.6f;
            return MakeRail(p);
        },
        false);
    add("ledge", [] { return MakeLedge({}); });
    add("plain ledge", [] {
        LedgeParams p;
        p.metalEdges = false;
        p.length = 5;
        return MakeLedge(p);
    });
    add("hubba", [] { return MakeHubba({}); });
    add("long plain hubba", [] {
        HubbaParams p;
        p.length = 6;
        p.lowHeight = 0.6f;
        p.highHeight = 2.0f;
        p.metalEdges = false;
        return MakeHubba(p);
    });
    add("hubba from nonsense", [] {
        HubbaParams p;
        p.lowHeight = 3;
        p.highHeight = kNaN;
        p.width = -1;
        return MakeHubba(p);
    });
    add("wall", [] { return MakeWall({}); });
    add(
        "loose box", [] { return MakeLooseBox({}); }, false);
    add(
        "cone", [] { return MakeCone({}); }, false, false);
    // What a broken map file might ask for: the pieces still come out whole.
    add("quarter from nonsense", [] {
        QuarterPipeParams p;
        p.height = kNaN;
        p.radius = -3;
        p.width = kInf;
        p.segments = 100000;
        p.copingRadius = 5;
        return MakeQuarterPipe(p);
    });
    add("kicker from nonsense", [] {
        KickerParams p;
        p.height = 50;
        p.length = 0;
        p.segments = -4;
        return MakeKicker(p);
    });
    add("corner from nonsense", [] {
        CornerQuarterPipeParams p;
        p.copingPieces = 1000;
        p.sweepSegments = 7;
        p.deckLength = kNaN;
        return MakeCornerQuarterPipe(p);
    });
    add("stairs from nonsense", [] {
        StairsParams p;
        p.steps = -2;
        p.rise = kNaN;
        p.railInset = 99;
        return MakeStairs(p);
    });
    return cases;
}

// The basic checks, in an order that matters: array sizes and index range are asserted before any
// triangle is read, because the triangle loop uses the indices without a bounds check. An ASSERT
// ends the whole test at the first broken piece, while the EXPECTs on triangle shape carry on and
// list every bad triangle.
TEST(RampKitGeometry, MeshesAreWellFormed) {
    for (const PieceCase& c : AllPieces()) {
        SCOPED_TRACE(c.label);
        PieceGeometry g = c.make();
        ASSERT_FALSE(g.Meshes().empty());
        for (const pl::MeshPtr& m : g.Meshes()) {
            SCOPED_TRACE(m->name);
            const size_t n = m->vertices.size();
            ASSERT_GT(m->triangleCount(), 0);
            ASSERT_EQ(m->indices.size() % 3, 0u);
            ASSERT_EQ(m->normals.size(), n);
            ASSERT_EQ(m->uv.size(), n);
            ASSERT_EQ(m->colors.size(), n);
            // Counted first and asserted once, so a mesh with thousands of bad indices gives one
            // failure and not thousands.
            int bad = 0;
            for (uint32_t i : m->indices)
                bad += i >= n ? 1 : 0;
            ASSERT_EQ(bad, 0) << "indices out of range";
            for (const Vector3& v : m->vertices) {
                ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) << v;
                ASSERT_LT(v.magnitude(), 5000.0f) << v;
            }
            for (int t = 0; t < m->triangleCount(); ++t) {
                const Vector3 &a = m->vertices[m->indices[3 * t]], &b = m->vertices[m->indices[3 * t + 1]],
                              &d = m->vertices[m->indices[3 * t + 2]];
                float longest =
                    std::max({Vector3::Distance(a, b), Vector3::Distance(b, d), Vector3::Distance(d, a)});
                float area = TriangleArea(*m, t);
                EXPECT_GT(area, 1e-7f) << "degenerate triangle " << t << " " << a << b << d;
                // Area over the longest edge squared doesn't depend on scale, so it catches thin
                // triangles that the absolute area limit lets pass. For a triangle of height h on
                // its longest edge L the ratio is h / (2L), so the limit asks for h above L /
                // 50000: on a 260 m runway edge that is about 5 mm. An equilateral triangle scores
                // 0.43.
                EXPECT_GT(area / (longest * longest), 1e-5f) << "sliver triangle " << t << " " << a << b << d;
            }
        }
    }
}

// Compares each triangle's normal, taken from its winding, with the stored normals at its three
// corners. Lighting uses the stored ones, so a disagreement would show as wrong shading even where
// the shape itself is right.
TEST(RampKitGeometry, VertexNormalsAgreeWithTheWinding) {
    for (const PieceCase& c : AllPieces()) {
        SCOPED_TRACE(c.label);
        for (const pl::MeshPtr& m : c.make().Meshes()) {
            SCOPED_TRACE(m->name);
            int off = 0;
            for (const Vector3& nrm : m->normals)
                EXPECT_NEAR(nrm.magnitude(), 1.0f, 1e-3f);
            for (int t = 0; t < m->triangleCount(); ++t) {
                Vector3 face = TriangleNormal(*m, t);
                for (int k = 0; k < 3; ++k) {
                    // A vertex normal far from its triangle's means the triangle is
                    // flipped, or shading was smeared across a hard edge.
                    float angle = Vector3::Angle(face, m->normals[m->indices[3 * t + k]]);
                    // The limit leaves room for smooth curves, where a facet's corner normals lean
                    // to either side of the flat normal by half the angle between them. It is
                    // still well below the 45 degrees that a normal averaged over a square edge
                    // would be off by, and the 180 degrees of a flipped triangle.
                    if (angle > 25.0f) {
                        // Only the first three are described, to keep the log readable; the count
                        // goes on, and the check after the loop reports the total.
                        if (++off <= 3)
                            ADD_FAILURE() << "triangle " << t << " off its vertex normal by " << angle;
                    }
                }
            }
            EXPECT_EQ(off, 0);
        }
    }
}

// Requires a surface mesh on every ridable piece and looks at that mesh alone, so undersides are
// free to face down as long as they are in the frame or the metal.
TEST(RampKitGeometry, RidingFacesLookUpOrOut) {
    for (const PieceCase& c : AllPieces()) {
        if (!c.ridable)
            continue;
        SCOPED_TRACE(c.label);
        PieceGeometry g = c.make();
        ASSERT_TRUE(g.surface);
        int down = 0;
        for (int t = 0; t < g.surface->triangleCount(); ++t) {
            // Upright faces count as facing out and must pass, though rounding can leave their
            // normal a hair below level. The margin of 0.001 allows about 0.06 degrees past
            // vertical.
            if (TriangleNormal(*g.surface, t).y < -1e-3f)
                ++down;
        }
        EXPECT_EQ(down, 0) << "riding triangles facing down";
    }
}

// Applies to the pieces that declare themselves closed; the others are skipped. Closed means that
// the edges pair up between neighbouring triangles which run along them in opposite directions.
TEST(RampKitGeometry, ClosedPiecesAreWatertightAndFaceOut) {
    for (const PieceCase& c : AllPieces()) {
        SCOPED_TRACE(c.label);
        PieceGeometry g = c.make();
        if (!g.closed)
            continue;
        // All meshes go in together because the skin of a piece may be split between surface and
        // frame: an edge where the two meet is open in each mesh alone and is matched only across
        // both.
        EdgeReport r = CheckEdges(g.Meshes());
        EXPECT_TRUE(r.Closed()) << r.open << " open, " << r.overused << " overused, " << r.misoriented
                                << " misoriented edges, " << r.collapsed << " collapsed triangles of "
                                << r.edges;
        // Closed and wound consistently, the enclosed volume is positive only
        // when the fronts face out.
        EXPECT_GT(SignedVolume(g.Meshes()), 0.0);
        // The metal has to close by itself because CollisionMesh() leaves it out unless asked. If
        // the steel shared edges with the ramp, leaving it out would tear holes in what remains.
        if (g.metal) {
            EXPECT_TRUE(CheckEdges({g.metal}).Closed()) << "metal parts are closed on their own";
            EXPECT_GT(SignedVolume({g.metal}), 0.0);
        }
    }
}

// Checks that the merged mesh loses and adds nothing, first by counting triangles, then by volume,
// then by casting rays at both the parts and the merged mesh.
TEST(RampKitGeometry, CollisionMeshIsThePieceInOne) {
    for (const PieceCase& c : AllPieces()) {
        SCOPED_TRACE(c.label);
        PieceGeometry g = c.make();
        int solid = 0, all = 0;
        for (const pl::MeshPtr& m : {g.surface, g.frame})
            solid += m ? m->triangleCount() : 0;
        all = solid + (g.metal ? g.metal->triangleCount() : 0);
        // Without an argument the merge holds surface and frame only; with true it takes in the
        // metal as well. A piece that is all steel therefore has no mesh in the first case, which
        // the next assert expects, but must have one in the second.
        pl::MeshPtr without = g.CollisionMesh(), with = g.CollisionMesh(true);
        ASSERT_EQ(static_cast<bool>(without), solid > 0);
        ASSERT_TRUE(with);
        EXPECT_EQ(with->triangleCount(), all);
        if (!without)
            continue;
        EXPECT_EQ(without->triangleCount(), solid);
        // Each part numbers its vertices from zero, so the indices of later parts have to be
        // shifted when vertices are joined into one array. This catches a shift that is too large;
        // one that is too small stays in range and has to show up in the volume or the rays.
        for (uint32_t i : with->indices)
            ASSERT_LT(i, with->vertices.size());
        if (g.closed) {
            EXPECT_TRUE(CheckEdges({without}).Closed());
            EXPECT_NEAR(SignedVolume({with}), SignedVolume(g.Meshes()), 1e-6);
        }
        // Rays meet the merged mesh where they meet the parts.
        pl::Bounds b = g.Bounds();
        // Three points on a diagonal of the bounding box seen from above, starting 1 m over its
        // top: t = 0.3 is 30% along x and 70% along z. A ray may miss the piece altogether, and
        // then it has to miss both versions.
        for (float t : {0.3f, 0.5f, 0.7f}) {
            Vector3 from(b.min.x + (b.max.x - b.min.x) * t, b.max.y + 1.0f,
                         b.min.z + (b.max.z - b.min.z) * (1.0f - t));
            MeshHit parts = Raycast(g.Meshes(), from, Vector3::down(), 100.0f);
            MeshHit merged = Raycast({with}, from, Vector3::down(), 100.0f);
            EXPECT_EQ(parts.hit, merged.hit);
            if (parts.hit) {
                EXPECT_NEAR(parts.distance, merged.distance, 1e-5f);
            }
        }
    }
}

// Compares areas in place of lengths, so the check works for a face at any tilt and with the
// texture turned any way.
TEST(RampKitGeometry, TexturesRepeatEveryTwoMetres) {
    for (const PieceCase& c : AllPieces()) {
        if (!c.worldUv)
            continue;
        SCOPED_TRACE(c.label);
        for (const pl::MeshPtr& m : c.make().Meshes()) {
            SCOPED_TRACE(m->name);
            int off = 0;
            for (int t = 0; t < m->triangleCount(); ++t) {
                float area = TriangleArea(*m, t);
                // Below one square centimetre, rounding in the coordinates weighs too much for the
                // ratio to mean anything.
                if (area < 1e-4f)
                    continue;
                pl::Vector2 a = m->uv[m->indices[3 * t]], b = m->uv[m->indices[3 * t + 1]],
                            d = m->uv[m->indices[3 * t + 2]];
                float uvArea = 0.5f * std::fabs((b.x - a.x) * (d.y - a.y) - (b.y - a.y) * (d.x - a.x));
                // One repeat per 2 m: a square metre of ramp is a quarter of the texture.
                float ratio = uvArea / area;
                // The accepted range is 0.2 to 0.3125 of the texture per square metre. The slack
                // is for curved faces, where flat triangles stand in for an arc and the two areas
                // don't match exactly.
                if (ratio < 0.25f * 0.8f || ratio > 0.25f * 1.25f) {
                    if (++off <= 3)
                        ADD_FAILURE() << "triangle " << t << " maps " << ratio << " of the texture per m^2";
                }
            }
            EXPECT_EQ(off, 0);
        }
    }
}

TEST(RampKitGeometry, PiecesStandOnTheGround) {
    for (const PieceCase& c : AllPieces()) {
        SCOPED_TRACE(c.label);
        PieceGeometry g = c.make();
        pl::Bounds b = g.Bounds();
        // Pieces rest on y = 0 from above, while the ground reaches up to it from below, so it is
        // held by its top. The test goes by the geometry's own name and not the row's label, so
        // "ground runway" is covered too.
        if (g.name == "Ground") {
            EXPECT_NEAR(b.max.y, 0.0f, 1e-5f) << "the ground's top is y = 0";
        } else {
            EXPECT_NEAR(b.min.y, 0.0f, 1e-4f);
        }
        EXPECT_GT(b.size().x, 0.01f);
        EXPECT_GT(b.size().z, 0.01f);
    }
}

// Copings and rails use their axes differently: a coping runs along its right axis with forward
// level across it, while a rail runs along its forward axis. Code that places objects from these
// records relies on that, so both the stored axes and the ones rebuilt through Rotation() are
// checked.
TEST(RampKitGeometry, LinesAreWhereTheirFramesSayTheyAre) {
    for (const PieceCase& c : AllPieces()) {
        SCOPED_TRACE(c.label);
        PieceGeometry g = c.make();
        for (const CopingLine& k : g.copings) {
            EXPECT_NEAR(k.forward.magnitude(), 1.0f, 1e-5f);
            EXPECT_NEAR(k.forward.y, 0.0f, 1e-6f) << "a coping's forward axis is horizontal";
            // The order of the cross product sets the handedness: up (0, 1, 0) crossed with
            // forward (0, 0, 1) gives right (1, 0, 0). Swapping the operands would mirror the
            // frame.
            EXPECT_TRUE(Near(k.right, Vector3::Cross(Vector3::up(), k.forward), 1e-5f));
            EXPECT_TRUE(Near(k.end, k.start + k.right * k.length, 1e-4f));
            EXPECT_TRUE(Near(k.center, (k.start + k.end) * 0.5f, 1e-5f));
            // The object's frame made from the record reproduces its axes.
            pl::Quaternion q = k.Rotation();
            EXPECT_TRUE(Near(q * Vector3::right(), k.right, 1e-4f));
            EXPECT_TRUE(Near(q * Vector3::up(), Vector3::up(), 1e-4f));
            EXPECT_TRUE(Near(q * Vector3::forward(), k.forward, 1e-4f));
        }
        for (const RailLine& r : g.rails) {
            EXPECT_TRUE(Near(r.end, r.start + r.forward * r.length, 1e-4f));
            // Up is square to the bar and not to the ground, so it leans on a slope. For the down
            // rail, which drops 0.6 over 5 m, forward is about (0, -0.12, 0.99) and up about (0,
            // 0.99, 0.12). The next check rules out the other perpendicular, which points down.
            EXPECT_NEAR(Vector3::Dot(r.up, r.forward), 0.0f, 1e-5f);
            EXPECT_GT(r.up.y, 0.0f);
            EXPECT_TRUE(Near(r.right, Vector3::Cross(r.up, r.forward), 1e-5f));
            pl::Quaternion q = r.Rotation();
            EXPECT_TRUE(Near(q * Vector3::forward(), r.forward, 1e-4f));
            EXPECT_TRUE(Near(q * Vector3::right(), r.right, 1e-4f));
            EXPECT_NEAR(r.railWidth, kPegReach + r.halfWidth, 1e-6f);
        }
    }
}

}  // namespace
