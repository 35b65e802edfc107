// Ramp-kit pieces as scene objects: their materials, colliders and layers,
// copings and rails placed the way the rider's scripts read them, loose
// objects with their masses, the trigger volumes and the transition volumes
// copings spawn.
#include <gtest/gtest.h>

#include <cmath>

#include "MapTestSupport.h"
#include "content/maps/PieceObjects.h"
#include "content/maps/RampMaterials.h"
#include "content/maps/TrannyTemplate.h"
#include "platform/MeshRenderer.h"
#include "platform/Rigidbody.h"
#include "rider/CopingScript.h"
#include "rider/SlideObjScript.h"
#include "rider/TrannyScript.h"
#include "run/MenuToMap.h"

namespace {

using map_test::MapWorld;
using map_test::Near;
using map_test::RootNameOf;
using pl::Vector3;
namespace rk = parkline::rampkit;

// Whether a world point lies inside an object's box collider (small margin).
bool InsideBox(const pl::GameObject& o, Vector3 world, float margin = 1e-3f) {
    // An object without a box counts as outside, so a true result also shows that the collider
    // exists. Callers that expect false must not read it that way.
    const auto* box = o.GetComponent<pl::BoxCollider>();
    if (!box)
        return false;
    // The point is taken into the object's own frame before the box centre is subtracted, so the
    // half-size comparison below holds for boxes that are turned or set off from their object's
    // origin.
    const Vector3 local = o.transform().InverseTransformPoint(world) - box->center();
    const Vector3 half = box->size() * 0.5f;
    // A point on the surface counts as inside, and the margin, in local units, widens every side.
    // Lip ends sit right on a box face, where rounding alone could otherwise put them out.
    return std::fabs(local.x) <= half.x + margin && std::fabs(local.y) <= half.y + margin &&
           std::fabs(local.z) <= half.z + margin;
}

// A run manager that only carries the transition template (switched off, so
// its start-up does not spawn a rider into these bare maps).
void AddRunManager(pl::World& world, pl::GameObject* trannyTemplate) {
    // The copings read TrannyPfb from this component even though it is disabled, so switching it
    // off stops its own start-up without hiding the template. Call this before the first frame is
    // run.
    auto* manager = world.CreateGameObject("MenuToMapPfb(Clone)")->AddComponent<MenuToMap>();
    manager->enabled = false;
    manager->TrannyPfb = trannyTemplate;
}

// Tests repeat numbers from this map: the quarter pipe's four sizes and 30 degree yaw, the rail's
// length, rise and 20 degree yaw, the crate's size, the masses and several positions. Change a
// value here and the matching expectation has to change too.
const char* kPieces = R"({ "format": 1, "spawn": { "position": [0, 1, -20], "euler": [0, 0, 0] },
  "pieces": [
    { "kind": "ground", "name": "Floor", "position": [0, 0, 0], "params": { "width": 200, "length": 200 } },
    { "kind": "quarterPipe", "name": "QP", "position": [3, 0, 10], "euler": [0, 30, 0],
      "params": { "width": 4, "height": 1.8, "radius": 2.2, "deckLength": 1.5 } },
    { "kind": "cornerQuarterPipe", "name": "Corner", "position": [-20, 0, 10], "euler": [0, 90, 0],
      "params": { "copingPieces": 3 } },
    { "kind": "dropInDeck", "name": "Deck", "position": [20, 0, 10] },
    { "kind": "spine", "name": "Spine", "position": [40, 0, 10] },
    { "kind": "rail", "name": "Rail", "position": [-10, 0, -10], "euler": [0, 20, 0],
      "params": { "length": 6, "height": 0.5, "rise": 1, "shape": "square" } },
    { "kind": "ledge", "name": "Ledge", "position": [10, 0, -10], "euler": [0, -15, 0], "params": { "length": 4 } },
    { "kind": "kicker", "name": "Kicker", "position": [-30, 0, -10] },
    { "kind": "looseBox", "name": "Crate", "position": [30, 0, -10], "params": { "size": [0.8, 0.6, 0.8], "mass": 25 } },
    { "kind": "cone", "name": "Cone", "position": [34, 0, -10], "params": { "mass": 1.5 } },
    { "kind": "respawnVolume", "name": "Respawn", "position": [0, -10, 0], "params": { "size": [300, 4, 300] } },
    { "kind": "dropInVolume", "name": "DropIn", "position": [60, 3, 0], "params": { "size": [2, 2, 2] } }
  ] })";

// Builds the kPieces map before each test. Tests that need another map, or none at the start, use
// MapWorld directly.
class MapPieces : public MapWorld {
protected:
    void SetUp() override {
        parkline::MapBuildResult built = Build(kPieces);
        // A fatal failure in SetUp makes gtest skip the test body, so no test goes on to look for
        // pieces in a map that did not build.
        ASSERT_TRUE(built.ok) << built.error;
    }
    // Records a failure for a missing object but still returns null, because gtest's ASSERT macros
    // cannot be used in a function that returns a value. Callers that go on to use the pointer
    // should assert on it first.
    pl::GameObject* MustFind(const std::string& path) {
        pl::GameObject* o = Find(path);
        EXPECT_NE(o, nullptr) << path;
        return o;
    }
};

// Compares material pointers, not their looks: the pieces have to hold the very objects
// RampMaterials owns, because a texture pack is switched by changing those objects in place.
TEST_F(MapPieces, RampsAreDrawnWithTheTwoSharedMaterialsAndSwitchPacksTogether) {
    parkline::RampMaterials& mats = parkline::RampMaterials::Of(world);
    // Three packs of two textures each, laid out in pairs: pack p has its Ramp1Mat texture at 2p
    // and its Ramp2Mat texture at 2p + 1.
    ASSERT_EQ(mats.RampTextures.size(), 6u);
    for (const char* name : {"QP", "Corner", "Deck", "Spine", "Ledge", "Kicker"}) {
        SCOPED_TRACE(name);
        pl::GameObject* piece = MustFind(name);
        ASSERT_NE(piece, nullptr);
        std::vector<pl::MeshRenderer*> renderers = piece->GetComponents<pl::MeshRenderer>();
        ASSERT_GE(renderers.size(), 2u);
        // The order of the renderers matters here: index 0 must be the riding faces and index 1
        // the sides. Further renderers may use any of the three materials checked below.
        EXPECT_EQ(renderers[0]->material, mats.Ramp1Mat);  // riding faces
        EXPECT_EQ(renderers[1]->material, mats.Ramp2Mat);  // sides and frames
        for (pl::MeshRenderer* r : renderers)
            EXPECT_TRUE(r->material == mats.Ramp1Mat || r->material == mats.Ramp2Mat ||
                        r->material == mats.metal);
    }
    // Fetched once, before any switch, so the checks in the loop show that a material already in
    // use by a piece follows the change without being assigned again.
    pl::MaterialPtr seen = MustFind("QP")->GetComponent<pl::MeshRenderer>()->material;
    // Pack 2 reads textures 4 and 5, pack 1 reads 2 and 3, pack 0 reads 0 and 1. Ending on 0 sets
    // the state that the rejected packs below must leave alone.
    for (int pack : {2, 1, 0}) {
        ASSERT_TRUE(mats.ApplyTexturePack(pack));
        EXPECT_EQ(seen->mainTexture(), mats.RampTextures[2 * pack]);
        EXPECT_EQ(mats.Ramp2Mat->mainTexture(), mats.RampTextures[2 * pack + 1]);
        EXPECT_EQ(seen->GetTexture("_BumpMap"), mats.RampNormalMaps[2 * pack]);
    }
    // Covers both sides of the valid range 0 to 2; pack 3 would need texture 6, one past the last.
    // A refused pack returns false and keeps the current pack and its textures.
    for (int bad : {-1, 3, 11}) {
        EXPECT_FALSE(mats.ApplyTexturePack(bad));
        EXPECT_EQ(mats.texturePack(), 0);
        EXPECT_EQ(seen->mainTexture(), mats.RampTextures[0]);
    }
}

TEST_F(MapPieces, EachPieceIsOneGroundColliderOnItsLayer) {
    for (const char* name : {"Floor", "QP", "Corner", "Deck", "Spine", "Ledge", "Kicker"}) {
        SCOPED_TRACE(name);
        pl::GameObject* piece = MustFind(name);
        ASSERT_NE(piece, nullptr);
        EXPECT_EQ(piece->layer, parkline::kDefaultLayer);
        EXPECT_EQ(piece->GetComponents<pl::MeshCollider>().size(), 1u);
        EXPECT_EQ(piece->GetComponentsInChildren<pl::MeshCollider>().size(), 1u);
        // The mask has one bit per layer number, so shifting 1 by the layer picks out the bit that
        // ground probes would test for this piece.
        EXPECT_NE(parkline::kGroundMask & (1 << piece->layer), 0);
    }
}

TEST_F(MapPieces, QuarterPipeCopingRunsAlongTheLipFacingOutOfTheFace) {
    pl::GameObject* qp = MustFind("QP");
    pl::GameObject* coping = MustFind("QP/Coping0");
    ASSERT_TRUE(qp && coping);
    // Builds the same geometry again from the numbers given for QP in kPieces, so the scene object
    // can be checked against the piece's own coping line. The line is in piece space and needs
    // TransformPoint before it is compared with world positions.
    const rk::PieceGeometry g = rk::MakeQuarterPipe({4.0f, 1.8f, 2.2f, 1.5f});
    const rk::CopingLine& line = g.copings[0];
    const pl::Transform& t = coping->transform();
    const pl::Quaternion yaw = pl::Quaternion::Euler(0, 30, 0);

    EXPECT_EQ(coping->layer, parkline::kDefaultLayer);
    EXPECT_TRUE(Near(t.up(), Vector3::up(), 1e-5f));
    EXPECT_TRUE(Near(t.forward(), yaw * Vector3::back(), 1e-5f));  // the open side of a piece is -z
    // Follows from the two checks above: with up kept upright and forward along the piece's -z,
    // right must be the piece's -x. A coping is therefore turned half way round from its piece.
    EXPECT_TRUE(Near(t.right(), yaw * Vector3::left(), 1e-5f));
    EXPECT_TRUE(Near(t.position(), qp->transform().TransformPoint(line.center), 1e-4f));
    ASSERT_NE(coping->GetComponent<CopingScript>(), nullptr);
    EXPECT_FALSE(coping->GetComponent<CopingScript>()->AmICorner);
    EXPECT_EQ(coping->GetComponent<CopingScript>()->CornerAngle, 0.0f);

    // The box is the lip's length and holds the whole lip with room round it.
    const auto* box = coping->GetComponent<pl::BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isTrigger());
    // The lip runs along the box's x axis, so its ends lie on the box's x faces and the checks
    // below rely on InsideBox's default margin.
    EXPECT_FLOAT_EQ(box->size().x, line.length);
    for (Vector3 end : {line.start, line.end}) {
        const Vector3 w = qp->transform().TransformPoint(end);
        EXPECT_TRUE(InsideBox(*coping, w - Vector3::up() * 0.3f));
        EXPECT_TRUE(InsideBox(*coping, w + Vector3::up() * 0.6f));  // where a grinding rider rides
        EXPECT_TRUE(InsideBox(*coping, w + t.forward() * 0.6f));    // a rider coming up the face
        EXPECT_TRUE(InsideBox(*coping, w - t.forward() * 0.3f));    // a rider on the deck
    }

    pl::RaycastHit hit;
    // Looking back from the open side just under the lip meets the face.
    ASSERT_TRUE(Ray(t.position() + t.forward() * 1.0f - Vector3::up() * 0.4f, -t.forward(), hit));
    EXPECT_EQ(RootNameOf(hit), "QP");
    // The ray starts 1 in front of the lip, so a hit between 0.8 and 1.2 away means the face lies
    // within 0.2 of the lip's plane at 0.4 below it.
    EXPECT_NEAR(hit.distance, 1.0f, 0.2f);
    // Both vectors are unit length, so a dot product above 0.5 keeps the face's normal within 60
    // degrees of the coping's forward.
    EXPECT_GT(Vector3::Dot(hit.normal, t.forward()), 0.5f);
    // Behind the lip is the deck at the coping's height; in front, the face falls away.
    ASSERT_TRUE(Ray(t.position() - t.forward() * 0.3f + Vector3::up() * 2.0f, Vector3::down(), hit));
    EXPECT_EQ(RootNameOf(hit), "QP");
    EXPECT_NEAR(hit.point.y, t.position().y, 1e-3f);
    ASSERT_TRUE(Ray(t.position() + t.forward() * 0.3f + Vector3::up() * 2.0f, Vector3::down(), hit));
    EXPECT_LT(hit.point.y, t.position().y - 0.3f);
    // The trigger itself is never ground: a probe through it finds the deck.
    ASSERT_TRUE(Ray(t.position() - t.forward() * 0.1f + Vector3::up() * 0.5f, Vector3::down(), hit));
    // Compares the object itself, not the root's name: the coping is a child of QP, so a hit on
    // its trigger would give the same root name and go unnoticed.
    EXPECT_EQ(hit.gameObject(), qp);
}

TEST_F(MapPieces, CornerCopingsAreChordsFacingTheAxisWithTheirCornerAngles) {
    pl::GameObject* corner = MustFind("Corner");
    ASSERT_NE(corner, nullptr);
    // Default parameters are enough because the map sets only copingPieces for this piece. The
    // size check that follows confirms that the defaults also give three chords.
    const rk::PieceGeometry g = rk::MakeCornerQuarterPipe({});
    ASSERT_EQ(g.copings.size(), 3u);
    // The corner's axis passes through the piece's origin, so its position serves as the point
    // that all chords face.
    const Vector3 axis = corner->transform().position();
    for (size_t i = 0; i < g.copings.size(); ++i) {
        SCOPED_TRACE(i);
        // Child names carry the index of their line in g.copings, which is what lets object i be
        // compared with geometry entry i.
        pl::GameObject* c = MustFind(pl::Str("Corner/Coping", i));
        ASSERT_NE(c, nullptr);
        const auto* script = c->GetComponent<CopingScript>();
        ASSERT_NE(script, nullptr);
        EXPECT_TRUE(script->AmICorner);
        EXPECT_FLOAT_EQ(script->CornerAngle, g.copings[i].cornerAngle);
        const pl::Transform& t = c->transform();
        EXPECT_TRUE(Near(t.up(), Vector3::up(), 1e-5f));
        Vector3 toAxis = axis - t.position();
        // The coping sits at lip height, above the piece's origin. Without dropping the height
        // difference the direction would tilt downwards and could not match a level forward.
        toAxis.y = 0.0f;
        EXPECT_TRUE(Near(t.forward(), toAxis.normalized(), 1e-4f));  // out of the face, towards the axis
        EXPECT_FLOAT_EQ(c->GetComponent<pl::BoxCollider>()->size().x, g.copings[i].length);
    }
    // Chord 0 lies nearest phi = 0 (the piece's +z, turned to world +x here),
    // and its +right side is the short part of the corner (90 - CornerAngle).
    EXPECT_FLOAT_EQ(MustFind("Corner/Coping0")->GetComponent<CopingScript>()->CornerAngle, 75.0f);
    // Three chords share the 90 degree corner in steps of 30, with their middles at 15, 45 and 75
    // degrees. CornerAngle is 90 minus the middle, giving 75, 45 and 15 in index order.
    EXPECT_FLOAT_EQ(MustFind("Corner/Coping1")->GetComponent<CopingScript>()->CornerAngle, 45.0f);
    EXPECT_FLOAT_EQ(MustFind("Corner/Coping2")->GetComponent<CopingScript>()->CornerAngle, 15.0f);
}

TEST_F(MapPieces, DropInCopingIsOnLayerTwelveAndSpineCopingsKeepToTheirOwnFace) {
    pl::GameObject* deckCoping = MustFind("Deck/Coping0");
    ASSERT_NE(deckCoping, nullptr);
    // Only the coping changes layer; the deck it belongs to stays on the default one, as the next
    // check shows.
    EXPECT_EQ(deckCoping->layer, parkline::kDropDownCopingLayer);
    EXPECT_EQ(MustFind("Deck")->layer, parkline::kDefaultLayer);

    pl::GameObject* a = MustFind("Spine/Coping0");
    pl::GameObject* b = MustFind("Spine/Coping1");
    ASSERT_TRUE(a && b);
    // The two copings share one spot and differ only in direction, so their boxes alone have to
    // tell the two faces apart.
    EXPECT_TRUE(Near(a->transform().position(), b->transform().position(), 1e-5f));
    EXPECT_TRUE(Near(a->transform().forward(), -b->transform().forward(), 1e-5f));
    for (pl::GameObject* c : {a, b}) {
        const Vector3 p = c->transform().position(), f = c->transform().forward();
        EXPECT_TRUE(InsideBox(*c, p + f * 0.5f));
        // Unlike the quarter pipe's box, which reaches at least 0.3 behind the lip, a spine box
        // must end within 0.1 of it, or it would reach over the opposite face. The zero margin
        // keeps the test strict.
        EXPECT_FALSE(InsideBox(*c, p - f * 0.1f, 0.0f));
    }
}

TEST_F(MapPieces, RailObjectsStartAtTheRailAndLookAlongIt) {
    pl::GameObject* railPiece = MustFind("Rail");
    pl::GameObject* rail = MustFind("Rail/Rail0");
    ASSERT_TRUE(railPiece && rail);
    const pl::Transform& t = rail->transform();
    // The rail covers 6 along the ground while rising 1, so its true length is the square root of
    // 37, about 6.08. The length parameter is the level distance, not the distance along the bar.
    const float length = std::sqrt(6.0f * 6.0f + 1.0f);
    const pl::Quaternion yaw = pl::Quaternion::Euler(0, 20, 0);
    // The object's origin is the low end of the rail, at the piece's height of 0.5, not its
    // middle.
    EXPECT_TRUE(Near(t.position(), railPiece->transform().position() + Vector3(0, 0.5f, 0), 1e-4f));
    EXPECT_TRUE(Near(t.forward(), yaw * Vector3(0, 1, 6).normalized(), 1e-4f));
    // A rise of 1 in 6 tips the rail by about 9.5 degrees, which leaves up.y near 0.99; the check
    // mainly rules out a rail that is rolled onto its side or upside down.
    EXPECT_GT(t.up().y, 0.9f);
    const auto* box = rail->GetComponent<pl::BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isTrigger());
    EXPECT_NEAR(box->size().z, length, 1e-4f);
    EXPECT_GT(box->size().z, box->size().x);  // the grind code takes the longer side for the length
    // The box holds the whole line, and the line is the top of the drawn bar.
    const Vector3 end = t.position() + t.forward() * box->size().z;
    EXPECT_TRUE(InsideBox(*rail, t.position() + t.up() * 0.4f));
    EXPECT_TRUE(InsideBox(*rail, end + t.up() * 0.4f));
    pl::MeshRenderer* bar = railPiece->GetComponent<pl::MeshRenderer>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->material, parkline::RampMaterials::Of(world).metal);
    const pl::Bounds bounds = bar->worldBounds();
    EXPECT_NEAR(bounds.max.y, end.y, 0.01f);
    // Clamping a point to the bounds leaves it unchanged only when it is already inside, so this
    // checks that the rail's end lies within the drawn bar's bounds.
    EXPECT_TRUE(Near(Vector3::Max(Vector3::Min(end, bounds.max), bounds.min), end, 1e-3f));
    auto* script = rail->GetComponent<SlideObjScript>();
    ASSERT_NE(script, nullptr);
    EXPECT_FLOAT_EQ(script->RailWidth, rk::kPegReach + 0.04f);  // peg reach plus the square bar's half width
    EXPECT_FALSE(script->RightSideOnly);
}

TEST_F(MapPieces, LedgeEdgesAreGroundOnTheirOutsideOnly) {
    pl::GameObject* ledge = MustFind("Ledge");
    ASSERT_NE(ledge, nullptr);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        pl::GameObject* edge = MustFind(pl::Str("Ledge/Rail", i));
        ASSERT_NE(edge, nullptr);
        ASSERT_NE(edge->GetComponent<SlideObjScript>(), nullptr);
        EXPECT_TRUE(edge->GetComponent<SlideObjScript>()->RightSideOnly);
        const pl::Transform& t = edge->transform();
        // Either direction along the ledge is accepted. What fixes each edge's direction is that
        // its right side must point away from the ledge, which the two rays below test.
        EXPECT_TRUE(Near(t.forward(), ledge->transform().forward(), 1e-4f) ||
                    Near(t.forward(), -ledge->transform().forward(), 1e-4f));
        // Like a rail, an edge object starts at one end of its line, so half the box length along
        // forward gives the middle.
        const Vector3 mid =
            t.position() + t.forward() * (0.5f * edge->GetComponent<pl::BoxCollider>()->size().z);
        pl::RaycastHit hit;
        // The two rays drop 0.05 to either side of the edge. The left one must land on the ledge's
        // top at the edge's height, the right one must miss the ledge and reach the floor.
        ASSERT_TRUE(Ray(mid - t.right() * 0.05f + Vector3::up(), Vector3::down(), hit));
        EXPECT_EQ(RootNameOf(hit), "Ledge");
        EXPECT_NEAR(hit.point.y, mid.y, 0.02f);
        ASSERT_TRUE(Ray(mid + t.right() * 0.05f + Vector3::up(), Vector3::down(), hit));
        EXPECT_EQ(RootNameOf(hit), "Floor");  // off the right side there is no ledge
    }
}

TEST_F(MapPieces, LooseObjectsAreRigidBodiesOnLayerSeventeenThatRestOnTheFloor) {
    struct Loose {
        const char* name;
        float mass;
    };
    for (const Loose& l : {Loose{"Crate", 25.0f}, Loose{"Cone", 1.5f}}) {
        SCOPED_TRACE(l.name);
        pl::GameObject* o = MustFind(l.name);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->layer, parkline::kLooseObjectLayer);
        ASSERT_NE(o->GetComponent<pl::Rigidbody>(), nullptr);
        EXPECT_FLOAT_EQ(o->GetComponent<pl::Rigidbody>()->mass(), l.mass);
        EXPECT_FALSE(o->GetComponent<pl::Rigidbody>()->isKinematic());
        ASSERT_NE(o->GetComponent<pl::BoxCollider>(), nullptr);
        EXPECT_FALSE(o->GetComponent<pl::BoxCollider>()->isTrigger());
        // Loose objects use the shared vertexColor material instead of the ramp ones, so switching
        // texture packs is not expected to touch them.
        EXPECT_EQ(o->GetComponent<pl::MeshRenderer>()->material,
                  parkline::RampMaterials::Of(world).vertexColor);
    }
    const Vector3 crateSize = MustFind("Crate")->GetComponent<pl::BoxCollider>()->size();
    EXPECT_TRUE(Near(crateSize, {0.8f, 0.6f, 0.8f}, 1e-4f));
    pl::RaycastHit hit;
    ASSERT_TRUE(Ray({30, 3, -10}, Vector3::down(), hit));
    EXPECT_EQ(RootNameOf(hit), "Crate");
    // The crate is placed at height 0 and its top is at 0.6, its full height, so a loose object's
    // origin is at its base and not at its centre.
    EXPECT_NEAR(hit.point.y, 0.6f, 1e-3f);
    EXPECT_EQ(hit.layer, parkline::kLooseObjectLayer);

    // Gives the physics time to act. Staying within 0.02 of the placed position means the objects
    // neither sink, jump out of the floor nor slide.
    RunFrames(90);
    EXPECT_TRUE(Near(MustFind("Crate")->transform().position(), {30, 0, -10}, 0.02f));
    EXPECT_TRUE(Near(MustFind("Cone")->transform().position(), {34, 0, -10}, 0.02f));
}

TEST_F(MapPieces, RespawnVolumePutsWhatFallsInBackAtSpawnPos) {
    pl::GameObject* falling = world.CreateGameObject("Falling");
    // The floor is 200 wide about the origin and ends at 100, so nothing catches the object at
    // 150, while the 300 wide respawn volume still meets its 0.5 box on the way down.
    falling->transform().SetPosition({150, 0, 150});  // off the floor's edge
    falling->AddComponent<pl::BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
    falling->AddComponent<pl::Rigidbody>();
    pl::GameObject* spawn = world.Find("SpawnPos");
    ASSERT_NE(spawn, nullptr);
    // Turned after the map was built, so the final check on forward shows that the object takes
    // SpawnPos's rotation as it is at the time of the respawn, and not only its position.
    spawn->transform().SetEulerAngles({0, 90, 0});
    // Stops after 240 frames, or once the object has dropped below -20, well under the volume at
    // -10, so a respawn that never comes ends in a failed check and not an endless loop.
    for (int i = 0; i < 240 && falling->transform().position().y > -20.0f; ++i) {
        RunFrames(1);
        // Leaves the loop in the frame the object arrives, before gravity can carry it away from
        // the spawn point again.
        if (Vector3::Distance(falling->transform().position(), spawn->transform().position()) < 0.5f)
            break;
    }
    EXPECT_TRUE(Near(falling->transform().position(), spawn->transform().position(), 0.5f));
    EXPECT_TRUE(Near(falling->transform().forward(), {1, 0, 0}, 1e-3f));
}

TEST_F(MapPieces, DropInVolumeTipsWhatEntersNoseDown) {
    pl::GameObject* rider = world.CreateGameObject("Visitor");
    // Starts 3 above the volume's position and falls in, so the trigger is entered through
    // ordinary physics movement.
    rider->transform().SetPosition({60, 6, 0});
    rider->AddComponent<pl::SphereCollider>()->SetRadius(0.3f);
    rider->AddComponent<pl::Rigidbody>();
    // Empties the recent log so that the "Collided" line looked for at the end can only have been
    // written during this fall.
    pl::Log::ClearRecent();
    bool tipped = false;
    for (int i = 0; i < 120 && !tipped; ++i) {
        RunFrames(1);
        // A forward.y below -0.999 is within about 2.6 degrees of straight down. The result is
        // kept from the first frame that reaches it, since later movement may turn the object
        // again.
        tipped = rider->transform().forward().y < -0.999f;
    }
    EXPECT_TRUE(tipped);
    const std::vector<std::string> lines = pl::Log::Recent();
    EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                           [](const std::string& l) { return l.find("Collided") != std::string::npos; }),
              lines.end());
}

TEST_F(MapPieces, CopingsSpawnTheRunManagersTransitionVolumeOneFrameAfterStarting) {
    pl::GameObject* tpl = parkline::CreateTrannyTemplate(world);
    AddRunManager(world, tpl);

    RunFrames(1);  // the copings start
    pl::GameObject* coping = MustFind("QP/Coping0");
    ASSERT_NE(coping, nullptr);
    auto* script = coping->GetComponent<CopingScript>();
    // After the first frame the volume must not exist yet; together with the check after the
    // second frame this pins the delay to exactly one frame.
    EXPECT_EQ(script->spawnedTranny(), nullptr);
    RunFrames(1);  // one frame later
    pl::GameObject* tranny = script->spawnedTranny();
    ASSERT_NE(tranny, nullptr);
    EXPECT_EQ(tranny->name, "TrannyPfb(Clone)");
    // The volume hangs under the ramp piece, beside the coping and not below it.
    EXPECT_EQ(tranny->transform().parent(), &MustFind("QP")->transform());
    const pl::Transform& t = coping->transform();
    // The volume is placed 1 behind the lip, against the coping's forward, and 3 above it, while
    // facing the same way as the coping.
    EXPECT_TRUE(Near(tranny->transform().position(), t.position() - t.forward() + Vector3(0, 3, 0), 1e-4f));
    EXPECT_TRUE(Near(tranny->transform().forward(), t.forward(), 1e-5f));
    const auto* box = tranny->GetComponent<pl::BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isTrigger());
    // The width is taken from the coping's own box, so each volume is as wide as its lip; the
    // height is the same constant whatever the coping.
    EXPECT_FLOAT_EQ(box->size().x, coping->GetComponent<pl::BoxCollider>()->size().x);
    EXPECT_FLOAT_EQ(box->size().y, parkline::kTrannyBoxHeight);
    ASSERT_NE(tranny->GetComponent<TrannyScript>(), nullptr);
    EXPECT_EQ(tranny->GetComponent<TrannyScript>()->LastHit, 0.0f);

    // Every coping of the map got its own, once.
    int spawned = 0, volumes = 0;
    for (pl::GameObject* o : world.SceneObjects()) {
        if (auto* c = o->GetComponent<CopingScript>())
            spawned += c->spawnedTranny() != nullptr;
        volumes += o->GetComponent<TrannyScript>() != nullptr;
    }
    // Seven in all. The rail, ledge and kicker add none, and a piece added to kPieces with a
    // coping changes this sum.
    EXPECT_EQ(spawned, 1 + 3 + 1 + 2);  // quarter pipe, corner, drop-in deck, spine
    // Holds only while the template itself is not listed among the scene objects, since its copy
    // carries a TrannyScript and the loop counts every one it meets.
    EXPECT_EQ(volumes, spawned);
    // Runs on to show that a coping does not spawn again in later frames.
    RunFrames(5);
    int later = 0;
    for (pl::GameObject* o : world.SceneObjects())
        later += o->GetComponent<TrannyScript>() != nullptr;
    EXPECT_EQ(later, volumes);
}

TEST_F(MapPieces, WithoutARunManagerCopingsSpawnNothing) {
    // Three frames is longer than the two a coping needs when a manager is present, so finding
    // nothing here is not a matter of looking too early.
    RunFrames(3);
    for (pl::GameObject* o : world.SceneObjects()) {
        EXPECT_EQ(o->GetComponent<TrannyScript>(), nullptr) << o->name;
        if (auto* c = o->GetComponent<CopingScript>()) {
            EXPECT_EQ(c->spawnedTranny(), nullptr);
        }
    }
}

TEST_F(MapWorld, CopingsInTheMenuSceneSpawnNoTransitions) {
    // Scene 0 is the menu. The template and the manager are both supplied, so a missing manager
    // cannot be the reason that nothing spawns here.
    world.RegisterScene(0, [&](pl::World& w) {
        pl::GameObject* tpl = parkline::CreateTrannyTemplate(w);
        parkline::BuildMapFromJson(
            w,
            R"({ "format": 1, "spawn": { "position": [0, 1, 0] }, "pieces": [ { "kind": "quarterPipe", "position": [0, 0, 5] } ] })",
            "menu.json");
        AddRunManager(w, tpl);
    });
    world.LoadSceneNow(0);
    RunFrames(3);
    // The piece has no name in this map, so it is found under the default name for its kind.
    pl::GameObject* coping = Find("QuarterPipe/Coping0");
    ASSERT_NE(coping, nullptr);
    EXPECT_EQ(coping->GetComponent<CopingScript>()->spawnedTranny(), nullptr);
}

TEST_F(MapWorld, TheSharedRampMaterialsLastAcrossSceneLoads) {
    const std::string map =
        R"({ "format": 1, "spawn": { "position": [0, 1, 0] }, "surroundings": { "texturePack": 2 },
             "pieces": [ { "kind": "bank", "position": [0, 0, 5] } ] })";
    ASSERT_TRUE(Build(map, 500).ok);
    parkline::RampMaterials* first = &parkline::RampMaterials::Of(world);
    const pl::MaterialPtr ramp1 = first->Ramp1Mat;
    // Goes to another scene number and then back to the first, so the materials have to outlast
    // both a new scene and a return to an earlier one.
    ASSERT_TRUE(Build(map, 501).ok);
    ASSERT_TRUE(Build(map, 500).ok);
    EXPECT_EQ(&parkline::RampMaterials::Of(world), first);
    EXPECT_EQ(parkline::RampMaterials::Of(world).Ramp1Mat, ramp1);
    EXPECT_EQ(Find("Bank")->GetComponent<pl::MeshRenderer>()->material, ramp1);
    // The map asks for pack 2, whose first texture is at index 2 * 2 = 4.
    EXPECT_EQ(ramp1->mainTexture(), first->RampTextures[4]);
}

TEST_F(MapWorld, PieceTemplatesCopyWithTheirTriggersAndDesignerValues) {
    parkline::PieceObjectSetup setup;
    setup.name = "QuarterPipeRamp";
    setup.tag = "Ramps";
    setup.asTemplate = true;
    // One entry for the single coping of a quarter pipe: layer, corner flag and corner angle. A
    // straight pipe would otherwise give false and 0, so the values found on the copy can only
    // have come from here.
    setup.copings = {{parkline::kDropDownCopingLayer, true, 20.0f}};
    pl::GameObject* tpl = parkline::BuildPieceObject(world, rk::MakeQuarterPipe({}), setup);
    EXPECT_TRUE(tpl->isTemplate());
    // A template must stay hidden from searches by name and by tag, or game code would pick it up
    // as a real ramp.
    EXPECT_EQ(world.Find("QuarterPipeRamp"), nullptr);
    EXPECT_TRUE(world.FindGameObjectsWithTag("Ramps").empty());

    pl::GameObject* copy = world.Instantiate(*tpl, Vector3(5, 0, 5), pl::Quaternion::Euler(0, 90, 0));
    EXPECT_EQ(copy->name, "QuarterPipeRamp(Clone)");
    // Exactly one: the copy has taken over the tag and is now found, while the template still is
    // not.
    EXPECT_EQ(world.FindGameObjectsWithTag("Ramps").size(), 1u);
    // Searches below the copy, so the coping checked is the copied child and not the template's
    // own.
    pl::Transform* coping = copy->transform().Find("Coping0");
    ASSERT_NE(coping, nullptr);
    EXPECT_EQ(coping->gameObject().layer, parkline::kDropDownCopingLayer);
    auto* script = coping->gameObject().GetComponent<CopingScript>();
    ASSERT_NE(script, nullptr);
    EXPECT_TRUE(script->AmICorner);
    EXPECT_EQ(script->CornerAngle, 20.0f);
    EXPECT_TRUE(Near(coping->forward(), {-1, 0, 0}, 1e-5f));  // the piece's -z turned 90 degrees
    ASSERT_NE(copy->GetComponent<pl::MeshCollider>(), nullptr);
}

}  // namespace
