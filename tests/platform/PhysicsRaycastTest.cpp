// Ray casts: what they hit and report, layer masks, triggers, the frame's
// conventions, and colliders changed at run time.
#include "PhysicsFixture.h"

#include <cmath>
#include <limits>

#include "platform/GameObject.h"
#include "platform/Log.h"

namespace pltest {
namespace {

using pl::Quaternion;
using pl::RaycastHit;
using pl::Vector3;

// Builds small scenes of colliders, casts rays through them and compares each hit or miss with
// values worked out by hand. Every test but the last takes its world from the PhysicsTest fixture
// and casts through its Ray helper, which fills a RaycastHit and returns whether something was
// hit. Where length and mask must be left to their defaults, pl::Physics::Raycast is called
// directly. Collider edits are checked with no frame between edit and ray, while a moved transform
// needs SyncTransforms or RunFrames first.
constexpr float kEps = 1e-3f;

// Compares axis by axis, so eps bounds each component and not the length of the difference. The
// checks are non-fatal, so one call can report all three axes.
void ExpectVec(Vector3 got, Vector3 want, float eps = kEps) {
    EXPECT_NEAR(got.x, want.x, eps);
    EXPECT_NEAR(got.y, want.y, eps);
    EXPECT_NEAR(got.z, want.z, eps);
}

using PhysicsRaycastTest = PhysicsTest;

TEST_F(PhysicsRaycastTest, AHitReportsDistancePointNormalObjectLayerAndBody) {
    pl::GameObject* wall = StaticBox("Wall", {0, 0, 5}, {2, 2, 2}, false, 5);
    RaycastHit hit;
    ASSERT_TRUE(Ray({0, 0, 0}, {0, 0, 1}, hit));
    // The box is centred at z = 5 with half size 1, so its near face lies at z = 4 and its normal
    // points back at the ray.
    EXPECT_NEAR(hit.distance, 4.0f, kEps);
    ExpectVec(hit.point, {0, 0, 4});
    ExpectVec(hit.normal, {0, 0, -1});
    EXPECT_EQ(hit.gameObject(), wall);
    EXPECT_EQ(hit.transform(), &wall->transform());
    EXPECT_EQ(hit.collider.get(), wall->GetComponent<pl::BoxCollider>());
    EXPECT_EQ(hit.layer, 5);
    EXPECT_EQ(hit.rigidbody, nullptr);

    // A body's collider names the body, also when the collider sits on a child.
    pl::GameObject* crate = Object("Crate", {0, 0, -5});
    auto* rb = AddBody(crate);
    rb->SetUseGravity(false);
    pl::GameObject* lid = world.CreateGameObject("Lid", &crate->transform());
    lid->layer = 17;
    AddBox(lid, {1, 1, 1});
    // The lid has no offset from the crate, so its near face is at z = -5 + 0.5 = -4.5. Object and
    // layer must come from the child holding the collider, the rigidbody from the parent.
    ASSERT_TRUE(Ray({0, 0, 0}, {0, 0, -1}, hit));
    EXPECT_NEAR(hit.distance, 4.5f, kEps);
    EXPECT_EQ(hit.gameObject(), lid);
    EXPECT_EQ(hit.rigidbody.get(), rb);
    EXPECT_EQ(hit.layer, 17);
}

TEST_F(PhysicsRaycastTest, TheClosestHitWinsAndTheLengthIsRespected) {
    // Far is created first, so a ray that simply took the first collider made would return the
    // wrong box.
    StaticBox("Far", {0, 0, 10}, {2, 2, 2});
    StaticBox("Near", {0, 0, 5}, {2, 2, 2});
    RaycastHit hit;
    ASSERT_TRUE(Ray({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.gameObject()->name, "Near");
    // The near face is 4 away: a length of 3.9 stops just short of it and 4.1 just reaches inside.
    EXPECT_FALSE(Ray({0, 0, 0}, {0, 0, 1}, hit, 3.9f));
    EXPECT_TRUE(Ray({0, 0, 0}, {0, 0, 1}, hit, 4.1f));
    // Unlimited length, and an unnormalized direction.
    EXPECT_TRUE(pl::Physics::Raycast(world, Vector3{0, 0, 0}, Vector3{0, 0, 7}, hit));
    // The direction is 7 long, but the distance stays in world units: 4, not 4 / 7.
    EXPECT_NEAR(hit.distance, 4.0f, kEps);
}

TEST_F(PhysicsRaycastTest, TriggersAreNeverHit) {
    // Both kinds of trigger stand before the wall: this one without a body, and Carried on a
    // kinematic body. Their near faces are at z = 2.5 and 0.75, the wall's at 5.5, so either would
    // win if triggers counted.
    StaticBox("Volume", {0, 0, 3}, {4, 4, 1}, true);
    StaticBox("Wall", {0, 0, 6}, {4, 4, 1});
    pl::GameObject* carried = Object("Carried", {0, 0, 1});
    AddBox(carried, {4, 4, 0.5f}, true);
    AddBody(carried, 1.0f, true);
    RaycastHit hit;
    ASSERT_TRUE(Ray({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.gameObject()->name, "Wall");
}

TEST_F(PhysicsRaycastTest, LayerMasksChooseWhatIsHit) {
    // Along +z: a drop-down coping on 12, the custom park on 13, a loose object on 17, a wall on 0.
    StaticBox("Coping", {0, 0, 2}, {1, 1, 1}, false, 12);
    StaticBox("Park", {0, 0, 4}, {1, 1, 1}, false, 13);
    StaticBox("Loose", {0, 0, 6}, {1, 1, 1}, false, 17);
    StaticBox("Ignored", {0, 0, 7}, {1, 1, 1}, false, pl::Physics::kIgnoreRaycastLayer);
    StaticBox("Wall", {0, 0, 8}, {1, 1, 1}, false, 0);
    struct Case {
        int mask;
        const char* first;  // nullptr: no hit
    };
    // Bit n of a mask admits layer n, and the nearest admitted box must win. Bits 17 and 0 admit
    // Loose at z = 6 and Wall at z = 8, so Loose is expected. Naming the ignore-raycast layer
    // explicitly still hits it; layer 31 holds nothing here.
    const Case cases[] = {
        {pl::Physics::kAllLayers, "Coping"},
        {~(1 << 12), "Park"},
        {(1 << 17) | (1 << 0), "Loose"},
        {1 << 0, "Wall"},
        {1 << 2, "Ignored"},
        {pl::Physics::kDefaultRaycastLayers & ~((1 << 12) | (1 << 13) | (1 << 17)), "Wall"},
        {1 << 31, nullptr},
        {0, nullptr},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        const bool got = Ray({0, 0, 0}, {0, 0, 1}, hit, 100.0f, c.mask);
        if (!c.first) {
            EXPECT_FALSE(got) << std::hex << c.mask;
            continue;
        }
        ASSERT_TRUE(got) << std::hex << c.mask;
        EXPECT_EQ(hit.gameObject()->name, c.first) << std::hex << c.mask;
    }
    // The default mask skips only the ignore-raycast layer.
    RaycastHit hit;
    // The nearer boxes have to go first, or Coping would stop the ray before it got to Ignored.
    // With them off, Ignored's face at z = 6.5 comes before Wall's at 7.5, so hitting Wall proves
    // the skip.
    for (pl::GameObject* o : world.SceneObjects())
        if (o->name != "Ignored" && o->name != "Wall")
            o->SetActive(false);
    ASSERT_TRUE(pl::Physics::Raycast(world, Vector3{0, 0, 0}, Vector3{0, 0, 1}, hit));
    EXPECT_EQ(hit.gameObject()->name, "Wall");
}

TEST_F(PhysicsRaycastTest, ShapesAreHitWhereTheyAre) {
    struct Case {
        const char* what;
        Vector3 origin, direction;
        float distance;  // < 0: miss
        float length = 100.0f;
    };
    pl::GameObject* ball = Object("Ball", {0, 0, 0});
    ball->AddComponent<pl::SphereCollider>()->SetRadius(1.0f);
    pl::GameObject* pill = Object("Pill", {10, 0, 0});
    auto* capsule = pill->AddComponent<pl::CapsuleCollider>();
    capsule->SetRadius(0.5f);
    capsule->SetHeight(4.0f);
    // The height includes the round caps: lying along x, the pill spans x = 8 to 12 with cap
    // centres 1.5 from its middle. At x = 11.9 the ray is 0.4 from the cap centre at 11.5, where
    // the surface is sqrt(0.25 - 0.16) = 0.3 high, giving 4.7.
    capsule->SetDirection(pl::CapsuleDirection::X);
    pl::GameObject* offset = Object("Offset", {20, 0, 0});
    auto* box = AddBox(offset, {1, 1, 1});
    // The offset lifts the box to y = 1.5 to 2.5 while its object stays at y = 0, hence 5 - 2.5 =
    // 2.5 from above and 1.5 + 5 = 6.5 from below.
    box->SetCenter({0, 2, 0});
    const Case cases[] = {
        {"sphere from above", {0, 5, 0}, {0, -1, 0}, 4.0f},
        {"sphere from the side", {-5, 0, 0}, {1, 0, 0}, 4.0f},
        {"capsule across", {10, 5, 0}, {0, -1, 0}, 4.5f},
        {"capsule cap", {11.9f, 5, 0}, {0, -1, 0}, 5.0f - std::sqrt(0.25f - 0.4f * 0.4f)},
        {"capsule end out of reach", {0, 0, 0}, {1, 0, 0}, -1.0f, 7.5f},  // starts inside the sphere
        {"capsule along its axis", {5, 0, 0}, {1, 0, 0}, 3.0f},
        {"past the capsule", {12.6f, 5, 0}, {0, -1, 0}, -1.0f},
        {"centre offset", {20, 5, 0}, {0, -1, 0}, 2.5f},
        {"below the offset box", {20, -5, 0}, {0, 1, 0}, 6.5f},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        const bool got = Ray(c.origin, c.direction, hit, c.length);
        if (c.distance < 0.0f) {
            EXPECT_FALSE(got) << c.what;
            continue;
        }
        ASSERT_TRUE(got) << c.what;
        EXPECT_NEAR(hit.distance, c.distance, 0.01f) << c.what;
    }
}

// The origin is the centre of the first box. Neither a hit at distance zero nor that box's far
// face at z = 1 may be reported.
TEST_F(PhysicsRaycastTest, ARayFromInsideASolidShapeLeavesIt) {
    StaticBox("Inside", {0, 0, 0}, {2, 2, 2});
    StaticBox("Beyond", {0, 0, 5}, {2, 2, 2});
    RaycastHit hit;
    ASSERT_TRUE(Ray({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.gameObject()->name, "Beyond");
}

TEST_F(PhysicsRaycastTest, MeshesAreHitFromTheirFrontOnly) {
    MeshFloor("Floor", Quad(10), {0, 1, 0});
    RaycastHit hit;
    ASSERT_TRUE(Ray({2, 5, 3}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.distance, 4.0f, kEps);
    ExpectVec(hit.normal, {0, 1, 0});
    EXPECT_FALSE(Ray({2, -5, 3}, {0, 1, 0}, hit));
    // A slanted ray finds the same plane.
    ASSERT_TRUE(Ray({0, 3, 0}, {1, -1, 0}, hit));
    // From y = 3 down to the floor at y = 1 the ray drops 2 and travels 2 along x, so it covers 2
    // * sqrt(2).
    EXPECT_NEAR(hit.distance, 2.0f * std::sqrt(2.0f), kEps);
    ExpectVec(hit.point, {2, 1, 0});
}

TEST_F(PhysicsRaycastTest, MeshScaleIsAppliedAndMirroringKeepsTheFront) {
    pl::GameObject* floor = MeshFloor("Floor", Quad(1));
    // The negative x scale reverses the triangles' winding. Taken as it is, that would turn the
    // front downwards, and the rays from above and below would swap results.
    floor->transform().SetLocalScale({-3, 1, 2});
    RaycastHit hit;
    ASSERT_TRUE(Ray({2.5f, 5, 1.5f}, {0, -1, 0}, hit));
    ExpectVec(hit.normal, {0, 1, 0});
    EXPECT_FALSE(Ray({2.5f, 5, 2.5f}, {0, -1, 0}, hit));
    EXPECT_FALSE(Ray({2.5f, -5, 1.5f}, {0, 1, 0}, hit));
}

TEST_F(PhysicsRaycastTest, BrokenMeshTrianglesAreLeftOut) {
    auto mesh = Quad(1);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    mesh->vertices.push_back({nan, 0, 0});
    // Ten indices make three whole triangles and one left over: 0,1,99 is out of range, 0,1,4 uses
    // the NaN vertex pushed above, 0,0,1 has no area, and the lone 2 counts as the fourth.
    mesh->indices.insert(mesh->indices.end(),
                         {0, 1, 99, 0, 1, 4, 0, 0, 1, 2});  // bad index, NaN, degenerate, stray
    pl::Log::ClearRecent();
    MeshFloor("Floor", mesh);
    RaycastHit hit;
    EXPECT_TRUE(Ray({0.5f, 5, 0.5f}, {0, -1, 0}, hit));
    bool logged = false;
    for (auto& line : pl::Log::Recent())
        logged |= line.find("4 unusable triangles") != std::string::npos;
    EXPECT_TRUE(logged);

    // A mesh with nothing usable collides with nothing, and can be fixed later.
    auto empty = std::make_shared<pl::Mesh>();
    empty->vertices = {{0, 0, 0}};
    empty->indices = {0, 0, 0};
    // Other lies above Floor, so it would be hit first if its single zero-area triangle collided
    // at all.
    pl::GameObject* other = MeshFloor("Other", empty, {0, 2, 0});
    ASSERT_TRUE(Ray({0.5f, 5, 0.5f}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.gameObject()->name, "Floor");
    *empty = *Quad(1);
    // Must follow the assignment above, which copies the version along with the rest of the mesh
    // and would overwrite it.
    empty->version = 7;
    RunFrames(2);
    ASSERT_TRUE(Ray({0.5f, 5, 0.5f}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.gameObject(), other);
}

TEST_F(PhysicsRaycastTest, RotationsMeanTheSameToBulletAsToTheGame) {
    // A long box along its local z, turned by a yaw of +90 degrees: in the game's
    // frame its length now lies along world +x (forward turns to the right).
    const Quaternion yaw = Quaternion::Euler(0, 90, 0);
    ExpectVec(yaw * Vector3::forward(), Vector3::right());
    pl::GameObject* beam = Object("Beam", {0, 0, 0});
    beam->transform().SetRotation(yaw);
    AddBox(beam, {0.2f, 0.2f, 4.0f});
    pl::GameObject* body = Object("Body", {0, 0, 10});
    body->transform().SetRotation(yaw);
    AddBox(body, {0.2f, 0.2f, 4.0f});
    AddBody(body)->SetUseGravity(false);

    // z = 0 tests the beam without a body, z = 10 the one with a body. Unturned, either would lie
    // along z and be hit 1.5 further on, where a miss is expected.
    for (float z : {0.0f, 10.0f}) {
        RaycastHit hit;
        ASSERT_TRUE(Ray({1.5f, 5, z}, {0, -1, 0}, hit)) << z;
        EXPECT_NEAR(hit.distance, 4.9f, kEps);
        EXPECT_FALSE(Ray({0, 5, z + 1.5f}, {0, -1, 0}, hit)) << z;
        ASSERT_TRUE(Ray({5, 0, z}, {-1, 0, 0}, hit)) << z;
        // Half the length is 2, so the end face is at x = 2, 3 away from the start at x = 5.
        EXPECT_NEAR(hit.distance, 3.0f, kEps);
        ExpectVec(hit.normal, {1, 0, 0});
    }
    // Still so after the body has been through steps and written back.
    RunFrames(10);
    RaycastHit hit;
    ASSERT_TRUE(Ray({1.5f, 5, 10}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.distance, 4.9f, kEps);
    ExpectVec(body->transform().forward(), Vector3::right());
}

TEST_F(PhysicsRaycastTest, ColliderEditsAreSeenByTheNextRay) {
    pl::GameObject* wall = StaticBox("Wall", {0, 0, 5}, {2, 2, 2});
    auto* box = wall->GetComponent<pl::BoxCollider>();
    RaycastHit hit;
    ASSERT_TRUE(Ray({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 4.0f, kEps);

    // Half depth becomes 3, so the near face moves to 5 - 3 = 2; the centre offset of 1 below then
    // puts it at 3.
    box->SetSize({2, 2, 6});
    ASSERT_TRUE(Ray({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 2.0f, kEps);
    box->SetCenter({0, 0, 1});
    ASSERT_TRUE(Ray({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 3.0f, kEps);
    box->SetIsTrigger(true);
    EXPECT_FALSE(Ray({0, 0, 0}, {0, 0, 1}, hit));
    // Each switch is put back before the next is tried, so every miss has a single cause.
    box->SetIsTrigger(false);
    box->SetEnabled(false);
    EXPECT_FALSE(Ray({0, 0, 0}, {0, 0, 1}, hit));
    box->SetEnabled(true);
    wall->SetActive(false);
    EXPECT_FALSE(Ray({0, 0, 0}, {0, 0, 1}, hit));
    wall->SetActive(true);
    EXPECT_TRUE(Ray({0, 0, 0}, {0, 0, 1}, hit));

    // A moved transform reaches the physics world with the next step, or at once on request.
    wall->transform().SetPosition({0, 0, 10});
    wall->transform().SetLocalScale({1, 1, 0.5f});
    // The transform has already moved, but the ray still finds the old near face at z = 3.
    ASSERT_TRUE(Ray({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 3.0f, kEps);
    pl::Physics::SyncTransforms(world);
    ASSERT_TRUE(Ray({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 9.0f, kEps);  // centre 10 + 0.5, half length 1.5
    wall->transform().SetPosition({0, 0, 20});
    RunFrames(2);
    ASSERT_TRUE(Ray({0, 0, 0}, {0, 0, 1}, hit));
    // The scale is still 0.5 along z: centre 20.5 less half length 1.5 gives 19.
    EXPECT_NEAR(hit.distance, 19.0f, kEps);

    world.Destroy(box);
    RunFrames(1);
    EXPECT_FALSE(Ray({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(physics.colliderCount(), 0);
    wall->AddComponent<pl::SphereCollider>();
    EXPECT_TRUE(Ray({0, 0, 0}, {0, 0, 1}, hit));
}

TEST_F(PhysicsRaycastTest, BadRaysMissAndAreLogged) {
    StaticBox("Wall", {0, 0, 5}, {2, 2, 2});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    RaycastHit hit;
    pl::Log::ClearRecent();
    EXPECT_FALSE(Ray({nan, 0, 0}, {0, 0, 1}, hit));
    EXPECT_FALSE(Ray({0, 0, 0}, {0, inf, 1}, hit));
    EXPECT_FALSE(Ray({0, 0, 0}, {0, 0, 1}, hit, nan));
    EXPECT_FALSE(Ray({0, 0, 0}, {0, 0, 0}, hit));
    EXPECT_FALSE(Ray({0, 0, 0}, {0, 0, 1}, hit, 0.0f));
    EXPECT_FALSE(Ray({0, 0, 0}, {0, 0, 1}, hit, -5.0f));
    int refused = 0;
    for (auto& line : pl::Log::Recent())
        refused += line.find("refused a ray") != std::string::npos;
    // Six rays were cast above, and together they may leave only one such line.
    EXPECT_EQ(refused, 1);  // once, not once per ray
    // An infinite length is valid, unlike a NaN one, and earlier refusals do not affect later
    // rays.
    EXPECT_TRUE(Ray({0, 0, 0}, {0, 0, 1}, hit, inf));
}

// A bare World is used without the fixture's physics. The wall stands in the ray's path, yet the
// cast must simply return false.
TEST(PhysicsRaycastWithoutWorld, EveryRayMisses) {
    pl::World world;
    pl::GameObject* wall = world.CreateGameObject("Wall");
    wall->AddComponent<pl::BoxCollider>();
    RaycastHit hit;
    EXPECT_FALSE(pl::Physics::Raycast(world, Vector3{0, 0, -5}, Vector3{0, 0, 1}, hit));
}

}  // namespace
}  // namespace pltest
