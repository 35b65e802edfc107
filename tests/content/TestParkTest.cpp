// The test park as the rider's scenario tests use it: the named objects with
// their layers, tags and designer values; ground under every rideable piece;
// copings and rails turned the way their scripts read them; the runway; and
// the feature constants of TestPark.h agreeing with data/maps/testpark.json.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <sstream>

#include "MapTestSupport.h"
#include "content/SceneTable.h"
#include "content/TrickTable.h"
#include "content/maps/TestPark.h"
#include "platform/Camera.h"
#include "platform/Light.h"
#include "platform/MeshRenderer.h"
#include "platform/Rigidbody.h"
#include "rider/CopingScript.h"
#include "rider/SlideObjScript.h"
#include "rider/TriggerScript.h"

namespace {

using map_test::Near;
using map_test::RootNameOf;
using pl::Vector3;

// Turns the forward axis about the vertical by a heading in degrees. Heading 0 gives forward
// itself, and the result is always level and of length 1, so multiplying it by a distance gives a
// step along the floor.
Vector3 Dir(float heading) {
    return pl::Quaternion::Euler(0.0f, heading, 0.0f) * Vector3::forward();
}

// Each test gets its own freshly loaded park, so one that moves or adds objects, as the respawn
// test does, cannot disturb the next.
class TestPark : public map_test::MapWorld {
protected:
    // The scene has to be registered before it can be loaded by number. The closing ASSERT is
    // fatal, so a park that did not load skips the test body instead of letting every lookup in it
    // fail.
    void SetUp() override {
        world.RegisterScene(501, parkline::BuildTestParkScene);
        world.LoadSceneNow(501);
        // No frame has run yet, so the colliders are brought in line with the loaded transforms by
        // hand before a test casts a ray.
        pl::Physics::SyncTransforms(world);
        ASSERT_NE(world.Find("SpawnPos"), nullptr) << "the test park did not load";
    }
};

TEST(TestParkScene, IsRegisteredUnderItsOwnNumberOutsideTheGamesScenes) {
    pl::World world;
    parkline::RegisterScenes(world);
    // The game's own scenes are numbered below kSceneCount; a number at or above it cannot take
    // the place of one of them.
    EXPECT_GE(parkline::kTestParkScene, pl::World::kSceneCount);
    EXPECT_TRUE(world.HasScene(parkline::kTestParkScene));
    EXPECT_TRUE(world.IsLoadableScene(parkline::kTestParkScene));
}

TEST(TestParkScene, TheShippedFileIsAGoodMap) {
    parkline::MapParseResult parsed = parkline::ReadMapFile(parkline::MapFilePath(parkline::kTestParkFile));
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    EXPECT_EQ(parsed.map->name, "Test park");
}

// One expected object. The path names a root object, or a child after a slash; the layer and tag
// must match exactly.
struct Named {
    const char* path;
    int layer;
    const char* tag;
};
// Pieces that stand still are on layer 0 and the four loose objects on layer 17. The drop-in
// deck's coping is the one coping here on layer 12, although the deck itself is on 0.
const Named kNamed[] = {
    {"ParkFloor", 0, "Untagged"},
    {"Kicker", 0, "Untagged"},
    {"Bank", 0, "Untagged"},
    {"QuarterPipe", 0, "Untagged"},
    {"QuarterPipe/Coping0", 0, "Untagged"},
    {"CornerQuarterPipe", 0, "Untagged"},
    {"CornerQuarterPipe/Coping0", 0, "Untagged"},
    {"CornerQuarterPipe/Coping1", 0, "Untagged"},
    {"CornerQuarterPipe/Coping2", 0, "Untagged"},
    {"QuarterPipeSide", 0, "Untagged"},
    {"QuarterPipeSide/Coping0", 0, "Untagged"},
    {"DropInDeck", 0, "Untagged"},
    {"DropInDeck/Coping0", 12, "Untagged"},
    {"RailA/Rail0", 0, "Untagged"},
    {"RailB/Rail0", 0, "Untagged"},
    {"Ledge/Rail0", 0, "Untagged"},
    {"Ledge/Rail1", 0, "Untagged"},
    {"Wall", 0, "Untagged"},
    {"WallKicker", 0, "Untagged"},
    {"LightBox", 17, "Untagged"},
    {"MediumBox", 17, "Untagged"},
    {"HeavyBox", 17, "Untagged"},
    {"Cone", 17, "Untagged"},
    {"Stairs", 0, "Untagged"},
    {"Funbox", 0, "Untagged"},
    {"Pyramid", 0, "Untagged"},
    {"Spine", 0, "Untagged"},
    {"RespawnVolume", 0, "Untagged"},
    {"Terrain", 0, "Untagged"},
    {"SpawnPos", 0, "Untagged"},
    {"SKATE-Parent", 0, "Untagged"},
    {"Directional light", 0, "Untagged"},
    {"Main Camera", 0, "MainCamera"},
};

TEST_F(TestPark, HasItsNamedObjectsWithTheirLayersAndTags) {
    for (const Named& n : kNamed) {
        SCOPED_TRACE(n.path);
        pl::GameObject* o = Find(n.path);
        // Ends the test at the first missing object, since the next lines read through the
        // pointer.
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->layer, n.layer);
        EXPECT_EQ(o->tag, n.tag);
    }
    EXPECT_NE(Find("Directional light")->GetComponent<pl::Light>(), nullptr);
    EXPECT_NE(Find("Main Camera")->GetComponent<pl::Camera>(), nullptr);
    pl::Transform& spawn = Find("SpawnPos")->transform();
    EXPECT_TRUE(Near(spawn.position(), parkline::kTestParkSpawn, 1e-5f));
    // The spawn heading is compared as a direction, not as an angle, so 0 and 360 would count as
    // the same.
    EXPECT_TRUE(Near(spawn.forward(), Dir(parkline::kTestParkSpawnHeading), 1e-5f));
}

TEST_F(TestPark, CopingsAndRailsCarryTheirDesignerValues) {
    struct CopingValue {
        const char* path;
        bool corner;
        float angle;
    };
    // The corner's angles, 75, 45 and 15, are the middles of the three 30 degree parts of a
    // quarter turn, counted down from Coping0. Straight copings have the corner flag off and an
    // angle of 0.
    for (const CopingValue& c : {CopingValue{"QuarterPipe/Coping0", false, 0.0f},
                                 CopingValue{"QuarterPipeSide/Coping0", false, 0.0f},
                                 CopingValue{"CornerQuarterPipe/Coping0", true, 75.0f},
                                 CopingValue{"CornerQuarterPipe/Coping1", true, 45.0f},
                                 CopingValue{"CornerQuarterPipe/Coping2", true, 15.0f},
                                 CopingValue{"DropInDeck/Coping0", false, 0.0f}}) {
        SCOPED_TRACE(c.path);
        auto* script = Find(c.path)->GetComponent<CopingScript>();
        ASSERT_NE(script, nullptr);
        EXPECT_EQ(script->AmICorner, c.corner);
        EXPECT_NEAR(script->CornerAngle, c.angle, 1e-4f);
    }
    struct RailValue {
        const char* path;
        float width;
        bool rightOnly;
    };
    // The two bars can be used from both sides, so RightSideOnly is off for them. The ledge has a
    // rail object for each of its two edges, and both are right side only.
    for (const RailValue& r :
         {RailValue{"RailA/Rail0", 0.2f, false}, RailValue{"RailB/Rail0", 0.2f, false},
          RailValue{"Ledge/Rail0", 0.175f, true}, RailValue{"Ledge/Rail1", 0.175f, true}}) {
        SCOPED_TRACE(r.path);
        auto* script = Find(r.path)->GetComponent<SlideObjScript>();
        ASSERT_NE(script, nullptr);
        EXPECT_NEAR(script->RailWidth, r.width, 1e-5f);
        EXPECT_EQ(script->RightSideOnly, r.rightOnly);
    }
}

TEST_F(TestPark, LooseBoxesWeighWhatTheRiderShovesThemBy) {
    // Below 10 is pushed aside, 10 to 20 shoved, 20 and more a wall that moves.
    struct Loose {
        const char* name;
        float mass;
    };
    // The weights are one for each way of being pushed: 4 is under 10, 15 lies between 10 and 20,
    // and 40 is over 20. The cone, at 1.5, is in the lightest group as well.
    for (const Loose& l : {Loose{"LightBox", 4.0f}, Loose{"MediumBox", 15.0f}, Loose{"HeavyBox", 40.0f},
                           Loose{"Cone", 1.5f}}) {
        SCOPED_TRACE(l.name);
        pl::GameObject* o = Find(l.name);
        ASSERT_NE(o, nullptr);
        auto* body = o->GetComponent<pl::Rigidbody>();
        ASSERT_NE(body, nullptr);
        EXPECT_FLOAT_EQ(body->mass(), l.mass);
        // A kinematic body would not give way to a push, whatever its mass.
        EXPECT_FALSE(body->isKinematic());
    }
    // The limits are checked apart from the exact masses, so retuning a weight in the list above
    // cannot quietly move a box into another group.
    EXPECT_LT(Find("LightBox")->GetComponent<pl::Rigidbody>()->mass(), 10.0f);
    const float medium = Find("MediumBox")->GetComponent<pl::Rigidbody>()->mass();
    EXPECT_TRUE(medium >= 10.0f && medium < 20.0f);
    EXPECT_GE(Find("HeavyBox")->GetComponent<pl::Rigidbody>()->mass(), 20.0f);
}

// Every upward-facing triangle of every ridden piece, probed from above with
// the rider's ground mask, is met on that piece where the triangle lies.
TEST_F(TestPark, ARayDownOverEveryRideablePieceHitsIt) {
    int pieces = 0, probes = 0;
    for (pl::GameObject* o : world.SceneObjects()) {
        // The pieces to probe are picked by their mesh collider, not by name, so a new one joins
        // the test by itself. The loose objects are looked up by name at the end.
        auto* collider = o->GetComponent<pl::MeshCollider>();
        if (!collider || !collider->mesh())
            continue;
        SCOPED_TRACE(o->name);
        ++pieces;
        const pl::Mesh& mesh = *collider->mesh();
        // The terrain's flat middle lies just under the park floor, which is
        // what the rider rides there.
        const bool underFloor = o->name == "Terrain";
        // World bounds of the floor, used below with a margin of 1 on each side to leave out the
        // terrain triangles hidden beneath it.
        const pl::Bounds floor = Find("ParkFloor")->GetComponent<pl::MeshRenderer>()->worldBounds();
        // Thins out large meshes to a few hundred probes: 4000 triangles give a step of 10 and so
        // 400 probes. Below 800 triangles the step is 1 and each triangle is looked at. The max
        // keeps the step from being 0 for small meshes, which would loop forever.
        const int step = std::max(1, mesh.triangleCount() / 400);  // the terrain has thousands
        int piecesProbes = 0;
        for (int t = 0; t < mesh.triangleCount(); t += step) {
            // Three indices in a row make one triangle. The corners are moved to world space
            // first, so the normal and centre below already include the piece's place and turn.
            const Vector3 a = o->transform().TransformPoint(mesh.vertices[mesh.indices[3 * t]]);
            const Vector3 b = o->transform().TransformPoint(mesh.vertices[mesh.indices[3 * t + 1]]);
            const Vector3 c = o->transform().TransformPoint(mesh.vertices[mesh.indices[3 * t + 2]]);
            // Clockwise from the front in a left-handed frame: the front normal is (b - a) x (c - a).
            const Vector3 n = Vector3::Cross(b - a, c - a);
            // The product's length is twice the triangle's area, so slivers are dropped first,
            // before their normal is scaled to length 1. The second test drops undersides, walls
            // and slopes steeper than about 72 degrees, which a ray from above would meet poorly.
            if (n.sqrMagnitude() < 1e-8f || n.normalized().y < 0.3f)
                continue;
            const Vector3 centre = (a + b + c) / 3.0f;
            if (underFloor && centre.x > floor.min.x - 1.0f && centre.x < floor.max.x + 1.0f &&
                centre.z > floor.min.z - 1.0f && centre.z < floor.max.z + 1.0f)
                continue;
            pl::RaycastHit hit;
            // The ray starts 10 above the triangle and reaches 10 below it. A miss ends the test,
            // because the checks that follow read the hit.
            ASSERT_TRUE(Ray(centre + Vector3::up() * 10.0f, Vector3::down(), hit, 20.0f)) << "at " << centre;
            // The first thing met must be this very object, so this also fails when another piece
            // covers the triangle from less than 10 above.
            EXPECT_EQ(hit.gameObject(), o) << "at " << centre << " hit " << RootNameOf(hit);
            EXPECT_NEAR(hit.point.y, centre.y, 1e-3f) << "at " << centre;
            ++piecesProbes;
        }
        // A piece whose triangles were all skipped would otherwise pass unprobed. That happens,
        // for example, when its winding is reversed and its top faces count as undersides.
        EXPECT_GT(piecesProbes, 0);
        probes += piecesProbes;
    }
    // Lower limits only, so the park can grow without an edit here, but losing pieces or probing
    // far too little is noticed.
    EXPECT_GE(pieces, 15);
    EXPECT_GT(probes, 500);
    // The loose objects are ground too.
    for (const char* name : {"LightBox", "MediumBox", "HeavyBox", "Cone"}) {
        pl::RaycastHit hit;
        const Vector3 at = Find(name)->transform().position();
        ASSERT_TRUE(Ray(at + Vector3::up() * 5.0f, Vector3::down(), hit, 10.0f)) << name;
        EXPECT_EQ(RootNameOf(hit), name);
    }
}

TEST_F(TestPark, CopingsFaceOutOfTheirFacesAndSpanTheirLips) {
    int copings = 0;
    for (pl::GameObject* o : world.SceneObjects()) {
        if (!o->GetComponent<CopingScript>())
            continue;
        ++copings;
        // A coping is a child of its piece, and several pieces have a Coping0, so the root's name
        // is what tells them apart and what the rays below are compared with.
        const std::string piece = o->transform().root().gameObject().name;
        SCOPED_TRACE(piece + "/" + o->name);
        const pl::Transform& t = o->transform();
        // The rays below step along the coping's own axes and mix them with world up, which only
        // works if the coping stands upright and looks out level.
        EXPECT_TRUE(Near(t.up(), Vector3::up(), 1e-5f));
        EXPECT_NEAR(t.forward().y, 0.0f, 1e-5f);
        auto* box = o->GetComponent<pl::BoxCollider>();
        ASSERT_NE(box, nullptr);
        // The box must be a trigger, so that it marks the lip without being something to bump
        // into.
        EXPECT_TRUE(box->isTrigger());
        pl::RaycastHit hit;
        // From the open side, looking back under the lip: the piece's own face.
        ASSERT_TRUE(Ray(t.position() + t.forward() * 1.5f - Vector3::up() * 0.3f, -t.forward(), hit, 3.0f));
        EXPECT_EQ(RootNameOf(hit), piece);
        // The face that was hit must itself look towards the open side; 0.3 leaves room for a
        // sloped or curved face.
        EXPECT_GT(Vector3::Dot(hit.normal, t.forward()), 0.3f);
        // Along the lip, just behind it, from one end of the box to the other:
        // the deck at the coping's height (a spine has a face there instead).
        for (float s : {-0.45f, 0.0f, 0.45f}) {
            const Vector3 at = t.position() + t.right() * (s * box->size().x) - t.forward() * 0.15f;
            ASSERT_TRUE(Ray(at + Vector3::up() * 3.0f, Vector3::down(), hit, 6.0f)) << s;
            EXPECT_EQ(RootNameOf(hit), piece);
            if (piece != "Spine") {
                EXPECT_NEAR(hit.point.y, t.position().y, 0.02f);
            }
        }
        // And nothing of the piece just in front of the lip at that height.
        EXPECT_FALSE(
            Ray(t.position() + t.forward() * 0.2f + Vector3::up() * 0.05f, Vector3::down(), hit, 0.25f));
    }
    // Eight in all, counted over the whole scene, so a new piece with copings needs its share
    // added to this sum.
    EXPECT_EQ(copings, 1 + 3 + 1 + 1 + 2);  // two quarter pipes, the corner, the drop-in deck, the spine
}

TEST_F(TestPark, RailsLookAlongTheirBarsAndTheTwoPiecesJoinAtTwentyDegrees) {
    for (const char* path : {"RailA/Rail0", "RailB/Rail0"}) {
        SCOPED_TRACE(path);
        pl::GameObject* rail = Find(path);
        const pl::Transform& t = rail->transform();
        // A rail's line starts at its transform and runs along its forward axis, with the z size
        // of the trigger box as its length.
        const float length = rail->GetComponent<pl::BoxCollider>()->size().z;
        EXPECT_NEAR(length, 8.0f, 1e-4f);
        // Both ends of the line lie on the top of the drawn bar.
        const pl::Bounds bar =
            rail->transform().root().gameObject().GetComponent<pl::MeshRenderer>()->worldBounds();
        for (Vector3 p : {t.position(), t.position() + t.forward() * length}) {
            EXPECT_NEAR(p.y, bar.max.y, 0.005f);
            // Clamping a point to the bounds leaves it unchanged only when it is already inside,
            // so comparing the result with the point tests that both ends lie on the bar, to
            // within 0.005.
            EXPECT_TRUE(Near(Vector3::Max(Vector3::Min(p, bar.max), bar.min), p, 0.005f)) << p;
        }
    }
    const pl::Transform& a = Find("RailA/Rail0")->transform();
    const pl::Transform& b = Find("RailB/Rail0")->transform();
    // The 8 is the length checked above: the end of A's line must be the start of B's.
    EXPECT_TRUE(Near(a.position() + a.forward() * 8.0f, b.position(), 1e-3f));
    // The angle is taken between the two directions, so it says that the bars bend by 20 degrees
    // but not to which side.
    EXPECT_NEAR(Vector3::Angle(a.forward(), b.forward()), 20.0f, 0.01f);
    // The triggers overlap at the joint, so a grind runs on without a gap.
    const Vector3 joint = b.position() + Vector3::up() * 0.4f;
    for (const pl::Transform* t : {&a, &b}) {
        const auto* box = t->gameObject().GetComponent<pl::BoxCollider>();
        // Taking off the box's centre measures from the middle of the trigger, so half the size is
        // the limit: with a length of 8 the joint may be up to 4.001 away along z.
        const Vector3 local = t->InverseTransformPoint(joint) - box->center();
        EXPECT_LE(std::fabs(local.z), box->size().z * 0.5f + 1e-3f);
    }
}

TEST_F(TestPark, TheRunwayIsFlatAndClearFromSpawnPos) {
    // Scenario tests count on at least this much run-up, so the constant may grow but not drop
    // below 200.
    EXPECT_GE(parkline::kTestParkRunwayLength, 200.0f);
    const Vector3 start = Find("SpawnPos")->transform().position();
    const Vector3 ahead = Find("SpawnPos")->transform().forward();
    // Up crossed with a level forward direction is level too and at right angles to it, so x below
    // moves across the runway.
    const Vector3 side = Vector3::Cross(Vector3::up(), ahead);
    pl::RaycastHit hit;
    // Three lanes: the middle, and one half a unit inside each edge so that no ray runs exactly
    // along the border.
    for (float x :
         {-parkline::kTestParkRunwayHalfWidth + 0.5f, 0.0f, parkline::kTestParkRunwayHalfWidth - 0.5f}) {
        // A probe every 2 units, both ends included: a length of 200 takes 101 probes per lane.
        // The checks inside are fatal, so one bad spot is reported once and not a hundred times.
        for (float d = 0.0f; d <= parkline::kTestParkRunwayLength; d += 2.0f) {
            const Vector3 at = start + ahead * d + side * x;
            ASSERT_TRUE(Ray(at + Vector3::up() * 5.0f, Vector3::down(), hit, 10.0f)) << at;
            ASSERT_EQ(RootNameOf(hit), "ParkFloor") << at;
            ASSERT_NEAR(hit.point.y, 0.0f, 1e-4f) << at;
            // 0.9999 allows a tilt of less than one degree, which catches a slight slope that the
            // height check might let through at a single point.
            ASSERT_GT(hit.normal.y, 0.9999f) << at;
        }
        // The downward rays prove the ground; these look along the runway for things standing on
        // it, from just above the floor to well over the rider's way.
        for (float h : {0.1f, 0.5f, 1.5f, 3.0f}) {
            // Only x and z come from the spawn point. The height is measured from the floor at 0,
            // as the spawn may be above it.
            const Vector3 from = Vector3(start.x, h, start.z) + side * x;
            // The text after the check is only built when it fails, that is when the ray did hit,
            // so the hit it reads has been filled in.
            EXPECT_FALSE(Ray(from, ahead, hit, parkline::kTestParkRunwayLength))
                << "at height " << h << ": " << RootNameOf(hit) << " at " << hit.distance;
        }
    }
}

TEST_F(TestPark, EachFeatureIsMetWhereItsConstantsSay) {
    for (const parkline::TestParkFeature& f : parkline::kTestParkFeatures) {
        SCOPED_TRACE(f.object);
        ASSERT_NE(world.Find(f.object), nullptr);
        pl::RaycastHit hit;
        // On the floor at the approach point...
        ASSERT_TRUE(Ray(f.approach, Vector3::down(), hit, 2.0f));
        EXPECT_EQ(RootNameOf(hit), "ParkFloor");
        // ...floor up to the feature's foot, the feature just beyond it...
        const Vector3 before = f.approach + Dir(f.heading) * (f.distance - 0.15f);
        const Vector3 beyond = f.approach + Dir(f.heading) * (f.distance + 0.25f);
        ASSERT_TRUE(Ray(before + Vector3::up() * 5.0f, Vector3::down(), hit, 10.0f));
        EXPECT_EQ(RootNameOf(hit), "ParkFloor");
        EXPECT_NEAR(hit.point.y, 0.0f, 1e-4f);
        ASSERT_TRUE(Ray(beyond + Vector3::up() * 5.0f, Vector3::down(), hit, 10.0f));
        EXPECT_EQ(RootNameOf(hit), f.object);
        // Beyond the foot the surface must already be higher than the floor, so the feature rises
        // where the rider meets it.
        EXPECT_GT(hit.point.y, 0.0f);
        // ...and nothing else in the way.
        ASSERT_TRUE(Ray({f.approach.x, 0.05f, f.approach.z}, Dir(f.heading), hit, f.distance + 5.0f));
        EXPECT_EQ(RootNameOf(hit), f.object);
        // Only a nearest distance is set: at this height a slope is met a little after its foot,
        // never before it.
        EXPECT_GT(hit.distance, f.distance - 0.05f);
    }
    for (const parkline::TestParkGrind& g :
         {parkline::kTestParkRailA, parkline::kTestParkRailB, parkline::kTestParkLedgeEdge}) {
        SCOPED_TRACE(g.object);
        pl::GameObject* rail = Find(g.object);
        ASSERT_NE(rail, nullptr);
        const Vector3 start = rail->transform().position();
        const Vector3 expected = g.approach + Dir(g.heading) * g.distance;
        // Only x and z are compared, since the approach point and the start of the rail need not
        // be at the same height.
        EXPECT_NEAR(start.x, expected.x, 0.05f);
        EXPECT_NEAR(start.z, expected.z, 0.05f);
        // The rail's line must run the same way as the approach, so a rider coming along the
        // heading meets its start and not its end.
        EXPECT_TRUE(Near(rail->transform().forward(), Dir(g.heading), 1e-4f));
    }
}

TEST_F(TestPark, TheRespawnVolumeLiesBelowEverything) {
    pl::GameObject* v = world.Find(parkline::kTestParkRespawnVolume);
    ASSERT_NE(v, nullptr);
    ASSERT_NE(v->GetComponent<TriggerScript>(), nullptr);
    auto* box = v->GetComponent<pl::BoxCollider>();
    ASSERT_TRUE(box && box->isTrigger());
    // The top of the box is its object's height plus the box's centre plus half its height. This
    // adds up only while the object is neither scaled nor tilted.
    EXPECT_NEAR(v->transform().position().y + box->center().y + box->size().y * 0.5f,
                parkline::kTestParkRespawnTop, 1e-4f);
    const pl::Bounds terrain = Find("Terrain")->GetComponent<pl::MeshRenderer>()->worldBounds();
    // The gap of more than 5 keeps anything resting at the lowest point of the terrain clear of
    // the trigger.
    EXPECT_LT(parkline::kTestParkRespawnTop, terrain.min.y - 5.0f);
    EXPECT_GE(box->size().x, terrain.size().x);
    EXPECT_GE(box->size().z, terrain.size().z);

    // A box pushed off the world's edge falls into it and is put back at SpawnPos.
    pl::GameObject* stray = world.CreateGameObject("Stray");
    // Placed 5 past the terrain's edge, so there is no ground below to catch it. The volume has to
    // reach out this far as well, which the size checks above do not ask for by themselves.
    stray->transform().SetPosition({terrain.max.x + 5.0f, 0.0f, 0.0f});
    stray->AddComponent<pl::BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
    stray->AddComponent<pl::Rigidbody>();
    const Vector3 spawn = Find("SpawnPos")->transform().position();
    bool back = false;
    // Advances one frame at a time and stops at the first one that finds the box within 0.5 of the
    // spawn point. The limit of 300 makes a box that falls forever fail instead of hanging the
    // test.
    for (int i = 0; i < 300 && !back; ++i) {
        RunFrames(1);
        back = Vector3::Distance(stray->transform().position(), spawn) < 0.5f;
    }
    EXPECT_TRUE(back);
}

// Strips what the trick labels put round a trick name: a spin ("360 "), flips
// ("Flip ", "Double Flip "), repeat words ("Double ") and " to " joins.
std::vector<std::string> TrickNamesIn(const std::string& label) {
    std::vector<std::string> parts;
    std::string rest = label;
    // Cuts at each " to " and goes on behind its four characters: "Flip Can Can to Double Can Can"
    // gives "Flip Can Can" and "Double Can Can". Flip and repeat words stay on the parts, and the
    // caller takes them off.
    for (size_t at; (at = rest.find(" to ")) != std::string::npos; rest = rest.substr(at + 4))
        parts.push_back(rest.substr(0, at));
    // What follows the last join is a part too, so a label without any join comes back whole.
    parts.push_back(rest);
    return parts;
}

TEST_F(TestPark, SkateSpotsStandOnTheFloorWithTricksTheLabelsCanShow) {
    pl::GameObject* parent = world.Find("SKATE-Parent");
    ASSERT_NE(parent, nullptr);
    ASSERT_EQ(parent->transform().childCount(), parkline::kSkateSpotCount);
    for (int i = 0; i < parent->transform().childCount(); ++i) {
        const pl::Transform* spot = parent->transform().GetChild(i);
        SCOPED_TRACE(spot->gameObject().name);
        // The names depend on the order of the children, so this also fails when the spots are
        // built in another order.
        EXPECT_EQ(spot->gameObject().name, parkline::DefaultSkateSpotName(i));
        pl::RaycastHit hit;
        ASSERT_TRUE(Ray(spot->position(), Vector3::down(), hit, 2.0f));
        EXPECT_EQ(RootNameOf(hit), "ParkFloor");
    }

    // The labels are read from the map file, while the places above were read from the built
    // scene.
    parkline::MapParseResult parsed = parkline::ReadMapFile(parkline::MapFilePath(parkline::kTestParkFile));
    ASSERT_TRUE(parsed.ok() && parsed.map->skate.has_value());
    parkline::TrickTableLoadResult table = parkline::LoadCheckedTrickTable();
    ASSERT_TRUE(table.ok()) << table.error;
    std::set<std::string> names(table.table->TrickNames.begin(), table.table->TrickNames.end());
    // Tried in this order, each at most once. "Double Flip " must come before "Double ", or
    // "Double Flip Tailwhip" would be left with its "Flip ". Flips come before repeats, so "Flip
    // Double Can Can" loses both words and ends as "Can Can".
    const std::vector<std::string> prefixes = {"Double Flip ", "Flip ", "Double ", "Triple "};
    for (const parkline::SkateSpotSpec& spot : *parsed.map->skate) {
        for (const parkline::SkateTrick& trick : spot.tricks) {
            // The first label of a trick is required; blank ones after it are passed over below.
            EXPECT_FALSE(trick[0].empty());
            for (const std::string& label : trick) {
                if (label.empty())
                    continue;
                std::string rest = label;
                // A spin in half turns comes first.
                if (const size_t sp = rest.find(' ');
                    sp != std::string::npos && rest.find_first_not_of("0123456789") == sp) {
                    // This is reached only when everything before the first space is digits, as in
                    // "540 Bike Flip". 540 leaves nothing over when divided by 180, while 270
                    // would leave 90.
                    EXPECT_EQ(std::stoi(rest.substr(0, sp)) % 180, 0) << label;
                    rest = rest.substr(sp + 1);
                }
                // Each name is a copy, so it can be shortened while the prefixes are tried.
                // Shortening stops as soon as the table knows the name, which keeps "Double Peg"
                // whole instead of turning it into "Peg".
                for (std::string name : TrickNamesIn(rest)) {
                    for (const std::string& p : prefixes)
                        if (name.rfind(p, 0) == 0 && !names.count(name))
                            name = name.substr(p.size());
                    EXPECT_TRUE(names.count(name)) << "\"" << name << "\" in \"" << label << "\"";
                }
            }
        }
    }
}

}  // namespace
