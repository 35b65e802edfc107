// PlayerScript: the fall sequence, the rag doll it throws, the first-person
// view from the rag doll's eyes, and the reset to standing still.
//
// A fall does not throw the rider's own body: play goes on where it
// stopped, at rest. With a rag doll a limp copy of rider and bike takes his
// pose and speed and lies where it lands for the 1.5 s the real model is
// hidden; without one the model only blinks.
#include <string>

#include "platform/CharacterJoint.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "rider/PlayerScript.h"
#include "rider/RunReports.h"

namespace {

constexpr float kRagDollSeconds = 1.5f;
constexpr float kBlinkSeconds = 0.1f;
constexpr int kBlinks = 5;

constexpr const char* kRagDollName = "RagDollPfb(Clone)";
constexpr const char* kRigName = "rig";
constexpr const char* kRigRoot = "rig/root";
constexpr const char* kModelBike = "rig/Bike";
constexpr const char* kModelSteer = "rig/Steer";
constexpr const char* kRagBikeBody = "rig/Bike";
constexpr const char* kRagBike = "rig/Bike/Bike";
constexpr const char* kRagSteer = "rig/Bike/Bike/Steer";
// Paths below the doll's body root (kRigRoot):
constexpr const char* kRagEyes = "ORG-hips/ORG-spine/ORG-chest/ORG-neck/Eyes";
// Force factors per unit of speed, added over one physics step.
constexpr float kBoneForce = 200.0f;
constexpr float kBikeForce = 250.0f;
// The camera rides a little above the rag doll's eyes.
constexpr float kRagEyeLift = 0.15f;

// The deform bones that must follow the physical bones once these move
// (below the body root).
constexpr const char* kReparent[][2] = {
    {"MCH-hips_rh_ns_ch", "ORG-hips/ORG-thigh_L"},
    {"MCH-hips_rh_ns_ch_001", "ORG-hips/ORG-thigh_R"},
    {"MCH-shoulder_rh_ns_ch_L", "ORG-hips/ORG-spine/ORG-chest/ORG-shoulder_L/ORG-upper_arm_L"},
    {"MCH-shoulder_rh_ns_ch_R", "ORG-hips/ORG-spine/ORG-chest/ORG-shoulder_R/ORG-upper_arm_R"},
    {"DEF-hips", "ORG-hips"},
};

void CopyWorldPose(pl::Transform& to, const pl::Transform& from) {
    to.SetPosition(from.position());
    to.SetRotation(from.rotation());
}

// Puts every object below `rag` where its namesake below `rider` is.
void CopyTreePose(pl::Transform& rag, const pl::Transform& rider) {
    CopyWorldPose(rag, rider);
    for (pl::Transform* child : rider.children()) {
        pl::Transform* twin = rag.Find(child->gameObject().name);
        if (twin && twin->parent() == &rag)
            CopyTreePose(*twin, *child);
    }
}

// Puts every bone of the rag doll where the rider's bone of the same place
// in the tree is, parents before children, and launches those that are
// bodies. The walk pairs bones by name rather than by their index in the
// two depth-first lists: in first person the camera hangs below the rider's
// eye bone, and it must not shift the pairing of the bones after it.
void CopyPoseAndLaunch(pl::Transform& rag, const pl::Transform& rider, pl::Vector3 force) {
    CopyWorldPose(rag, rider);
    pl::GameObject& o = rag.gameObject();
    if (auto* body = o.GetComponent<pl::Rigidbody>())
        body->AddForce(force);
    if (auto* joint = o.GetComponent<pl::CharacterJoint>()) {
        joint->SetEnablePreprocessing(false);
        joint->SetEnableProjection(true);
    }
    for (pl::Transform* child : rider.children()) {
        pl::Transform* twin = rag.Find(child->gameObject().name);
        if (twin && twin->parent() == &rag)
            CopyPoseAndLaunch(*twin, *child, force);
    }
}

}  // namespace

pl::Sequence PlayerScript::Fall(bool rag) {
    // One fall at a time: one rag doll, one fall counted.
    if (Falling)
        co_return;
    world().events().Add("fallRequested", {{"rag", rag}});

    SetAnimFloat("Turn", 0.0f);
    SetAnimFloat("Speed", 0.0f);
    SetAnimBool("Fly", false);
    SetAnimInt("Trick", 0);
    SetAnimInt("Slide", 0);
    SetAnimInt("Manual", 0);
    PlayAnim("SitIdle");
    Manual = 0;
    if (rag)
        DoRagDoll();
    ChallengeReset();
    RunningFakie = false;
    HideBalanceMeter();
    Falling = true;
    ReleaseTrickName();
    ResetVariety();
    EndTrickLine(false, false, 1);
    Balance = 0.0f;
    BalanceSpeed = 0.4f;
    CurrentTrick = 0;
    if (pl::Rigidbody* body = Body())
        body->SetIsKinematic(false);
    JumpCharge = 1.0f;
    WallRiding = false;
    WallRideSide = 0;
    SetAnimInt("WallRide", 0);
    VertPoint = pl::Vector3::zero();
    ResetSalto();
    if (Model)
        Model->transform().SetLocalRotation(pl::Quaternion::identity());
    Speed = 0.0f;

    if (rag) {
        if (RunReports* manager = RunManager("Fallen"))
            manager->Fallen();
        co_await pl::WaitForSeconds{kRagDollSeconds};
        SetModelShown(true);
        Falling = false;
        // The camera leaves the rag doll before the rag doll goes.
        if (FirstPerson)
            FirstPersonCamSetup();
        if (pl::GameObject* doll = world().Find(kRagDollName))
            world().Destroy(doll);
        co_return;
    }
    if (FirstPerson) {
        SetModelShown(true);
        Falling = false;
        co_return;
    }
    // Without a rag doll the rider blinks: hidden, shown, hidden, shown, hidden.
    bool shown = true;
    for (int i = 0; i < kBlinks; ++i) {
        shown = !shown;
        SetModelShown(shown);
        co_await pl::WaitForSeconds{kBlinkSeconds};
    }
    SetModelShown(true);
    Falling = false;
}

void PlayerScript::DoRagDoll() {
    RumblePad(0.9f, 0.4f);
    if (!Model || !RagDollPfb) {
        // A rider template fault: the fall goes on without a rag doll.
        pl::Log::Warn(Model ? "PlayerScript: no rag-doll template; the fall has no rag doll"
                            : "PlayerScript: no model; the fall has no rag doll");
        return;
    }
    pl::Transform& model = Model->transform();
    pl::Transform* bones = model.Find(kRigRoot);
    pl::GameObject* copy = world().Instantiate(*RagDollPfb, model.position(), model.rotation());
    pl::Transform& doll = copy->transform();
    pl::Transform* ragBones = doll.Find(kRigRoot);

    if (FirstPerson) {
        pl::Transform* eyes = ragBones ? ragBones->Find(kRagEyes) : nullptr;
        RagEye = eyes ? &eyes->gameObject() : nullptr;
    }
    // Dressed like the rider: what he wears, the copy wears. The worn
    // pieces follow their bones only from the copy's first late update on,
    // after this frame is drawn: until then they take the rider's pieces'
    // places, or the doll would show its rest pose for a frame.
    for (pl::Transform* child : model.children()) {
        const pl::GameObject& item = child->gameObject();
        if (!item.activeSelf() || item.name == kRigName)
            continue;
        if (pl::Transform* twin = doll.Find(item.name); twin && twin->parent() == &doll) {
            twin->gameObject().SetActive(true);
            CopyTreePose(*twin, *child);
        }
    }
    SetModelShown(false);

    const pl::Vector3 forward = Root().forward();
    if (bones && ragBones)
        CopyPoseAndLaunch(*ragBones, *bones, forward * Speed * kBoneForce);

    // The bike flies on as one body, from where the rider's bike was, so
    // its colliders stay on the frame that is drawn.
    pl::Transform* riderBike = model.Find(kModelBike);
    if (pl::Transform* bikeBody = doll.Find(kRagBikeBody)) {
        if (riderBike)
            CopyWorldPose(*bikeBody, *riderBike);
        if (auto* body = bikeBody->gameObject().GetComponent<pl::Rigidbody>())
            body->AddForce(forward * Speed * kBikeForce);
    }

    for (const auto& move : kReparent) {
        pl::Transform* bone = ragBones ? ragBones->Find(move[0]) : nullptr;
        pl::Transform* under = ragBones ? ragBones->Find(move[1]) : nullptr;
        if (bone && under)
            bone->SetParent(under, true);
    }

    if (pl::Transform* bike = doll.Find(kRagBike); bike && riderBike)
        CopyWorldPose(*bike, *riderBike);
    pl::Transform* steer = doll.Find(kRagSteer);
    pl::Transform* riderSteer = model.Find(kModelSteer);
    if (steer && riderSteer)
        CopyWorldPose(*steer, *riderSteer);

    // Last, so the camera sits above the eyes as they are posed now.
    if (FirstPerson)
        SetCamRagDoll();
}

void PlayerScript::SetCamRagDoll() {
    if (!MainCam || !RagEye)
        return;
    pl::Transform& cam = MainCam->transform();
    pl::Transform& eye = RagEye->transform();
    cam.SetPosition(eye.position());
    cam.SetParent(&eye, true);
    cam.SetPosition(eye.position() + pl::Vector3::up() * kRagEyeLift);
    cam.SetRotation(eye.rotation());
}

void PlayerScript::ResetPlayer() {
    if (!Anim)
        return;
    RunningFakie = false;
    if (Model)
        Model->transform().SetLocalRotation(pl::Quaternion::identity());
    SetAnimFloat("Turn", 0.0f);
    SetAnimFloat("Speed", 0.0f);
    SetAnimFloat("Crouch", 1.0f);
    SetAnimBool("Switch", false);
    SetAnimBool("Fly", false);
    SetAnimInt("Trick", 0);
    SetAnimInt("Slide", 0);
    SetAnimInt("Manual", 0);
    Manual = 0;
    JumpCharge = 1.0f;
    PlayAnim("SitIdle");
}
