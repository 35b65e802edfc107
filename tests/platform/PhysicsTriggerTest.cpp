// Trigger volumes: who hears OnTriggerEnter / OnTriggerExit, how often and when.
#include "PhysicsFixture.h"

#include <algorithm>

#include "platform/GameObject.h"

namespace pltest {
namespace {

using pl::Vector3;

// Counts the colliders inside, as the park editor's placement check does.
class InsideCounter : public pl::Behaviour {
    PL_COMPONENT(InsideCounter)
public:
    int inside = 0;
    int lowest = 0;
    void OnTriggerEnter(pl::Collider&) override { ++inside; }
    void OnTriggerExit(pl::Collider&) override {
        --inside;
        lowest = std::min(lowest, inside);
    }
};

class PhysicsTriggerTest : public PhysicsTest {
protected:
    // A static trigger volume "Gate" at the origin, 2 units wide.
    pl::GameObject* Gate() {
        pl::GameObject* gate = StaticBox("Gate", {0, 0, 0}, {2, 2, 2}, true);
        Record(gate);
        return gate;
    }
    // A kinematic body that the test moves by hand, like a script would.
    pl::GameObject* Mover(const std::string& name, Vector3 position) {
        pl::GameObject* o = Object(name, position);
        AddBox(o, {0.5f, 0.5f, 0.5f});
        AddBody(o, 1.0f, true);
        Record(o);
        return o;
    }
    void MoveTo(pl::GameObject* o, Vector3 p) {
        o->transform().SetPosition(p);
        RunFrames(2);
    }
};

TEST_F(PhysicsTriggerTest, ABodyPassingThroughEntersAndLeavesOnceOnBothSides) {
    Gate();
    pl::GameObject* mover = Mover("Mover", {-5, 0, 0});
    std::vector<float> enteredAt, leftAt;
    for (int i = 0; i <= 100; ++i) {
        mover->transform().SetPosition({-5.0f + 0.1f * i, 0, 0});
        const size_t before = log.lines().size();
        RunFrames(1);
        for (size_t k = before; k < log.lines().size(); ++k) {
            if (log.lines()[k] == "Gate enter Mover")
                enteredAt.push_back(mover->transform().position().x);
            if (log.lines()[k] == "Gate exit Mover")
                leftAt.push_back(mover->transform().position().x);
        }
    }
    EXPECT_EQ(log.Count("Gate enter Mover"), 1);
    EXPECT_EQ(log.Count("Mover enter Gate"), 1);
    EXPECT_EQ(log.Count("Gate exit Mover"), 1);
    EXPECT_EQ(log.Count("Mover exit Gate"), 1);
    ASSERT_EQ(log.lines().size(), 4u);
    // The trigger's side hears first, then the other object.
    EXPECT_EQ(log.lines()[0], "Gate enter Mover");
    EXPECT_EQ(log.lines()[1], "Mover enter Gate");
    // The boxes touch when the mover's centre is 1.25 from the gate's.
    ASSERT_EQ(enteredAt.size(), 1u);
    ASSERT_EQ(leftAt.size(), 1u);
    // A frame without a step (50 steps in 60 frames) may show it one move late.
    EXPECT_NEAR(enteredAt[0], -1.25f, 0.21f);
    EXPECT_NEAR(leftAt[0], 1.25f, 0.21f);
}

TEST_F(PhysicsTriggerTest, AFallingDynamicBodyEntersAndLeaves) {
    Gate();
    pl::GameObject* ball = Object("Ball", {0, 5, 0});
    ball->AddComponent<pl::SphereCollider>()->SetRadius(0.25f);
    AddBody(ball);
    RunSeconds(2.0f);
    EXPECT_LT(ball->transform().position().y, -3.0f);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"Gate enter Ball", "Gate exit Ball"}));
}

TEST_F(PhysicsTriggerTest, TwoCollidersInsideAtOnceAreCountedApart) {
    pl::GameObject* gate = StaticBox("Gate", {0, 0, 0}, {2, 2, 2}, true);
    auto* counter = gate->AddComponent<InsideCounter>();
    Record(gate);
    pl::GameObject* a = Mover("A", {0.4f, 0, 0});
    pl::GameObject* b = Mover("B", {-0.4f, 0, 0});
    RunFrames(2);
    EXPECT_EQ(counter->inside, 2);
    // Both entered in the same step: delivered in creation order.
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{"Gate enter A", "A enter Gate", "Gate enter B", "B enter Gate"}));

    log.Clear();
    MoveTo(a, {10, 0, 0});
    EXPECT_EQ(counter->inside, 1);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"Gate exit A", "A exit Gate"}));
    RunFrames(30);
    EXPECT_EQ(counter->inside, 1);  // staying inside says nothing more
    MoveTo(b, {-10, 0, 0});
    EXPECT_EQ(counter->inside, 0);
    EXPECT_EQ(counter->lowest, 0);
}

TEST_F(PhysicsTriggerTest, DestroyingTheBodyInsideTellsTheVolumeOnce) {
    pl::GameObject* gate = Gate();
    auto* counter = gate->AddComponent<InsideCounter>();
    pl::GameObject* mover = Mover("Mover", {0, 0, 0});
    RunFrames(2);
    ASSERT_EQ(counter->inside, 1);
    log.Clear();

    world.Destroy(mover);
    RunFrames(1);  // the exit comes as the object goes, at the end of the frame
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"Gate exit Mover"}));
    EXPECT_EQ(counter->inside, 0);
    RunFrames(10);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(physics.overlapCount(), 0);
}

TEST_F(PhysicsTriggerTest, DestroyingTheVolumeTellsTheBodyInside) {
    pl::GameObject* gate = Gate();
    Mover("Mover", {0, 0, 0});
    RunFrames(2);
    log.Clear();
    world.Destroy(gate);
    RunFrames(3);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"Mover exit Gate"}));
}

TEST_F(PhysicsTriggerTest, RemovingOnlyTheColliderTellsBothSides) {
    Gate();
    pl::GameObject* mover = Mover("Mover", {0, 0, 0});
    RunFrames(2);
    log.Clear();
    world.Destroy(mover->GetComponent<pl::BoxCollider>());
    RunFrames(3);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"Gate exit Mover", "Mover exit Gate"}));
    EXPECT_EQ(physics.colliderCount(), 1);
}

TEST_F(PhysicsTriggerTest, DeactivatingOrDisablingInsideLeavesAndComingBackEnters) {
    Gate();
    pl::GameObject* mover = Mover("Mover", {0, 0, 0});
    RunFrames(2);
    log.Clear();

    mover->SetActive(false);
    EXPECT_TRUE(log.lines().empty());  // delivered with the next dispatch, not inside SetActive
    RunFrames(1);
    EXPECT_EQ(log.Count("Gate exit Mover"), 1);
    mover->SetActive(true);
    RunFrames(2);
    EXPECT_EQ(log.Count("Gate enter Mover"), 1);

    log.Clear();
    mover->GetComponent<pl::BoxCollider>()->SetEnabled(false);
    RunFrames(2);
    EXPECT_EQ(log.Count("Gate exit Mover"), 1);
    mover->GetComponent<pl::BoxCollider>()->SetEnabled(true);
    RunFrames(2);
    EXPECT_EQ(log.Count("Gate enter Mover"), 1);
}

TEST_F(PhysicsTriggerTest, DeactivatedThenDestroyedInOneFrameLeavesOnce) {
    Gate();
    pl::GameObject* mover = Mover("Mover", {0, 0, 0});
    RunFrames(2);
    log.Clear();
    mover->SetActive(false);
    world.Destroy(mover);
    RunFrames(3);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"Gate exit Mover"}));
}

TEST_F(PhysicsTriggerTest, DeactivatingAParentTakesItsChildCollidersOut) {
    Gate();
    pl::GameObject* rider = Mover("Rider", {0, 0, 0});
    pl::GameObject* rail = world.CreateGameObject("BikeRail", &rider->transform());
    AddBox(rail, {0.2f, 0.2f, 1.0f}, true);
    RunFrames(2);
    EXPECT_EQ(log.Count("Gate enter BikeRail"), 1);
    rider->SetActive(false);
    RunFrames(1);
    EXPECT_EQ(log.Count("Gate exit BikeRail"), 1);
    EXPECT_EQ(log.Count("Gate exit Rider"), 1);
}

TEST_F(PhysicsTriggerTest, CollidersThatDoNotMoveNeverMeet) {
    Gate();
    StaticBox("Wall", {0.5f, 0, 0}, {1, 1, 1});
    StaticBox("Other", {-0.5f, 0, 0}, {1, 1, 1}, true);
    Record(world.Find("Wall"));
    RunFrames(10);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(PhysicsTriggerTest, ABodyDoesNotTriggerItself) {
    pl::GameObject* rider = Mover("Rider", {0, 0, 0});
    pl::GameObject* rail = world.CreateGameObject("BikeRail", &rider->transform());
    AddBox(rail, {0.2f, 0.2f, 1.0f}, true);
    Record(rail);
    RunFrames(10);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(PhysicsTriggerTest, AKinematicTriggerBodyMeetsStaticColliders) {
    // The park editor's carried ramp: a kinematic body whose only collider is a trigger.
    MeshFloor("Base", Quad(50));
    StaticBox("Kicker", {5, 0.5f, 0}, {2, 1, 2});
    pl::GameObject* ramp = Object("Ramp", {-5, 0.4f, 0}, 14);
    AddBox(ramp, {2, 1, 2}, true);
    AddBody(ramp, 1.0f, true);
    auto* counter = ramp->AddComponent<InsideCounter>();
    Record(ramp);
    RunFrames(2);
    EXPECT_EQ(counter->inside, 1);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"Ramp enter Base"}));

    MoveTo(ramp, {4.5f, 0.4f, 0});
    EXPECT_EQ(counter->inside, 2);
    MoveTo(ramp, {4.5f, 5, 0});
    EXPECT_EQ(counter->inside, 0);
    EXPECT_EQ(log.Count("Ramp exit Base"), 1);
    EXPECT_EQ(log.Count("Ramp exit Kicker"), 1);
}

// A body at rest keeps its colliders where they are from step to step; a
// collider moved on the still body, or the body moved, must still be where
// the trigger tests and rays look.
TEST_F(PhysicsTriggerTest, ACollidersMoveOnABodyAtRestIsSeenByTriggersAndRays) {
    Gate();
    pl::GameObject* cart = Object("Cart", {6, 0, 0});
    AddBox(cart, {0.5f, 0.5f, 0.5f});
    AddBody(cart, 1.0f, true);
    pl::GameObject* probe = world.CreateGameObject("Probe", &cart->transform());
    AddBox(probe, {0.5f, 0.5f, 0.5f}, true);
    Record(probe);
    RunFrames(10);  // long at rest
    EXPECT_TRUE(log.lines().empty());

    probe->transform().SetLocalPosition({-6, 0, 0});  // into the gate; the cart stays
    RunFrames(2);
    EXPECT_EQ(log.Count("Probe enter Gate"), 1);
    probe->transform().SetLocalPosition({0, 0, 0});
    RunFrames(2);
    EXPECT_EQ(log.Count("Probe exit Gate"), 1);

    pl::RaycastHit hit;
    ASSERT_TRUE(Ray({6, 5, 0}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, 0.25f, 1e-4f);
    cart->transform().SetPosition({8, 0, 0});
    RunFrames(3);
    EXPECT_FALSE(Ray({6, 5, 0}, {0, -1, 0}, hit)) << "no collider left where the cart was";
    ASSERT_TRUE(Ray({8, 5, 0}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, 0.25f, 1e-4f);
}

TEST_F(PhysicsTriggerTest, TwoTriggerVolumesMeetWhenOneMoves) {
    Gate();
    pl::GameObject* ramp = Object("Ramp", {0, 0, 0});
    AddBox(ramp, {1, 1, 1}, true);
    AddBody(ramp, 1.0f, true);
    Record(ramp);
    RunFrames(2);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"Gate enter Ramp", "Ramp enter Gate"}));
}

TEST_F(PhysicsTriggerTest, EveryColliderOfABodyEntersOnItsOwn) {
    // The rider: a body and its collider on the root, a "BikeRail" trigger below it.
    pl::GameObject* rail = StaticBox("Rail", {0, 0, 3}, {0.2f, 0.2f, 2.0f}, true);
    Record(rail);
    pl::GameObject* rider = Object("Rider", {0, 0, 0});
    AddBox(rider, {0.4f, 0.4f, 0.4f});
    AddBody(rider, 60.0f, true);
    pl::GameObject* bikeRail = world.CreateGameObject("BikeRail", &rider->transform());
    bikeRail->transform().SetLocalPosition({0, 0, 0.2f});
    auto* railBox = AddBox(bikeRail, {0.2f, 0.2f, 1.0f}, true);
    RunFrames(2);
    EXPECT_TRUE(log.lines().empty());

    MoveTo(rider, {0, 0, 1.5f});  // only the bike rail reaches the rail
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"Rail enter BikeRail"}));
    MoveTo(rider, {0, 0, 1.9f});
    EXPECT_EQ(log.Count("Rail enter Rider"), 1);

    log.Clear();
    MoveTo(rider, {0, 0, 1.55f});
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"Rail exit Rider"}));
    // Shortening the bike rail (as the rider does when it turns) pulls it out.
    log.Clear();
    railBox->SetSize({0.2f, 0.2f, 0.2f});
    RunFrames(2);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"Rail exit BikeRail"}));
}

TEST_F(PhysicsTriggerTest, LayersThatIgnoreEachOtherDoNotMeet) {
    pl::GameObject* gate = StaticBox("Gate", {0, 0, 0}, {2, 2, 2}, true, 8);
    Record(gate);
    physics.IgnoreLayerCollision(8, 9);
    pl::GameObject* mover = Mover("Mover", {0, 0, 0});
    mover->layer = 9;
    RunFrames(3);
    EXPECT_TRUE(log.lines().empty());
    physics.IgnoreLayerCollision(8, 9, false);
    RunFrames(2);
    EXPECT_EQ(log.Count("Gate enter Mover"), 1);
    // A layer change at run time counts as well.
    mover->layer = 10;
    physics.IgnoreLayerCollision(8, 10);
    RunFrames(2);
    EXPECT_EQ(log.Count("Gate exit Mover"), 1);
}

// A behaviour that turns the other object off when it enters: events queued
// during the dispatch are delivered in the same pass, still once each.
class Bouncer : public pl::Behaviour {
    PL_COMPONENT(Bouncer)
public:
    void OnTriggerEnter(pl::Collider& other) override { other.gameObject().SetActive(false); }
};

TEST_F(PhysicsTriggerTest, ACallbackThatDeactivatesTheOtherSideGetsItsExit) {
    pl::GameObject* gate = Gate();
    gate->AddComponent<Bouncer>();
    Mover("Mover", {0, 0, 0});
    RunFrames(2);
    // The switched-off side runs no callbacks; the gate still hears the exit.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"Gate enter Mover", "Gate exit Mover"}));
}

}  // namespace
}  // namespace pltest
