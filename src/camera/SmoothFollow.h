#pragma once
// The chase camera: trails `target` at `distance` behind it and eases its
// yaw and height towards the target's with the two damping rates. The yaw
// always turns the shorter way round, so a rider crossing north never sends
// the camera the long way about.
//
// Callbacks: LateUpdate only, after every Update of the frame, so the camera
// sees the rider's final position and never lags a frame. It moves and turns
// its own object and reads nothing but `target`. An empty target leaves the
// camera where it is. The rider's start sequence and the camera options
// preview write the fields directly.
#include "platform/Behaviour.h"
#include "platform/Transform.h"

class SmoothFollow : public pl::Behaviour {
    PL_COMPONENT(SmoothFollow)
public:
    pl::Ref<pl::Transform> target;
    float distance = 10.0f;        // metres kept behind the target, horizontally
    float height = 5.0f;           // metres above the target to ease towards
    float heightDamping = 2.0f;    // per second
    float rotationDamping = 3.0f;  // per second

    void LateUpdate() override;
    void Reflect(pl::FieldVisitor& v) override;
    bool RegistersForDump() const override { return true; }

    // One easing step of the yaw (degrees): the difference wanted - current
    // is taken the short way (within -180..180) and `factor` (clamped to
    // 0..1) of it is added to `current`.
    static float EaseYaw(float current, float wanted, float factor);
};
