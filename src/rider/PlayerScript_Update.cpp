// PlayerScript: the per-frame update.
//
// One fixed sequence; an earlier mode shadows the later ones:
//   1-3   slow-motion key, screen size, paused
//   4     lock-in move onto a grind line
//   5     trick recognition, sounds
//   6     grind step (ends the frame) or manual end
//   7-8   input, animation parameters
//   9     transition step (ends the frame)
//   10    wall probe and forward move, ground probe, vert-air step, then
//         either the ground steps (landing, jump, speed, steering) or the
//         air steps; trick input, flip advance, the crash checks.
#include <algorithm>
#include <cmath>

#include "platform/World.h"
#include "rider/PlayerScript.h"
#include "rider/RiderMath.h"

namespace {

using rider::kCrashSpeed;

constexpr float kSlowMotion = 0.05f;

constexpr float kBounceSpeed = 3.0f;
constexpr float kBounceBack = 20.0f;  // units per second, for one frame

// Stuck and rising detectors (frames in a row before the rider is thrown off).
constexpr int kStuckFrames = 20;
constexpr int kRisingFrames = 10;

// Touching the ground ends a trick, except with none going on (CurrentTrick
// 0), in a manual, or in the grinds a landing accepts (the wall rides).
bool MayTouchDown(int currentTrick) {
    const int state = currentTrick - 1;
    return currentTrick == 0 || rider::ManualKindOfState(state) != 0 || rider::IsLandableGrindState(state);
}

}  // namespace

void PlayerScript::StartFall(bool rag) {
    StartSequence(Fall(rag));
}

void PlayerScript::Update() {
    pl::GameTime& time = world().time();

    // 1. Slow-motion toggle; it also ends a pause.
    if (world().input().GetKeyUp(m_controls.Key(rider::RideAction::SlowMotion)))
        time.SetTimeScale(time.timeScale() == 1.0f ? kSlowMotion : 1.0f);
    // 2.
    RefreshScreenSize();
    // 3. Paused.
    if (time.timeScale() == 0.0f)
        return;

    // 4. Lock-in move.
    if (LockForMove > 0) {
        bool endFrame = false;
        LockInStep(endFrame);
        if (endFrame)
            return;
    }

    // 5.
    PointsForTrick();
    HandleSound();

    // 6. Grind or manual.
    if (Sliding || Manual != 0) {
        GetHorAndVerInp();
        BalanceCalc();
        if (Sliding) {
            GrindStep();
            return;
        }
        ManualEndStep();
    } else if (BalanceMeter && BalanceMeter->activeSelf()) {
        // Tested: the first updates run before the start sequence found the meter.
        HideBalanceMeter();
    }

    // 7.
    GetHorAndVerInp();

    // 8. A falling rider takes no input; the animation keeps its last values.
    if (Falling) {
        HorInp = 0.0f;
        VerInp = 0.0f;
    } else {
        SetAnimFloat("Turn", HorInp);
        SetAnimFloat("Speed", VerInp);
        SetAnimFloat("Crouch", JumpCharge);
        SetAnimFloat("WheelSpeed", RunningFakie ? -Speed : Speed);
    }

    // 9. Transition.
    if (Trannying) {
        TransitionStep();
        return;
    }

    const float dt = time.deltaTime();
    pl::Transform& root = Root();

    // 10a. Wall probe and forward move.
    if (VertPoint == pl::Vector3::zero()) {
        if (IsSlope()) {
            root.Translate({0.0f, 0.0f, Speed * dt}, pl::Space::Self);
        } else if (Speed > kCrashSpeed) {
            Speed = -Speed;
            TurnRoot(180.0f);
            StartFall(true);
            return;
        } else {
            Speed = kBounceSpeed;
            SwitchDir(true);
            if (FirstPerson)
                SetCamFirstPerson();
            VerInp = 0.0f;
            // Back from the wall: SwitchDir has turned the root to face away from it.
            root.Translate({0.0f, 0.0f, kBounceBack * dt}, pl::Space::Self);
        }
    }

    // 10b.
    Grounded = IsGrounded();

    // 10c-e.
    bool airborne = true;
    if (VertPoint != pl::Vector3::zero()) {
        MoveOnVert();
        Grounded = false;
    } else if (Grounded) {
        if (!GroundLastFrame) {
            // Touch-down: the landing starts from rest, whatever the air left.
            if (pl::Rigidbody* body = Body()) {
                body->SetAngularVelocity(pl::Vector3::zero());
                body->SetVelocity(pl::Vector3::zero());
            }
            Land();
        }
        if (PointsLabel && Manual == 0)
            EndTrickLine(true, false, 1);
        if (Speed >= 0.0f)
            CheckForJump();
        GetOrLooseSpeed();
        GroundSteering();
        airborne = !Grounded;  // a jump may have cleared it
    }
    if (airborne) {
        bool endFrame = false;
        AirStep(endFrame);
        if (endFrame)
            return;
    }

    // 10f-g.
    CheckForTricks();
    if (SaltoDir != 0.0f)
        FlipAdvance();
    // 10h.
    GroundLastFrame = Grounded;
    // 10i. Touching down in the middle of an air trick.
    if (Grounded && !MayTouchDown(CurrentTrick) && !IsStateSlide())
        StartFall(true);
}

void PlayerScript::LockInStep(bool& endFrame) {
    if (LockForMove == 1) {
        GetHorAndVerInp();
        SpeedFromAngle();
        BalanceCalc();
        CheckForJump();
        if (Balance == 1.0f || Balance == -1.0f) {
            FallOffSlide(static_cast<int>(Balance));
            endFrame = true;
            return;
        }
        PointsForTrick();
    }
    // The update goes on once the position is reached, even while the
    // model still turns to its target yaw.
    if (!MoveTowards())
        endFrame = true;
}

void PlayerScript::AirStep(bool& endFrame) {
    pl::GameTime& time = world().time();
    pl::Rigidbody* body = Body();

    // 1. Take-off this frame.
    if (GroundLastFrame) {
        if (FirstPerson)
            SetCamFirstPerson();
        JumpCharge = 1.0f;
        HideBalanceMeter();
        SetAnimBool("Fly", true);
        if (Manual == 0)
            ReleaseTrickName();
        InAirSince = time.time();
        FlippedThisJump = 0.0f;
        FlippedTmp = 0.0f;
        SetAnimInt("Manual", 0);
        Manual = 0;
        if (body && !body->isKinematic())
            body->SetAngularVelocity(pl::Vector3::zero());
    }
    // 2. The rider never tumbles by physics.
    if (body && !body->isKinematic())
        body->SetAngularVelocity(pl::Vector3::zero());
    // 3.
    SpeedWhenFlying();

    const pl::Vector3 velocity = body ? body->velocity() : pl::Vector3::zero();
    // 4. Hanging at rest in the air: pushed sideways and thrown off.
    if (velocity.y > -0.2f && velocity.y < 0.0f && velocity.magnitude() < 0.1f) {
        if (++GlitchCount2 > kStuckFrames) {
            GlitchCount2 = 0;
            Root().Translate(pl::Vector3::right(), pl::Space::Self);
            StartFall(true);
            endFrame = true;
            return;
        }
    } else {
        GlitchCount2 = 0;
    }
    // 5. Rising without a recent jump: something launched him.
    if (velocity.y > 0.1f && time.time() > 1.0f && time.time() - JumpTime > 1.0f) {
        if (++GlitchCount > kRisingFrames) {
            GlitchCount = 0;
            StartFall(true);
            endFrame = true;
            return;
        }
    } else {
        GlitchCount = 0;
    }
    // 6.
    if (VertPoint == pl::Vector3::zero())
        RetOp();
    // 7.
    if (WallRiding) {
        WallRideStep();
        CheckForJump();
    } else {
        FlipHorAndFlipVer();
    }
}
