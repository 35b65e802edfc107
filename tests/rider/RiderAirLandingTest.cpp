// Judging a touch-down: the landing angle, which grows as the rider slows,
// perfect, plain and sketchy landings, fakie, the speed a crooked landing
// costs, unfinished flips and held tricks.
#include <cmath>
#include <ostream>
#include <string>

#include "RiderAirFixture.h"

namespace ridertest {
namespace {

enum class Outcome { Crash, Perfect, Plain, Sketchy };

struct LandingCase {
    const char* name;
    float modelYaw;      // at touch-down, 0..360
    float belowTop;      // speed = TopSpeed − this
    float spun;          // FlippedThisJump
    float saltoRotated;  // degrees of the flip under way
    float saltoDir;
    bool saltoDouble;
    Outcome outcome;
    bool fakie;          // rides away backwards
    float speedKept;     // fraction of the speed he rides away with
};

float Signed180ForTest(float deg) {
    return deg > 180.0f ? deg - 360.0f : deg;
}

void PrintTo(const LandingCase& c, std::ostream* os) {
    *os << c.name;
}

class RiderAirLanding : public RiderAirTest, public ::testing::WithParamInterface<LandingCase> {};

TEST_P(RiderAirLanding, JudgesTheTouchDown) {
    const LandingCase& c = GetParam();
    const float speed = rider->TopSpeed - c.belowTop;
    rider->Speed = speed;
    SetModelYaw(c.modelYaw);
    rider->FlippedThisJump = c.spun;
    rider->SaltoRotated = c.saltoRotated;
    rider->SaltoDir = c.saltoDir;
    rider->SaltoDouble = c.saltoDouble;
    rider->InAirSince = Now() - 1.0f;  // a real airtime: the pose decides
    const float modelHeading = Heading(ModelT());

    rider->Land();

    EXPECT_EQ(rider->AcceptAngle, 45.0f) << "the base angle is restored";
    if (c.outcome == Outcome::Crash) {
        EXPECT_EQ(Falls(), 1);
        EXPECT_TRUE(Landings().empty());
        return;
    }
    EXPECT_EQ(Falls(), 0);
    const auto landings = Landings();
    ASSERT_EQ(landings.size(), 1u);
    const int quality = landings[0]->data.value("quality", -1);
    const int expected = c.outcome == Outcome::Perfect ? 0 : c.outcome == Outcome::Plain ? 1 : 2;
    EXPECT_EQ(quality, expected);
    EXPECT_EQ(rider->RunningFakie, c.fakie);
    EXPECT_EQ(rider->Anim->GetBool("Switch"), c.fakie);
    EXPECT_NEAR(std::fabs(pl::Mathf::DeltaAngle(ModelYaw(), c.fakie ? 180.0f : 0.0f)), 0.0f, 0.01f);
    EXPECT_NEAR(rider->Speed, speed * c.speedKept, 1e-3f);
    // The root turns to where the model faced; the model keeps facing there.
    EXPECT_NEAR(std::fabs(pl::Mathf::DeltaAngle(Heading(ModelT()), modelHeading)), 0.0f, 0.05f);
    const float rootHeading = modelHeading + (c.fakie ? 180.0f : 0.0f);
    EXPECT_NEAR(std::fabs(pl::Mathf::DeltaAngle(Heading(rider->transform()), rootHeading)), 0.0f, 0.05f);
    EXPECT_EQ(rider->FlippedThisJump, 0.0f);
    EXPECT_EQ(rider->FlippedTmp, 0.0f);
    EXPECT_EQ(rider->SaltoDir, 0.0f);
    EXPECT_EQ(rider->SaltoRotated, 0.0f);
}

// At TopSpeed the landing angle is the base 45°; each unit/s slower widens it by 2.4°.
INSTANTIATE_TEST_SUITE_P(
    , RiderAirLanding,
    ::testing::Values(
        LandingCase{"Straight", 0.0f, 6.0f, 0.0f, 0.0f, 0.0f, false, Outcome::Plain, false, 1.0f},
        LandingCase{"Spin180BackwardsWithinTen", 185.0f, 6.0f, 180.0f, 0.0f, 0.0f, false, Outcome::Perfect, true,
                    0.95f},
        LandingCase{"Spin180BackwardsFifteenOff", 195.0f, 6.0f, 180.0f, 0.0f, 0.0f, false, Outcome::Plain, true,
                    0.85f},
        LandingCase{"Spin360AtMinusFive", 355.0f, 6.0f, 360.0f, 0.0f, 0.0f, false, Outcome::Perfect, false, 0.95f},
        LandingCase{"QuarterTurnIsNoSpin", 5.0f, 6.0f, 85.0f, 0.0f, 0.0f, false, Outcome::Plain, false, 0.95f},
        LandingCase{"ThirtySixBelowTopIsPlain", 36.0f, 5.0f, 36.0f, 0.0f, 0.0f, false, Outcome::Plain, false, 0.64f},
        LandingCase{"ThirtyEightBelowTopIsSketchy", 38.0f, 5.0f, 38.0f, 0.0f, 0.0f, false, Outcome::Sketchy, false,
                    0.62f},
        LandingCase{"FiftySixBelowTopJustLands", 56.0f, 5.0f, 56.0f, 0.0f, 0.0f, false, Outcome::Sketchy, false,
                    0.44f},
        LandingCase{"FiftyEightBelowTopCrashes", 58.0f, 5.0f, 58.0f, 0.0f, 0.0f, false, Outcome::Crash, false, 0.0f},
        LandingCase{"FiftyAtTopSpeedCrashes", 50.0f, 0.0f, 50.0f, 0.0f, 0.0f, false, Outcome::Crash, false, 0.0f},
        LandingCase{"FiftyFiveBelowTopIsSketchy", 50.0f, 5.0f, 50.0f, 0.0f, 0.0f, false, Outcome::Sketchy, false,
                    0.5f},
        LandingCase{"FakieFiftyFiveBelowTopIsSketchy", 230.0f, 5.0f, 230.0f, 0.0f, 0.0f, false, Outcome::Sketchy,
                    true, 0.5f},
        LandingCase{"SidewaysAlwaysCrashes", 90.0f, 16.0f, 90.0f, 0.0f, 0.0f, false, Outcome::Crash, false, 0.0f},
        LandingCase{"FlipAt340Lands", 0.0f, 6.0f, 0.0f, 340.0f, 1.0f, false, Outcome::Plain, false, 1.0f},
        LandingCase{"FlipAt200Crashes", 0.0f, 6.0f, 0.0f, 200.0f, 1.0f, false, Outcome::Crash, false, 0.0f},
        LandingCase{"FlipJustStartedCrashes", 0.0f, 6.0f, 0.0f, 20.0f, -1.0f, false, Outcome::Crash, false, 0.0f},
        LandingCase{"CompletedFlipLands", 0.0f, 6.0f, 0.0f, 361.0f, 0.0f, false, Outcome::Plain, false, 1.0f},
        LandingCase{"SecondFlipQueuedCrashes", 0.0f, 6.0f, 0.0f, 340.0f, 1.0f, true, Outcome::Crash, false, 0.0f}),
    [](const ::testing::TestParamInfo<LandingCase>& info) { return std::string(info.param.name); });

// Landings on a 30° slope: nose up into it he loses speed by the airtime and
// may roll back down fakie, nose down it he gains some; either way the
// landing angle is wider.
// A fast fall is swept by the physics so it cannot pass through the floor;
// wherever that sweep stops him, the ground probe must reach the floor, or
// he hangs above it "in the air" (no landing, no pedalling) for a second.
struct TouchDownCase {
    float fallSpeed;  // downwards, units/s, as he starts falling
    float pitch;      // of the root (negative: nose up, as after a kicker)
    float speed;      // Speed along his forward axis
};

class RiderAirTouchDown : public RiderAirTest, public ::testing::WithParamInterface<TouchDownCase> {};

TEST_P(RiderAirTouchDown, CountsOnTheFrameHeComesDown) {
    const TouchDownCase c = GetParam();
    pl::Transform& root = rider->transform();
    root.SetPosition({0.0f, 2.5f, 0.0f});
    root.SetRotation(pl::Quaternion::Euler(c.pitch, 0.0f, 0.0f));
    rider->Speed = c.speed;
    Body().SetVelocity({0.0f, -c.fallSpeed, 0.0f});
    // From 1.2 up he is down in a few frames at any of these speeds.
    int lowInAir = 0;
    bool landed = false;
    for (int i = 0; i < 240 && !landed; ++i) {
        game.RunFrames(1);
        landed = rider->Grounded;
        if (!landed && root.position().y < 1.2f)
            ++lowInAir;
    }
    ASSERT_TRUE(landed) << "never came down";
    EXPECT_LE(lowInAir, 6) << "hung in the air above the floor";
    EXPECT_EQ(Landings().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(, RiderAirTouchDown,
                         ::testing::Values(TouchDownCase{0.0f, 0.0f, 0.0f}, TouchDownCase{10.0f, 0.0f, 0.0f},
                                           TouchDownCase{0.0f, -30.0f, 14.0f}, TouchDownCase{5.0f, -30.0f, 14.0f},
                                           TouchDownCase{15.0f, -30.0f, 14.0f}, TouchDownCase{10.0f, -10.0f, 16.0f},
                                           TouchDownCase{15.0f, 0.0f, 14.0f}, TouchDownCase{5.0f, 20.0f, 10.0f}));

class RiderAirSlopeLanding : public RiderAirTest {
protected:
    static constexpr pl::Vector3 kOnSlope{60.0f, 5.0f, 0.0f};
    void SetUp() override {
        RiderAirTest::SetUp();
        game.RunFrames(60);  // past the first second: no vert air "just ended"
        AddSlope(-30.0f, kOnSlope);
    }
    // Touches down on the slope after `airtime` seconds at `speed`, the model turned `yaw`.
    void LandOnSlope(float heading, float speed, float airtime, float yaw) {
        PlaceOnSlope(kOnSlope, heading);
        rider->Speed = speed;
        rider->InAirSince = Now() - airtime;
        SetModelYaw(yaw);
        rider->Land();
    }
    int Quality() {
        const auto landings = Landings();
        return landings.empty() ? -1 : landings.back()->data.value("quality", -1);
    }
};

TEST_F(RiderAirSlopeLanding, NoseUpSlowHeRollsBackDownFakie) {
    // 5 − 18 × (1 − 0.5) is below 1: he is left rolling at 1, turned downhill.
    LandOnSlope(0.0f, 5.0f, 1.0f, 0.0f);
    EXPECT_EQ(Falls(), 0);
    EXPECT_EQ(Quality(), 1);
    EXPECT_FLOAT_EQ(rider->Speed, 1.0f);
    EXPECT_TRUE(rider->RunningFakie);
    EXPECT_NEAR(std::fabs(pl::Mathf::DeltaAngle(ModelYaw(), 180.0f)), 0.0f, 0.01f);
    EXPECT_LT(rider->transform().forward().y, -0.4f) << "facing down the slope";
    EXPECT_GT(rider->transform().up().y, 0.8f) << "still upright";
    // The model still faces up the slope, as he came down on it.
    EXPECT_GT(ModelT().forward().y, 0.4f);
}

TEST_F(RiderAirSlopeLanding, NoseUpTheLandingAngleIsTwentyWider) {
    // Flat, 15 − 1.8 = 13.2 units/s allow 45 + 2.4 × 2.8 = 51.7°; nose up 71.7°.
    // 60° off is then sketchy and costs 60 % of the speed, which leaves too
    // little to climb on: he rolls back down.
    LandOnSlope(0.0f, 15.0f, 0.6f, 60.0f);
    EXPECT_EQ(Falls(), 0);
    EXPECT_EQ(Quality(), 2);
    EXPECT_NEAR(rider->Speed, 13.2f * 0.4f, 1e-3f);
    EXPECT_TRUE(rider->RunningFakie);
    EXPECT_EQ(rider->AcceptAngle, 45.0f);

    // Fakie at 72° off is outside even the wider angle.
    rider->Anim->Play("Fly");
    LandOnSlope(0.0f, 15.0f, 0.6f, 180.0f + 72.0f);
    EXPECT_EQ(Falls(), 1);
}

TEST_F(RiderAirSlopeLanding, NoseDownHeGainsUpToFourOncePerSecond) {
    struct Case {
        const char* name;
        float speed;
        float airtime;
        bool vertJustEnded;
        float gain;
    };
    // Gain 2·t·20·0.1 with t the airtime beyond half a second (at least 0.1),
    // × 0.3 unless a vert air just ended, at most 4, halved above half of
    // TopSpeed and again above three quarters.
    for (const Case& c : {Case{"Slow", 5.0f, 1.0f, false, 0.6f}, Case{"ShortAir", 5.0f, 0.3f, false, 0.12f},
                          Case{"OutOfAVertAir", 5.0f, 1.0f, true, 2.0f},
                          Case{"OutOfAVertAirFast", 10.0f, 1.0f, true, 1.0f},
                          Case{"CappedAndFaster", 13.0f, 3.5f, true, 1.0f}}) {
        rider->LastLandSpeedAdd = -10.0f;
        rider->LastVertTime = c.vertJustEnded ? Now() - 0.5f : -10.0f;
        rider->Anim->Play("Fly");
        LandOnSlope(180.0f, c.speed, c.airtime, 0.0f);
        EXPECT_NEAR(rider->Speed, c.speed + c.gain, 1e-3f) << c.name;
        EXPECT_FLOAT_EQ(rider->LastLandSpeedAdd, Now()) << c.name;
        EXPECT_FALSE(rider->RunningFakie) << c.name;
    }
    // Within a second of the last gain: none.
    rider->Anim->Play("Fly");
    LandOnSlope(180.0f, 5.0f, 1.0f, 0.0f);
    EXPECT_NEAR(rider->Speed, 5.0f, 1e-4f);
    EXPECT_EQ(Falls(), 0);
}

TEST_F(RiderAirSlopeLanding, AcrossTheSlopeHeTurnsByAFifthOfTheRoll) {
    PlaceOnSlope(kOnSlope, 90.0f);
    const float r = Signed180ForTest(rider->transform().localEulerAngles().z);
    ASSERT_NEAR(std::fabs(r), 30.0f, 0.1f);
    const pl::Vector3 before = rider->transform().forward();
    rider->Speed = 8.0f;
    rider->InAirSince = Now() - 1.0f;
    SetModelYaw(0.0f);
    rider->Land();
    EXPECT_EQ(Falls(), 0);
    const pl::Vector3 after = rider->transform().forward();
    EXPECT_NEAR(pl::Vector3::SignedAngle(before, after, rider->transform().up()), -0.2f * r, 0.05f);
}

TEST_F(RiderAirTest, SketchyLandingsPlayTheSketchyPoseOnTheSideHeLeans) {
    struct Case {
        float yaw;
        const char* state;
    };
    for (const Case& c : {Case{50.0f, "SketchyLeft"}, Case{310.0f, "SketchyRight"}, Case{230.0f, "SketchyFakieLeft"},
                          Case{130.0f, "SketchyFakieRight"}}) {
        rider->Speed = rider->TopSpeed - 5.0f;
        SetModelYaw(c.yaw);
        rider->Balance = 0.7f;
        rider->BalanceSpeed = 2.0f;
        rider->InAirSince = Now() - 1.0f;
        rider->Anim->Play("Fly");
        rider->Land();
        EXPECT_TRUE(InState(c.state)) << c.yaw;
        EXPECT_EQ(rider->Balance, 0.0f);
        EXPECT_EQ(rider->BalanceSpeed, 0.4f);
    }
    EXPECT_EQ(Falls(), 0);
}

TEST_F(RiderAirTest, HoldingATrickInputAtTouchDownIsACrash) {
    rider->PressingTrick = 3;
    rider->InAirSince = Now() - 1.0f;
    rider->Land();
    EXPECT_EQ(Falls(), 1);
    EXPECT_TRUE(Landings().empty());
}

TEST_F(RiderAirTest, AnAirTrickPoseOnlyLandsWithinHalfASecondOfTakeOff) {
    game.RunFrames(60);  // InAirSince 0 means never in the air
    // A trick pose the landing does not accept.
    rider->Anim->Play("XUp");
    rider->InAirSince = Now() - 0.3f;
    rider->Land();
    EXPECT_EQ(Falls(), 0);
    EXPECT_EQ(Landings().size(), 1u);

    rider->Anim->Play("XUp");
    rider->InAirSince = Now() - 0.6f;
    rider->Land();
    EXPECT_EQ(Falls(), 1);
    EXPECT_EQ(Landings().size(), 1u);
}

TEST_F(RiderAirTest, ALandingWhileFallingOnlyStraightensTheModelAndPivot) {
    rider->Falling = true;
    SetModelYaw(120.0f);
    rider->SaltoObj->SetLocalEulerAngles({200.0f, 0.0f, 0.0f});
    rider->Speed = 7.0f;
    rider->Land();
    EXPECT_EQ(rider->SaltoObj->localRotation(), pl::Quaternion::identity());
    EXPECT_EQ(ModelT().localRotation(), pl::Quaternion::identity());
    EXPECT_EQ(rider->Speed, 7.0f);
    EXPECT_TRUE(Landings().empty());
    EXPECT_EQ(Falls(), 0);
}

TEST_F(RiderAirTest, ResettingAFlipFoldsATurnedPivotIntoTheModel) {
    // A pivot turned off the root's axes: set straight, the model keeps its world pose.
    rider->SaltoObj->SetLocalEulerAngles({340.0f, 30.0f, 0.0f});
    rider->SaltoDir = 1.0f;
    rider->SaltoRotated = 340.0f;
    rider->SaltoTimes = 2;
    rider->SaltoDouble = true;
    const pl::Quaternion before = ModelT().rotation();
    rider->ResetSalto();
    EXPECT_EQ(rider->SaltoObj->localRotation(), pl::Quaternion::identity());
    EXPECT_LT(pl::Quaternion::Angle(ModelT().rotation(), before), 0.01f);
    EXPECT_EQ(rider->SaltoDir, 0.0f);
    EXPECT_EQ(rider->SaltoRotated, 0.0f);
    EXPECT_EQ(rider->SaltoTimes, 0);
    EXPECT_FALSE(rider->SaltoDouble);

    // Turned about the root's own right axis only: the pivot is just set straight.
    rider->SaltoObj->SetLocalEulerAngles({340.0f, 0.0f, 0.0f});
    const pl::Quaternion local = ModelT().localRotation();
    rider->ResetSalto();
    EXPECT_EQ(rider->SaltoObj->localRotation(), pl::Quaternion::identity());
    EXPECT_EQ(ModelT().localRotation(), local);
}

}  // namespace
}  // namespace ridertest
