// The rider's speed on the test park's runway: pedalling, coasting and
// braking, ridden with the keyboard.
#include <cmath>

#include "RiderScenarioFixture.h"

namespace ridertest {
namespace {

constexpr float kDt = RiderWorld::kFrame;

class RiderScenarioSpeed : public ::testing::Test {
protected:
    RiderWorld game;
    PlayerScript* rider = nullptr;

    void SetUp() override {
        rider = &game.LoadTestPark();
        rider->Speed = 0.01f;  // at rest
        game.PlaceRider(parkline::kTestParkSpawn, parkline::kTestParkSpawnHeading);
        // The start sequence sets the skills (TopSpeed 16 at level 0) on the second frame.
        game.RunFrames(3);
        ASSERT_TRUE(rider->OnPC);
        ASSERT_TRUE(rider->Grounded);
        ASSERT_FLOAT_EQ(rider->TopSpeed, 16.0f);
    }
};

TEST_F(RiderScenarioSpeed, PedallingFromRestFollowsTheGainTowardsTopSpeed) {
    game.Key(pl::KeyCode::UpArrow, true);
    float before = rider->Speed;
    bool sawHalfPedal = false;
    for (int i = 0; i < 300; ++i) {
        game.RunFrames(1);
        const float v = rider->VerInp;
        // A keyboard axis ramps up from 0; half a pedal stroke at least.
        ASSERT_GE(v, 0.5f);
        sawHalfPedal = sawHalfPedal || v == 0.5f;
        float expected = before + std::max(0.0f, (rider->TopSpeed - before) * 0.04f) * v * kDt * 15.0f;
        if (expected < 0.21f)
            expected = 0.21f;
        ASSERT_NEAR(rider->Speed, expected, 1e-4f) << "frame " << i;
        before = rider->Speed;
    }
    EXPECT_TRUE(sawHalfPedal);
    // Five seconds at full throttle leave about e^-2.9 of the gap to TopSpeed.
    EXPECT_GT(rider->Speed, 15.0f);
    EXPECT_LT(rider->Speed, rider->TopSpeed);
    // He went straight down the runway.
    EXPECT_NEAR(rider->transform().position().x, parkline::kTestParkSpawn.x, 0.01f);
    EXPECT_GT(rider->transform().position().z, parkline::kTestParkSpawn.z + 40.0f);
}

TEST_F(RiderScenarioSpeed, CoastingLosesPointSixPerSecond) {
    game.Key(pl::KeyCode::UpArrow, true);
    game.RunFrames(120);
    game.Key(pl::KeyCode::UpArrow, false);
    // The axis falls back through half a pedal stroke to 0 first.
    int guard = 0;
    while (rider->VerInp != 0.0f && ++guard < 60)
        game.RunFrames(1);
    ASSERT_EQ(rider->VerInp, 0.0f);
    const float start = rider->Speed;
    ASSERT_GT(start, 5.0f);
    for (int i = 0; i < 60; ++i) {
        const float before = rider->Speed;
        game.RunFrames(1);
        ASSERT_NEAR(rider->Speed, before - 0.6f * kDt, 1e-5f) << "frame " << i;
    }
    EXPECT_NEAR(rider->Speed, start - 0.6f, 1e-3f);
}

TEST_F(RiderScenarioSpeed, KeyboardBrakeFromTenReachesRestWithinAFifthOfASecond) {
    // Hold the brake until the axis is fully down (it ramps at 3 per second).
    game.Key(pl::KeyCode::DownArrow, true);
    game.RunFrames(25);
    ASSERT_EQ(rider->VerInp, -1.0f);
    ASSERT_EQ(rider->Speed, 0.01f) << "braking at rest stays at rest";
    rider->Speed = 10.0f;
    int frames = 0;
    while (rider->Speed != 0.01f && frames < 60) {
        game.RunFrames(1);
        ++frames;
        ASSERT_GE(rider->Speed, 0.01f) << "braking never goes below rest";
    }
    EXPECT_EQ(rider->Speed, 0.01f);
    EXPECT_LE(frames * kDt, 0.2f + 1e-4f);
    EXPECT_GE(frames, 11) << "50 units/s² takes 0.2 s from 10";
}

}  // namespace
}  // namespace ridertest
