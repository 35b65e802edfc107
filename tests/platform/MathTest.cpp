/*
 * Checks vector, quaternion, matrix and scalar helpers against values worked out by hand, mostly
 * as small tables of cases run through one loop. Vectors go through ExpectNear, which allows for
 * float rounding, while results that must land exactly on a target or a whole number are compared
 * with EXPECT_EQ. Angles are in degrees throughout. The tests share no state, so they can run in
 * any order.
 */
#include <gtest/gtest.h>

#include "platform/Math.h"

using namespace pl;

namespace {

// Each failing axis prints the whole vector, so a swapped or negated axis can be read from one
// message.
void ExpectNear(Vector3 actual, Vector3 expected, float tol = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tol) << actual;
    EXPECT_NEAR(actual.y, expected.y, tol) << actual;
    EXPECT_NEAR(actual.z, expected.z, tol) << actual;
}

// The euler field holds pitch, yaw and roll as x, y and z. The text in what goes into the failure
// trace.
struct RotateCase {
    const char* what;
    Vector3 euler;
    Vector3 input;
    Vector3 expected;
};

}  // namespace

// The game's numbers depend on these conventions: left-handed, y up,
// positive pitch nose down, positive yaw to the right, z then x then y.
TEST(Math, EulerRotationsFollowTheConventions) {
    const RotateCase cases[] = {
        {"pitch 30 puts the nose down", {30, 0, 0}, {0, 0, 1}, {0, -0.5f, 0.8660254f}},
        {"yaw 90 turns forward to the right", {0, 90, 0}, {0, 0, 1}, {1, 0, 0}},
        {"yaw -90 turns forward to the left", {0, -90, 0}, {0, 0, 1}, {-1, 0, 0}},
        {"roll 90 turns right to up (clockwise seen along +z from behind is counter-clockwise on screen)", {0, 0, 90}, {1, 0, 0}, {0, 1, 0}},
        {"z first, then x: roll then pitch of up", {90, 0, 90}, {1, 0, 0}, {0, 0, 1}},
        {"x before y: pitch then yaw of forward", {90, 90, 0}, {0, 0, 1}, {0, -1, 0}},
        {"yaw 180 turns forward back", {0, 180, 0}, {0, 0, 1}, {0, 0, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // For roll 90 with pitch 90, right first rolls to up and then pitches to forward, {0, 0,
        // 1}. With the order reversed, pitch would leave right alone and roll would end at up, so
        // the case tells the two orders apart.
        ExpectNear(Quaternion::Euler(c.euler) * c.input, c.expected);
    }
}

TEST(Math, EulerAnglesReadBackInZeroTo360) {
    struct Case {
        Vector3 in, out;
    } cases[] = {
        {{-10, 370, 0}, {350, 10, 0}},
        {{0, -90, 0}, {0, 270, 0}},
        {{30, 45, 60}, {30, 45, 60}},
        {{0, 0, -30}, {0, 0, 330}},
        {{100, 0, 0}, {80, 180, 180}},  // pitch past the pole reads as the equivalent in -90..90
        {{0, 720, 0}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in);
        Vector3 e = Quaternion::Euler(c.in).eulerAngles();
        ExpectNear(e, c.out, 2e-3f);
        // Reading back and rotating again gives the same orientation.
        EXPECT_LT(Quaternion::Angle(Quaternion::Euler(e), Quaternion::Euler(c.in)), 0.05f);
        // The range is checked by itself because a tiny negative angle such as -0.0001 would pass
        // the comparison with 0 above.
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(e[i], 0.0f);
            EXPECT_LT(e[i], 360.0f);
        }
    }
}

TEST(Math, ProductAppliesTheRightFactorFirst) {
    Quaternion yaw = Quaternion::Euler(0, 90, 0);
    Quaternion pitch = Quaternion::Euler(90, 0, 0);
    // pitch first (forward -> down), then yaw leaves down alone.
    ExpectNear((yaw * pitch) * Vector3::forward(), {0, -1, 0});
    // yaw first (forward -> right), then pitch about x leaves right alone.
    ExpectNear((pitch * yaw) * Vector3::forward(), {1, 0, 0});
    // Three different components make a swapped axis or a wrong sign visible.
    ExpectNear(Quaternion::Inverse(yaw) * (yaw * Vector3{1, 2, 3}), {1, 2, 3});
}

TEST(Math, RotateTowardsLandsExactlyOnItsTarget) {
    Quaternion from = Quaternion::Euler(0, 0, 0);
    Quaternion to = Quaternion::Euler(0, 30, 0);
    Quaternion step = Quaternion::RotateTowards(from, to, 10);
    EXPECT_NEAR(Quaternion::Angle(from, step), 10.0f, 1e-2f);
    EXPECT_NEAR(Quaternion::Angle(step, to), 20.0f, 1e-2f);
    // The step equals what is left, 30 - 10 = 20 degrees, where rounding could stop a hair short.
    // The exact comparisons demand the target itself, not something near it.
    Quaternion last = Quaternion::RotateTowards(step, to, 20);
    EXPECT_EQ(last.x, to.x);
    EXPECT_EQ(last.y, to.y);
    EXPECT_EQ(last.z, to.z);
    EXPECT_EQ(last.w, to.w);
    // A step far larger than the angle must stop at the target, not turn past it.
    Quaternion beyond = Quaternion::RotateTowards(from, to, 500);
    EXPECT_EQ(beyond.w, to.w);
    EXPECT_EQ(beyond.y, to.y);
}

// Both neighbours of a half are covered: 2.5 goes down to 2 and 3.5 up to 4, where std::round
// would give 3 and 4.
TEST(Math, RoundingHalvesToEven) {
    struct Case {
        float in;
        int out;
    } cases[] = {{2.5f, 2}, {3.5f, 4}, {0.5f, 0}, {1.5f, 2}, {-2.5f, -2}, {-3.5f, -4},
                 {2.4999f, 2}, {2.5001f, 3}, {7.0f, 7}, {-0.4f, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(Mathf::RoundToInt(c.in), c.out) << c.in;
        EXPECT_EQ(Mathf::Round(c.in), static_cast<float>(c.out)) << c.in;
    }
}

TEST(Math, LookAndFromToRotations) {
    struct Case {
        Vector3 forward, up;
    } cases[] = {{{1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {0, 1, 0}}, {{1, 1, 1}, {0, 1, 0}},
                 {{0, -1, 0.001f}, {0, 1, 0}}, {{0, 0, 1}, {1, 0, 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.forward << " up " << c.up);
        Quaternion q = Quaternion::LookRotation(c.forward, c.up);
        ExpectNear(q * Vector3::forward(), c.forward.normalized());
        // The new up leans towards the hint and is square to forward.
        Vector3 up = q * Vector3::up();
        EXPECT_NEAR(Vector3::Dot(up, c.forward.normalized()), 0.0f, 1e-3f);
        // For forward {0, -1, 0.001} the new up is almost level and its dot with the hint is only
        // about 0.001, so rounding gets a little room below zero.
        EXPECT_GE(Vector3::Dot(up, c.up), -1e-3f);
    }
    // Looking straight along the up hint still points forward there.
    ExpectNear(Quaternion::LookRotation({0, 1, 0}, {0, 1, 0}) * Vector3::forward(), {0, 1, 0});
    // A zero direction has no length to divide by; the result must leave forward where it was.
    ExpectNear(Quaternion::LookRotation({0, 0, 0}) * Vector3::forward(), {0, 0, 1});

    // Opposite and equal directions have a zero cross product and so give no axis to turn about.
    // The third pair is not of unit length.
    const Vector3 pairs[][2] = {{{1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {0, 0, -1}}, {{1, 2, 3}, {-3, 1, 0.5f}},
                                {{0, 1, 0}, {0, 1, 0}}};
    for (const auto& p : pairs) {
        ExpectNear(Quaternion::FromToRotation(p[0], p[1]) * p[0].normalized(), p[1].normalized());
    }
}

TEST(Math, VectorHelpers) {
    EXPECT_NEAR(Vector3::Angle({1, 0, 0}, {0, 1, 0}), 90.0f, 1e-4f);
    // The true angle is about 179.994 degrees, since 0.0001 radians is 0.0057 degrees, which the
    // tolerance covers.
    EXPECT_NEAR(Vector3::Angle({1, 0, 0}, {-1, 0.0001f, 0}), 180.0f, 0.01f);
    EXPECT_EQ(Vector3::Angle({0, 0, 0}, {1, 0, 0}), 0.0f);
    // Cross follows the left-handed frame: x cross y is z (forward).
    ExpectNear(Vector3::Cross({1, 0, 0}, {0, 1, 0}), {0, 0, 1});
    EXPECT_NEAR(Vector3::SignedAngle({0, 0, 1}, {1, 0, 0}, {0, 1, 0}), 90.0f, 1e-4f);
    ExpectNear(Vector3::ProjectOnPlane({1, 2, 3}, {0, 1, 0}), {1, 0, 3});
    ExpectNear(Vector3::MoveTowards({0, 0, 0}, {10, 0, 0}, 3), {3, 0, 0});
    ExpectNear(Vector3::MoveTowards({0, 0, 0}, {1, 0, 0}, 3), {1, 0, 0});
    ExpectNear(Vector3(0, 0, 0).normalized(), {0, 0, 0});
    // The raw difference is -340; adding a full turn gives the short way, 20.
    EXPECT_NEAR(Mathf::DeltaAngle(350, 10), 20.0f, 1e-4f);
    EXPECT_NEAR(Mathf::DeltaAngle(10, 350), -20.0f, 1e-4f);
    EXPECT_NEAR(Mathf::Repeat(-10, 360), 350.0f, 1e-4f);
    EXPECT_EQ(Mathf::MoveTowards(0, 5, 2), 2.0f);
    EXPECT_EQ(Mathf::MoveTowards(4, 5, 2), 5.0f);
}

TEST(Math, SlerpAndLerpStayUnitAndTakeTheShortWay) {
    Quaternion a = Quaternion::Euler(0, 10, 0);
    Quaternion b = Quaternion::Euler(0, 350, 0);
    Quaternion negB{-b.x, -b.y, -b.z, -b.w};  // same orientation, other sign
    // The dot products of a with the two targets have opposite signs, so one of them needs its
    // sign turned to take the short way.
    for (Quaternion target : {b, negB}) {
        Quaternion mid = Quaternion::Slerp(a, target, 0.5f);
        // The short way from 10 to 350 passes through 0; the long way would have its middle at
        // 180.
        EXPECT_NEAR(mid.eulerAngles().y, 0.0f, 0.05f);
        Quaternion nl = Quaternion::Lerp(a, target, 0.5f);
        EXPECT_NEAR(std::sqrt(Quaternion::Dot(nl, nl)), 1.0f, 1e-5f);
        EXPECT_LT(Quaternion::Angle(nl, Quaternion::identity()), 0.05f);
    }
}

TEST(Math, MatrixMatchesRotationAndScale) {
    Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(0, 90, 0), {2, 2, 2});
    // Scale comes first, then rotation, then translation: {0, 0, 1} becomes {0, 0, 2}, yaw turns
    // it to {2, 0, 0}, and adding {1, 2, 3} gives {3, 2, 3}.
    ExpectNear(m.MultiplyPoint({0, 0, 1}), {3, 2, 3});
    ExpectNear(m.inverse().MultiplyPoint({3, 2, 3}), {0, 0, 1});
    // A vector is scaled and turned but not moved, so the translation must not appear.
    ExpectNear(m.MultiplyVector({0, 1, 0}), {0, 2, 0});
}
