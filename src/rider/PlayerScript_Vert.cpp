// PlayerScript: vert airs out of quarter pipes, coping grinds, the short
// scripted turn of a transition and the drop down from a coping into its
// ramp. Copings and transition volumes call in here from their trigger
// callbacks; the per-frame update calls MoveOnVert during a vert air and the
// transition step while a transition runs.
//
// A vert air is scripted, not simulated: the rider is kinematic, flies to an
// apex straight up along his turned forward axis, then falls back to a
// landing point beside the take-off point along the coping. He may spin and
// do air tricks on the way; he does not right himself.
#include <cmath>

#include "platform/Collider.h"
#include "platform/World.h"
#include "rider/CopingScript.h"
#include "rider/GuiTextScript.h"
#include "rider/PlayerScript.h"
#include "rider/RiderMath.h"
#include "rider/SoundScript.h"

namespace {

using rider::AngleOrZero;
using rider::Flat;
using rider::WrapSigned180;

// Vert air.
constexpr float kVertAirBlock = 0.5f;      // s after a vert air before the next one
constexpr float kVertApproachMax = 40.0f;  // degrees off straight up before it is a grind
constexpr float kVertFlyRate = 2.2f;       // of the distance to the apex, per second
constexpr float kVertNear = 1.0f;          // close enough to the apex or the landing point
constexpr float kVertLandDrop = 0.5f;
constexpr float kFlyOutPitch = 30.0f;  // nose down, over the coping
constexpr float kCornerReach = 7.0f;   // landing distance over which a corner bends fully

// Coping grind.
constexpr float kGrindAfterJump = 0.4f;
constexpr float kGrindAfterVert = 0.4f;
constexpr float kAlongCopingMax = 35.0f;
constexpr float kGrindHeight = 0.65f;
constexpr float kCornerInset = 0.1f;
constexpr float kGrindEndBeyond = 1.5f;

// Transition.
constexpr float kTrannySeconds = 0.5f;
constexpr float kTrannyForward = 8.0f;  // units per second along the rider's forward axis
constexpr float kTrannyLift = 4.0f;     // units per second up
constexpr pl::Vector3 kTrannyLabelAt{0.6f, 0.4f, 0.0f};
constexpr float kTrannyLabelSize = 0.04f;  // of the screen width

// Drop down.
constexpr float kDropPitch = 80.0f;
constexpr float kDropOut = 1.5f;
constexpr float kDropForward = 0.5f;
constexpr float kDropCornerOut = 0.35f;

float CopingLength(const pl::GameObject& coping) {
    const auto* box = coping.GetComponent<pl::BoxCollider>();
    return box ? box->size().x : 0.0f;
}

bool IsCornerCoping(const pl::GameObject& coping) {
    const auto* script = coping.GetComponent<CopingScript>();
    return script && script->AmICorner;
}

float CornerAngleOf(const pl::GameObject& coping) {
    const auto* script = coping.GetComponent<CopingScript>();
    return script ? script->CornerAngle : 0.0f;
}

}  // namespace

// ---------------------------------------------------------------------------
// Vert air
// ---------------------------------------------------------------------------

void PlayerScript::VertAir(pl::GameObject* from) {
    if (!from)
        return;
    const float now = world().time().time();
    if (LockForMove > 0 || !Grounded || VertPoint != pl::Vector3::zero() ||
        now < LastVertTime + kVertAirBlock)
        return;
    if (Manual != 0) {
        Manual = 0;
        SetAnimInt("Manual", 0);
        EndTrickLine(true, false, 1);
    }
    HitVertPoint = false;
    HideBalanceMeter();
    Manual = 0;
    SetAnimInt("Manual", 0);

    pl::Transform& root = Root();
    const pl::Transform& coping = from->transform();
    // Up out of the face: forward now points up the air above the coping.
    root.SetRotation(pl::Quaternion::FromToRotation(root.up(), coping.forward()) * root.rotation());

    // How far off straight up he goes, and to which side along the coping.
    const float theta = AngleOrZero(coping.up(), root.forward());
    const pl::Vector3 u1 =
        (coping.rotation() * pl::Quaternion::AngleAxis(theta, pl::Vector3::forward())) * pl::Vector3::up();
    const pl::Vector3 u2 =
        (coping.rotation() * pl::Quaternion::AngleAxis(-theta, pl::Vector3::forward())) * pl::Vector3::up();
    const float d1 = (root.forward() * 3.0f - u1 * 3.0f).magnitude();
    const float d2 = (root.forward() * 3.0f - u2 * 3.0f).magnitude();
    const float signedTheta = d1 > d2 ? theta : -theta;
    const float side = d1 > d2 ? 1.0f : -1.0f;
    if (std::fabs(signedTheta) > kVertApproachMax) {
        // Too diagonal to go up: he grinds the coping instead.
        VertSlide(from, true, signedTheta);
        return;
    }

    const pl::Vector3 at = root.position();
    VertPoint = at + root.forward() * (Speed / SkillsVertAir + 1.0f);
    const float h = (at - VertPoint).magnitude();
    LandPoint = at + coping.right() * (2.0f * h * side);
    LandPoint.y -= kVertLandDrop;

    if (pl::Rigidbody* body = Body())
        body->SetIsKinematic(true);
    SetAnimBool("Fly", true);

    const float cornerAngle = CornerAngleOf(*from);
    if (cornerAngle > 0.0f) {
        // On a corner the air bends round the corner's axis: the further he
        // lands, the more of the corner he turns through.
        const float reach = pl::Mathf::Clamp((at - LandPoint).magnitude() - 0.5f, 0.0f, kCornerReach);
        const float t = (side > 0.0f ? 90.0f - cornerAngle : cornerAngle) / kCornerReach * reach;
        const pl::Quaternion bend = pl::Quaternion::AngleAxis(-side * t, pl::Vector3::up());
        VertPoint = at + bend * (VertPoint - at);
        LandPoint = at + bend * (LandPoint - at);
        root.Rotate(pl::Vector3::up(), -side * t, pl::Space::World);
    }

    const bool flyOut = (ToFlyOut == 0 && JumpCharge >= 1.0f) || (ToFlyOut == 1 && VerInp < 0.0f);
    if (flyOut) {
        // No vert air after all: he leaves the ramp under physics, over the coping.
        HitVertPoint = false;
        VertPoint = pl::Vector3::zero();
        LandPoint = pl::Vector3::zero();
        if (pl::Rigidbody* body = Body())
            body->SetIsKinematic(false);
        LastVertTime = now;
        root.Rotate(pl::Vector3::right(), kFlyOutPitch, pl::Space::Self);
    }
}

void PlayerScript::MoveOnVert() {
    pl::Transform& root = Root();
    const float dt = world().time().deltaTime();
    if (!HitVertPoint) {
        const float d = (root.position() - VertPoint).magnitude();
        // Slows down towards the apex.
        root.SetPosition(pl::Vector3::MoveTowards(root.position(), VertPoint, kVertFlyRate * d * dt));
        if (d < kVertNear) {
            HitVertPoint = true;
            // The flip pivot keeps its world rotation: a flip under way goes on undisturbed.
            const pl::Quaternion flip = SaltoObj ? SaltoObj->rotation() : pl::Quaternion::identity();
            root.LookAt(LandPoint, root.up());
            if (SaltoObj)
                SaltoObj->SetRotation(flip);
        }
        return;
    }

    auto endVertAir = [&] {
        HitVertPoint = false;
        VertPoint = pl::Vector3::zero();
        LandPoint = pl::Vector3::zero();
        if (pl::Rigidbody* body = Body())
            body->SetIsKinematic(false);
        LastVertTime = world().time().time();
    };
    if (!IsSlopeVert()) {
        // Something in the way down.
        endVertAir();
        StartFall(true);
        return;
    }
    const float d = (root.position() - VertPoint).magnitude();
    const float l = (root.position() - LandPoint).magnitude();
    // Speeds up away from the apex.
    root.SetPosition(pl::Vector3::MoveTowards(root.position(), LandPoint, kVertFlyRate * d * dt));
    if (l < kVertNear) {
        endVertAir();
        // Onto the face: the next ground probe lands him.
        SuperAllignWithGround();
    }
}

// ---------------------------------------------------------------------------
// Coping grind
// ---------------------------------------------------------------------------

void PlayerScript::VertSlide(pl::GameObject* from, bool fromramp, float /*angle*/) {
    if (!from)
        return;
    const float now = world().time().time();
    if (LockForMove > 0 && !Sliding)
        return;
    if (JumpFrom == 1 && now - JumpTime < kGrindAfterJump)
        return;
    if (VertPoint != pl::Vector3::zero() || Falling || (!fromramp && Grounded))
        return;
    if (now < LastVertTime + kGrindAfterVert || SaltoDouble)
        return;
    if (SaltoRotated > 30.0f && SaltoRotated < 330.0f)
        return;

    ResetSalto();
    pl::Transform& root = Root();
    const pl::Transform& coping = from->transform();
    const float e = WrapSigned180(root.eulerAngles().y - coping.eulerAngles().y);
    const pl::Vector3 along = e < 0.0f ? -coping.right() : coping.right();

    if (!fromramp) {
        // From the deck or the air he must be travelling along the coping.
        const pl::Vector3 f = root.forward();
        pl::Vector3 v{f.x, along.y, f.z};
        v = v.magnitude() > 0.00001f ? v / v.magnitude() : pl::Vector3::zero();
        if (AngleOrZero(along, v) > kAlongCopingMax)
            return;
    }
    if (DoingTrick() || AnimInt("Trick") != 0) {
        FallOffSlide(1);
        return;
    }

    if (!Sliding) {
        if (!IsState(FlyState)) {
            SetAnimBool("Fly", true);
            PlayAnim("Fly");
        }
        if (Sounds)
            Sounds->SlideLoop(true);
        if (BalanceMeter) {
            BalanceMeter->SetActive(true);
            if (!BalanceMeterPos.empty())
                BalanceMeter->transform().SetLocalPosition(BalanceMeterPos[0]);
            if (!BalanceMeterEul.empty())
                BalanceMeter->transform().SetLocalEulerAngles(BalanceMeterEul[0]);
        }
        ReleaseTrickName();
        FlippedThisJump = 0.0f;
    }
    Sliding = from;
    if (pl::Rigidbody* body = Body())
        body->SetIsKinematic(true);

    // The point of the edge level with the rider.
    const float length = CopingLength(*from);
    const pl::Vector3 end = coping.position() - coping.right() * (length * 0.5f);
    const pl::Vector3 level{root.position().x, coping.position().y, root.position().z};
    const float k = (level - end).magnitude();
    pl::Vector3 snap = end + coping.right() * k;
    if (IsCornerCoping(*from))
        snap += coping.forward() * kCornerInset;

    root.LookAt(root.position() + along, pl::Vector3::up());

    const float yaw = ModelLocalYaw();
    const bool backwards = (yaw > 90.0f && yaw < 270.0f) || (yaw > -270.0f && yaw < -90.0f);
    SetModelLocalYaw(backwards ? 180.0f : 0.0f);
    Grounded = false;
    GroundLastFrame = false;

    const bool straight = !Model || Model->transform().localRotation() == pl::Quaternion::identity();
    LockWantedRot = straight ? 0 : 180;
    SetAnimInt("Slide", straight ? 1 : 2);
    LockWantedPos = snap + pl::Vector3(0.0f, kGrindHeight, 0.0f);
    LockForMove = 1;
    SlidePos = coping.position();
    SlideDist = length * 0.5f + kGrindEndBeyond;
}

// ---------------------------------------------------------------------------
// Transition
// ---------------------------------------------------------------------------

void PlayerScript::StartTranny(pl::GameObject* tranny) {
    if (!tranny)
        return;
    if (Trannying || Sliding || IsState(StateDropLeft) || IsState(StateDropRight) || Manual != 0)
        return;
    Trannying = tranny;
    LastTranny = world().time().time();
    if (pl::Rigidbody* body = Body())
        body->SetIsKinematic(true);
    const pl::Vector3 f = Root().forward();
    TrannyTurn = 90.0f + AngleOrZero(f, Flat(f));

    if (!ptsPrefab)
        return;
    pl::GameObject* label = world().Instantiate(*ptsPrefab, kTrannyLabelAt, pl::Quaternion::identity());
    if (auto* text = label->GetComponent<GuiTextScript>()) {
        text->Position = kTrannyLabelAt;
        text->fontSize = static_cast<float>(pl::Mathf::RoundToInt(_ScreenWidth * kTrannyLabelSize));
        text->text = "Transition";
        text->StartMoving();
    }
}

void PlayerScript::TransitionStep() {
    CheckForTricks();
    FlipHorAndFlipVer();
    const float dt = world().time().deltaTime();
    pl::Transform& root = Root();
    root.Translate({0.0f, 0.0f, kTrannyForward * dt}, pl::Space::Self);
    root.Translate({0.0f, kTrannyLift * dt, 0.0f}, pl::Space::World);
    root.Rotate(pl::Vector3::right(), 2.0f * TrannyTurn * dt, pl::Space::Self);
    if (world().time().time() > LastTranny + kTrannySeconds) {
        if (pl::Rigidbody* body = Body())
            body->SetIsKinematic(false);
        Trannying = nullptr;
    }
}

// ---------------------------------------------------------------------------
// Drop down
// ---------------------------------------------------------------------------

void PlayerScript::DropDown() {
    if (!Sliding)
        return;
    CurrentTrick = 0;
    LockForMove = 0;
    pl::GameObject& copingObject = *Sliding;
    const pl::Transform& coping = copingObject.transform();
    pl::Transform& root = Root();

    // The drop leans towards the ramp whichever way he rides the coping;
    // a rider grinding backwards is turned straight for it.
    const bool straight = !Model || Model->transform().localRotation() == pl::Quaternion::identity();
    if (!straight)
        Model->transform().SetLocalRotation(pl::Quaternion::identity());
    const bool alongRight = root.forward() == coping.right();
    if (alongRight == straight)
        PlayAnim("DropDownLeft");
    else
        PlayAnim("DropDownRight");

    // Nose down into the ramp, just in front of the lip.
    root.SetRotation(coping.rotation());
    root.Rotate(pl::Vector3::right(), kDropPitch, pl::Space::Self);
    root.Translate({0.0f, kDropOut, 0.0f}, pl::Space::Self);
    root.Translate({0.0f, 0.0f, kDropForward}, pl::Space::Self);

    HideBalanceMeter();
    StopSlide(&copingObject);
    if (pl::Rigidbody* body = Body())
        body->SetIsKinematic(false);
    SuperAllignWithGround();
    if (IsCornerCoping(copingObject))
        root.Translate({0.0f, kDropCornerOut, 0.0f}, pl::Space::Self);
}
