/*
 * Carries out the scalar, vector, rotation, colour and matrix arithmetic. No state is kept between
 * calls; SmoothDamp's velocity lives with the caller. Angles cross the interface in degrees and
 * become radians only around the trigonometric calls. Rotations are built as unit quaternions, and
 * a shared matrix helper turns them into the entries that eulerAngles and TRS read. Degenerate
 * input gets a fixed answer instead of a division by zero: a vector too short to normalise becomes
 * exactly zero, and the quaternion builders test for that and return identity.
 */
#include "platform/Math.h"

#include <algorithm>
#include <cfenv>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat4x4.hpp>

namespace pl {

namespace Mathf {

float InverseLerp(float a, float b, float v) {
    // An empty range would divide by zero. A reversed range works: a = 10, b = 0, v = 2.5 gives
    // -7.5 / -10 = 0.75.
    if (a == b) return 0.0f;
    return Clamp01((v - a) / (b - a));
}

float MoveTowards(float current, float target, float maxDelta) {
    // Snapping inside the last step prevents overshoot and jitter around the target. A negative
    // maxDelta moves away from it.
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

float DeltaAngle(float current, float target) {
    // From 350 to 10 the difference -340 wraps to 20; from 10 to 350 it is 340, which the next
    // line folds to -20.
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

float MoveTowardsAngle(float current, float target, float maxDelta) {
    float delta = DeltaAngle(current, target);
    // Within reach the caller's own target value is returned, so the result may jump by a whole
    // turn. Otherwise it is not wrapped: 358 towards 10 by 5 gives 363.
    if (-maxDelta < delta && delta < maxDelta) return target;
    return MoveTowards(current, current + delta, maxDelta);
}

// The result is not wrapped either: halfway from 350 to 10 is 360.
float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

float Repeat(float t, float length) {
    // floor rounds downwards, so negative input wraps too: -30 with length 360 gives -30 + 360 =
    // 330. The length must be positive.
    float r = t - std::floor(t / length) * length;
    // Float rounding can give exactly `length` for tiny negative t.
    return r >= length ? 0.0f : std::max(r, 0.0f);
}

float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    // Rises to length, then falls back: t = 4 with length 3 gives 3 - |4 - 3| = 2.
    return length - std::fabs(t - length);
}

bool Approximately(float a, float b) {
    // The tolerance scales with the larger value. The tiny floor lets 0 equal 0 under the strict
    // comparison, but a value such as 1e-6 still differs from 0.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
}

float Round(float v) {
    // nearbyint honours the current rounding mode, which is round-to-nearest-even by default;
    // set it explicitly so a library that changed the mode cannot change the game's numbers.
    const int saved = std::fegetround();
    std::fesetround(FE_TONEAREST);
    float r = std::nearbyint(v);
    // The rounding mode belongs to the whole thread, so the caller's setting is put back.
    std::fesetround(saved);
    return r;
}

int RoundToInt(float v) { return static_cast<int>(Round(v)); }

float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    // The cubic is flat at both ends, so motion starts and stops gently: t = 0.25 becomes 0.15625.
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

// The caller must keep velocity between calls and pass the same variable back, since each step
// continues from it.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float dt) {
    // Critically damped spring, the usual closed-form approximation.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float originalTo = target;
    float maxChange = maxSpeed * smoothTime;
    // Limiting the distance limits the speed. The target is then moved to match, which is why the
    // real one was saved first.
    change = Clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;
    // True when the step reached or passed the real target from either side; the output is pinned
    // there and the velocity ends at zero.
    if ((originalTo - current > 0.0f) == (output > originalTo)) {
        output = originalTo;
        velocity = dt > 0.0f ? (output - originalTo) / dt : 0.0f;
    }
    return output;
}

}  // namespace Mathf

// ---- Vector2 ---------------------------------------------------------------

Vector2 Vector2::normalized() const {
    float m = magnitude();
    // Below this length the direction is mostly noise, so zero is returned.
    return m > 1e-5f ? *this / m : zero();
}

float Vector2::Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }

Vector2 Vector2::Lerp(Vector2 a, Vector2 b, float t) {
    t = Mathf::Clamp01(t);
    return a + (b - a) * t;
}

// ---- Vector3 ---------------------------------------------------------------

Vector3 Vector3::normalized() const {
    float m = magnitude();
    // AngleAxis, FromToRotation and LookRotation rely on this result being exactly zero when there
    // is no direction.
    return m > 1e-5f ? *this / m : zero();
}

Vector3 Vector3::Cross(Vector3 a, Vector3 b) {
    // Order matters: right x up gives forward, and swapping the arguments flips the sign.
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float Vector3::Angle(Vector3 from, Vector3 to) {
    float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denom < 1e-15f) return 0.0f;
    // Rounding can push the cosine slightly past 1, where acos returns NaN.
    float c = Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f);
    return std::acos(c) * Mathf::Rad2Deg;
}

float Vector3::SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
    float angle = Angle(from, to);
    // Positive when the turn from `from` to `to` is clockwise looking along the axis: forward to
    // right about up is +90. A tie counts as positive.
    return Dot(axis, Cross(from, to)) < 0.0f ? -angle : angle;
}

Vector3 Vector3::Lerp(Vector3 a, Vector3 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }

Vector3 Vector3::LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }

Vector3 Vector3::Slerp(Vector3 a, Vector3 b, float t) {
    t = Mathf::Clamp01(t);
    float ma = a.magnitude(), mb = b.magnitude();
    if (ma < 1e-6f || mb < 1e-6f) return Lerp(a, b, t);
    Vector3 na = a / ma, nb = b / mb;
    float angle = Angle(na, nb);
    Vector3 axis = Cross(na, nb);
    // Parallel or opposite vectors define no turning axis, so they are blended in a straight line;
    // opposite ones pass through zero.
    if (axis.sqrMagnitude() < 1e-12f) return Lerp(a, b, t);
    // Direction and length are blended separately: halfway from length 2 forward to length 4 right
    // is 45 degrees at length 3.
    Vector3 dir = Quaternion::AngleAxis(angle * t, axis) * na;
    return dir * Mathf::LerpUnclamped(ma, mb, t);
}

Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDistance) {
    Vector3 d = target - current;
    float dist = d.magnitude();
    // The zero test matters when maxDistance is negative, where the first test would let a
    // division by zero through.
    if (dist <= maxDistance || dist == 0.0f) return target;
    return current + d / dist * maxDistance;
}

Vector3 Vector3::Project(Vector3 v, Vector3 onNormal) {
    float sq = onNormal.sqrMagnitude();
    if (sq < Mathf::Epsilon) return zero();
    // Dividing by the squared length means onNormal need not be unit: (3, 4, 0) onto (2, 0, 0)
    // gives (3, 0, 0).
    return onNormal * (Dot(v, onNormal) / sq);
}

Vector3 Vector3::ProjectOnPlane(Vector3 v, Vector3 planeNormal) { return v - Project(v, planeNormal); }

// Needs a unit normal, as nothing here divides by its length.
Vector3 Vector3::Reflect(Vector3 v, Vector3 normal) { return v - normal * (2.0f * Dot(v, normal)); }

Vector3 Vector3::ClampMagnitude(Vector3 v, float maxLength) {
    float sq = v.sqrMagnitude();
    if (sq > maxLength * maxLength) return v / std::sqrt(sq) * maxLength;
    return v;
}

Vector3 Vector3::Min(Vector3 a, Vector3 b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}

Vector3 Vector3::Max(Vector3 a, Vector3 b) {
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}

// ---- Quaternion ------------------------------------------------------------

namespace {

// Rotation matrix rows for a unit quaternion.
struct Mat3 {
    float m[3][3];
};

// Column c holds the image of axis c. The formulas hold only for unit length, so callers normalise
// first.
Mat3 ToMatrix(Quaternion q) {
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    Mat3 r{};
    r.m[0][0] = 1 - 2 * (yy + zz);
    r.m[0][1] = 2 * (xy - wz);
    r.m[0][2] = 2 * (xz + wy);
    r.m[1][0] = 2 * (xy + wz);
    r.m[1][1] = 1 - 2 * (xx + zz);
    r.m[1][2] = 2 * (yz - wx);
    r.m[2][0] = 2 * (xz - wy);
    r.m[2][1] = 2 * (yz + wx);
    r.m[2][2] = 1 - 2 * (xx + yy);
    return r;
}

// Columns are the rotated x, y and z axes.
Quaternion FromAxes(Vector3 xAxis, Vector3 yAxis, Vector3 zAxis) {
    float m00 = xAxis.x, m10 = xAxis.y, m20 = xAxis.z;
    float m01 = yAxis.x, m11 = yAxis.y, m21 = yAxis.z;
    float m02 = zAxis.x, m12 = zAxis.y, m22 = zAxis.z;
    // For a rotation the trace is 4w² - 1. Each branch divides by four times a component known to
    // be large, so s stays away from zero. A half turn about y has trace -1 and takes the m11
    // branch, with s = 4 and y = 1.
    float trace = m00 + m11 + m22;
    Quaternion q;
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

float WrapDegrees(float deg) {
    float r = Mathf::Repeat(deg, 360.0f);
    // Values a hair below 360 print and compare as 360; fold them to 0.
    return r > 360.0f - 1e-4f ? 0.0f : r;
}

}  // namespace

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
    // The rightmost factor acts first. eulerAngles is derived from this exact order, so the two
    // must change together.
    return AngleAxis(yDeg, Vector3::up()) * AngleAxis(xDeg, Vector3::right()) *
           AngleAxis(zDeg, Vector3::forward());
}

Quaternion Quaternion::AngleAxis(float angleDeg, Vector3 axis) {
    Vector3 n = axis.normalized();
    if (n.sqrMagnitude() == 0.0f) return identity();
    // A quaternion stores half the angle: 90 degrees about up is about (0, 0.707, 0, 0.707).
    float half = angleDeg * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    Vector3 a = from.normalized(), b = to.normalized();
    if (a.sqrMagnitude() == 0.0f || b.sqrMagnitude() == 0.0f) return identity();
    float d = Vector3::Dot(a, b);
    if (d < -0.999999f) {
        // Opposite directions: any axis at right angles will do.
        Vector3 axis = Vector3::Cross(Vector3::right(), a);
        // The first axis vanishes when a itself lies along right; up is then perpendicular to it.
        if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), a);
        return AngleAxis(180.0f, axis);
    }
    Vector3 c = Vector3::Cross(a, b);
    // The cross product is sin and 1 + d is 1 + cos, which normalise to the half-angle form.
    // Forward to right gives (0, 1, 0, 1), a 90 degree yaw. Near opposite directions both parts
    // vanish, hence the branch above.
    return Quaternion{c.x, c.y, c.z, 1.0f + d}.normalized();
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    Vector3 z = forward.normalized();
    if (z.sqrMagnitude() == 0.0f) return identity();
    Vector3 x = Vector3::Cross(up, z);
    if (x.sqrMagnitude() < 1e-10f) {
        // Looking along the up hint: the roll is free, so keep the turn that takes forward there.
        return FromToRotation(Vector3::forward(), z);
    }
    x = x.normalized();
    // Recomputed from z and x, because the up hint need not be perpendicular to forward.
    Vector3 y = Vector3::Cross(z, x);
    return FromAxes(x, y, z);
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    // q and -q are the same orientation, so the sign of the dot product is dropped.
    float d = std::fabs(Dot(a.normalized(), b.normalized()));
    // acos is imprecise near 1, so differences below roughly 0.16 degrees read as 0, and
    // RotateTowards then lands on its target.
    if (d > 1.0f - 1e-6f) return 0.0f;
    return 2.0f * std::acos(std::min(d, 1.0f)) * Mathf::Rad2Deg;
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle <= maxDegrees || angle == 0.0f) return to;
    // The allowed share of the full turn: 30 of 90 degrees gives t = 1/3.
    return SlerpUnclamped(from, to, maxDegrees / angle);
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
    a = a.normalized();
    b = b.normalized();
    float d = Dot(a, b);
    // Negating b keeps its orientation but makes the blend take the shorter way round.
    if (d < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // For nearly equal rotations sin(theta) approaches zero and the weights below would lose
    // precision, so a straight blend is used.
    if (d > 0.9995f) {
        Quaternion r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                     a.w + (b.w - a.w) * t};
        return r.normalized();
    }
    float theta = std::acos(d);
    float s = std::sin(theta);
    float wa = std::sin((1.0f - t) * theta) / s;
    float wb = std::sin(t * theta) / s;
    return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
        .normalized();
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
    t = Mathf::Clamp01(t);
    if (Dot(a, b) < 0.0f) b = {-b.x, -b.y, -b.z, -b.w};
    return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                      a.w + (b.w - a.w) * t}
        .normalized();
}

Quaternion Quaternion::Inverse(Quaternion q) {
    float n = Dot(q, q);
    if (n < Mathf::Epsilon) return identity();
    // Dividing by the squared length gives a true inverse for non-unit quaternions too.
    return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

Vector3 Quaternion::eulerAngles() const {
    // The matrix of y * x * z rotations has -sin(x) at row 1, column 2.
    Mat3 r = ToMatrix(normalized());
    float sx = Mathf::Clamp(-r.m[1][2], -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    // Both atan2 calls share a factor cos(x), which cancels until pitch comes within about a
    // quarter degree of straight up or down.
    if (std::fabs(sx) < 0.99999f) {
        y = std::atan2(r.m[0][2], r.m[2][2]);
        z = std::atan2(r.m[1][0], r.m[1][1]);
    } else {
        // Gimbal lock: yaw and roll turn about the same axis; give it all to yaw.
        y = std::atan2(-r.m[2][0], r.m[0][0]);
        z = 0.0f;
    }
    return {WrapDegrees(x * Mathf::Rad2Deg), WrapDegrees(y * Mathf::Rad2Deg), WrapDegrees(z * Mathf::Rad2Deg)};
}

void Quaternion::ToAngleAxis(float& angleDeg, Vector3& axis) const {
    Quaternion q = normalized();
    // Choosing the non-negative w keeps the reported angle within 0 to 180.
    if (q.w < 0.0f) q = {-q.x, -q.y, -q.z, -q.w};
    angleDeg = 2.0f * std::acos(Mathf::Clamp(q.w, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    float s = std::sqrt(std::max(0.0f, 1.0f - q.w * q.w));
    // s is the sine of half the angle. With no rotation every axis fits, so right is reported.
    axis = s < 1e-6f ? Vector3::right() : Vector3{q.x / s, q.y / s, q.z / s};
}

// Does not normalise, so the quaternion must already be unit length.
Vector3 Quaternion::operator*(Vector3 v) const {
    // v + 2w(q x v) + 2 q x (q x v), for a unit quaternion.
    Vector3 q{x, y, z};
    Vector3 t = Vector3::Cross(q, v) * 2.0f;
    return v + t * w + Vector3::Cross(q, t);
}

// ---- Color -----------------------------------------------------------------

Color Color::Lerp(Color a, Color b, float t) {
    t = Mathf::Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

bool Color::operator==(Color o) const {
    // The tolerance absorbs float rounding yet keeps neighbouring 8-bit levels, about 0.0039
    // apart, distinct.
    return std::fabs(r - o.r) < 1e-6f && std::fabs(g - o.g) < 1e-6f && std::fabs(b - o.b) < 1e-6f &&
           std::fabs(a - o.a) < 1e-6f;
}

// ---- Matrix4x4 -------------------------------------------------------------

Matrix4x4 Matrix4x4::TRS(Vector3 position, Quaternion rotation, Vector3 scale) {
    Mat3 r = ToMatrix(rotation.normalized());
    Matrix4x4 out;
    // glm is column-major: m[column][row].
    for (int c = 0; c < 3; ++c) {
        // Scaling whole columns applies scale first, along the object's own axes, then rotation,
        // then position. With scale (2, 1, 1) and a 90 degree yaw, (1, 0, 0) ends at (0, 0, -2)
        // from the position.
        for (int row = 0; row < 3; ++row) out.m[c][row] = r.m[row][c] * scale[c];
        out.m[c][3] = 0.0f;
    }
    out.m[3] = glm::vec4(position.x, position.y, position.z, 1.0f);
    return out;
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    // w = 1 brings in the translation column.
    glm::vec4 r = m * glm::vec4(p.x, p.y, p.z, 1.0f);
    return {r.x, r.y, r.z};
}

Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
    // w = 0 leaves translation out, but scale still changes the length.
    glm::vec4 r = m * glm::vec4(v.x, v.y, v.z, 0.0f);
    return {r.x, r.y, r.z};
}

// Needs an invertible matrix; a zero scale on one axis has no inverse.
Matrix4x4 Matrix4x4::inverse() const { return {glm::inverse(m)}; }

// ---- printing --------------------------------------------------------------

std::ostream& operator<<(std::ostream& out, Vector2 v) { return out << '(' << v.x << ", " << v.y << ')'; }
std::ostream& operator<<(std::ostream& out, Vector3 v) {
    return out << '(' << v.x << ", " << v.y << ", " << v.z << ')';
}
// Prints the raw components with w last, not Euler angles.
std::ostream& operator<<(std::ostream& out, Quaternion q) {
    return out << '(' << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ')';
}
std::ostream& operator<<(std::ostream& out, Color c) {
    return out << "RGBA(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ')';
}

}  // namespace pl
