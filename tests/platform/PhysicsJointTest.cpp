// Character joints: anchors hold, swing and twist stop at their limits, a
// copied rag doll is jointed to its own bodies.
#include "PhysicsFixture.h"

#include <algorithm>
#include <cmath>

#include "platform/CharacterJoint.h"
#include "platform/GameObject.h"

namespace pltest {
namespace {

using pl::Quaternion;
using pl::Vector3;

// Adds a pivot held at one point and a way to press it against its limits, so a test can compare
// the angle reached with the angle set.
class PhysicsJointTest : public PhysicsTest {
protected:
    // A box of its own at the origin, jointed to the world at its centre:
    // free to turn, within the joint's limits.
    pl::GameObject* Pivot(pl::CharacterJoint*& joint) {
        pl::GameObject* o = Object("Pivot", {0, 0, 0});
        AddBox(o, {0.4f, 0.4f, 0.4f});
        auto* rb = AddBody(o);
        // With gravity and angular drag off, only the test's spin and the joint act on the body.
        rb->SetUseGravity(false);
        rb->SetAngularDrag(0.0f);
        joint = o->AddComponent<pl::CharacterJoint>();
        // Twist is about x and swing 1 about y, which leaves z for swing 2. TwistAboutX relies on
        // the twist axis being x.
        joint->SetAxis({1, 0, 0});
        joint->SetSwingAxis({0, 1, 0});
        return o;
    }

    // Drives the body about `axis` at `degreesPerSecond` for a while, lets go,
    // and returns the angle it then rests at from its starting pose.
    float SpinAndMeasure(pl::GameObject* o, Vector3 axis, float degreesPerSecond) {
        auto* rb = o->GetComponent<pl::Rigidbody>();
        const Quaternion rest = o->transform().rotation();
        // Ninety frames are 1.5 s, so 200 degrees per second would cover 300 degrees if nothing
        // stopped it, far past the limits used here. The velocity is set again every frame because
        // the joint takes it away once a limit is reached.
        for (int i = 0; i < 90; ++i) {
            rb->SetAngularVelocity(axis * degreesPerSecond);
            RunFrames(1);
        }
        // Ten frames without drive let the joint undo any overshoot; the second zeroing removes
        // what speed that left before the pose is read.
        rb->SetAngularVelocity({0, 0, 0});
        RunFrames(10);
        rb->SetAngularVelocity({0, 0, 0});
        RunFrames(1);
        // This angle has no sign and counts from the pose at the call, not from the joint's rest
        // pose. Tests that need a direction, or spin twice in a row, read TwistAboutX instead.
        return Quaternion::Angle(rest, o->transform().rotation());
    }

    // Signed turn about the x axis from the identity (the twist of the pivot).
    static float TwistAboutX(Quaternion q) { return 2.0f * std::atan2(q.x, q.w) * pl::Mathf::Rad2Deg; }
};

TEST_F(PhysicsJointTest, APendulumKeepsItsLengthAroundAWorldAnchor) {
    pl::GameObject* bob = Object("Bob", {0, -2, 0});
    bob->AddComponent<pl::SphereCollider>()->SetRadius(0.2f);
    auto* rb = AddBody(bob, 2.0f);
    auto* joint = bob->AddComponent<pl::CharacterJoint>();
    joint->SetAnchor({0, 2, 0});  // the world origin
    // Nearly unlimited, so the swing limit does not disturb the pendulum.
    joint->SetSwingLimits(177, 177);
    rb->SetVelocity({4, 0, 0});
    // Starting values lie outside the expected range, so the first frame replaces them.
    float shortest = 10, longest = 0, furthest = 0;
    for (int i = 0; i < 180; ++i) {
        RunFrames(1);
        // The anchor sits at the world origin, so the bob's distance from there is the length of
        // the pendulum.
        const float length = bob->transform().position().magnitude();
        shortest = std::min(shortest, length);
        longest = std::max(longest, length);
        furthest = std::max(furthest, std::fabs(bob->transform().position().x));
    }
    EXPECT_EQ(physics.jointCount(), 1);
    EXPECT_GT(shortest, 1.97f);
    EXPECT_LT(longest, 2.03f);
    EXPECT_GT(furthest, 0.8f);  // it did swing
}

TEST_F(PhysicsJointTest, TwistStopsAtItsLowAndHighLimits) {
    pl::CharacterJoint* joint = nullptr;
    pl::GameObject* o = Pivot(joint);
    // Uneven limits, so a joint that swapped or mirrored them would fail.
    joint->SetTwistLimits(-10.0f, 60.0f);
    joint->SetSwingLimits(5.0f, 5.0f);
    // Lets the joint be built in the untouched pose before anything turns it, since that pose
    // becomes its zero.
    RunFrames(2);
    SpinAndMeasure(o, {1, 0, 0}, 200.0f);
    // At 60 degrees about x, q.x is 0.5 and q.w about 0.866; atan2 gives 30 degrees, doubled to
    // 60.
    EXPECT_NEAR(TwistAboutX(o->transform().rotation()), 60.0f, 3.0f);
    // Starts from the high limit, so it has to travel about 70 degrees to reach the low one.
    SpinAndMeasure(o, {1, 0, 0}, -200.0f);
    EXPECT_NEAR(TwistAboutX(o->transform().rotation()), -10.0f, 3.0f);
}

TEST_F(PhysicsJointTest, SwingOneTurnsAboutTheSwingAxisAndSwingTwoAboutTheThird) {
    struct Case {
        Vector3 spinAbout;
        float expected;
    };
    // swing 1 = 20 about the swing axis (y), swing 2 = 50 about x × y (z).
    for (const Case c : {Case{{0, 1, 0}, 20.0f}, Case{{0, -1, 0}, 20.0f}, Case{{0, 0, 1}, 50.0f}}) {
        pl::CharacterJoint* joint = nullptr;
        pl::GameObject* o = Pivot(joint);
        joint->SetSwingLimits(20.0f, 50.0f);
        // Twist is kept almost shut, so the angle measured is nearly all swing.
        joint->SetTwistLimits(-2.0f, 2.0f);
        RunFrames(2);
        // Spinning about +y and -y should both give 20, as the swing limit is the same either way
        // and the measured angle is unsigned.
        const float reached = SpinAndMeasure(o, c.spinAbout, 150.0f);
        EXPECT_NEAR(reached, c.expected, 3.0f) << c.spinAbout;
        // Removed at once, so the next case's pivot does not start inside this one.
        world.DestroyImmediate(o);
    }
}

TEST_F(PhysicsJointTest, TheRestPoseIsThePoseWhenTheJointIsBuilt) {
    // Turned by 30 degrees about the twist axis before the first step: that is rest.
    pl::CharacterJoint* joint = nullptr;
    pl::GameObject* o = Pivot(joint);
    o->transform().SetRotation(Quaternion::AngleAxis(30.0f, Vector3::right()));
    // Limits count from the rest pose, so the allowed twist runs from 25 to 35 degrees in world
    // terms.
    joint->SetTwistLimits(-5.0f, 5.0f);
    RunFrames(30);
    // Had the identity been taken as rest, the joint would have pulled the body back towards 5
    // degrees.
    EXPECT_NEAR(TwistAboutX(o->transform().rotation()), 30.0f, 1.0f);
    SpinAndMeasure(o, {1, 0, 0}, 200.0f);
    EXPECT_NEAR(TwistAboutX(o->transform().rotation()), 35.0f, 3.0f);
}

TEST_F(PhysicsJointTest, AChainOfTwentyHangsTogether) {
    pl::GameObject* top = Object("Top", {0, 10, 0});
    AddBox(top, {0.2f, 0.2f, 0.2f});
    // Kinematic, so it holds the chain up; `above` then moves down link by link as each new one is
    // attached.
    pl::Rigidbody* above = AddBody(top, 1.0f, true);
    std::vector<pl::GameObject*> links;
    for (int i = 0; i < 20; ++i) {
        pl::GameObject* link = Object("Link", {0.5f * (i + 1), 10, 0});  // laid out sideways, to swing down
        link->AddComponent<pl::CapsuleCollider>()->SetDirection(pl::CapsuleDirection::X);
        link->GetComponent<pl::CapsuleCollider>()->SetRadius(0.1f);
        link->GetComponent<pl::CapsuleCollider>()->SetHeight(0.5f);
        auto* rb = AddBody(link, 1.0f);
        rb->SetDrag(2.0f);  // settles within the test
        rb->SetAngularDrag(2.0f);
        auto* joint = link->AddComponent<pl::CharacterJoint>();
        joint->SetConnectedBody(above);
        // The link's left end. Link 1 is centred at x = 1.0, so its anchor is at 0.75, exactly
        // where link 0, centred at 0.5, ends.
        joint->SetAnchor({-0.25f, 0, 0});
        joint->SetSwingLimits(60, 60);
        links.push_back(link);
        above = rb;
    }
    RunSeconds(6.0f);
    EXPECT_EQ(physics.jointCount(), 20);
    for (size_t i = 0; i < links.size(); ++i) {
        const Vector3 p = links[i]->transform().position();
        // An unstable simulation can end in infinities or NaN; ASSERT stops at the first such
        // link.
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << i;
        // Neighbouring centres are 0.5 apart when straight and closer when bent, so only an upper
        // bound is checked, with 0.1 to spare.
        const Vector3 prev = i == 0 ? Vector3{0, 10, 0} : links[i - 1]->transform().position();
        EXPECT_LT(Vector3::Distance(p, prev), 0.6f) << i;
    }
    // It hangs down below the top.
    EXPECT_LT(links.back()->transform().position().y, 10.0f - 6.0f);
    // The last link started at x = 10, so this shows the chain swung in rather than just sagging.
    EXPECT_LT(std::fabs(links.back()->transform().position().x), 4.0f);
}

TEST_F(PhysicsJointTest, ProjectionPutsATornLimbBackOnItsAnchor) {
    for (bool projection : {false, true}) {
        pl::GameObject* hips = Object("Hips", {0, 5, 0});
        AddBox(hips, {0.3f, 0.3f, 0.3f});
        auto* hipsBody = AddBody(hips, 1.0f, true);
        pl::GameObject* thigh = Object("Thigh", {0, 4.5f, 0});
        AddBox(thigh, {0.2f, 0.6f, 0.2f});
        AddBody(thigh, 1.0f)->SetUseGravity(false);
        auto* joint = thigh->AddComponent<pl::CharacterJoint>();
        joint->SetConnectedBody(hipsBody);
        // Half a unit above the thigh's centre at 4.5, which is the hips' centre at y = 5.
        joint->SetAnchor({0, 0.5f, 0});
        joint->SetEnableProjection(projection);
        joint->SetEnablePreprocessing(false);
        // The joint must be built while the limb is still in place, before it is moved away.
        RunFrames(3);
        thigh->transform().SetPosition({3, 4.5f, 0});  // torn off by a hard hit
        // Kept short on purpose: projection has to close the gap of 3 almost at once, while
        // without it more than 0.5 must still be open.
        RunFrames(2);
        const Vector3 anchor = thigh->transform().TransformPoint({0, 0.5f, 0});
        const float gap = Vector3::Distance(anchor, {0, 5, 0});
        if (projection)
            EXPECT_LE(gap, joint->projectionDistance() + 0.02f);
        else
            EXPECT_GT(gap, 0.5f);
        world.DestroyImmediate(thigh);
        world.DestroyImmediate(hips);
    }
}

TEST_F(PhysicsJointTest, ACopiedRagDollIsJointedToItsOwnBodies) {
    pl::GameObject* rag = world.CreateTemplate("RagDollPfb");
    rag->AddComponent<pl::BoxCollider>();
    auto* hips = rag->AddComponent<pl::Rigidbody>();
    pl::GameObject* thigh = world.CreateTemplate("ORG-thigh_L", &rag->transform());
    // With the anchor 0.5 up, the joint lies at (0, -0.5, 0) in the hips' space, the point
    // compared further down.
    thigh->transform().SetLocalPosition({0, -1, 0});
    thigh->AddComponent<pl::BoxCollider>();
    thigh->AddComponent<pl::Rigidbody>();
    thigh->AddComponent<pl::CharacterJoint>()->SetConnectedBody(hips);
    thigh->GetComponent<pl::CharacterJoint>()->SetAnchor({0, 0.5f, 0});

    pl::GameObject* a = world.Instantiate(*rag, {0, 10, 0}, Quaternion::identity());
    pl::GameObject* b = world.Instantiate(*rag, {10, 10, 0}, Quaternion::identity());
    EXPECT_EQ(a->name, "RagDollPfb(Clone)");
    auto* jointA = a->transform().Find("ORG-thigh_L")->gameObject().GetComponent<pl::CharacterJoint>();
    auto* jointB = b->transform().Find("ORG-thigh_L")->gameObject().GetComponent<pl::CharacterJoint>();
    // Compares pointers, so a copy still tied to the template's body or to the other copy would
    // fail.
    EXPECT_EQ(jointA->connectedBody(), a->GetComponent<pl::Rigidbody>());
    EXPECT_EQ(jointB->connectedBody(), b->GetComponent<pl::Rigidbody>());
    RunSeconds(0.5f);
    // One joint per copy; the template's own joint is not simulated.
    EXPECT_EQ(physics.jointCount(), 2);
    // Each falls as one piece.
    for (pl::GameObject* copy : {a, b}) {
        const Vector3 anchor = copy->transform().Find("ORG-thigh_L")->TransformPoint({0, 0.5f, 0});
        EXPECT_LT(Vector3::Distance(anchor, copy->transform().TransformPoint({0, -0.5f, 0})), 0.05f);
        // Guards against a pair that holds together only because it never moved from y = 10.
        EXPECT_LT(copy->transform().position().y, 9.0f);
    }
    // Destroying one end drops its joint; the other copy keeps its own.
    world.Destroy(a);
    RunFrames(2);
    EXPECT_EQ(physics.jointCount(), 1);
}

}  // namespace
}  // namespace pltest
