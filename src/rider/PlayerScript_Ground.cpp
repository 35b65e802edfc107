// PlayerScript: ground contact, what lies ahead (slopes, loose objects,
// walls, wall-ride starts), the speed model and steering on the ground.
//
// The rider is not pushed by physics on the ground: the update moves the
// root by Speed along its own forward axis, and the probes here lift and
// turn it onto the ground and turn it away from walls.
#include <algorithm>
#include <cmath>

#include "platform/Physics.h"
#include "platform/World.h"
#include "rider/PlayerScript.h"
#include "rider/RiderMath.h"

namespace {

using rider::AngleOrZero;
using rider::Flat;
using rider::kCrashSpeed;
using rider::Signed180;

// Ground probe.
constexpr float kProbeFront = 0.4f;
constexpr float kProbeRear = 0.25f;
constexpr float kProbeLength = 0.85f;
constexpr float kRideHeight = 0.675f;
constexpr float kAlignRate = 150.0f;  // degrees per second

// Wall probe.
constexpr float kWallProbeLength = 1.5f;
constexpr float kWallProbeSide = 0.2f;
constexpr float kWallProbeDrop = 0.2f;
constexpr float kSlopeTolerance = 0.8f;
constexpr float kHeadOnAngle = 145.0f;
constexpr float kWallRideMinIncidence = 15.0f;
constexpr float kWallRideLift = 150.0f;
constexpr float kWallRideSideProbe = 1.2f;
constexpr float kWallRideGap = 0.65f;

// Loose objects: which mass class reacts how.
constexpr int kLooseLayer = 17;
constexpr float kLightMass = 10.0f;
constexpr float kMediumMass = 20.0f;
constexpr float kLooseTopSpeed = 13.0f;

// Speed model.
constexpr float kGainFactor = 0.04f;
constexpr float kMinPedalSpeed = 0.21f;
constexpr float kRestThreshold = 0.1f;
constexpr float kRestSpeed = 0.01f;
constexpr float kSlopeDeadZone = 4.0f;
constexpr float kSlopeCap = 30.0f;
constexpr float kDownhillGain = 0.5f;
constexpr float kUphillLoss = 0.4f;
constexpr float kGrindSlopeRate = 0.35f;
constexpr float kGrindFriction = 0.5f;
constexpr float kAirDecay = 0.5f;
constexpr float kBankSelfSteer = 8.0f;

void CapLooseSpeed(pl::Rigidbody& body, float cap, float setTo) {
    const pl::Vector3 v = body.velocity();
    if (v.magnitude() > cap)
        body.SetVelocity(v.normalized() * setTo);
}

}  // namespace

// ---------------------------------------------------------------------------
// Probes
// ---------------------------------------------------------------------------

bool PlayerScript::IsGrounded() {
    pl::Transform& root = Root();
    const pl::Vector3 down = -root.up();
    pl::RaycastHit hit;
    bool found = pl::Physics::Raycast(world(), root.position() + root.forward() * kProbeFront, down, hit,
                                      kProbeLength, GroundMask);
    if (!found)
        found = pl::Physics::Raycast(world(), root.position() - root.forward() * kProbeRear, down, hit,
                                     kProbeLength, GroundMask);
    if (!found)
        return false;

    // Lifted, never pulled down: below the ride height gravity settles him.
    if (hit.distance < kRideHeight)
        root.Translate({0.0f, kRideHeight - hit.distance, 0.0f}, pl::Space::Self);
    const pl::Quaternion target = pl::Quaternion::FromToRotation(root.up(), hit.normal) * root.rotation();
    root.SetRotation(
        pl::Quaternion::RotateTowards(root.rotation(), target, kAlignRate * world().time().deltaTime()));
    return true;
}

pl::Vector3 PlayerScript::NextWallProbeOrigin() {
    const float s = SlopeOffset;
    // Successive probes look right and left of the reference point in turn.
    SlopeOffset = SlopeOffset == kWallProbeSide ? -kWallProbeSide : kWallProbeSide;
    pl::Transform& point = SlopeObj ? *SlopeObj : Root();
    return point.position() + point.right() * s;
}

bool PlayerScript::IsSlopeVert() {
    const pl::Vector3 origin = NextWallProbeOrigin();
    return !pl::Physics::Raycast(world(), origin, Root().forward(), kWallProbeLength, GroundMask);
}

bool PlayerScript::IsSlope() {
    pl::Transform& root = Root();
    const pl::Vector3 origin = NextWallProbeOrigin() - root.up() * kWallProbeDrop;
    pl::RaycastHit hit;
    if (!pl::Physics::Raycast(world(), origin, root.forward(), hit, kWallProbeLength, GroundMask))
        return true;

    // Loose objects: light ones are shoved aside, heavier ones remembered.
    pl::Rigidbody* heavy = nullptr;
    if (hit.layer == kLooseLayer && hit.rigidbody) {
        pl::Rigidbody& body = *hit.rigidbody;
        if (body.mass() < kLightMass) {
            body.AddForceAtPosition(root.forward() * body.mass() * 4.0f * Speed, hit.point);
            CapLooseSpeed(body, kLooseTopSpeed, kLooseTopSpeed);
            return true;
        }
        heavy = &body;
    }

    const pl::Vector3 up = root.up();
    const float d = std::fabs(up.y - hit.normal.y);
    if (d < kSlopeTolerance)
        return true;  // a slope to ride onto; the ground probe turns him onto it

    const pl::Vector3 n = Flat(hit.normal);
    if (hit.normal.y > 0.95f && up.y < 0.05f) {
        // Standing vertical and facing a floor: set upright, way blocked.
        root.SetRotation(pl::Quaternion::identity());
        return false;
    }

    const pl::Vector3 forward = root.forward();
    const float e = AngleOrZero(n, forward);
    if (e < kHeadOnAngle) {
        // Glancing: turn along the wall and lose a fifth of the speed.
        if (heavy)
            heavy->AddForceAtPosition(
                forward * heavy->mass() * (heavy->mass() < kMediumMass ? 22.0f : 12.0f) * Speed, hit.point);
        float h = e - 90.0f;
        if (n.z * forward.x - n.x * forward.z < 0.0f)
            h = -h;
        TurnRoot(-h);
        Speed *= 0.8f;

        const bool flipFree = SaltoRotated == 0.0f || SaltoRotated > 330.0f;
        if (!Grounded && !Falling && !WallRiding && AnimInt("Trick") == 0 &&
            std::fabs(h) > kWallRideMinIncidence && flipFree) {
            WallRiding = true;
            WallRideSide = h < 0.0f ? -1 : 1;
            Speed *= 1.25f;
            if (pl::Rigidbody* body = Body())
                body->AddForce(pl::Vector3::up() * body->mass() * kWallRideLift);
            pl::RaycastHit side;
            const float sideSign = static_cast<float>(WallRideSide);
            if (pl::Physics::Raycast(world(), root.position() + root.forward() * kProbeFront,
                                     root.right() * sideSign, side, kWallRideSideProbe, GroundMask) &&
                side.distance > kWallRideGap)
                root.Translate({sideSign * (side.distance - kWallRideGap), 0.0f, 0.0f}, pl::Space::Self);
            const float yaw = ModelLocalYaw();
            const bool backwards = (yaw > 90.0f && yaw < 270.0f) || (yaw > -270.0f && yaw < -90.0f);
            FaceStance(backwards);
            SetAnimInt("WallRide", backwards ? (WallRideSide == 1 ? 2 : -2) : WallRideSide);
            if (FirstPerson)
                SetCamFirstPerson();
        }
        return true;
    }

    // Head-on.
    if (heavy) {
        const float mass = heavy->mass();
        if (mass < kMediumMass) {
            if (Speed > kCrashSpeed) {
                heavy->AddForceAtPosition(forward * mass * 2.5f * Speed, hit.point);
                CapLooseSpeed(*heavy, kLooseTopSpeed, 8.0f);
                return true;
            }
            heavy->AddForceAtPosition(forward * mass * 8.0f * Speed, hit.point);
        } else {
            heavy->AddForceAtPosition(forward * mass * 2.0f * Speed, hit.point);
        }
    }
    if (d < 1.0f && hit.normal.y > 0.01f)
        return true;

    // Turn-around set-up: the root takes the model's heading, and the model
    // is set so that SwitchDir (called by the update) rolls him away from
    // the wall in the right stance.
    const pl::Vector3 modelForward = Model ? Model->transform().forward() : forward;
    const float a = (n.sqrMagnitude() == 0.0f || modelForward.sqrMagnitude() == 0.0f)
                        ? 0.0f
                        : pl::Vector3::Angle(n, modelForward);
    // The model only turns about the root's up axis, so keeping that axis
    // loses nothing (a from-to turn of opposite vectors could flip him over).
    root.SetRotation(pl::Quaternion::LookRotation(modelForward, root.up()));
    if (a < 90.0f) {
        TurnRoot(180.0f);
        RunningFakie = true;
        SetModelLocalYaw(0.0f);
    } else {
        RunningFakie = false;
        SetModelLocalYaw(180.0f);
    }
    return false;
}

void PlayerScript::AllignWithGround() {
    pl::Transform& root = Root();
    pl::RaycastHit hit;
    if (!pl::Physics::Raycast(world(), root.position() + pl::Vector3::up(), pl::Vector3::down(), hit, 2.0f,
                              GroundMask))
        return;
    root.SetRotation(pl::Quaternion::FromToRotation(root.up(), hit.normal) * root.rotation());
}

void PlayerScript::SuperAllignWithGround() {
    pl::Transform& root = Root();
    pl::RaycastHit hit;
    const pl::Vector3 origin = root.position() + root.up() * 0.5f + root.forward() * kProbeFront;
    if (!pl::Physics::Raycast(world(), origin, -root.up(), hit, 2.5f, GroundMask))
        return;
    root.SetRotation(pl::Quaternion::FromToRotation(root.up(), hit.normal) * root.rotation());
    if (hit.distance > 1.2f)
        root.SetPosition(root.position() - root.up() * (hit.distance - 1.2f));
}

// ---------------------------------------------------------------------------
// Speed
// ---------------------------------------------------------------------------

void PlayerScript::GetOrLooseSpeed() {
    const float dt = world().time().deltaTime();
    const float coastLoss = kGainFactor * Acceleration * dt;
    auto coast = [&] { Speed += Speed >= 0.0f ? -coastLoss : coastLoss; };

    bool braking = false;
    if (Manual != 0) {
        coast();
    } else {
        if (Speed < TopSpeed && VerInp > 0.0f) {
            if (Speed >= 0.0f)
                Speed += std::max(0.0f, (TopSpeed - Speed) * kGainFactor) * VerInp * dt * Acceleration;
            if (Speed < kMinPedalSpeed)
                Speed = kMinPedalSpeed;
        }
        if (VerInp == 0.0f)
            coast();
        if (VerInp < 0.0f) {
            braking = true;
            if (Speed >= 0.0f)
                Speed += VerInp * dt * Break;
        }
    }
    if (Speed < kRestThreshold)
        Speed = kRestSpeed;
    if (braking)
        return;

    SpeedFromAngle();
    if (Speed > TopSpeed)
        Speed -= 0.7f * dt;
    if (Speed > TopSpeed + 5.0f)
        Speed -= 2.0f * dt;
    if (Speed > TopSpeed + 10.0f)
        Speed -= 6.0f * dt;
}

void PlayerScript::SpeedFromAngle() {
    const float dt = world().time().deltaTime();
    const float p = Signed180(Root().localEulerAngles().x);  // positive: nose down
    const bool grinding = Sliding != nullptr;
    if (grinding)
        Speed -= kGrindFriction * dt;
    if (p > kSlopeDeadZone)
        Speed += std::min(p, kSlopeCap) * dt * (grinding ? kGrindSlopeRate : kDownhillGain);
    else if (p < -kSlopeDeadZone)
        Speed += std::max(p, -kSlopeCap) * dt * (grinding ? kGrindSlopeRate : kUphillLoss);

    if (Speed >= 0.0f)
        return;
    // Too steep to climb: he rolls back down.
    Speed = 1.0f;
    if (grinding && std::fabs(p) <= kSlopeDeadZone) {
        Speed = 0.0f;
    } else if (grinding) {
        SwitchDir(false);
    } else {
        SwitchDir(true);
        if (FirstPerson)
            SetCamFirstPerson();
    }
}

void PlayerScript::SpeedWhenFlying() {
    if (Speed > 1.0f)
        Speed -= kAirDecay * world().time().deltaTime();
}

void PlayerScript::GroundSteering() {
    const float dt = world().time().deltaTime();
    const float r = Signed180(Root().eulerAngles().z);
    // A banked rider turns down the bank by himself.
    float yaw = (std::fabs(r) > kBankSelfSteer && Speed > 0.5f) ? -r * dt : 0.0f;
    yaw += HorInp * dt * Handling * (Speed < 0.0f ? -1.0f : 1.0f);
    if (yaw != 0.0f)
        TurnRoot(yaw);
}
