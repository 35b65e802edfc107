// Steering in the air: the spin rate and how it grows with the half turns
// done, straightening out when the steering is let go, the points per half
// turn, the spin limit, the self-righting, and the flip's advance.
#include <cmath>

#include "RiderAirFixture.h"

namespace ridertest {
namespace {

TEST_F(RiderAirTest, FullSteeringSpinsAtSpinSpeedGrowingByAnEighthPerHalfTurn) {
    struct Case {
        float spunBefore;
        float rate;  // degrees per second
    };
    // 300°/s at first, 487.5°/s after five half turns and no faster after more;
    // a left spin counts its size the same.
    for (const Case& c : {Case{0.0f, 300.0f}, Case{180.0f, 337.5f}, Case{900.0f, 487.5f}, Case{1500.0f, 487.5f},
                          Case{-900.0f, 487.5f}}) {
        SetModelYaw(0.0f);
        rider->FlippedThisJump = c.spunBefore;
        rider->FlippedTmp = 10.0f;  // nothing left to score
        rider->HorInp = 1.0f;
        rider->FlipHorAndFlipVer();
        const float step = c.rate * Dt();
        EXPECT_NEAR(rider->FlippedThisJump - c.spunBefore, step, 1e-3f) << c.spunBefore;
        EXPECT_NEAR(ModelYaw(), step, 1e-3f) << c.spunBefore;
    }
    // Steering left turns the other way.
    SetModelYaw(0.0f);
    rider->FlippedThisJump = 0.0f;
    rider->HorInp = -0.5f;
    rider->FlipHorAndFlipVer();
    EXPECT_NEAR(rider->FlippedThisJump, -150.0f * Dt(), 1e-3f);
    EXPECT_NEAR(pl::Mathf::DeltaAngle(0.0f, ModelYaw()), -150.0f * Dt(), 1e-3f);
}

TEST_F(RiderAirTest, LetGoHeStraightensOutTowardsTheNearerOfForwardAndBackward) {
    struct Case {
        float yaw;
        float turn;  // sign of the turn, 0 none
    };
    const float rate = 0.3f * rider->SpinSpeed * Dt();
    for (const Case& c : {Case{30.0f, -1.0f}, Case{100.0f, 1.0f}, Case{174.0f, 1.0f}, Case{200.0f, -1.0f},
                          Case{300.0f, 1.0f}, Case{3.0f, 0.0f}, Case{178.0f, 0.0f}, Case{183.0f, 0.0f},
                          Case{357.0f, 0.0f}}) {
        SetModelYaw(c.yaw);
        rider->FlippedThisJump = 0.0f;
        rider->HorInp = 0.1f;  // inside the dead zone
        rider->FlipHorAndFlipVer();
        EXPECT_NEAR(pl::Mathf::DeltaAngle(c.yaw, ModelYaw()), c.turn * rate, 1e-3f) << c.yaw;
        EXPECT_NEAR(rider->FlippedThisJump, c.turn * rate, 1e-3f) << c.yaw;
    }
}

TEST_F(RiderAirTest, EachHalfTurnFromNinetyDegreesScoresAHundredOneFrameAtATime) {
    rider->HorInp = 0.0f;
    SetModelYaw(0.0f);
    // 500° owe three half turns (from 90°, 270° and 450°).
    rider->FlippedThisJump = 500.0f;
    rider->FlippedTmp = 0.0f;
    rider->TrickPointsThisFly = 0;
    for (int frame = 1; frame <= 4; ++frame) {
        rider->FlipHorAndFlipVer();
        const int counted = std::min(frame, 3);
        EXPECT_EQ(rider->FlippedTmp, static_cast<float>(counted)) << frame;
        EXPECT_EQ(rider->TrickPointsThisFly, 100 * counted) << frame;
    }

    struct Case {
        float spun;
        int halfTurns;
    };
    for (const Case& c : {Case{89.0f, 0}, Case{91.0f, 1}, Case{269.0f, 1}, Case{271.0f, 2}, Case{-95.0f, 1}}) {
        rider->FlippedThisJump = c.spun;
        rider->FlippedTmp = 0.0f;
        rider->TrickPointsThisFly = 0;
        for (int i = 0; i < 3; ++i)
            rider->FlipHorAndFlipVer();
        EXPECT_EQ(rider->FlippedTmp, static_cast<float>(c.halfTurns)) << c.spun;
        EXPECT_EQ(rider->TrickPointsThisFly, 100 * c.halfTurns) << c.spun;
    }
}

TEST_F(RiderAirTest, SpinningMoreThan2000DegreesThrowsHimOffWithoutARagDoll) {
    rider->HorInp = 1.0f;
    rider->FlippedThisJump = 1995.0f;
    rider->FlippedTmp = 10.0f;
    rider->FlipHorAndFlipVer();
    const auto falls = game.world.events().OfType("fallRequested");
    ASSERT_EQ(falls.size(), 1u);
    EXPECT_FALSE(falls[0]->data.value("rag", true));
}

TEST_F(RiderAirTest, InTheAirPitchAndRollDecayWhileTheHeadingStays) {
    LiftInto(30.0f);
    // Nose down: he levels out about his own right axis, the heading stays.
    rider->transform().SetRotation(pl::Quaternion::Euler(40.0f, 70.0f, 0.0f));
    game.RunFrames(1);
    // One frame moves 2·dt of the way to level.
    EXPECT_NEAR(rider->transform().localEulerAngles().x, 40.0f * (1.0f - 2.0f * Dt()), 0.1f);
    game.RunFrames(90);
    EXPECT_LT(pl::Vector3::Angle(rider->transform().up(), pl::Vector3::up()), 3.0f);
    EXPECT_NEAR(pl::Mathf::DeltaAngle(Heading(rider->transform()), 70.0f), 0.0f, 0.01f);

    // Rolled and pitched: both decay.
    rider->transform().SetRotation(pl::Quaternion::Euler(-30.0f, 70.0f, 25.0f));
    game.RunFrames(90);
    EXPECT_LT(pl::Vector3::Angle(rider->transform().up(), pl::Vector3::up()), 3.0f);
}

// The flip runs from the per-frame update while SaltoDir is set.
class RiderAirFlip : public RiderAirTest {
protected:
    void StartFlip(float dir, int times) {
        LiftInto(40.0f);
        rider->SaltoDir = dir;
        rider->SaltoTimes = times;
        rider->SaltoRotated = 0.0f;
        rider->SaltoDouble = false;
    }
    // The pivot's turn about the root's right axis, signed, in degrees.
    float PivotPitch() {
        const pl::Vector3 f = rider->SaltoObj->localRotation() * pl::Vector3::forward();
        return std::atan2(-f.y, f.z) * pl::Mathf::Rad2Deg;
    }
};

TEST_F(RiderAirFlip, EachFurtherFlipOfAnAirtimeIsAFifthFasterUpToTwice) {
    struct Case {
        int times;
        float rate;
    };
    for (const Case& c : {Case{1, 350.0f}, Case{2, 420.0f}, Case{3, 490.0f}, Case{6, 700.0f}, Case{9, 700.0f}}) {
        StartFlip(1.0f, c.times);
        rider->SaltoObj->SetLocalRotation(pl::Quaternion::identity());
        game.RunFrames(3);
        EXPECT_NEAR(rider->SaltoRotated, 3.0f * c.rate * Dt(), 1e-3f) << c.times;
        EXPECT_NEAR(PivotPitch(), 3.0f * c.rate * Dt(), 0.01f) << c.times;
    }
}

TEST_F(RiderAirFlip, ABackFlipTurnsThePivotNoseUpAndStopsAtAWholeTurn) {
    StartFlip(-1.0f, 1);
    game.RunFrames(6);
    EXPECT_NEAR(PivotPitch(), -6.0f * 350.0f * Dt(), 0.01f);
    ASSERT_TRUE(RunUntil([&] { return rider->SaltoDir == 0.0f; }, 120));
    EXPECT_GE(rider->SaltoRotated, 360.0f);
    // The last step that reaches a whole turn does not turn the pivot: it rests short of it.
    const float resting = PivotPitch();
    EXPECT_LT(std::fabs(resting), 350.0f * Dt() + 0.01f);
    game.RunFrames(3);
    EXPECT_EQ(PivotPitch(), resting) << "it stays until the flip is reset";
}

TEST_F(RiderAirFlip, AQueuedSecondFlipStartsOverAtAWholeTurn) {
    StartFlip(1.0f, 2);
    rider->SaltoDouble = true;
    float last = 0.0f;
    ASSERT_TRUE(RunUntil(
        [&] {
            const bool wrapped = rider->SaltoRotated < last;
            last = rider->SaltoRotated;
            return wrapped;
        },
        120));
    EXPECT_EQ(rider->SaltoRotated, 0.0f);
    EXPECT_FALSE(rider->SaltoDouble);
    EXPECT_EQ(rider->SaltoDir, 1.0f);
    game.RunFrames(1);
    EXPECT_NEAR(rider->SaltoRotated, 420.0f * Dt(), 1e-3f);
}

TEST_F(RiderAirFlip, AWholeFlipInTheAirLandsCleanly) {
    // From 8 above the floor he falls for a little longer than a flip takes.
    StartFlip(1.0f, 1);
    rider->transform().SetPosition({0.0f, 0.675f + 8.0f, 0.0f});
    rider->Speed = 5.0f;
    ASSERT_TRUE(RunUntil([&] { return rider->Grounded; }, 240));
    EXPECT_EQ(Falls(), 0);
    ASSERT_EQ(Landings().size(), 1u);
    EXPECT_EQ(rider->SaltoObj->localRotation(), pl::Quaternion::identity());
    EXPECT_EQ(rider->SaltoDir, 0.0f);
}

}  // namespace
}  // namespace ridertest
