// Rigid bodies: gravity, force units, drag, kinematic and dynamic bodies,
// landing on meshes, changes at run time, refused numbers.
#include "PhysicsFixture.h"

#include <cmath>
#include <limits>
#include <vector>

#include "platform/CharacterJoint.h"
#include "platform/GameObject.h"
#include "platform/Log.h"

namespace pltest {
namespace {

using pl::Quaternion;
using pl::RaycastHit;
using pl::Vector3;

// The length of one physics step in seconds. The expected values are worked out from it, so it has
// to match the step the engine uses in the tests that go through RunFrames.
constexpr float kStep = 0.02f;

// Counts the recent log lines that contain the text. Older lines count too, so a test that expects
// an exact number clears the log first.
int LogLinesWith(const std::string& text) {
    int n = 0;
    for (auto& line : pl::Log::Recent())
        n += line.find(text) != std::string::npos;
    return n;
}

// Tests here move time in two ways. Step runs whole physics steps, so results can be compared with
// exact arithmetic; RunFrames and RunSeconds go through the engine, where a frame of 1/60 s may
// hold no step at all.
class PhysicsBodyTest : public PhysicsTest {
protected:
    // One physics step on its own, outside the frame loop.
    void Step(int n = 1) {
        // Triggers are dispatched after each step, in the same order as in the frame loop.
        for (int i = 0; i < n; ++i) {
            physics.FixedStep(world, kStep);
            physics.DispatchTriggers(world);
        }
    }
    // A sphere with gravity and angular drag off, so a change of velocity comes from what the test
    // does to it. Bodies made at the same place would collide, so callers keep them apart or
    // destroy the earlier one.
    pl::Rigidbody* FreeBody(const std::string& name, Vector3 position, float mass) {
        pl::GameObject* o = Object(name, position);
        o->AddComponent<pl::SphereCollider>()->SetRadius(0.5f);
        auto* rb = AddBody(o, mass);
        rb->SetUseGravity(false);
        rb->SetAngularDrag(0.0f);
        return rb;
    }
};

TEST_F(PhysicsBodyTest, GravityPullsAtNinePointEightyOne) {
    pl::GameObject* ball = Object("Ball", {0, 100, 0});
    ball->AddComponent<pl::SphereCollider>();
    auto* rb = AddBody(ball, 3.0f);
    // Fifty steps of 0.02 s make one second, so the speed is 9.81 whatever the mass.
    Step(50);
    EXPECT_NEAR(rb->velocity().y, -9.81f, 1e-3f);
    // Each step adds g·dt to the speed, then moves by the new speed.
    EXPECT_NEAR(ball->transform().position().y, 100.0f - 9.81f * kStep * kStep * (50 * 51 / 2), 1e-2f);
    EXPECT_NEAR(physics.gravity().y, -9.81f, 1e-6f);
}

TEST_F(PhysicsBodyTest, AForceActsForOneStepAsFTimesStepOverMass) {
    struct Case {
        float mass;
        Vector3 force;
    };
    const Case cases[] = {
        {1.0f, {10, 0, 0}}, {60.0f, {0, 290 * 60.0f, 0}}, {2.5f, {-3, 4, 7}}, {0.1f, {0, 0, -0.5f}}};
    for (const Case& c : cases) {
        pl::Rigidbody* rb = FreeBody("Body", {0, 0, 0}, c.mass);
        Step();  // in the world
        rb->AddForce(c.force);
        rb->AddForce(c.force);  // forces add up until the step
        Step();
        // With force 10 and mass 1, two calls give 2 · 10 · 0.02 / 1 = 0.4 units a second.
        const Vector3 want = c.force * (2.0f * kStep / c.mass);
        // The tolerance grows with the expected value; the small constant keeps it above zero for
        // components that are expected to be 0.
        EXPECT_NEAR(rb->velocity().x, want.x, 1e-4f * std::fabs(want.x) + 1e-6f) << c.mass;
        EXPECT_NEAR(rb->velocity().y, want.y, 1e-4f * std::fabs(want.y) + 1e-6f) << c.mass;
        EXPECT_NEAR(rb->velocity().z, want.z, 1e-4f * std::fabs(want.z) + 1e-6f) << c.mass;
        Step();  // used up: no more change
        EXPECT_NEAR(rb->velocity().x, want.x, 1e-4f * std::fabs(want.x) + 1e-6f) << c.mass;
        // The next case starts at the same point, where a body left behind would push it away and
        // spoil its velocity.
        world.DestroyImmediate(&rb->gameObject());
    }
}

TEST_F(PhysicsBodyTest, AForceWaitsForTheNextStepAcrossFramesWithoutOne) {
    pl::Rigidbody* rb = FreeBody("Body", {0, 0, 0}, 2.0f);
    RunFrames(6);  // 0.1 s: 5 steps, and the accumulator is back at zero
    rb->AddForce({100, 0, 0});
    // A frame of 1/60 s is about 0.0167 s, short of the 0.02 s a step needs, so the force has to
    // be kept. The second frame brings the total to 0.033 s and runs one step.
    RunFrames(1);  // 1/60 s: no step yet
    EXPECT_EQ(engine.physicsStepsLastFrame(), 0);
    EXPECT_EQ(rb->velocity().x, 0.0f);
    RunFrames(1);
    EXPECT_EQ(engine.physicsStepsLastFrame(), 1);
    // The kept force acts for one step only: 100 · 0.02 / 2 = 1 unit a second, not more for the
    // frame it waited.
    EXPECT_NEAR(rb->velocity().x, 100.0f * kStep / 2.0f, 1e-4f);
}

TEST_F(PhysicsBodyTest, AForceAtAPointAlsoTurnsTheBody) {
    // A sphere of radius 0.5 and mass 2: inertia 0.4·m·r² = 0.2.
    pl::Rigidbody* rb = FreeBody("Ball", {0, 0, 0}, 2.0f);
    Step();
    // The point is half a unit to the side of the centre, which gives the force a lever to turn
    // the body with.
    rb->AddForceAtPosition({0, 0, 10}, {0.5f, 0, 0});
    Step();
    EXPECT_NEAR(rb->velocity().z, 10.0f * kStep / 2.0f, 1e-4f);
    // Torque r × F = (0, -5, 0); the turn is clockwise looking along the axis, in degrees.
    const Vector3 w = rb->angularVelocity();
    // In radians that is -5 · 0.02 / 0.2 = -0.5 a second, read back as about -28.65 degrees.
    EXPECT_NEAR(w.y, -5.0f * kStep / 0.2f * pl::Mathf::Rad2Deg, 0.05f);
    EXPECT_NEAR(w.x, 0.0f, 1e-4f);
    EXPECT_NEAR(w.z, 0.0f, 1e-4f);
    // Through the centre of mass a force only pushes.
    pl::Rigidbody* other = FreeBody("Other", {10, 0, 0}, 2.0f);
    Step();
    other->AddForceAtPosition({0, 0, 10}, other->worldCenterOfMass());
    Step();
    EXPECT_NEAR(other->angularVelocity().magnitude(), 0.0f, 1e-4f);
}

TEST_F(PhysicsBodyTest, DragSlowsByOneOverOnePlusDragTimesStep) {
    pl::Rigidbody* rb = FreeBody("Body", {0, 0, 0}, 1.0f);
    rb->SetDrag(5.0f);
    rb->SetVelocity({10, 0, 0});
    rb->SetAngularDrag(2.0f);
    rb->SetAngularVelocity({0, 90, 0});
    Step();
    // The speed is divided, 10 / 1.1 = 9.09 and 90 / 1.04 = 86.5. Unlike a factor of 1 - drag ·
    // step, this cannot reverse the motion however large the drag is.
    EXPECT_NEAR(rb->velocity().x, 10.0f / (1.0f + 5.0f * kStep), 1e-3f);
    EXPECT_NEAR(rb->angularVelocity().y, 90.0f / (1.0f + 2.0f * kStep), 1e-2f);
}

TEST_F(PhysicsBodyTest, AKinematicBodyFollowsItsTransformAndPushesDynamicOnes) {
    MeshFloor("Floor", Quad(50));
    pl::GameObject* crate = Object("Crate", {0, 0.5f, 0});
    AddBox(crate, {1, 1, 1});
    auto* crateBody = AddBody(crate, 5.0f);
    pl::GameObject* pusher = Object("Pusher", {-3, 0.5f, 0});
    AddBox(pusher, {1, 1, 1});
    auto* pusherBody = AddBody(pusher, 1.0f, true);
    // Gives the crate time to settle, so that the later motion comes from the pusher alone.
    RunSeconds(0.5f);
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.02f);
    for (int i = 0; i < 120; ++i) {
        // The pusher advances 0.05 a frame, or 3 units a second, and goes from x = -3 to x = 3 in
        // 120 frames. It meets the crate halfway.
        pusher->transform().SetPosition({-3.0f + 3.0f * (i + 1) / 60.0f, 0.5f, 0});
        RunFrames(1);
    }
    // The pusher went exactly where the script put it, gravity did nothing to it...
    EXPECT_NEAR(pusher->transform().position().x, 3.0f, 1e-4f);
    EXPECT_NEAR(pusher->transform().position().y, 0.5f, 1e-4f);
    // ...and reads as still, like any kinematic body, which nobody has given a velocity.
    EXPECT_EQ(pusherBody->velocity(), Vector3::zero());
    // The crate was shoved ahead of it.
    EXPECT_GT(crate->transform().position().x, 3.4f);
    // The pusher is still moving on the last frame, so the crate must still be carried along by
    // it.
    EXPECT_GT(crateBody->velocity().x, 0.5f);
}

TEST_F(PhysicsBodyTest, SwitchingKinematicEitherWayStartsAtRest) {
    pl::GameObject* o = Object("Rider", {0, 10, 0});
    AddBox(o, {1, 1, 1});
    auto* rb = AddBody(o, 60.0f);
    RunSeconds(0.5f);
    // Half a second of falling gives about -4.9, so there is a real speed for the switch to take
    // away.
    EXPECT_LT(rb->velocity().y, -4.0f);
    // The velocity must read zero at once, before any further step runs.
    rb->SetIsKinematic(true);
    EXPECT_EQ(rb->velocity(), Vector3::zero());
    const float heldAt = o->transform().position().y;
    for (int i = 0; i < 30; ++i) {  // a script carries it up fast
        // Half a unit a frame is 30 units a second. If the body took its speed from these moves,
        // the release below would throw it upwards.
        o->transform().Translate({0, 0.5f, 0}, pl::Space::World);
        RunFrames(1);
    }
    EXPECT_NEAR(o->transform().position().y, heldAt + 15.0f, 1e-3f);
    rb->SetIsKinematic(false);
    EXPECT_EQ(rb->velocity(), Vector3::zero());
    RunFrames(3);                       // two steps
    EXPECT_LT(rb->velocity().y, 0.0f);  // falls from rest, not flung on with the script's speed
    // Two steps of gravity from rest give -9.81 · 0.04 = -0.39, so the limit of -0.5 leaves no
    // room for speed kept from before the switch.
    EXPECT_GT(rb->velocity().y, -0.5f);
}

TEST_F(PhysicsBodyTest, AScriptMovingADynamicBodyMovesItAndKeepsItsVelocity) {
    pl::Rigidbody* rb = FreeBody("Body", {0, 0, 0}, 1.0f);
    rb->SetVelocity({1, 0, 0});
    RunFrames(3);
    // The jump of 50 units must count as a new place, not as motion, or it would turn into an
    // enormous velocity. The few steps after it add only a few hundredths at 1 unit a second.
    rb->transform().SetPosition({50, 0, 0});
    RunFrames(3);
    EXPECT_GT(rb->transform().position().x, 50.0f);
    EXPECT_LT(rb->transform().position().x, 50.2f);
    EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-4f);
    RaycastHit hit;
    // The ray shows that queries find the body at its new place too, not only that the transform
    // reads well.
    ASSERT_TRUE(Ray(rb->transform().position() + Vector3{0, 5, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.rigidbody.get(), rb);
}

// A park-sized ground: a grid of triangles, with a gentle wave so it is not one plane.
pl::MeshPtr Terrain(int cells, float size) {
    auto mesh = std::make_shared<pl::Mesh>();
    mesh->name = "terrain";
    // A grid of 50 cells over 100 units has cells of 2 units and 51 x 51 vertices.
    const float step = size / cells;
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x) {
            // Shifting by half the size centres the grid on the origin, where the tests drop their
            // bodies.
            const float px = -size / 2 + x * step, pz = -size / 2 + z * step;
            mesh->vertices.push_back({px, 0.3f * std::sin(px * 0.2f) * std::cos(pz * 0.2f), pz});
        }
    // Rows are cells + 1 vertices long, matching the order the loop above pushed them in; using
    // cells alone would shift each row after the first.
    auto at = [&](int x, int z) { return static_cast<uint32_t>(z * (cells + 1) + x); };
    for (int z = 0; z < cells; ++z)
        for (int x = 0; x < cells; ++x) {
            // Both triangles of a cell share the diagonal and wind the same way, so their normals
            // both point up.
            mesh->indices.insert(mesh->indices.end(), {at(x, z), at(x, z + 1), at(x + 1, z + 1)});
            mesh->indices.insert(mesh->indices.end(), {at(x, z), at(x + 1, z + 1), at(x + 1, z)});
        }
    return mesh;
}

TEST_F(PhysicsBodyTest, ABodyDroppedAtThirtyUnitsASecondComesToRestOnAMesh) {
    struct Case {
        const char* what;
        pl::MeshPtr mesh;
        bool box;
        float halfHeight;
    };
    const Case cases[] = {
        {"box on a quad", Quad(20), true, 0.25f},
        {"ball on a quad", Quad(20), false, 0.3f},
        {"box on the park grid", Terrain(50, 100), true, 0.25f},
    };
    for (const Case& c : cases) {
        pl::GameObject* floor = MeshFloor("Floor", c.mesh);
        RaycastHit ground;
        // The terrain is not at y = 0, so the height under the drop point is measured first. This
        // happens before the body exists, so the ray can only meet the floor.
        ASSERT_TRUE(Ray({0.3f, 50, 0.2f}, {0, -1, 0}, ground)) << c.what;
        pl::GameObject* o = Object("Dropped", {0.3f, 6, 0.2f});
        if (c.box)
            AddBox(o, {0.5f, 0.5f, 0.5f});
        else
            o->AddComponent<pl::SphereCollider>()->SetRadius(0.3f);
        auto* rb = AddBody(o, 10.0f);
        // At 30 units a second the body moves 0.6 in one step, more than its own height in the box
        // cases, so checking only the end position of each step could miss a thin mesh.
        rb->SetVelocity({0, -30, 0});
        float lowest = 1e9f;
        for (int i = 0; i < 180; ++i) {
            RunFrames(1);
            // The lowest point over all frames is kept, because a body that sank and was pushed
            // back out would look right at the end.
            lowest = std::min(lowest, o->transform().position().y);
        }
        const Vector3 p = o->transform().position();
        EXPECT_GT(lowest, ground.point.y) << c.what;  // never through the floor
        // The body's origin is its middle, so it rests half its height above the surface; the
        // tolerance leaves room for the slope of the terrain.
        EXPECT_NEAR(p.y, ground.point.y + c.halfHeight, 0.1f) << c.what;
        EXPECT_LT(rb->velocity().magnitude(), 0.1f) << c.what;
        world.DestroyImmediate(o);
        // Floors of different cases lie in the same place, so each is removed before the next is
        // made.
        world.DestroyImmediate(floor);
    }
}

TEST_F(PhysicsBodyTest, MoreTouchingPairsThanTheContactPoolsHoldAllStillLand) {
    // 20 x 20 boxes apart from each other on one floor: 400 contact
    // manifolds and pair algorithms at once, more than the pools keep ready.
    StaticBox("Floor", {0, -0.5f, 0}, {60, 1, 60});
    std::vector<pl::GameObject*> boxes;
    // Boxes half a unit wide stand 2 units apart, from -19 to 19, so each touches the floor and no
    // neighbour.
    for (int x = 0; x < 20; ++x)
        for (int z = 0; z < 20; ++z) {
            pl::GameObject* o = Object("Box", {x * 2.0f - 19.0f, 1.0f, z * 2.0f - 19.0f});
            AddBox(o, {0.5f, 0.5f, 0.5f});
            AddBody(o, 1.0f);
            boxes.push_back(o);
        }
    RunSeconds(1.5f);
    // Counting gives one number for all boxes; a box that lost its contact would fall through and
    // be missing from it.
    int resting = 0;
    for (pl::GameObject* o : boxes)
        resting += std::fabs(o->transform().position().y - 0.25f) < 0.02f &&
                   o->GetComponent<pl::Rigidbody>()->velocity().magnitude() < 0.05f;
    EXPECT_EQ(resting, 400);
}

TEST_F(PhysicsBodyTest, ARigidBodyAddedAtRunTimeTakesItsCollidersAlong) {
    pl::GameObject* crate = StaticBox("Crate", {0, 5, 0}, {1, 1, 1});
    pl::GameObject* lid = world.CreateGameObject("Lid", &crate->transform());
    lid->transform().SetLocalPosition({0, 0.75f, 0});
    AddBox(lid, {1, 0.5f, 1});
    RunFrames(10);
    // With no body the boxes are static, so gravity leaves them alone.
    EXPECT_NEAR(crate->transform().position().y, 5.0f, 1e-6f);
    RaycastHit hit;
    ASSERT_TRUE(Ray({0, 10, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.rigidbody, nullptr);

    auto* rb = AddBody(crate, 2.0f);
    // The body was added after both colliders, so it has to claim the one on its own object and
    // the one on the child.
    EXPECT_EQ(crate->GetComponent<pl::BoxCollider>()->attachedRigidbody(), rb);
    EXPECT_EQ(lid->GetComponent<pl::BoxCollider>()->attachedRigidbody(), rb);
    RunSeconds(0.5f);
    // Half a second of free fall is a little over 1.2 units.
    EXPECT_LT(crate->transform().position().y, 4.0f);
    // The lid came along, and rays name the body.
    EXPECT_NEAR(lid->transform().position().y, crate->transform().position().y + 0.75f, 1e-4f);
    ASSERT_TRUE(Ray({0, 10, 0}, {0, -1, 0}, hit));
    // The lid lies on top and is hit first. The hit names the object of the collider, while the
    // rigidbody is the one on the parent.
    EXPECT_EQ(hit.gameObject(), lid);
    EXPECT_EQ(hit.rigidbody.get(), rb);
    // The centre of mass follows the two boxes, weighted by volume.
    EXPECT_NEAR(rb->centerOfMass().y, 0.75f * (0.5f / 1.5f), 1e-4f);

    // Without its body the crate is static again where it stopped.
    world.Destroy(rb);
    // The frame lets the removal take effect before the stopping height is read.
    RunFrames(1);
    const float stoppedAt = crate->transform().position().y;
    RunSeconds(0.5f);
    EXPECT_EQ(crate->transform().position().y, stoppedAt);
    ASSERT_TRUE(Ray({0, 10, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.rigidbody, nullptr);
    // The body is gone while the ray above still hit, so the colliders outlived it.
    EXPECT_EQ(physics.bodyCount(), 0);
}

TEST_F(PhysicsBodyTest, LayersThatIgnoreEachOtherPassThrough) {
    struct Case {
        bool ignore;
        bool restsOnFloor;
    };
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        pl::GameObject* floor = MeshFloor("Floor", Quad(10), {}, 8);
        physics.IgnoreLayerCollision(8, 9, c.ignore);
        // The setting is read back with the layers swapped, since it belongs to the pair and not
        // to an order.
        EXPECT_EQ(physics.GetIgnoreLayerCollision(9, 8), c.ignore);
        pl::GameObject* o = Object("Box", {0, 2, 0}, 9);
        AddBox(o, {1, 1, 1});
        AddBody(o);
        // Free fall for 1.5 s covers about 11 units, so a box that ignores the floor ends far
        // below -2.
        RunSeconds(1.5f);
        const float y = o->transform().position().y;
        if (c.restsOnFloor)
            EXPECT_NEAR(y, 0.5f, 0.05f);
        else
            EXPECT_LT(y, -2.0f);
        world.DestroyImmediate(o);
        world.DestroyImmediate(floor);
    }
    // Changing the matrix while resting drops the box through at once.
    MeshFloor("Floor", Quad(10), {}, 8);
    // The last case left this pair ignored, and the setting outlives the objects, so it is put
    // back first.
    physics.IgnoreLayerCollision(8, 9, false);
    pl::GameObject* o = Object("Box", {0, 2, 0}, 9);
    AddBox(o, {1, 1, 1});
    AddBody(o);
    RunSeconds(1.5f);
    EXPECT_NEAR(o->transform().position().y, 0.5f, 0.05f);
    // The box is at rest and its contact already exists, so the change must also reach pairs found
    // earlier and a body that may have gone to sleep.
    physics.IgnoreLayerCollision(8, 9, true);
    RunSeconds(1.0f);
    EXPECT_LT(o->transform().position().y, -1.0f);
}

TEST_F(PhysicsBodyTest, SleepingCanBeSwitchedOff) {
    MeshFloor("Floor", Quad(10));
    pl::GameObject* a = Object("A", {-2, 0.5f, 0});
    AddBox(a, {1, 1, 1});
    auto* sleeper = AddBody(a);
    pl::GameObject* b = Object("B", {2, 0.5f, 0});
    AddBox(b, {1, 1, 1});
    auto* awake = AddBody(b);
    awake->SetCanSleep(false);
    // Both boxes lie still long enough for the one that may sleep to do so.
    RunSeconds(4.0f);
    EXPECT_TRUE(sleeper->IsSleeping());
    EXPECT_FALSE(awake->IsSleeping());
    sleeper->AddForce({0, 500, 0});
    // The force wakes the body at once, before a step runs; otherwise it would be lost on a
    // sleeping body.
    EXPECT_FALSE(sleeper->IsSleeping());
    RunFrames(3);
    EXPECT_GT(a->transform().position().y, 0.55f);
}

TEST_F(PhysicsBodyTest, NonFiniteValuesNeverReachTheSimulation) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    pl::Rigidbody* rb = FreeBody("Probe", {0, 0, 0}, 1.0f);
    pl::Rigidbody* bystander = FreeBody("Bystander", {3, 0, 0}, 1.0f);
    rb->SetVelocity({1, 0, 0});
    // Starts the log counts below from zero.
    pl::Log::ClearRecent();
    rb->SetVelocity({nan, 0, 0});
    rb->SetVelocity({0, inf, 0});
    rb->SetAngularVelocity({0, nan, 0});
    rb->AddForce({inf, 0, 0});
    rb->AddForce({0, nan, 0});
    rb->AddForceAtPosition({1, 0, 0}, {nan, 0, 0});
    rb->SetMass(nan);
    // Zero and negative masses are finite but refused as well, since dividing by them gives no
    // usable acceleration.
    rb->SetMass(0.0f);
    rb->SetMass(-1.0f);
    rb->SetCenterOfMass({inf, 0, 0});
    // A refused value changes no component: {0, inf, 0} must not set x to 0 either.
    EXPECT_EQ(rb->velocity(), Vector3(1, 0, 0));
    EXPECT_EQ(rb->mass(), 1.0f);
    // Each cause is logged once for the object.
    EXPECT_EQ(LogLinesWith("non-finite velocity on \"Probe\""), 1);
    EXPECT_EQ(LogLinesWith("non-finite force on \"Probe\""), 1);
    EXPECT_EQ(LogLinesWith("not a positive number on \"Probe\""), 1);

    // A script that writes NaN into the transform: the body keeps its last good
    // pose, and writing back after the step mends the transform.
    rb->transform().SetPosition({nan, 0, 0});
    // The bad pose is met over several frames but logged once.
    RunFrames(3);
    EXPECT_EQ(LogLinesWith("non-finite pose on \"Probe\""), 1);
    EXPECT_TRUE(std::isfinite(rb->transform().position().x));
    EXPECT_TRUE(std::isfinite(rb->velocity().x));
    // A NaN spreads through any sum it enters, so a body that was never touched is checked as
    // well.
    EXPECT_NEAR(bystander->transform().position().x, 3.0f, 1e-6f);

    // A static collider moved to NaN stays where it was.
    pl::GameObject* wall = StaticBox("Wall", {0, 0, 10}, {2, 2, 2});
    // The wall needs one frame at a good pose, so that there is a place for it to stay at.
    RunFrames(1);
    wall->transform().SetPosition({0, nan, 10});
    RunFrames(2);
    RaycastHit hit;
    ASSERT_TRUE(Ray({0, 0, 0}, {0, 0, 1}, hit));
    // The wall is centred at z = 10 and is 2 deep, so its near face is at 9.
    EXPECT_NEAR(hit.distance, 9.0f, 1e-3f);
    pl::BoxCollider* box = wall->GetComponent<pl::BoxCollider>();
    box->SetSize({1, nan, 1});
    // The size is refused as a whole, including its two finite components.
    EXPECT_EQ(box->size(), Vector3(2, 2, 2));
}

TEST_F(PhysicsBodyTest, InstancesOfATemplateAreBodiesOfTheirOwn) {
    pl::GameObject* crate = world.CreateTemplate("Crate");
    crate->AddComponent<pl::BoxCollider>();
    crate->AddComponent<pl::Rigidbody>()->SetMass(4.0f);
    // A template holds the components and their settings but takes no part in the simulation.
    EXPECT_EQ(physics.bodyCount(), 0);
    EXPECT_EQ(physics.colliderCount(), 0);
    pl::GameObject* a = world.Instantiate(*crate, {0, 10, 0}, Quaternion::identity());
    pl::GameObject* b = world.Instantiate(*crate, {5, 20, 0}, Quaternion::identity());
    EXPECT_EQ(physics.bodyCount(), 2);
    EXPECT_EQ(a->GetComponent<pl::Rigidbody>()->mass(), 4.0f);
    RunSeconds(0.5f);
    EXPECT_LT(a->transform().position().y, 10.0f);
    // Both fall equally far, so the starting gap of 10 remains.
    EXPECT_NEAR(b->transform().position().y - a->transform().position().y, 10.0f, 1e-3f);
    EXPECT_NEAR(b->transform().position().x, 5.0f, 1e-4f);
    EXPECT_EQ(crate->transform().position(), Vector3::zero());
}

TEST_F(PhysicsBodyTest, AnExplicitCentreOfMassIsWhereTheBodyTurns) {
    pl::GameObject* o = Object("Rider", {0, 0, 0});
    AddBox(o, {0.5f, 1.5f, 1.5f});
    auto* rb = AddBody(o, 60.0f);
    rb->SetUseGravity(false);
    // This moves the centre below the middle of the box, where the collider alone would put it.
    rb->SetCenterOfMass({0, -0.67f, 0});
    Step();
    EXPECT_NEAR(rb->worldCenterOfMass().y, -0.67f, 1e-5f);
    // The force goes through the centre of mass, so it has no lever and must not turn the body.
    rb->AddForceAtPosition({0, 0, 600}, {0, -0.67f, 0});
    Step();
    EXPECT_NEAR(rb->angularVelocity().magnitude(), 0.0f, 1e-3f);
    // The same force at the object's origin now acts 0.67 above the centre of mass, a torque of
    // about 402.
    rb->AddForceAtPosition({0, 0, 600}, {0, 0, 0});
    Step(5);
    EXPECT_GT(rb->angularVelocity().magnitude(), 1.0f);
    // The object turns about the centre of mass, so its origin swings round it.
    EXPECT_NEAR(Vector3::Distance(o->transform().position(), rb->worldCenterOfMass()), 0.67f, 1e-3f);
}

TEST(PhysicsLifetime, EitherCanGoFirst) {
    struct Case {
        bool physicsFirst;
    };
    // Physics and world each refer to the other, so both orders of destruction are run on the same
    // set of objects: a trigger, a body, and a jointed limb on a child.
    for (const Case c : {Case{true}, Case{false}}) {
        auto physics = std::make_unique<pl::PhysicsWorld>();
        auto world = std::make_unique<pl::World>();
        auto engine = std::make_unique<pl::Engine>(*world);
        physics->Install(*world);
        engine->SetFixedStepSystem(physics.get());
        TriggerLog log;
        pl::GameObject* gate = world->CreateGameObject("Gate");
        gate->AddComponent<pl::BoxCollider>()->SetIsTrigger(true);
        gate->AddComponent<TriggerRecorder>()->log = &log;
        pl::GameObject* rag = world->CreateGameObject("Rag");
        rag->AddComponent<pl::BoxCollider>();
        rag->AddComponent<pl::Rigidbody>()->SetUseGravity(false);
        rag->AddComponent<TriggerRecorder>()->log = &log;
        pl::GameObject* limb = world->CreateGameObject("Limb", &rag->transform());
        limb->AddComponent<pl::SphereCollider>();
        limb->AddComponent<pl::Rigidbody>();
        limb->AddComponent<pl::CharacterJoint>()->SetConnectedBody(rag->GetComponent<pl::Rigidbody>());
        for (int i = 0; i < 5; ++i)
            engine->RunFrame(1.0f / 60.0f);
        ASSERT_EQ(log.lines().size(), 3u);  // Gate and Rag both ways, Gate hears of Limb
        if (c.physicsFirst) {
            // The world and the engine hold plain pointers to the physics, so both are cleared
            // before it is destroyed.
            world->SetService<pl::PhysicsWorld>(nullptr);
            engine->SetFixedStepSystem(nullptr);
            physics.reset();
            // The world goes on without physics: components come and go safely.
            world->Destroy(limb);
            rag->AddComponent<pl::SphereCollider>();
            for (int i = 0; i < 3; ++i)
                engine->RunFrame(1.0f / 60.0f);
            // Without physics a body still answers, with zero velocity.
            EXPECT_EQ(rag->GetComponent<pl::Rigidbody>()->velocity(), Vector3::zero());
            // The engine was built on a reference to the world, so it goes first in both branches.
            engine.reset();
            world.reset();
        } else {
            engine.reset();
            world.reset();  // no callbacks while the world goes
            // The physics outlives the world here, so the world's objects must have taken
            // themselves out of it as they went.
            EXPECT_EQ(physics->colliderCount(), 0);
            EXPECT_EQ(physics->bodyCount(), 0);
            EXPECT_EQ(physics->overlapCount(), 0);
            physics.reset();
        }
        // Still the three enter lines from before: neither order of teardown reports an exit.
        EXPECT_EQ(log.lines().size(), 3u);
    }
}

TEST(PhysicsLifetime, ASceneChangeTearsDownOverlapsAndJoints) {
    pl::PhysicsWorld physics;
    pl::World world;
    pl::Engine engine(world);
    physics.Install(world);
    engine.SetFixedStepSystem(&physics);
    TriggerLog log;
    // The scene builds everything anew on each load, so leftovers of the first load would show up
    // as doubled counts.
    world.RegisterScene(1, [&](pl::World& w) {
        pl::GameObject* gate = w.CreateGameObject("Gate");
        gate->AddComponent<pl::BoxCollider>()->SetIsTrigger(true);
        gate->AddComponent<TriggerRecorder>()->log = &log;
        pl::GameObject* rider = w.CreateGameObject("Rider");
        rider->AddComponent<pl::BoxCollider>();
        // A kinematic rider stays inside the gate instead of falling out of it.
        rider->AddComponent<pl::Rigidbody>()->SetIsKinematic(true);
        pl::GameObject* limb = w.CreateGameObject("Limb", &rider->transform());
        limb->AddComponent<pl::SphereCollider>();
        limb->AddComponent<pl::Rigidbody>();
        limb->AddComponent<pl::CharacterJoint>()->SetConnectedBody(rider->GetComponent<pl::Rigidbody>());
    });
    world.LoadSceneNow(1);
    for (int i = 0; i < 5; ++i) engine.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(log.Count("Gate enter Rider"), 1);
    EXPECT_EQ(physics.jointCount(), 1);
    // Unlike LoadSceneNow, this is followed by frames that carry the change out, so teardown
    // happens inside the frame loop.
    world.LoadScene(1);  // the same map again, from scratch
    for (int i = 0; i < 5; ++i) engine.RunFrame(1.0f / 60.0f);
    // Three colliders, not six: gate, rider and limb of the second load only.
    EXPECT_EQ(physics.colliderCount(), 3);
    EXPECT_EQ(physics.bodyCount(), 2);
    EXPECT_EQ(physics.jointCount(), 1);
    // The gate overlaps both the rider and the limb.
    EXPECT_EQ(physics.overlapCount(), 2);
    // One enter for each load, so the new rider is not mistaken for the old one.
    EXPECT_EQ(log.Count("Gate enter Rider"), 2);
    world.SetService<pl::PhysicsWorld>(nullptr);
}

TEST(PhysicsLifetime, InstallTakesInWhatIsAlreadyThere) {
    pl::World world;
    pl::GameObject* floor = world.CreateGameObject("Floor");
    floor->AddComponent<pl::BoxCollider>()->SetSize({10, 1, 10});
    pl::GameObject* ball = world.CreateGameObject("Ball");
    ball->transform().SetPosition({0, 3, 0});
    ball->AddComponent<pl::SphereCollider>();
    ball->AddComponent<pl::Rigidbody>();
    pl::PhysicsWorld physics;
    // The components were added while no physics was there to hear of them, so Install has to go
    // through the world and collect them.
    physics.Install(world);
    EXPECT_EQ(physics.colliderCount(), 2);
    pl::Engine engine(world);
    engine.SetFixedStepSystem(&physics);
    for (int i = 0; i < 120; ++i)
        engine.RunFrame(1.0f / 60.0f);
    // The floor is 1 high and centred at 0, so its top is at 0.5, and the ball's radius of 0.5
    // puts its centre at 1.
    EXPECT_NEAR(ball->transform().position().y, 1.0f, 0.05f);
    // The physics was declared after the world and so is destroyed before it; the world must let
    // go of the pointer first.
    world.SetService<pl::PhysicsWorld>(nullptr);
}

}  // namespace
}  // namespace pltest
