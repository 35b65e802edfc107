// The park editor's kit: every ramp template in a category and tagged
// "Ramps", one picture per ramp drawn from its own mesh and cached, the
// bases with pan limits that keep the camera over them, the start marker.
#include <gtest/gtest.h>

#include <set>

#include "content/editor/ParkKit.h"
#include "content/editor/RampPictures.h"
#include "content/rampkit/RampKit.h"
#include "editor/EditorRules.h"
#include "platform/Collider.h"
#include "platform/MeshRenderer.h"
#include "platform/World.h"

namespace {

// Pixels are read as four bytes each with alpha last, so the walk starts at byte 3 and steps by 4.
// An alpha of exactly 128 does not count, and an empty texture gives 0.
int OpaquePixels(const pl::Texture& t) {
    int n = 0;
    for (size_t i = 3; i < t.pixels().size(); i += 4)
        n += t.pixels()[i] > 128;
    return n;
}

// Duplicates are caught through set inserts, whose `second` is false when the entry is already
// there. Membership is gathered from the categories first, then compared with the flat list in
// kit.ramps.
TEST(ParkKit, EveryRampIsInExactlyOneCategoryWithItsPicture) {
    pl::World world;
    const parkline::ParkKit& kit = parkline::ParkKitOf(world);
    // Compares addresses, not contents: an equal but newly made kit would fail.
    EXPECT_EQ(&parkline::ParkKitOf(world), &kit) << "made once per world";
    ASSERT_EQ(kit.categories.size(), 7u);
    std::set<const pl::GameObject*> inCategories;
    std::set<std::string> pictureNames;
    for (const parkline::ParkRampCategory& c : kit.categories) {
        // Ramps and pictures are paired by index, so the loop below may run only when both lists
        // have the same length.
        ASSERT_EQ(c.ramps.RampsInCat.size(), c.ramps.PicsInCat.size()) << c.name;
        EXPECT_GE(c.ramps.RampsInCat.size(), 4u) << c.name;
        EXPECT_NE(c.picture, nullptr);
        for (size_t i = 0; i < c.ramps.RampsInCat.size(); ++i) {
            EXPECT_TRUE(inCategories.insert(c.ramps.RampsInCat[i].get()).second) << "twice";
            const pl::TexturePtr& pic = c.ramps.PicsInCat[i];
            ASSERT_NE(pic, nullptr);
            EXPECT_TRUE(pictureNames.insert(pic->name).second) << pic->name;
            // A drawn piece: a good part of the tile, not all of it.
            const int opaque = OpaquePixels(*pic);
            // Integer arithmetic: a 100 by 100 picture needs at least 101 opaque pixels here and
            // at most 8999 below.
            EXPECT_GT(opaque, pic->width() * pic->height() / 100) << pic->name;
            EXPECT_LT(opaque, pic->width() * pic->height() * 9 / 10) << pic->name;
        }
    }
    // No category entry repeats, so equal sizes, with the membership check on each ramp below,
    // mean the categories and kit.ramps hold the same set.
    EXPECT_EQ(inCategories.size(), kit.ramps.size());
    std::set<std::string> names;
    for (const auto& ramp : kit.ramps) {
        ASSERT_NE(ramp, nullptr);
        EXPECT_TRUE(inCategories.count(ramp.get()));
        EXPECT_TRUE(ramp->isTemplate());
        EXPECT_EQ(ramp->tag, "Ramps") << ramp->name;
        EXPECT_TRUE(names.insert(ramp->name).second) << "kinds are told apart by name: " << ramp->name;
        EXPECT_FALSE(editor::IsUnpickableName(ramp->name)) << ramp->name;
        EXPECT_FALSE(ramp->GetComponentsInChildren<pl::MeshRenderer>(true).empty()) << ramp->name;
    }
}

TEST(ParkKit, EveryKindOfTheRampKitIsOffered) {
    pl::World world;
    const parkline::ParkKit& kit = parkline::ParkKitOf(world);
    std::set<std::string> names;
    for (const auto& ramp : kit.ramps)
        names.insert(ramp->name);
    // These names must be present, but others may be too: adding a kind to the kit does not break
    // this test.
    for (const char* kind :
         {"Kicker", "BankLow", "QuarterPipe", "QuarterCorner", "Spine", "DropInDeck", "Funbox", "Pyramid",
          "Ledge", "WallShort", "Stairs", "RailLong", "Crate", "Cone"})
        EXPECT_TRUE(names.count(kind)) << kind;
}

TEST(ParkKit, RampTemplatesStandUprightOnceTurnedAsTheEditorTurnsThem) {
    pl::World world;
    const parkline::ParkKit& kit = parkline::ParkKitOf(world);
    for (const auto& tpl : kit.ramps) {
        // The root goes to y = 0.1, the height at which the bases test below expects the floor's
        // top.
        pl::GameObject* ramp =
            world.Instantiate(*tpl, pl::Vector3{300, 0.1f, 300}, pl::Quaternion::identity());
        ramp->transform().SetEulerAngles({270.0f, 0.0f, 0.0f});
        pl::Bounds all{};
        // The first renderer must replace the zeroed bounds, not be merged with them. Otherwise
        // the origin would count as part of the ramp, and one standing at x = 300 would come out
        // centred near 150.
        bool first = true;
        for (pl::MeshRenderer* r : ramp->GetComponentsInChildren<pl::MeshRenderer>(true)) {
            const pl::Bounds b = r->worldBounds();
            all.min = first ? b.min : pl::Vector3::Min(all.min, b.min);
            all.max = first ? b.max : pl::Vector3::Max(all.max, b.max);
            first = false;
        }
        EXPECT_NEAR(all.min.y, 0.1f, 0.02f) << tpl->name << " stands on the floor";
        // With the lowest point between 0.08 and 0.12, this asks for a piece more than 0.13 tall.
        EXPECT_GT(all.max.y, 0.25f) << tpl->name;
        // Centred on its root in plan, so a turn spins it in place.
        EXPECT_NEAR(all.center().x, 300.0f, 0.6f) << tpl->name;
        EXPECT_NEAR(all.center().z, 300.0f, 0.6f) << tpl->name;
        world.DestroyImmediate(ramp);
    }
}

// Index i ties together an outdoor base, an indoor base and their pan limits. Both bases of a size
// are held to the same limits, measured in world space with the base at x = z = 300.
TEST(ParkKit, BasesSurroundingsAndTheStartMarker) {
    pl::World world;
    const parkline::ParkKit& kit = parkline::ParkKitOf(world);
    ASSERT_EQ(kit.parks.size(), 3u);
    ASSERT_EQ(kit.parksIndoor.size(), 3u);
    ASSERT_EQ(kit.limitsX.size(), 3u);
    ASSERT_EQ(kit.parkSizePictures.size(), 3u);
    float lastSize = 0.0f;
    for (int i = 0; i < 3; ++i) {
        for (const auto* list : {&kit.parks, &kit.parksIndoor}) {
            pl::GameObject* base =
                world.Instantiate(*(*list)[i], pl::Vector3{300, 0.05f, 300}, pl::Quaternion::identity());
            base->transform().SetEulerAngles({270.0f, 0.0f, 0.0f});
            EXPECT_NE(base->name.find("Park"), std::string::npos);
            pl::GameObject* floor = nullptr;
            // A stack of transforms still to visit, starting with the root, so the name rule
            // reaches children at any depth. The order of visits does not matter.
            std::vector<pl::Transform*> open{&base->transform()};
            while (!open.empty()) {
                pl::Transform* t = open.back();
                open.pop_back();
                EXPECT_NE(t->gameObject().name.find("Park"), std::string::npos)
                    << "taps must not pick " << t->gameObject().name;
                if (t->gameObject().name == "ParkFloor")
                    floor = &t->gameObject();
                for (pl::Transform* c : t->children())
                    open.push_back(c);
            }
            // The floor's bounds feed all the checks below, so without a floor the test has to
            // stop here.
            ASSERT_NE(floor, nullptr);
            const pl::Bounds b = floor->GetComponent<pl::MeshRenderer>()->worldBounds();
            EXPECT_NEAR(b.max.y, 0.1f, 0.005f) << "the floor's top, where ramps stand";
            // Wherever the pan limits let the camera go, the middle of the
            // view lies on the floor or just past its edge; the start view is
            // within them, so panning can always bring it back.
            const pl::Vector3 p = kit.viewpoint;
            const pl::Vector3 ahead = pl::Quaternion::Euler(kit.viewpointEuler) * pl::Vector3::forward();
            // The view must slope down: the next step divides by ahead.y, which near zero would
            // throw the distance far off and above zero would turn it backwards.
            ASSERT_LT(ahead.y, -0.1f);
            // How far ahead in z the middle of the view meets the floor. A camera 6 above it
            // looking along (0, -0.6, 0.8) gives -6 / -0.6 * 0.8 = 8.
            const float depth = (b.max.y - p.y) / ahead.y * ahead.z;
            // In z the pan range is centred on the start shifted by kPanZOffset, while in x it is
            // centred on the start itself.
            const float lowZ = p.z + editor::kPanZOffset - kit.limitsZ[i];
            const float highZ = p.z + editor::kPanZOffset + kit.limitsZ[i];
            // Holds as long as kPanZOffset is no larger than limitsZ[i].
            EXPECT_GE(p.z, lowZ) << "base " << i;
            EXPECT_GT(p.z + depth, b.min.z + 8.0f) << "base " << i << ": a long piece dropped at the start clears the kerb";
            EXPECT_LT(highZ + depth, b.max.z + 3.0f) << "base " << i;
            EXPECT_GT(lowZ + depth, b.min.z - 3.0f) << "base " << i;
            EXPECT_LT(p.x + kit.limitsX[i], b.max.x);
            EXPECT_GT(p.x - kit.limitsX[i], b.min.x);
            // Widths may not shrink from one base to the next. The 0.01 of slack lets the outdoor
            // and indoor base of one size be equally wide.
            EXPECT_GT(b.size().x, lastSize - 0.01f);
            lastSize = b.size().x;
            world.DestroyImmediate(base);
        }
    }
    EXPECT_GE(kit.surroundings.size(), 4u);
    for (const parkline::ParkSurroundings& s : kit.surroundings) {
        EXPECT_NE(s.terrain, nullptr);
        EXPECT_NE(s.sky, nullptr);
        EXPECT_NE(s.picture, nullptr);
        EXPECT_NE(s.terrain->name.find("Terrain"), std::string::npos);
    }
    ASSERT_NE(kit.startMarker, nullptr);
    EXPECT_EQ(kit.startMarker->name, "StartPosPfb");
    EXPECT_EQ(kit.startMarker->tag, "Respawn");
    bool trigger = false, solid = false;
    // Each collider on the marker's root sets one of the two flags, so at least one trigger and
    // one solid collider are needed.
    for (pl::Collider* c : kit.startMarker->GetComponents<pl::Collider>())
        (c->isTrigger() ? trigger : solid) = true;
    EXPECT_TRUE(trigger && solid);
}

// Checks the cached path and the direct one against each other: the name picks the cached picture,
// the mesh decides what is drawn.
TEST(RampPictures, AreDrawnOnceAndFollowTheMesh) {
    const parkline::rampkit::PieceGeometry low = parkline::rampkit::MakeKicker({1.6f, 0.4f, 1.6f, 0.0f, 0});
    const parkline::rampkit::PieceGeometry wall = parkline::rampkit::MakeWall({6.0f, 2.5f, 0.3f});
    parkline::RampPictureColors colors;
    const pl::TexturePtr a = parkline::RampPicture("TestKickerLow", low, colors);
    // The wall is passed under the kicker's name on purpose. Getting the same texture back shows
    // the mesh is not part of the key, so two different pieces must not share a name.
    EXPECT_EQ(parkline::RampPicture("TestKickerLow", wall, colors), a) << "cached by name";
    const pl::TexturePtr b = parkline::RenderRampPicture(wall, colors);
    EXPECT_NE(a->pixels(), b->pixels());
    // Compares pixels, not pointers, so drawing has to be repeatable to the byte.
    EXPECT_EQ(parkline::RenderRampPicture(low, colors)->pixels(), a->pixels())
        << "the same mesh, the same picture";
}

}  // namespace
