// PlayerScript: grinds and slides on rails, ledges and copings, and the
// balance needle that grinds and manuals share.
//
// A grind: a rail's trigger calls Slide, which turns the root onto the rail,
// picks the pose and starts the lock-in move (MoveTowards, run by the update
// until the root sits on the grind line); then the grind step slides him
// along until the end of the rail, a jump, lost balance or something in the
// way. The rigid body is kinematic for the whole grind.
#include <algorithm>
#include <cmath>

#include "platform/Collider.h"
#include "platform/Input.h"
#include "platform/World.h"
#include "rider/GrindPose.h"
#include "rider/PlayerScript.h"
#include "rider/SoundScript.h"

namespace {

constexpr float kBikeRailSize = 1.0f;
constexpr float kBikeRailCenter = 0.2f;
constexpr float kBikeRailShortFor = 0.2f;  // seconds

// No grabbing a rail again right after jumping off one.
constexpr float kRegrabDelay = 0.4f;
// Beyond the rail's ends the grind still holds this far.
constexpr float kSlideOverhang = 1.5f;
// The grind line: above the rail's top, and for the sideways poses almost on it.
constexpr float kGrindLift = 0.4f;
constexpr float kSidewaysGrindWidth = 0.02f;
constexpr float kLockInShort = 0.2f;
// The lock-in move.
constexpr float kLockMinSpeed = 2.0f;
constexpr float kLockTargetCreep = 0.2f;
constexpr float kLockTurnRate = 300.0f;  // degrees per second
constexpr float kLockTurnFarAway = 30.0f;
// The balance needle.
constexpr float kNeedleMinSpeed = 0.4f;
constexpr float kNeedleSpeedGrowth = 5.0f;  // seconds per unit of BalanceSpeed
constexpr float kNeedleMinPull = 0.4f;
constexpr float kNeedleSwing = 90.0f;
constexpr float kTouchBrakeScale = 5.0f;

constexpr int kDropDownLayer = 12;
constexpr int kDropDownButton = 1;
constexpr int kGrindMeter = 0;

// A yaw read from Euler angles, as an integer in 0..359.
// The model's yaw comes back from its rotation a hair off what was set
// (107 reads as 106.99999); truncated bare, a whole-degree target set at the
// end of one lock-in would never be reached again by the next.
constexpr float kYawReadbackSlack = 1e-3f;

int WholeYaw(float yaw) {
    int y = static_cast<int>(yaw + kYawReadbackSlack);
    return y == 360 ? 0 : y;
}

int NormalizedTarget(int rot) {
    return rot == 360 ? 0 : rot;
}

// The longer horizontal size of a rail's box: its length.
float RailLength(const pl::BoxCollider* box) {
    return box ? std::max(box->size().x, box->size().z) : 0.0f;
}

// Shows the balance meter at its grind (0) or manual (1) placement on the camera.
void ShowMeter(PlayerScript& p, int placement) {
    if (!p.BalanceMeter)
        return;
    p.BalanceMeter->SetActive(true);
    pl::Transform& meter = p.BalanceMeter->transform();
    if (placement >= 0 && placement < static_cast<int>(p.BalanceMeterPos.size()))
        meter.SetLocalPosition(p.BalanceMeterPos[static_cast<size_t>(placement)]);
    if (placement >= 0 && placement < static_cast<int>(p.BalanceMeterEul.size()))
        meter.SetLocalEulerAngles(p.BalanceMeterEul[static_cast<size_t>(placement)]);
}

}  // namespace

// ---------------------------------------------------------------------------
// Starting and leaving a grind
// ---------------------------------------------------------------------------

void PlayerScript::Slide(pl::GameObject* trans, float railwidth, bool rightonly) {
    if (!trans)
        return;
    const float now = world().time().time();
    if (JumpFrom == 1 && now - JumpTime < kRegrabDelay)
        return;
    if (VertPoint != pl::Vector3::zero() || Falling || (rightonly && Grounded))
        return;
    if (LockForMove > 0)
        LockForMove = 0;
    if (SaltoDouble || (SaltoRotated > 30.0f && SaltoRotated < 330.0f)) {
        // A flip in progress: he meets the rail upside down.
        StartFall(true);
        return;
    }
    ResetSalto();

    pl::Transform& root = Root();
    pl::Transform& rail = trans->transform();
    const float g = pl::Mathf::DeltaAngle(rail.eulerAngles().y, root.eulerAngles().y);
    // Crossing the rail: no grind.
    if (std::fabs(g) > 65.0f && std::fabs(g) < 115.0f)
        return;

    const bool continuation = Sliding != nullptr;
    pl::GameObject* previous = Sliding.get();
    // Read before "Fly" is played below: after it the current state is
    // always Fly and a flick trick under way would go unseen.
    const bool trickUnderWay = DoingTrick() || AnimInt("Trick") != 0;
    if (continuation) {
        // The next piece of a rail is taken only where it runs on, not round a corner.
        pl::Vector3 old = previous->transform().forward();
        old.y = rail.forward().y;
        const float bend = pl::Vector3::Angle(rail.forward(), old);
        if (bend > 30.0f && bend < 170.0f)
            return;
    } else if (!IsState(FlyState)) {
        SetAnimBool("Fly", true);
        PlayAnim("Fly");
    }

    if (trickUnderWay) {
        FallOffSlide(1);
        return;
    }
    if (!continuation) {
        ReleaseTrickName();
        FlippedThisJump = 0.0f;
        SlideTime = now;
    }

    if (Sounds)
        Sounds->SlideLoop(true);
    ShowMeter(*this, kGrindMeter);

    Grounded = false;
    GroundLastFrame = false;
    Sliding = trans;
    if (pl::Rigidbody* body = Body())
        body->SetIsKinematic(true);

    const pl::BoxCollider* box = trans->GetComponent<pl::BoxCollider>();
    SlideDist = 0.5f * RailLength(box);
    SlidePos = rail.position() + rail.forward() * SlideDist;
    SlideDist += kSlideOverhang;

    const float modelYaw = Model ? Model->transform().eulerAngles().y : root.eulerAngles().y;
    const float railYaw = rail.eulerAngles().y;
    const pl::Quaternion modelRot = GetModelRot();
    const pl::Vector3 rootPos = root.position();
    const pl::Vector3 railPos = rail.position();

    root.SetRotation(rail.rotation());
    const bool turned = std::fabs(g) > 90.0f;
    if (turned)
        TurnRoot(180.0f);
    // The model keeps facing where it faced; the pose says how that sits on the rail.
    if (!continuation && Model)
        Model->transform().SetRotation(modelRot);

    int side = static_cast<int>(
        AngleDir(rail.forward(), rootPos - (railPos - root.forward() * 10.0f), pl::Vector3::up()));
    if (side == 0 || rightonly)
        side = 1;
    if (continuation && previous && &previous->transform().root() == &rail.root())
        side = SlideSide;
    SlideSide = side;

    float m = modelYaw - railYaw;
    if (m < 0.0f)
        m += 360.0f;
    if (turned) {
        m -= 180.0f;
        if (m < 0.0f)
            m += 360.0f;
    }
    if (FirstPerson && Manual == 0 && !rightonly) {
        // Seen from the eyes a sideways slide looks straight across the rail.
        if (m > 30.0f && m < 150.0f)
            SetModelLocalYaw(90.0f);
        else if (m > 210.0f && m < 330.0f)
            SetModelLocalYaw(270.0f);
    }

    const rider::GrindPose chosen = rider::ChooseGrindPose(m, Manual, rightonly, side, turned);
    SetStance(chosen.fakie);
    int pose = chosen.pose;
    if (continuation) {
        pose = AnimInt("Slide");
    } else if (chosen.fakie) {
        LockWantedRot = 180;
    } else if (rider::IsSidewaysPose(pose)) {
        LockWantedRot = static_cast<int>(ModelLocalYaw());
    } else {
        LockWantedRot = ModelLocalYaw() > 180.0f ? 360 : 0;
    }
    SetAnimInt("Slide", pose);
    LockForMove = 1;

    const float f = pl::Vector3::Distance(rootPos, railPos) - kLockInShort;
    const float w = rider::IsSidewaysPose(pose) ? kSidewaysGrindWidth : railwidth;
    LockWantedPos = railPos + rail.forward() * f + pl::Vector3(0.0f, kGrindLift, 0.0f) +
                    rail.right() * (static_cast<float>(side) * w);

    if (!continuation)
        Speed = pl::Mathf::Clamp(std::fabs(rider::GrindEntrySpeedShare(g) * Speed), 1.0f, TopSpeed);
    if (FirstPerson)
        SetCamFirstPerson();
}

void PlayerScript::StopSlide(pl::GameObject* trans) {
    // The lock-in move may sweep the grind box out of the volume it started in.
    if (LockForMove > 0 || (Manual != 0 && Grounded))
        return;
    Manual = 0;
    SetAnimInt("Manual", 0);
    if (!Sliding)
        return;
    if (trans && Sliding.get() == trans) {
        ReleaseTrickName();
        if (Sounds)
            Sounds->SlideLoop(false);
        HideBalanceMeter();
        SetAnimInt("Slide", 0);
        Sliding = nullptr;
        if (pl::Rigidbody* body = Body())
            body->SetIsKinematic(false);
    }
    if (FirstPerson)
        SetCamFirstPerson();
}

void PlayerScript::ForceStopSlide() {
    Manual = 0;
    SetAnimInt("Manual", 0);
    ReleaseTrickName();
    if (Sounds)
        Sounds->SlideLoop(false);
    HideBalanceMeter();
    SetAnimInt("Slide", 0);
    Sliding = nullptr;
    if (pl::Rigidbody* body = Body())
        body->SetIsKinematic(false);
    LockForMove = 0;
}

void PlayerScript::FallOffSlide(int dir) {
    LockForMove = 0;
    pl::Transform& root = Root();
    const float d = static_cast<float>(dir);
    // Losing balance towards the ramp on a drop-in coping drops him into it.
    if (Sliding && Sliding->layer == kDropDownLayer && root.right() * d == Sliding->transform().forward()) {
        DropDown();
        return;
    }
    HideBalanceMeter();
    StopSlide(Sliding.get());
    root.Translate(pl::Vector3::right() * d, pl::Space::Self);
    StartFall(true);
}

// ---------------------------------------------------------------------------
// The lock-in move and the grind step
// ---------------------------------------------------------------------------

bool PlayerScript::MoveTowards() {
    const float dt = world().time().deltaTime();
    pl::Transform& root = Root();

    bool positionOpen = false;
    if ((root.position() - LockWantedPos).sqrMagnitude() >= 1e-10f) {
        const float s = std::max(Speed, kLockMinSpeed);
        // On a rail the target creeps on with him, so he lands on the line ahead.
        if (Sliding)
            LockWantedPos = LockWantedPos + root.forward() * (s * dt * kLockTargetCreep);
        root.SetPosition(pl::Vector3::MoveTowards(root.position(), LockWantedPos, s * dt));
        positionOpen = true;
    }

    float yaw = ModelLocalYaw();
    bool yawOpen = false;
    if (WholeYaw(yaw) != NormalizedTarget(LockWantedRot)) {
        const float target = static_cast<float>(LockWantedRot);
        const float left = std::fabs(yaw - target);
        float step = kLockTurnRate * dt;
        if (left > kLockTurnFarAway)
            step *= 2.0f;
        step = std::min(step, left);
        float dir = 1.0f;
        if ((LockWantedRot == 0 || LockWantedRot == 360) && yaw < 180.0f)
            dir = -1.0f;
        else if (LockWantedRot == 180 && yaw > 180.0f)
            dir = -1.0f;
        yaw += dir * step;
        SetModelLocalYaw(yaw);
        yawOpen = true;
    }

    if (positionOpen)
        return false;
    if (yawOpen)
        return true;

    LockForMove = 0;
    LockWantedPos = pl::Vector3::zero();
    // The yaw counts as reached by its whole degrees: the fraction goes too.
    SetModelLocalYaw(static_cast<float>(WholeYaw(yaw)));
    if (Sliding) {
        // Locked in beyond the rail's far end: the grind is over before it began.
        const pl::BoxCollider* box = Sliding->GetComponent<pl::BoxCollider>();
        const pl::Vector3 size = box ? box->size() : pl::Vector3::zero();
        const float d = pl::Vector3::Distance(root.position(), Sliding->transform().position());
        if (d > size.z + 1.0f && d > size.x + 1.0f)
            StopSlide(Sliding.get());
    }
    return true;
}

void PlayerScript::GrindStep() {
    const float dt = world().time().deltaTime();
    pl::Transform& root = Root();
    if (Sounds)
        Sounds->SlideSoundVol(Speed / TopSpeed);

    // 2. The end of the rail.
    SlidePos.y = root.position().y;
    if (pl::Vector3::Distance(root.position(), SlidePos) > SlideDist) {
        ForceStopSlide();
        return;
    }

    // 3. Dropping in from a drop-in coping.
    if (Sliding && Sliding->layer == kDropDownLayer) {
        const pl::Input& input = world().input();
        bool drop = false;
        if (OnPC) {
            drop = input.GetKeyDown(m_controls.Key(rider::RideAction::DropIn));
        } else {
            const pl::Rect button = HudRect(kDropDownButton);
            for (const pl::Touch& touch : input.touches()) {
                if (touch.phase != pl::TouchPhase::Began)
                    continue;
                if (button.Contains({touch.position.x, _ScreenHeight - touch.position.y})) {
                    drop = true;
                    break;
                }
            }
        }
        if (drop) {
            DropDown();
            return;
        }
    }

    // 4-5.
    SpeedFromAngle();
    CheckForJump();
    root.Translate({0.0f, 0.0f, Speed * dt}, pl::Space::Self);

    // 6. Lost balance.
    if (Balance == 1.0f || Balance == -1.0f)
        FallOffSlide(static_cast<int>(Balance));
    // 7. Something in the way ahead.
    if (!IsSlopeVert()) {
        ForceStopSlide();
        StartFall(true);
    }
}

// ---------------------------------------------------------------------------
// The balance needle
// ---------------------------------------------------------------------------

void PlayerScript::BalanceCalc() {
    if (!BalanceMeter || !BalanceMeter->activeSelf())
        return;
    const float dt = world().time().deltaTime();
    // The longer the trick lasts, the faster the needle.
    BalanceSpeed += dt / kNeedleSpeedGrowth;
    BalanceSpeed = std::max(std::min(BalanceSpeed, SkillsBalance), kNeedleMinSpeed);

    const bool grinding = Sliding != nullptr;
    float x = grinding ? HorInp : VerInp;
    // The touch brake (-0.2) has to reach the end of the needle's range too.
    if (!grinding && !OnPC && x < 0.0f)
        x *= kTouchBrakeScale;

    const float pull = std::max(std::fabs(x - Balance), kNeedleMinPull);
    Balance =
        pl::Mathf::Clamp(Balance + dt * static_cast<float>(BalanceDir) * BalanceSpeed * pull, -1.0f, 1.0f);
    SetAnimFloat("Balance", Balance);
    if (BalanceFront)
        BalanceFront->transform().SetLocalEulerAngles({0.0f, kNeedleSwing * Balance, 0.0f});

    // Touch steering works the needle mirrored.
    if (!OnPC && grinding)
        x = -x;
    // The needle turns back once the input is level with it or beyond, in
    // the way it moves.
    if (BalanceDir == 1 && x >= Balance)
        BalanceDir = -1;
    else if (BalanceDir == -1 && x <= Balance)
        BalanceDir = 1;
}

// ---------------------------------------------------------------------------
// Helpers of the grind
// ---------------------------------------------------------------------------

void PlayerScript::ResetBikeRail() {
    pl::Transform* rail = Root().Find("BikeRail");
    if (!rail)
        return;
    auto* box = rail->gameObject().GetComponent<pl::BoxCollider>();
    if (!box)
        return;
    pl::Vector3 size = box->size();
    size.z = kBikeRailSize;
    box->SetSize(size);
    pl::Vector3 center = box->center();
    center.z = kBikeRailCenter;
    box->SetCenter(center);
}

pl::Sequence PlayerScript::ResetBikeRailLater() {
    co_await pl::WaitForSeconds{kBikeRailShortFor};
    ResetBikeRail();
}

pl::Quaternion PlayerScript::GetModelRot() {
    if (!Model)
        return pl::Quaternion::identity();
    if (SaltoRotated == 0.0f || !SaltoObj)
        return Model->transform().rotation();
    // The model's rotation with the flip taken out.
    const float angle = SaltoRotated * SaltoDir;
    SaltoObj->Rotate(pl::Vector3::right(), -angle, pl::Space::Self);
    const pl::Quaternion r = Model->transform().rotation();
    SaltoObj->Rotate(pl::Vector3::right(), angle, pl::Space::Self);
    return r;
}
