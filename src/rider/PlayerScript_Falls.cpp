// PlayerScript: the fall sequence and the reset to standing still. The rag
// doll and its camera arrive with the falls issue; the fall already stops
// the rider, clears every riding state and gives control back when it ends.
#include "platform/World.h"
#include "rider/PlayerScript.h"
#include "run/MenuToMap.h"

namespace {
constexpr float kRagDollSeconds = 1.5f;
constexpr float kBlinkSeconds = 0.1f;
constexpr int kBlinks = 5;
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
        if (MenuToMap* manager = RunManager("Fallen"))
            manager->Fallen();
        co_await pl::WaitForSeconds{kRagDollSeconds};
        SetModelShown(true);
        Falling = false;
        if (FirstPerson)
            FirstPersonCamSetup();
        if (pl::GameObject* doll = world().Find("RagDollPfb(Clone)"))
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
    // arrives with the falls issue
    Pending("DoRagDoll");
}

void PlayerScript::SetCamRagDoll() {
    // arrives with the falls issue
    Pending("SetCamRagDoll");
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
