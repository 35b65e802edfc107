// The coarse rider the best-run ghost is drawn with: the same shapes at
// fewer segments, thin detail left out, and the rider's own shapes untouched.
#include <gtest/gtest.h>

#include <string>

#include "content/rider/PlayerTemplate.h"
#include "content/rider/RiderLowDetail.h"
#include "content/rider/RiderMaterials.h"
#include "content/rider/RiderShapes.h"
#include "platform/MeshRenderer.h"
#include "platform/World.h"

namespace {

using parkline::ShapeBuilder;
using pl::Vector3;

// Shapes are built once at full detail and once inside a parkline::ShapeDetail scope, then
// compared by triangle count and by bounding box. The scope acts on whatever ShapeBuilder work
// happens while it is alive, so the tests use braces to end it and then build again to see that
// full detail is back. The last test goes from single shapes to the whole rider, pairing each
// renderer of a built model with its coarse mesh through the path below the model's root. A null
// mesh counts as zero triangles here, because Finish() returns null when every shape was dropped.
size_t Triangles(const pl::MeshPtr& m) { return m ? m->indices.size() / 3 : 0; }

// Both corners start at the first vertex rather than at the origin, so a shape lying off the
// origin is not stretched to reach it. The mesh must have at least one vertex; the caller asserts
// a triangle count above zero first.
pl::Bounds Box(const pl::Mesh& m) {
    pl::Bounds b{m.vertices[0], m.vertices[0]};
    for (const Vector3& v : m.vertices) {
        b.min = Vector3::Min(b.min, v);
        b.max = Vector3::Max(b.max, v);
    }
    return b;
}

struct ShapeCase {
    const char* what;
    void (*add)(ShapeBuilder&);
    // The deciding size is a radius: the dropped cases are 1.8, 6 and 3.5 mm thick in that sense,
    // while the thinnest kept one, the frame tube, is 14 mm.
    bool kept;  // at low detail
};

TEST(ShapeDetail, RoundShapesGetFewerSegmentsThinOnesAreLeftOutAndTheFullOnesStay) {
    const ShapeCase cases[] = {
        {"tyre", [](ShapeBuilder& b) { b.Torus({}, Vector3::right(), 0.225f, 0.03f, 30, 8); }, true},
        {"head", [](ShapeBuilder& b) { b.Ellipsoid({}, {0.083f, 0.1f, 0.098f}, pl::Quaternion::identity(), 14, 9); }, true},
        {"limb", [](ShapeBuilder& b) { b.Capsule({}, {0, 0.4f, 0}, 0.05f, 0.04f, 10); }, true},
        {"frame tube", [](ShapeBuilder& b) { b.Path({{0, 0, 0}, {0, 0.2f, 0.1f}, {0, 0.3f, 0.4f}}, 0.014f, 8); }, true},
        {"torso", [](ShapeBuilder& b) { b.Loft({{0, 0.1f, 0.1f, 0}, {0.3f, 0.15f, 0.1f, 0}, {0.5f, 0.1f, 0.08f, 0}}); }, true},
        {"spoke", [](ShapeBuilder& b) { b.Cylinder({}, {0, 0.2f, 0}, 0.0018f, 4); }, false},
        {"rim edge", [](ShapeBuilder& b) { b.Torus({}, Vector3::right(), 0.18f, 0.006f, 30, 4); }, false},
        {"pedal axle", [](ShapeBuilder& b) { b.Cylinder({}, {0.05f, 0, 0}, 0.0035f, 8); }, false},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.what);
        ShapeBuilder before("full");
        c.add(before);
        const pl::MeshPtr full = before.Finish();
        pl::MeshPtr low;
        {
            // The braces end this scope before the third build, which must then match the first.
            parkline::ShapeDetail coarse(parkline::kLowDetailFraction, parkline::kLowDetailThinnest);
            ShapeBuilder b("low");
            c.add(b);
            low = b.Finish();
        }
        ShapeBuilder after("full again");
        c.add(after);
        const pl::MeshPtr again = after.Finish();
        ASSERT_GT(Triangles(full), 0u);
        EXPECT_EQ(Triangles(again), Triangles(full)) << "outside the scope shapes are as before";
        if (!c.kept) {
            EXPECT_EQ(Triangles(low), 0u);
            continue;
        }
        ASSERT_GT(Triangles(low), 0u);
        // Low detail must come in under two thirds of full: a tyre of 30 by 8 segments has 480
        // triangles, so its coarse copy needs fewer than 320.
        EXPECT_LT(Triangles(low) * 3, Triangles(full) * 2);
        // Still the same size: a coarser shape, not a smaller one.
        const pl::Bounds a = Box(*full), b = Box(*low);
        EXPECT_LT(Vector3::Distance(a.min, b.min), 0.01f);
        EXPECT_LT(Vector3::Distance(a.max, b.max), 0.01f);
    }
}

TEST(ShapeDetail, TheRidersOwnWheelStaysAsItWasWhileACoarseOneIsMadeBeside) {
    // The pupil is 9.5 mm at most: too fine for a coarse scope at 1 cm.
    ShapeBuilder outer("outer");
    {
        parkline::ShapeDetail coarse(0.4f, 0.01f);
        ShapeBuilder inner("inner");
        inner.Ellipsoid({}, {0.0085f, 0.0095f, 0.005f});
        EXPECT_EQ(inner.Finish(), nullptr);
        {
            // An inner scope replaces the outer one and does not multiply with it: a fraction of
            // 1.0 inside 0.4 gives the full 30 by 8 quads, two triangles each, 480 in all.
            parkline::ShapeDetail full(1.0f, 0.0f);
            ShapeBuilder nested("nested");
            nested.Torus({}, Vector3::right(), 0.225f, 0.03f, 30, 8);
            EXPECT_EQ(Triangles(nested.Finish()), 30u * 8u * 2u);
        }
        // Leaving the inner scope must bring back the 0.4 one, not the default, so this torus has
        // to stay below 240 triangles, half of the full count.
        ShapeBuilder back("back in the coarse scope");
        back.Torus({}, Vector3::right(), 0.225f, 0.03f, 30, 8);
        EXPECT_LT(Triangles(back.Finish()), 30u * 8u);
    }
    outer.Torus({}, Vector3::right(), 0.225f, 0.03f, 30, 8);
    EXPECT_EQ(Triangles(outer.Finish()), 30u * 8u * 2u);
}

TEST(LowDetailRider, EveryPieceHasACoarserCopyByItsPathAndTheSpokesLoseTheirWires) {
    pl::World world;
    pl::GameObject* model = parkline::BuildRiderModel(world, nullptr, parkline::SharedRiderMaterials());
    ASSERT_NE(model, nullptr);
    const pl::Transform& root = model->transform();
    const auto& low = parkline::LowDetailRiderMeshes(world);
    ASSERT_FALSE(low.empty());
    size_t fullTotal = 0, lowTotal = 0, pieces = 0;
    for (const pl::MeshRenderer* r : model->GetComponentsInChildren<pl::MeshRenderer>(true)) {
        std::string path = r->gameObject().name;
        // Walks up to the model's root and puts each parent's name in front, leaving out the
        // root's own, which yields keys such as "BikeParts/TyreRear".
        for (const pl::Transform* p = r->gameObject().transform().parent(); p && p != &root; p = p->parent())
            path = p->gameObject().name + "/" + path;
        const auto it = low.find(path);
        // Counted before the lookup, so pieces without a coarse copy still weigh in the full
        // total.
        fullTotal += Triangles(r->mesh);
        if (it == low.end()) continue;  // all detail, nothing coarse left
        ++pieces;
        lowTotal += Triangles(it->second);
        EXPECT_LE(Triangles(it->second), Triangles(r->mesh)) << path;
    }
    // More than nine tenths of the coarse meshes must be matched by a renderer: of 20 entries 19
    // would do (190 > 180), 18 would not.
    EXPECT_GT(pieces * 10, low.size() * 9) << "the paths are the rider's own";
    EXPECT_LT(lowTotal * 2, fullTotal) << lowTotal << " of " << fullTotal;
    for (const char* wheel : {"BikeParts/TyreRear", "BikeParts/RimFront", "BikeParts/SpokesRear"}) {
        SCOPED_TRACE(wheel);
        const pl::Transform* full = root.Find(wheel);
        ASSERT_NE(full, nullptr);
        ASSERT_TRUE(low.count(wheel));
        const size_t coarse = Triangles(low.at(wheel));
        EXPECT_GT(coarse, 0u);
        EXPECT_LE(coarse * 2, Triangles(full->gameObject().GetComponent<pl::MeshRenderer>()->mesh));
    }
    // The wheel's spokes are 36 thin wires: only the hub is left of them.
    EXPECT_LT(Triangles(low.at("BikeParts/SpokesRear")), 150u);
    // Nothing of the coarse build is left in the world.
    EXPECT_EQ(world.Find("LowDetailRider"), nullptr);
}

}  // namespace
