// PlayerScript: crouching and jumping (off the ground, a rail, a manual, a
// wall ride, banks and steep ramp faces), spins, self-righting and flips in
// the air, switching the riding direction, and judging the touch-down.
//
// Orientation: the model's local yaw against the root tells which way the
// rider faces (0 forward, 180 fakie); spins turn the model, never the root.
// Flips turn the "SaltoObj" pivot about its right axis. Every force here is
// continuous (force × step ÷ mass), so the numbers are per-mass factors.
//
// Event log: "riderLanded" for every touch-down that is ridden away (the
// landing quality the line is scored with: 0 perfect, 1 plain, 2 sketchy;
// whether he rides on fakie; how far the model was turned off straight).
// A touch-down that is a crash shows as the fall it starts.
#include <algorithm>
#include <cmath>

#include "platform/Collider.h"
#include "platform/Input.h"
#include "platform/World.h"
#include "rider/PlayerScript.h"
#include "rider/RiderMath.h"
#include "rider/SoundScript.h"

namespace {

using rider::Flat;
using rider::Signed180;

// Crouch and jump.
constexpr int kJumpButton = 0;           // HUD element: the jump button on the ground
constexpr float kFullCrouch = 0.45f;     // JumpCharge fully crouched
constexpr float kJumpFactorBase = 1.5f;  // strength factor = this − JumpCharge
constexpr float kJumpLift = 0.2f;        // off the ground before the push
constexpr float kGrindHopStep = 0.2f;    // twice, around leaving the rail
constexpr float kGrindJumpMinSpeed = 4.0f;
constexpr float kGrindJumpSteerInput = 0.2f;
constexpr float kGrindJumpSteer = 20.0f;  // degrees at full steering
constexpr float kWallJumpPush = 0.7f;
constexpr float kWallJumpTurn = 15.0f;

// Banks and steep faces.
constexpr float kBankRoll = 25.0f;
constexpr float kBankPush = 350.0f;
constexpr float kBankTurnCap = 30.0f;
constexpr float kTrannyBlock = 0.5f;  // coping grinds blocked for this long
constexpr float kSteepBack = 0.3f;
constexpr float kSteepPush = 350.0f;

// Spins.
constexpr float kSpinGainPerHalfTurn = 0.125f;
constexpr float kSpinGainHalfTurns = 5.0f;
constexpr float kSteerDeadZone = 0.15f;
constexpr float kStraightenRate = 0.3f;  // of SpinSpeed
constexpr float kStraightBand = 5.0f;    // degrees either side of straight
constexpr float kSpinLimit = 2000.0f;
constexpr int kHalfTurnPoints = 100;

// Landing.
constexpr float kQuickTouchDown = 0.5f;  // any pose lands this soon after take-off
constexpr float kFlipWindow = 30.0f;     // degrees short of a whole flip that still land
constexpr float kSteepLanding = 10.0f;
constexpr float kVertGrace = 0.8f;
constexpr float kSpeedBonusGap = 1.0f;
constexpr float kSpeedBonusCap = 4.0f;
constexpr float kRollBackSpeed = 6.0f;
constexpr float kNoseUpLoss = 18.0f;
constexpr float kMinAccept = 45.0f;
constexpr float kMaxAccept = 89.5f;
constexpr float kAcceptPerSpeed = 2.4f;
constexpr float kSketchyMargin = 20.0f;
constexpr float kPerfectDeviation = 10.0f;
constexpr float kPerfectSpin = 90.0f;
constexpr float kLandedRollTurn = 25.0f;

constexpr float kBikeRailShortSize = 0.1f;
constexpr float kBikeRailShortCenter = -0.65f;

// Too steep for the speed to ride up: the ramp face turns him about instead.
bool SteepForSpeed(float pitch, float speed) {
    return (pitch < -70.0f && speed < 20.0f) || (pitch < -50.0f && speed < 15.0f) ||
           (pitch < -30.0f && speed < 10.0f) || (pitch < -15.0f && speed < 5.0f);
}

// Half turns of a spin that count: the first from 90°, the next from 270°, ...
int CountedHalfTurns(float spun) {
    const float a = std::fabs(spun);
    return a < 90.0f ? 0 : static_cast<int>(std::floor((a + 90.0f) / 180.0f));
}

// How far a model yaw (0..360) is from the nearer of forward and backward (0..90).
float DeviationFromStraight(float yaw) {
    float d = std::fabs(yaw);
    if (d >= 180.0f)
        d = 360.0f - d;
    return d < 90.0f ? d : 180.0f - d;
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

// ---------------------------------------------------------------------------
// Crouch and jump
// ---------------------------------------------------------------------------

void PlayerScript::CheckForJump() {
    if (Falling)
        return;
    const float dt = world().time().deltaTime();
    const pl::Input& input = world().input();
    auto crouch = [&] {
        if (JumpCharge > kFullCrouch)
            JumpCharge = std::max(JumpCharge - dt, kFullCrouch);
    };

    // The jump itself; true for a wall jump, which ends the input step.
    auto jump = [&]() -> bool {
        pl::Transform& root = Root();
        pl::Rigidbody* body = Body();
        const float now = world().time().time();
        LockForMove = 0;
        JumpFrom = Manual != 0 ? 2 : 0;
        if (Sliding) {
            JumpFrom = 1;
            // Lifted clear of the rail's trigger on both sides of leaving it.
            root.Translate({0.0f, kGrindHopStep, 0.0f}, pl::Space::World);
            StopSlide(Sliding.get());
            root.Translate({0.0f, kGrindHopStep, 0.0f}, pl::Space::World);
            Speed = std::max(Speed, kGrindJumpMinSpeed) + 1.0f;
            if (std::fabs(HorInp) > kGrindJumpSteerInput)
                TurnRoot(kGrindJumpSteer * HorInp);
        }
        ExtraJumpForBank();

        if (WallRiding) {
            if (body) {
                body->SetVelocity(pl::Vector3::zero());
                body->AddForce(root.right() * body->mass() * kWallJumpPush);
            }
            TurnRoot(-kWallJumpTurn * static_cast<float>(WallRideSide));  // away from the wall
            WallRiding = false;
            WallRideSide = 0;
            SetAnimInt("WallRide", 0);
            SetStance(false);
            if (FirstPerson)
                SetCamFirstPerson();
            JumpTime = now;
            if (Sounds)
                Sounds->OneSound(SoundScript::kJump);
            InAirSince = now;
            return true;
        }

        root.Translate({0.0f, kJumpLift, 0.0f}, pl::Space::Self);
        if (body)
            body->AddForce(root.up() * body->mass() * JumpPower * (kJumpFactorBase - JumpCharge));
        JumpTime = now;
        if (Sounds)
            Sounds->OneSound(SoundScript::kJump);
        InAirSince = now;
        PlayAnim("Jump");
        return false;
    };

    if (OnPC) {
        const pl::KeyCode jumpKey = m_controls.Key(rider::RideAction::Jump);
        if (input.GetKeyUp(jumpKey) && jump())
            return;
        if (input.GetKey(jumpKey)) {
            crouch();
            return;
        }
        JumpCharge = 1.0f;
        return;
    }

    const pl::Rect button = HudRect(kJumpButton);
    for (const pl::Touch& touch : input.touches()) {
        const pl::Vector2 p{touch.position.x, _ScreenHeight - touch.position.y};
        if (!button.Contains(p))
            continue;
        // A cancelled touch (the system took it away) is no release: no jump.
        if (touch.phase == pl::TouchPhase::Ended)
            jump();
        else
            crouch();
        return;
    }
    JumpCharge = 1.0f;
}

void PlayerScript::ExtraJumpForBank() {
    pl::Transform& root = Root();
    pl::Rigidbody* body = Body();
    const float mass = body ? body->mass() : 0.0f;
    const pl::Vector3 e = root.localEulerAngles();
    const float r = Signed180(e.z);
    const float p = Signed180(e.x);  // below 0: nose up
    const pl::Vector3 away = Flat(root.up());

    if (std::fabs(r) > kBankRoll && std::fabs(r) > std::fabs(p)) {
        // Off a bank: pushed out, away from its face.
        if (body)
            body->AddForce(away * mass * kBankPush * std::fabs(r) / 100.0f);
        const float turn = std::min(std::fabs(p), kBankTurnCap);
        root.Rotate(pl::Vector3::up(), r < 0.0f ? turn : -turn, pl::Space::World);
        return;
    }
    if (!SteepForSpeed(p, Speed))
        return;
    const float now = world().time().time();
    LastTranny = now - kTrannyBlock;
    if (p < -50.0f) {
        root.Translate({0.0f, kSteepBack, -kSteepBack}, pl::Space::Self);
        if (body) {
            body->SetVelocity(pl::Vector3::zero());
            body->AddForce(away * mass * kSteepPush * std::fabs(p) / 100.0f);
            body->AddForce(pl::Vector3::up() * mass * 30.0f *
                           (Speed / 2.5f * JumpPower * 0.2f / 100.0f + 7.0f));
        }
    } else if (body) {
        body->AddForce(pl::Vector3::up() * mass * JumpPower / 2.5f);
    }
    Grounded = false;
    Speed = 0.1f;
}

// ---------------------------------------------------------------------------
// In the air
// ---------------------------------------------------------------------------

void PlayerScript::FlipHorAndFlipVer() {
    const float dt = world().time().deltaTime();
    // Each half turn already done spins an eighth faster, up to five of them.
    const float step =
        dt * HorInp * SpinSpeed *
        (1.0f + kSpinGainPerHalfTurn * std::min(std::fabs(FlippedThisJump) / 180.0f, kSpinGainHalfTurns));
    pl::Transform* model = Model ? &Model->transform() : nullptr;
    auto spin = [&](float deg) {
        if (model)
            model->Rotate(pl::Vector3::up(), deg, pl::Space::Self);
        FlippedThisJump += deg;
    };

    if (VertPoint != pl::Vector3::zero()) {
        spin(step);
    } else if (std::fabs(HorInp) < kSteerDeadZone) {
        // Let go: he straightens out towards forward or backward, whichever is nearer.
        const float y = ModelLocalYaw();
        const bool off = (y > kStraightBand && y < 180.0f - kStraightBand) ||
                         (y > 180.0f + kStraightBand && y < 360.0f - kStraightBand);
        if (off) {
            const float dir = ((y > kStraightBand && y < 90.0f) || (y > 180.0f + kStraightBand && y < 270.0f))
                                  ? -1.0f
                                  : 1.0f;
            spin(dir * kStraightenRate * SpinSpeed * dt);
        }
    } else {
        spin(step);
    }

    if (std::fabs(FlippedThisJump) > kSpinLimit) {
        StartFall(false);
        return;
    }
    if (FlippedTmp < static_cast<float>(CountedHalfTurns(FlippedThisJump))) {
        FlippedTmp += 1.0f;
        TrickPointsThisFly += kHalfTurnPoints;
        PointsLabelUpdate();
        ShowTrickName("");
    }
}

// ---------------------------------------------------------------------------
// Riding direction, self-righting, flips
// ---------------------------------------------------------------------------

void PlayerScript::SwitchDir(bool ground) {
    if (Falling) {
        if (Model)
            Model->transform().SetLocalRotation(pl::Quaternion::identity());
        SetStance(false);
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
        FaceStance(!RunningFakie);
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
    SetStance(fakie);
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

// ---------------------------------------------------------------------------
// Touch-down
// ---------------------------------------------------------------------------

void PlayerScript::Land() {
    if (Falling) {
        if (SaltoObj)
            SaltoObj->SetLocalRotation(pl::Quaternion::identity());
        if (Model)
            Model->transform().SetLocalRotation(pl::Quaternion::identity());
        return;
    }
    // Still holding a trick: he comes down on it.
    if (PressTrick || PressingTrick >= 1) {
        StartFall(true);
        return;
    }
    AllignWithGround();
    ReleaseTrickName();
    if (Sounds)
        Sounds->OneSound(SoundScript::kLanding);

    const float now = world().time().time();
    auto trickState = [&](int i) {
        return i < static_cast<int>(TrickStates.size()) && IsState(TrickStates[static_cast<size_t>(i)]);
    };
    // Poses he can ride away from: flying, sitting, the manuals and grinds
    // the table names, dropping in; a quick hop lands whatever the pose.
    const bool landable = IsState(FlyState) || trickState(16) || trickState(17) || trickState(37) ||
                          trickState(38) || trickState(39) || trickState(40) || IsState(RegularState) ||
                          IsState(Regular2State) || IsState(StateDropLeft) || IsState(StateDropRight) ||
                          IsStateSlide() || (InAirSince > 0.0f && now - InAirSince < kQuickTouchDown);
    if (!landable) {
        StartFall(true);
        return;
    }

    SetAnimBool("Fly", false);
    SetAnimInt("Slide", 0);
    WallRiding = false;
    WallRideSide = 0;
    SetAnimInt("WallRide", 0);

    // Half-way through a flip, or with a second one queued, he lands on his head.
    const bool flipOpen = SaltoDouble ||
                          (SaltoRotated > kFlipWindow && SaltoRotated < 360.0f - kFlipWindow) ||
                          (SaltoRotated > 0.0f && SaltoRotated < kFlipWindow && SaltoDir != 0.0f);
    if (flipOpen) {
        StartFall(true);
        return;
    }
    ResetSalto();

    pl::Transform& root = Root();
    const float a = pl::Mathf::Repeat(ModelLocalYaw(), 360.0f);
    const pl::Vector3 e = root.localEulerAngles();
    const float p = Signed180(e.x);
    const float r = Signed180(e.z);

    // Landed across a slope: he steers down it a little.
    if (p > -15.0f && std::fabs(r) > kLandedRollTurn)
        TurnRoot(-0.2f * r);

    const float base = AcceptAngle;
    if (std::fabs(p) > kSteepLanding && now > LastVertTime + kVertGrace)
        AcceptAngle += pl::Mathf::Clamp(p, 20.0f, 30.0f);

    const float t = std::max(now - InAirSince - 0.5f, 0.1f);
    // Down a slope he gains speed, less so when already fast; the full
    // bonus only straight out of a vert air.
    if (p > kSteepLanding && now > LastLandSpeedAdd + kSpeedBonusGap) {
        float bonus = 2.0f * t * std::min(p, 20.0f) * 0.1f;
        if (now > LastVertTime + kVertGrace)
            bonus *= 0.3f;
        bonus = std::min(bonus, kSpeedBonusCap);
        if (Speed > 0.5f * TopSpeed)
            bonus *= 0.5f;
        if (Speed > 0.75f * TopSpeed)
            bonus *= 0.5f;
        Speed += bonus;
        LastLandSpeedAdd = now;
    }
    // Nose up into a slope he loses speed by the airtime.
    if (p < -kSteepLanding)
        Speed = std::max(Speed - kNoseUpLoss * t, 1.0f);

    // A slower rider is allowed a wider landing angle.
    const float c =
        pl::Mathf::Clamp(AcceptAngle + kAcceptPerSpeed * (TopSpeed - Speed), kMinAccept, kMaxAccept);
    AcceptAngle = c;
    const float dev = DeviationFromStraight(a);
    const float margin = c - dev;

    // A crooked landing costs as many percent of the speed as degrees off.
    const float s = Speed;
    Speed = Speed * (100.0f - dev) / 100.0f;

    const bool rollsBack = Speed <= kRollBackSpeed && p < -kSteepLanding;
    bool ridden = false;
    bool sketchy = false;
    if (a < c || a > 360.0f - c) {
        // Forward: the root turns to where the model faces.
        root.Rotate(pl::Vector3::up(), a, pl::Space::World);
        // Too slow up a slope: he rolls back down it, backwards. Reversed about
        // his own up axis, so a landing on a slope never turns him over.
        const bool fakie = rollsBack;
        if (rollsBack)
            TurnRoot(180.0f);
        FaceStance(fakie);
        if (margin < kSketchyMargin) {
            sketchy = true;
            PlayAnim(a > 180.0f ? "SketchyRight" : "SketchyLeft");
        }
        ridden = true;
    } else if (a > 180.0f - c && a < 180.0f + c) {
        root.Rotate(pl::Vector3::up(), a + 180.0f, pl::Space::World);
        const bool fakie = !rollsBack;
        if (rollsBack)
            TurnRoot(180.0f);
        FaceStance(fakie);
        if (margin < kSketchyMargin) {
            sketchy = true;
            PlayAnim(a > 180.0f ? "SketchyFakieLeft" : "SketchyFakieRight");
        }
        ridden = true;
    }
    if (sketchy) {
        Balance = 0.0f;
        BalanceSpeed = 0.4f;
        EndTrickLine(true, false, 2);
    }

    // Perfect: a spin of more than a quarter turn landed nearly straight.
    const int q = (dev < kPerfectDeviation && std::fabs(FlippedThisJump) > kPerfectSpin) ? 0 : 1;
    AcceptAngle = base;

    if (!ridden) {
        // Sideways: the speed a crash starts from is the one he came in with.
        Speed = s;
        StartFall(true);
        return;
    }
    if (FirstPerson)
        SetCamFirstPerson();
    if (Manual == 0) {
        Balance = 0.0f;
        BalanceSpeed = 0.4f;
        // A sketchy landing closed the line above; this finds nothing left.
        EndTrickLine(true, false, q);
        JumpFrom = 0;
        ChallengeCheck();
    }
    world().events().Add("riderLanded",
                         {{"quality", sketchy ? 2 : q}, {"fakie", RunningFakie}, {"deviation", dev}});
    RumblePad(sketchy ? 0.45f : 0.25f, 0.12f);
    FlippedTmp = 0.0f;
    FlippedThisJump = 0.0f;
}
