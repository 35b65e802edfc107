// PlayerScript: riding direction, self-righting and flips in the air, and
// the touch-down. The jump, the air spin and the landing's judgement arrive
// with the air and tricks issue; what is here is what the ground riding
// already needs (turning about at walls and on slopes, clearing the air
// state at a touch-down).
#include <algorithm>
#include <cmath>

#include "platform/Collider.h"
#include "platform/World.h"
#include "rider/PlayerScript.h"
#include "rider/SoundScript.h"

namespace {

constexpr float kBikeRailShortSize = 0.1f;
constexpr float kBikeRailShortCenter = -0.65f;

pl::Vector3 Flat(pl::Vector3 v) {
    v.y = 0.0f;
    return v.magnitude() > 0.00001f ? v / v.magnitude() : pl::Vector3::zero();
}

// The grind pose after reversing on a rail, and whether it is ridden fakie;
// false when the pose has no counterpart.
bool SwappedPose(int pose, int& swapped, bool& fakie) {
    if (pose == 1) {
        swapped = 2;
        fakie = true;
    } else if (pose == 2) {
        swapped = 1;
        fakie = false;
    } else if (pose == 3) {
        swapped = 4;
        fakie = false;
    } else if (pose == 4) {
        swapped = 3;
        fakie = false;
    } else if (pose >= 5 && pose <= 10) {
        swapped = pose + 6;
        fakie = true;
    } else if (pose >= 11 && pose <= 16) {
        swapped = pose - 6;
        fakie = false;
    } else {
        return false;
    }
    return true;
}

}  // namespace

void PlayerScript::SwitchDir(bool ground) {
    if (Falling) {
        if (Model)
            Model->transform().SetLocalRotation(pl::Quaternion::identity());
        RunningFakie = false;
        SetAnimBool("Switch", false);
        return;
    }
    TurnRoot(180.0f);

    if (ground) {
        if (Manual != 0) {
            Manual = 0;
            SetAnimInt("Manual", 0);
            EndTrickLine(true, false, 1);
            CurrentTrick = 0;
            ReleaseTrickName();
            HideBalanceMeter();
            PlayAnim(RunningFakie ? "FakieIdle" : "SitIdle");
        }
        // The model keeps facing where it faced: the stance flips instead.
        if (RunningFakie) {
            SetModelLocalYaw(0.0f);
            SetAnimBool("Switch", false);
            RunningFakie = false;
        } else {
            SetModelLocalYaw(180.0f);
            SetAnimBool("Switch", true);
            RunningFakie = true;
        }
        if (FirstPerson)
            SetCamFirstPerson();
        return;
    }

    // On a rail the model turns with the root's reversal undone.
    if (Model)
        Model->transform().Rotate(pl::Vector3::up(), 180.0f, pl::Space::Self);
    if (Sliding) {
        LockWantedRot += 180;
        if (LockWantedRot > 360)
            LockWantedRot -= 360;
        // A short rail box for a moment, so the turn does not leave the rail's trigger.
        if (pl::Transform* rail = Root().Find("BikeRail"))
            if (auto* box = rail->gameObject().GetComponent<pl::BoxCollider>()) {
                pl::Vector3 size = box->size();
                size.z = kBikeRailShortSize;
                box->SetSize(size);
                pl::Vector3 center = box->center();
                center.z = kBikeRailShortCenter;
                box->SetCenter(center);
            }
        StartSequence(ResetBikeRailLater());
    }
    int pose = 0;
    bool fakie = false;
    if (!SwappedPose(AnimInt("Slide"), pose, fakie))
        return;
    SetAnimInt("Slide", pose);
    SetAnimBool("Switch", fakie);
    RunningFakie = fakie;
    if (FirstPerson)
        SetCamFirstPerson();
}

void PlayerScript::RetOp() {
    pl::Transform& root = Root();
    const pl::Quaternion target = pl::Quaternion::LookRotation(Flat(root.forward()), pl::Vector3::up());
    const float t = pl::Mathf::Clamp01(world().time().deltaTime() * RetOpILuftFart);
    root.SetRotation(pl::Quaternion::Lerp(root.rotation(), target, t));
}

void PlayerScript::ResetSalto() {
    if (SaltoObj) {
        if (SaltoObj->right() != Root().right() && Model) {
            // Fold what is left of the flip into the model, so nothing jumps on screen.
            const pl::Quaternion kept = Model->transform().rotation();
            SaltoObj->SetLocalRotation(pl::Quaternion::identity());
            Model->transform().SetRotation(kept);
        }
        SaltoObj->SetLocalRotation(pl::Quaternion::identity());
    }
    SaltoTimes = 0;
    SaltoRotated = 0.0f;
    SaltoDir = 0.0f;
    SaltoDouble = false;
}

void PlayerScript::FlipAdvance() {
    const float dt = world().time().deltaTime();
    // Each further flip of the same airtime is a fifth faster, at most twice as fast.
    const float m = std::min(1.0f + 0.2f * static_cast<float>(SaltoTimes - 1), 2.0f);
    SaltoRotated += dt * SaltoSpeed * m;
    if (SaltoRotated < 360.0f) {
        if (SaltoObj)
            SaltoObj->Rotate(pl::Vector3::right(), dt * SaltoSpeed * m * SaltoDir, pl::Space::Self);
    } else if (SaltoDouble) {
        SaltoRotated = 0.0f;
        SaltoDouble = false;
    } else {
        SaltoDir = 0.0f;
    }
}

void PlayerScript::SetTrickVar(int val) {
    PressTrick = true;
    PressingTrick = val;
    SetAnimInt("Trick", val);
}

void PlayerScript::Land() {
    if (Falling) {
        if (SaltoObj)
            SaltoObj->SetLocalRotation(pl::Quaternion::identity());
        if (Model)
            Model->transform().SetLocalRotation(pl::Quaternion::identity());
        return;
    }
    if (PressTrick || PressingTrick >= 1) {
        StartFall(true);
        return;
    }
    AllignWithGround();
    ReleaseTrickName();
    if (Sounds)
        Sounds->OneSound(SoundScript::kLanding);
    // The landing's judgement (acceptance angle, sketchy landings, speed
    // changes, crashes) arrives with the air and tricks issue.
    Pending("Land");
    SetAnimBool("Fly", false);
    SetAnimInt("Slide", 0);
    WallRiding = false;
    WallRideSide = 0;
    SetAnimInt("WallRide", 0);
    ResetSalto();
    if (FirstPerson)
        SetCamFirstPerson();
    if (Manual == 0) {
        Balance = 0.0f;
        BalanceSpeed = 0.4f;
        EndTrickLine(true, false, 1);
        JumpFrom = 0;
        ChallengeCheck();
    }
    FlippedTmp = 0.0f;
    FlippedThisJump = 0.0f;
}

void PlayerScript::CheckForJump() {
    // arrives with the air and tricks issue
    Pending("CheckForJump");
}

void PlayerScript::ExtraJumpForBank() {
    // arrives with the air and tricks issue
    Pending("ExtraJumpForBank");
}

void PlayerScript::FlipHorAndFlipVer() {
    // arrives with the air and tricks issue
    Pending("FlipHorAndFlipVer");
}
