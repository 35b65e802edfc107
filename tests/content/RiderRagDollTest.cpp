// The rag-doll template "RagDollPfb": the bone list the fall copies the pose
// across matches the rider model's one for one, the child paths and the
// customization children are there, and a rag doll thrown from the rider's
// pose falls in one piece.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "content/rider/BoneAttachments.h"
#include "content/rider/PlayerTemplate.h"
#include "content/rider/RagDollTemplate.h"
#include "content/rider/RiderItems.h"
#include "content/rider/RiderSkeleton.h"
#include "platform/CharacterJoint.h"
#include "platform/Engine.h"
#include "platform/Physics.h"
#include "platform/World.h"

namespace {

// The rider and rag-doll templates are built side by side in one world for each test, first
// compared as hierarchies and then run through a whole fall. The structural tests establish what
// the last one leans on: equal bone order, same-named visible children, and a body and joint on
// each limb. That last test poses a rider, copies his pose across by list index, pushes the
// bodies, re-parents the helper bones, hides the rider and only then lets physics run. The order
// matters, since the pose check needs bones that no physics step has moved yet.
std::vector<std::string> Names(const std::vector<pl::Transform*>& list) {
    std::vector<std::string> out;
    for (pl::Transform* t : list)
        out.push_back(t->gameObject().name);
    return out;
}

class RiderRagDollTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;
    // Declared before the world so that it is destroyed after it: the world's bodies go away while
    // the physics they were installed with still exists. The engine, which is built on the world,
    // comes after both for the same reason.
    pl::PhysicsWorld physics;
    pl::World world;
    pl::Engine engine{world};
    parkline::PlayerTemplateParts rider;
    parkline::RagDollTemplateParts rag;

    RiderRagDollTest() {
        physics.Install(world);
        engine.SetFixedStepSystem(&physics);
        parkline::ConfigureRiderLayers(world);
    }
    void SetUp() override {
        rider = parkline::BuildPlayerTemplate(world);
        rag = parkline::BuildRagDollTemplate(world);
        // A failed assertion here keeps the test body from running, so the tests can use the
        // template parts without checking them again.
        ASSERT_TRUE(rider.ok());
        ASSERT_TRUE(rag.ok());
    }
};

TEST_F(RiderRagDollTest, ItsBonesMatchTheRidersOneForOneDepthFirst) {
    pl::Transform* modelRoot = rider.model->transform().Find(parkline::kRigRootPath);
    pl::Transform* ragRoot = rag.root->transform().Find(parkline::kRigRootPath);
    ASSERT_TRUE(modelRoot && ragRoot);
    // Order counts as much as content, because the fall pairs bones by index. Two swapped siblings
    // would leave the lists equally long yet hand one bone the other's pose.
    std::vector<std::string> a = Names(parkline::DepthFirstTransforms(*modelRoot));
    std::vector<std::string> b = Names(parkline::DepthFirstTransforms(*ragRoot));
    EXPECT_EQ(a, b);
    // And so do the copies the fall works with.
    pl::GameObject* r = world.Instantiate(*rider.root);
    pl::GameObject* d = world.Instantiate(*rag.root);
    // The rider's copy is searched from the player's root, so its rig lies below SaltoObj/NewBMX3,
    // while the rag doll has its rig directly under its own root.
    EXPECT_EQ(Names(parkline::DepthFirstTransforms(
                  *r->transform().Find(std::string("SaltoObj/NewBMX3/") + parkline::kRigRootPath))),
              Names(parkline::DepthFirstTransforms(*d->transform().Find(parkline::kRigRootPath))));
    // The comparisons above would also pass if both rigs lacked the same bone; counting against
    // the skeleton data catches that.
    EXPECT_EQ(a.size(), parkline::DefaultRiderSkeleton()->PathsUnder(parkline::kRigRootPath).size());
}

TEST_F(RiderRagDollTest, HoldsTheChildPathsTheFallUses) {
    EXPECT_EQ(rag.root->name, "RagDollPfb");
    pl::Transform& root = rag.root->transform();
    for (const std::string& p : std::initializer_list<std::string>{
             "rig/root", "rig/Bike", "rig/Bike/Bike", "rig/Bike/Bike/Steer",
             parkline::BodyBone("ORG-hips/ORG-spine/ORG-chest/ORG-neck/Eyes"),
             parkline::BodyBone("MCH-hips_rh_ns_ch"), parkline::BodyBone("MCH-hips_rh_ns_ch_001"),
             parkline::BodyBone("MCH-shoulder_rh_ns_ch_L"), parkline::BodyBone("MCH-shoulder_rh_ns_ch_R"),
             parkline::BodyBone("DEF-hips"), parkline::BodyBone("ORG-hips"),
             parkline::BodyBone("ORG-hips/ORG-thigh_L"), parkline::BodyBone("ORG-hips/ORG-thigh_R"),
             parkline::BodyBone("ORG-hips/ORG-spine/ORG-chest/ORG-shoulder_L/ORG-upper_arm_L"),
             parkline::BodyBone("ORG-hips/ORG-spine/ORG-chest/ORG-shoulder_R/ORG-upper_arm_R")})
        EXPECT_NE(root.Find(p), nullptr) << p;
    // The stored pointer and the path lookup must lead to the same transform.
    EXPECT_EQ(rag.eyes.get(), root.Find(parkline::kEyesBonePath));
    ASSERT_NE(rag.bike, nullptr);
    EXPECT_EQ(&rag.bike->gameObject(), &root.Find("rig/Bike")->gameObject());

    // One child per visible child of the model, same name, switched off.
    for (pl::Transform* c : rider.model->transform().children()) {
        const std::string& name = c->gameObject().name;
        if (name == "rig")
            continue;
        pl::Transform* twin = root.Find(name);
        ASSERT_NE(twin, nullptr) << name;
        // They start hidden because the fall switches on just the ones the rider is wearing.
        EXPECT_FALSE(twin->gameObject().activeSelf()) << name;
    }
}

TEST_F(RiderRagDollTest, LimbsAreBodiesJointedToTheBodyAbove) {
    pl::Transform& root = rag.root->transform();
    // The trailing slash lets child paths be appended directly; where the bone itself is meant,
    // substr cuts that last character off again.
    const std::string b = parkline::BodyBone("ORG-hips/");
    const std::string arms = b + "ORG-spine/ORG-chest/";
    // `parent` is the bone whose body the joint connects to, which need not be the direct parent
    // in the hierarchy: the chest is jointed to the hips past ORG-spine, the head to the chest
    // past ORG-neck, and the upper arms to the chest past the shoulders.
    struct Link {
        std::string bone, parent;
    };
    const std::vector<Link> links = {
        {b + "ORG-spine/ORG-chest", b.substr(0, b.size() - 1)},
        {arms + "ORG-neck/ORG-head", arms.substr(0, arms.size() - 1)},
        {arms + "ORG-shoulder_L/ORG-upper_arm_L", arms.substr(0, arms.size() - 1)},
        {arms + "ORG-shoulder_R/ORG-upper_arm_R", arms.substr(0, arms.size() - 1)},
        {arms + "ORG-shoulder_L/ORG-upper_arm_L/ORG-forearm_L", arms + "ORG-shoulder_L/ORG-upper_arm_L"},
        {arms + "ORG-shoulder_R/ORG-upper_arm_R/ORG-forearm_R", arms + "ORG-shoulder_R/ORG-upper_arm_R"},
        {b + "ORG-thigh_L", b.substr(0, b.size() - 1)},
        {b + "ORG-thigh_R", b.substr(0, b.size() - 1)},
        {b + "ORG-thigh_L/ORG-shin_L", b + "ORG-thigh_L"},
        {b + "ORG-thigh_R/ORG-shin_R", b + "ORG-thigh_R"},
    };
    for (const Link& l : links) {
        SCOPED_TRACE(l.bone);
        pl::Transform* t = root.Find(l.bone);
        pl::Transform* p = root.Find(l.parent);
        ASSERT_TRUE(t && p);
        auto* body = t->gameObject().GetComponent<pl::Rigidbody>();
        auto* joint = t->gameObject().GetComponent<pl::CharacterJoint>();
        ASSERT_NE(body, nullptr);
        ASSERT_NE(joint, nullptr);
        EXPECT_EQ(joint->connectedBody(), p->gameObject().GetComponent<pl::Rigidbody>());
        EXPECT_LE(joint->lowTwistLimit(), joint->highTwistLimit());
        // The twist range is checked as a span, so limits of -20 and 70 count as 90 degrees.
        EXPECT_LT(joint->highTwistLimit() - joint->lowTwistLimit(), 180.0f);
        EXPECT_NE(t->gameObject().GetComponent<pl::Collider>(), nullptr);
    }
    // The hips are where the chain begins and appear in the links only as a parent, so their body
    // needs a check of its own.
    EXPECT_NE(root.Find(parkline::BodyBone("ORG-hips"))->gameObject().GetComponent<pl::Rigidbody>(), nullptr);
    // Twelve bodies are the ten linked limbs, the hips and the bike at rig/Bike. Ten joints are
    // one per link, which leaves the bike unattached to the rider.
    EXPECT_EQ(rag.bodyCount, 12);
    EXPECT_EQ(rag.jointCount, 10);
    float mass = 0.0f;
    // The sum covers the bike's body as well as the rider's limbs.
    for (pl::Rigidbody* r : rag.root->GetComponentsInChildren<pl::Rigidbody>(true))
        mass += r->mass();
    EXPECT_GT(mass, 60.0f);
    EXPECT_LT(mass, 100.0f);
}

// What the fall does with the rag doll (dressing, pose copy, forces and
// re-parenting), then a second and a half of physics.
TEST_F(RiderRagDollTest, ARagDollThrownFromTheRidersPoseFallsInOnePiece) {
    pl::GameObject* ground = world.CreateGameObject("Ground");
    // The box is 1 high and centred at -0.5, so its top is at y = 0 and heights further down can
    // be read as heights above the ground.
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<pl::BoxCollider>()->SetSize({60, 1, 60});

    pl::GameObject* player = world.Instantiate(*rider.root, {0, 1.6f, 0}, pl::Quaternion::identity());
    // Kinematic, so that gravity does not pull the player down from 1.6 while the pose is being
    // made.
    player->GetComponent<pl::Rigidbody>()->SetIsKinematic(true);
    pl::Transform& model = *player->transform().Find(parkline::kModelPath);
    parkline::DressModel(model, parkline::DefaultItemNamesEnabled());
    auto* anim = model.gameObject().GetComponent<pl::Animator>();
    anim->SetBool("Fly", true);
    anim->SetInteger("Trick", 4);  // thrown off mid-Superman
    engine.RunFrame(kFrame);
    anim->Play("Fly");
    // Thirty frames of 1/60 s give the animator half a second, so the pose copied is one from the
    // air and not the rest pose.
    for (int i = 0; i < 30; ++i)
        engine.RunFrame(kFrame);

    std::vector<pl::Transform*> bones = parkline::DepthFirstTransforms(*model.Find("rig/root"));
    pl::GameObject* copy = world.Instantiate(*rag.root, model.position(), model.rotation());
    EXPECT_EQ(copy->name, "RagDollPfb(Clone)");
    // Dresses the copy like the rider by switching on the twin of each active child. The rig is
    // left out, being the skeleton and not a visible piece.
    for (pl::Transform* c : model.children())
        if (c->gameObject().activeSelf() && c->gameObject().name != "rig")
            copy->transform().Find(c->gameObject().name)->gameObject().SetActive(true);
    std::vector<pl::Transform*> ragBones =
        parkline::DepthFirstTransforms(*copy->transform().Find("rig/root"));
    // The loop below indexes both lists with one counter, so unequal lengths must stop the test
    // here.
    ASSERT_EQ(bones.size(), ragBones.size());
    const pl::Vector3 forward = player->transform().forward();
    // Depth-first order sets each parent before its children. The other way round, moving an upper
    // arm would carry along a forearm that was already in place.
    for (size_t k = 0; k < bones.size(); ++k) {
        ragBones[k]->SetPosition(bones[k]->position());
        ragBones[k]->SetRotation(bones[k]->rotation());
        if (auto* body = ragBones[k]->gameObject().GetComponent<pl::Rigidbody>())
            body->AddForce(forward * 8.0f * 200.0f);
        if (auto* joint = ragBones[k]->gameObject().GetComponent<pl::CharacterJoint>()) {
            joint->SetEnablePreprocessing(false);
            // Projection pulls jointed bodies back together when they drift too far apart, which
            // is what the gap check after the fall looks at.
            joint->SetEnableProjection(true);
        }
    }
    // The bike hangs under rig/Bike, outside the rig/root list, so the loop above has not pushed
    // it. It gets 8 * 250 = 2000 where each limb got 1600.
    copy->transform()
        .Find("rig/Bike")
        ->gameObject()
        .GetComponent<pl::Rigidbody>()
        ->AddForce(forward * 8.0f * 250.0f);
    // Each row is a bone and its new parent. This comes after the pose copy, and the pointers in
    // ragBones were gathered before it, so their indices still match the rider's bones even though
    // the depth-first order of the tree has changed. The bones must keep their world positions
    // through the move, or the check below fails.
    const std::string reparent[5][2] = {
        {parkline::BodyBone("MCH-hips_rh_ns_ch"), parkline::BodyBone("ORG-hips/ORG-thigh_L")},
        {parkline::BodyBone("MCH-hips_rh_ns_ch_001"), parkline::BodyBone("ORG-hips/ORG-thigh_R")},
        {parkline::BodyBone("MCH-shoulder_rh_ns_ch_L"),
         parkline::BodyBone("ORG-hips/ORG-spine/ORG-chest/ORG-shoulder_L/ORG-upper_arm_L")},
        {parkline::BodyBone("MCH-shoulder_rh_ns_ch_R"),
         parkline::BodyBone("ORG-hips/ORG-spine/ORG-chest/ORG-shoulder_R/ORG-upper_arm_R")},
        {parkline::BodyBone("DEF-hips"), parkline::BodyBone("ORG-hips")}};
    for (auto& r : reparent)
        copy->transform().Find(r[0])->SetParent(copy->transform().Find(r[1]));
    // The bike's pose is copied by hand for the same reason as its push: it is not among the bones
    // under rig/root.
    pl::Transform* bikeVisual = copy->transform().Find(parkline::kRagDollBikeVisualPath);
    bikeVisual->SetPosition(model.Find("rig/Bike")->position());
    bikeVisual->SetRotation(model.Find("rig/Bike")->rotation());
    copy->transform().Find(parkline::kRagDollSteerPath)->SetPosition(model.Find("rig/Steer")->position());
    // Only the copy should be visible from here on. The hidden model's transforms can still be
    // read, and the comparison below does so before another frame runs.
    model.gameObject().SetActive(false);

    // The rider's pose arrived bone for bone.
    for (size_t k = 0; k < bones.size(); ++k)
        EXPECT_LT(pl::Vector3::Distance(ragBones[k]->position(), bones[k]->position()), 1e-4f);

    // Ninety frames of 1/60 s make the 1.5 s that the height check speaks of.
    for (int i = 0; i < 90; ++i)
        engine.RunFrame(kFrame);

    pl::Transform& rr = copy->transform();
    const pl::Vector3 hips = rr.Find(parkline::BodyBone("ORG-hips"))->position();
    // Below zero the body would have sunk through the ground's top face.
    EXPECT_GT(hips.y, 0.0f);
    EXPECT_LT(hips.y, 0.7f) << "the body should lie on the ground after 1.5 s";
    // The player was placed at z = 0 with no rotation, so his forward is +z and a push along it
    // shows as growing z.
    EXPECT_GT(hips.z, 0.2f) << "the fall throws the body forward";
    // Joints held: every jointed bone is still about one bone length from its parent.
    for (pl::CharacterJoint* j : copy->GetComponentsInChildren<pl::CharacterJoint>(true)) {
        pl::Transform& t = j->transform();
        pl::Vector3 anchor = t.TransformPoint(j->anchor());
        pl::Transform& parent = j->connectedBody()->transform();
        // Measured from the joint's anchor to the origin of the parent body, not to the matching
        // anchor on it. A joint that holds therefore still shows a gap of up to about a bone's
        // length, and the limit is 0.65 rather than something near zero.
        const float gap = pl::Vector3::Distance(anchor, parent.position());
        EXPECT_LT(gap, 0.65f) << t.gameObject().name << " came off";
        EXPECT_TRUE(std::isfinite(t.position().x) && std::isfinite(t.position().y)) << t.gameObject().name;
    }
    // A joint solver that becomes unstable tends to fling bodies away, which shows as speeds far
    // above those of a short fall.
    for (pl::Rigidbody* body : copy->GetComponentsInChildren<pl::Rigidbody>(true))
        EXPECT_LT(body->velocity().magnitude(), 15.0f) << body->gameObject().name;
    // The bike lies on the ground too, and its pieces follow the rag doll's bones.
    EXPECT_LT(rr.Find("rig/Bike")->position().y, 0.8f);
    // Head sits directly under the rag doll's root and is active because the dressing loop
    // switched it on. It is no child of the head bone, so being within a millimetre of it shows
    // that the visible piece is kept in step with the falling skeleton.
    pl::Transform* head = rr.Find("Head");
    ASSERT_TRUE(head->gameObject().activeSelf());
    EXPECT_LT(pl::Vector3::Distance(
                  head->position(),
                  rr.Find(parkline::BodyBone("ORG-hips/ORG-spine/ORG-chest/ORG-neck/ORG-head"))->position()),
              1e-3f);
}

}  // namespace
