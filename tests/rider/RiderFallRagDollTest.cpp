// The rag doll a fall throws: it takes the rider's pose bone for bone and
// wears what he wears, flies on at about his speed, folds at its joints and
// comes to rest without tearing apart; in first person the camera rides its
// head and comes back to the rider. Also a crash into the test park's wall.
#include <algorithm>

#include "RiderFallFixture.h"
#include "platform/Camera.h"
#include "platform/CharacterJoint.h"

namespace ridertest {
namespace {

using pl::Quaternion;
using pl::Vector3;

const std::string kHips = parkline::BodyBone("ORG-hips");
const std::string kEyes = parkline::BodyBone("ORG-hips/ORG-spine/ORG-chest/ORG-neck/Eyes");

// Every bone under "rig/root" by its path below it; objects that are not
// bones of the skeleton (a camera on the eye bone) are left out.
std::vector<std::pair<std::string, pl::Transform*>> Bones(pl::Transform& top) {
    std::vector<std::pair<std::string, pl::Transform*>> out;
    const parkline::RiderSkeleton* s = parkline::DefaultRiderSkeleton();
    for (const std::string& path : s->PathsUnder(parkline::kRigRootPath)) {
        const std::string below = path.substr(std::string(parkline::kRigRootPath).size());
        pl::Transform* t = below.empty() ? &top : top.Find(below.substr(1));
        out.emplace_back(path, t);
    }
    return out;
}

// A bone of the rag doll by its own name, wherever the fall hung it.
pl::Transform* FindByName(pl::Transform& top, const std::string& name) {
    for (pl::Transform* t : parkline::DepthFirstTransforms(top))
        if (t->gameObject().name == name)
            return t;
    return nullptr;
}

std::vector<std::string> WornNames(const pl::Transform& t) {
    std::vector<std::string> out;
    for (pl::Transform* c : t.children())
        if (c->gameObject().activeSelf() && c->gameObject().name != "rig")
            out.push_back(c->gameObject().name);
    std::sort(out.begin(), out.end());
    return out;
}

class RiderFallRagDoll : public RiderFallTest {
protected:
    // The rider's bones just before the fall, by path.
    std::map<std::string, std::pair<Vector3, Quaternion>> PoseOf(pl::Transform& model) {
        std::map<std::string, std::pair<Vector3, Quaternion>> pose;
        for (auto& [path, t] : Bones(*model.Find("rig/root"))) {
            EXPECT_NE(t, nullptr) << path;
            if (t)
                pose[path] = {t->position(), t->rotation()};
        }
        return pose;
    }

    // In the air in a trick pose, so the pose copied is not the rest pose.
    void ThrowIntoTrickPose() {
        rider->Anim->SetBool("Fly", true);
        rider->Anim->SetInteger("Trick", 4);
        rider->Anim->Play("Fly");
        game.RunFrames(20);
    }
};

class RiderFallRagDollPose : public RiderFallRagDoll, public ::testing::WithParamInterface<bool> {};

// In first person the camera hangs below the rider's eye bone: the pose
// must still arrive on the right bones.
TEST_P(RiderFallRagDollPose, ItTakesTheRidersPoseAndClothesAtTheMomentOfTheFall) {
    StartOnFloor(/*firstPerson=*/GetParam());
    ThrowIntoTrickPose();
    pl::Transform& model = Model();
    const auto pose = PoseOf(model);
    const std::vector<std::string> worn = WornNames(model);
    const Vector3 bike = model.Find("rig/Bike")->position();
    const Quaternion bikeRot = model.Find("rig/Bike")->rotation();
    const Vector3 steer = model.Find("rig/Steer")->position();
    rider->Speed = 5.0f;
    rider->StartFall(true);

    pl::GameObject* doll = RagDoll();
    ASSERT_NE(doll, nullptr);
    pl::Transform& d = doll->transform();
    // Before any physics step: bone for bone where the rider's were.
    int compared = 0;
    for (auto& [path, pair] : pose) {
        SCOPED_TRACE(path);
        pl::Transform* t = FindByName(*d.Find("rig/root"), path.substr(path.rfind('/') + 1));
        ASSERT_NE(t, nullptr);
        auto it = pose.find(path);
        EXPECT_LT(Vector3::Distance(t->position(), it->second.first), 1e-4f);
        EXPECT_LT(Quaternion::Angle(t->rotation(), it->second.second), 0.05f);
        ++compared;
    }
    EXPECT_GE(compared, 27);
    // The deform bones now hang from the physical ones.
    EXPECT_EQ(d.Find(parkline::BodyBone("ORG-hips/DEF-hips")) != nullptr, true);
    EXPECT_NE(d.Find(parkline::BodyBone("ORG-hips/ORG-thigh_L/MCH-hips_rh_ns_ch")), nullptr);
    EXPECT_NE(d.Find(parkline::BodyBone("ORG-hips/ORG-thigh_R/MCH-hips_rh_ns_ch_001")), nullptr);
    // The bike, drawn and solid, where his bike was.
    EXPECT_LT(Vector3::Distance(d.Find("rig/Bike/Bike")->position(), bike), 1e-4f);
    EXPECT_LT(Vector3::Distance(d.Find("rig/Bike")->position(), bike), 1e-4f);
    EXPECT_LT(Quaternion::Angle(d.Find("rig/Bike")->rotation(), bikeRot), 0.05f);
    EXPECT_LT(Vector3::Distance(d.Find("rig/Bike/Bike/Steer")->position(), steer), 1e-4f);
    // Dressed like him, every worn piece drawn where his was, and he is hidden.
    EXPECT_EQ(WornNames(d), worn);
    int pieces = 0;
    for (const std::string& name : worn) {
        std::vector<pl::MeshRenderer*> mine =
            model.Find(name)->gameObject().GetComponentsInChildren<pl::MeshRenderer>();
        std::vector<pl::MeshRenderer*> its =
            d.Find(name)->gameObject().GetComponentsInChildren<pl::MeshRenderer>();
        ASSERT_EQ(mine.size(), its.size()) << name;
        for (size_t k = 0; k < mine.size(); ++k, ++pieces) {
            EXPECT_LT(Vector3::Distance(its[k]->transform().position(), mine[k]->transform().position()),
                      1e-3f)
                << name << "/" << its[k]->gameObject().name;
            EXPECT_LT(Quaternion::Angle(its[k]->transform().rotation(), mine[k]->transform().rotation()),
                      0.1f)
                << name << "/" << its[k]->gameObject().name;
        }
    }
    EXPECT_GT(pieces, 10);
    EXPECT_FALSE(worn.empty());
    EXPECT_FALSE(ModelShown());
}

INSTANTIATE_TEST_SUITE_P(ChaseAndFirstPerson, RiderFallRagDollPose, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "FirstPerson" : "Chase"; });

TEST_F(RiderFallRagDoll, ItFliesOnAtAboutHisSpeedAndSettlesNearTheFallWithoutComingApart) {
    struct Case {
        float speed;
        bool trickPose;
    };
    for (Case c : {Case{0.0f, false}, Case{6.0f, false}, Case{12.0f, true}}) {
        SCOPED_TRACE(c.speed);
        RiderWorld fresh;
        PlayerScript& r = fresh.LaunchOnFloor();
        r.Speed = 0.01f;
        fresh.RunFrames(3);
        if (c.trickPose) {
            r.Anim->SetBool("Fly", true);
            r.Anim->SetInteger("Trick", 4);
            r.Anim->Play("Fly");
            fresh.RunFrames(20);
        }
        const Vector3 at = r.Model->transform().Find(kHips)->position();
        r.Speed = c.speed;
        // The rag doll alone, without the sequence that removes it after 1.5 s.
        r.DoRagDoll();
        pl::GameObject* doll = fresh.world.Find("RagDollPfb(Clone)");
        ASSERT_NE(doll, nullptr);
        pl::Transform& d = doll->transform();
        std::vector<pl::Rigidbody*> bodies = doll->GetComponentsInChildren<pl::Rigidbody>();
        ASSERT_GE(bodies.size(), 12u);

        // A few steps in: on its way forward at close to the rider's speed.
        fresh.RunFrames(6);
        pl::Rigidbody* hips = d.Find(kHips)->gameObject().GetComponent<pl::Rigidbody>();
        ASSERT_NE(hips, nullptr);
        EXPECT_NEAR(hips->velocity().z, 0.85f * c.speed, 0.15f * c.speed + 0.5f);

        float fastest = 0.0f;
        for (int i = 0; i < 240; ++i) {
            fresh.RunFrames(1);
            for (pl::Rigidbody* b : bodies) {
                ASSERT_TRUE(IsFinite(b->transform().position())) << b->gameObject().name;
                fastest = std::max(fastest, b->velocity().magnitude());
            }
        }
        EXPECT_LT(fastest, c.speed * 1.6f + 7.0f) << "a limb was flung out";
        // At rest on the floor, ahead of where he fell and not far.
        const Vector3 rest = d.Find(kHips)->position();
        EXPECT_GT(rest.y, 0.0f);
        EXPECT_LT(rest.y, 0.45f) << "not lying on the floor";
        EXPECT_GT(rest.z, at.z - 0.5f);
        EXPECT_LT(Vector3::Distance(Vector3(rest.x, 0, rest.z), Vector3(at.x, 0, at.z)), 1.0f + c.speed);
        for (pl::Rigidbody* b : bodies)
            EXPECT_LT(b->velocity().magnitude(), 0.3f) << b->gameObject().name << " still moving after 4 s";
        // Every limb still hangs at its joint.
        for (pl::CharacterJoint* j : doll->GetComponentsInChildren<pl::CharacterJoint>()) {
            const Vector3 anchor = j->transform().TransformPoint(j->anchor());
            const float gap = Vector3::Distance(anchor, j->connectedBody()->transform().position());
            EXPECT_LT(gap, 0.6f) << j->gameObject().name << " came off";
        }
        // The worn parts follow the bones.
        pl::Transform* head = d.Find("Head");
        ASSERT_TRUE(head && head->gameObject().activeSelf());
        EXPECT_LT(
            Vector3::Distance(
                head->position(),
                d.Find(parkline::BodyBone("ORG-hips/ORG-spine/ORG-chest/ORG-neck/ORG-head"))->position()),
            1e-3f);
    }
}

TEST_F(RiderFallRagDoll, InFirstPersonTheCameraRidesItsHeadAndComesBack) {
    StartOnFloor(/*firstPerson=*/true);
    pl::GameObject* cam = rider->MainCam.get();
    ASSERT_NE(cam, nullptr);
    ASSERT_EQ(cam->transform().parent(), rider->EyeTransform.get());
    ThrowIntoTrickPose();
    rider->Speed = 4.0f;
    rider->StartFall(true);
    pl::GameObject* doll = RagDoll();
    ASSERT_NE(doll, nullptr);
    pl::Transform* eyes = doll->transform().Find(kEyes);
    ASSERT_EQ(rider->RagEye.get(), &eyes->gameObject());
    EXPECT_EQ(cam->transform().parent(), eyes);
    EXPECT_LT(Vector3::Distance(cam->transform().position(), eyes->position() + Vector3(0, 0.15f, 0)), 1e-4f);
    EXPECT_LT(Quaternion::Angle(cam->transform().rotation(), eyes->rotation()), 0.05f);
    // It tumbles with the head.
    game.RunFrames(30);
    EXPECT_EQ(cam->transform().parent(), eyes);
    // A first-person placement during the fall leaves it there.
    rider->SetCamFirstPerson();
    EXPECT_EQ(cam->transform().parent(), eyes);

    game.RunFrames(65);
    EXPECT_FALSE(rider->Falling);
    EXPECT_EQ(manager->fallen, 1);
    EXPECT_EQ(RagDoll(), nullptr);
    ASSERT_NE(rider->MainCam.get(), nullptr) << "the camera went with the rag doll";
    EXPECT_EQ(cam->transform().parent(), rider->EyeTransform.get());
    EXPECT_LT(Vector3::Distance(cam->transform().localPosition(), Vector3(0.0f, 0.11f, -0.246f)), 1e-4f);
}

TEST_F(RiderFallRagDoll, ACrashIntoTheWallLeavesTheRagDollAtTheWall) {
    PlayerScript& r = game.LoadTestPark();
    r.Speed = 0.01f;
    const parkline::TestParkFeature& f = parkline::kTestParkWall;
    const float ahead = game.DistanceAhead(f);
    const float faceX = f.approach.x + ahead;
    game.PlaceRider(f.approach + Vector3(ahead - 4.0f, 0.0f, 0.0f), f.heading);
    game.RunFrames(3);
    r.Speed = 14.0f;
    ASSERT_TRUE(RunUntil([&] { return r.Falling; }, 60)) << "no crash";
    pl::GameObject* doll = RagDoll();
    ASSERT_NE(doll, nullptr);
    std::vector<pl::Rigidbody*> bodies = doll->GetComponentsInChildren<pl::Rigidbody>();
    float furthest = -1e9f;
    for (int i = 0; i < 85; ++i) {
        game.RunFrames(1);
        for (pl::Rigidbody* b : bodies) {
            ASSERT_TRUE(IsFinite(b->transform().position()));
            furthest = std::max(furthest, b->transform().position().x);
        }
    }
    EXPECT_LT(furthest, faceX + 0.1f) << "part of the rag doll went through the wall";
    const Vector3 hips = doll->transform().Find(kHips)->position();
    EXPECT_GT(hips.x, faceX - 3.0f) << "bounced far off the wall";
    EXPECT_LT(hips.y, 1.0f);
}

}  // namespace
}  // namespace ridertest
