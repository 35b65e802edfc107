#pragma once
// Small maths the rider's steps share. Each keeps the exact float result its
// callers were tuned with: replays compare the rider's state bit for bit.
#include "platform/Math.h"

namespace rider {

// Above this speed a head-on hit throws the rider off, and a light loose
// object he rides into flies off instead of stopping him.
inline constexpr float kCrashSpeed = 11.0f;

// An angle read from Euler angles in [0, 360), as -180..180 (180 stays 180).
inline float Signed180(float deg) {
    return deg > 180.0f ? deg - 360.0f : deg;
}

// Any angle folded into -180..180, for values that may lie outside [0, 360).
inline float WrapSigned180(float deg) {
    return pl::Mathf::DeltaAngle(0.0f, deg);
}

// The horizontal part of `v`, normalized; zero when too short to have a direction.
inline pl::Vector3 Flat(pl::Vector3 v) {
    v.y = 0.0f;
    return v.magnitude() > 0.00001f ? v / v.magnitude() : pl::Vector3::zero();
}

// The angle between two vectors, or 0 when either has no direction.
inline float AngleOrZero(pl::Vector3 a, pl::Vector3 b) {
    if (a.sqrMagnitude() == 0.0f || b.sqrMagnitude() == 0.0f)
        return 0.0f;
    return pl::Vector3::Angle(a, b);
}

}  // namespace rider
