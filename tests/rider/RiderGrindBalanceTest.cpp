// The balance needle: its reversal rule, how fast it runs, what it shows,
// and losing balance on the rail.
#include "RiderGrindFixture.h"

namespace ridertest {
namespace {

using pl::Vector3;

class RiderGrindBalance : public RiderGrind {
protected:
    // Grinding RailA, locked in.
    void LockedInOnRailA(float speed) {
        RideAtRailA(2.0f, speed);
        ASSERT_TRUE(RunUntil([&] { return rider->Sliding != nullptr; }, 60)) << "never took the rail";
        ASSERT_TRUE(RunUntil([&] { return rider->LockForMove == 0; }, 60));
        ASSERT_TRUE(rider->Sliding);
    }
};

// One step of the needle, as the update runs it, for the step's own inputs.
TEST_F(RiderGrindBalance, TheNeedleTurnsBackOnceTheInputIsLevelWithItOrBeyond) {
    rider->BalanceMeter->SetActive(true);
    struct Case {
        const char* what;
        bool grinding;
        bool onPC;
        int dir;
        float balance;
        float
            input;  // relative to where the needle ends the step, unless absolute (as read from the controls)
        bool absolute;
        int dirAfter;
    };
    const float kBelow = -1e-3f, kBeyond = 1e-5f;
    const Case cases[] = {
        {"manual, input just beyond the needle moving up", false, true, 1, 0.3f, kBeyond, false, -1},
        {"manual, input just below the needle moving up", false, true, 1, 0.3f, kBelow, false, 1},
        {"manual, input level with the needle held at the top", false, true, 1, 1.0f, 1.0f, true, -1},
        {"manual, input a hair below the top", false, true, 1, 1.0f, 0.999f, true, 1},
        {"manual, input just below the needle moving down", false, true, -1, -0.3f, kBelow, false, 1},
        {"manual, input just above the needle moving down", false, true, -1, -0.3f, -kBelow, false, -1},
        {"manual, no input, needle moving down", false, true, -1, -0.5f, 0.0f, true, -1},
        // On touch, grinding, the steering works mirrored.
        {"grind on the keyboard, steering beyond", true, true, 1, 0.3f, kBeyond, false, -1},
        // On touch, grinding, the steering works mirrored: left turns the needle back.
        {"grind on touch, steering left", true, false, 1, 0.3f, -0.9f, true, -1},
        {"grind on touch, steering right", true, false, 1, 0.3f, 0.9f, true, 1},
        {"grind on the keyboard, steering left", true, true, 1, 0.3f, -0.9f, true, 1},
        // Manuals on touch are not mirrored; the touch brake reaches as far as -1.
        {"manual on touch, brake below the needle moving down", false, false, -1, -0.9f, -0.2f, true, 1},
        {"manual on the keyboard, -0.2 above the needle moving down", false, true, -1, -0.9f, -0.2f, true,
         -1},
    };
    pl::GameObject* rail = RailA();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rider->Sliding = c.grinding ? rail : nullptr;
        rider->OnPC = c.onPC;
        rider->BalanceSpeed = 0.4f;
        rider->SkillsBalance = 0.4f;  // the needle's speed stays put
        rider->BalanceDir = c.dir;
        rider->Balance = c.balance;
        // Where the needle ends this step when the input is near it (the pull is then at its floor 0.4).
        const float dt = game.world.time().deltaTime();
        const float after =
            pl::Mathf::Clamp(c.balance + dt * static_cast<float>(c.dir) * 0.4f * 0.4f, -1.0f, 1.0f);
        const float x = c.absolute ? c.input : after + c.input;
        if (c.grinding)
            rider->HorInp = x;
        else
            rider->VerInp = x;
        rider->BalanceCalc();
        if (!c.absolute) {
            EXPECT_FLOAT_EQ(rider->Balance, after);
        }
        EXPECT_EQ(rider->BalanceDir, c.dirAfter);
    }
    rider->Sliding = nullptr;
}

TEST_F(RiderGrindBalance, TheNeedleShowsTheBalanceAndStandsStillWhileTheMeterIsHidden) {
    rider->BalanceMeter->SetActive(true);
    rider->Balance = 0.5f;
    rider->BalanceDir = 1;
    rider->VerInp = 0.0f;
    rider->BalanceCalc();
    const float b = rider->Balance;
    EXPECT_GT(b, 0.5f);
    EXPECT_FLOAT_EQ(rider->Anim->GetFloat("Balance"), b);
    EXPECT_EQ(rider->BalanceFront->transform().localRotation(), pl::Quaternion::Euler(0.0f, 90.0f * b, 0.0f));

    rider->BalanceMeter->SetActive(false);
    const float speed = rider->BalanceSpeed;
    rider->BalanceCalc();
    EXPECT_EQ(rider->Balance, b);
    EXPECT_EQ(rider->BalanceSpeed, speed);
}

TEST_F(RiderGrindBalance, TheNeedleGetsFasterUpToTheSkillCapButNeverBelowPointFour) {
    rider->BalanceMeter->SetActive(true);
    const float dt = game.world.time().deltaTime();
    struct Case {
        float skills;
        float speed;
        float expected;
    };
    const Case cases[] = {
        {2.5f, 0.4f, 0.4f + dt / 5.0f},
        {2.5f, 2.5f, 2.5f},
        {1.0f, 0.999f, 1.0f},
        {0.3f, 0.4f, 0.4f},  // a cap below the floor: the floor wins
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.skills);
        rider->SkillsBalance = c.skills;
        rider->BalanceSpeed = c.speed;
        rider->Balance = 0.0f;
        rider->BalanceCalc();
        EXPECT_FLOAT_EQ(rider->BalanceSpeed, c.expected);
    }
}

TEST_F(RiderGrindBalance, FromPointNineFiveTheNeedleReachesTheEndInAboutPointOneThreeSecondsAndHeFallsOff) {
    for (int side : {1, -1}) {
        SCOPED_TRACE(side);
        RiderWorld fresh;
        PlayerScript& r = fresh.LoadTestPark();
        fresh.PlaceRider(parkline::kTestParkSpawn, 0.0f);
        fresh.RunFrames(3);
        const parkline::TestParkGrind& g = parkline::kTestParkRailA;
        fresh.PlaceRider(g.approach + Dir(g.heading) * (g.distance - 2.0f), g.heading);
        fresh.RunFrames(2);
        r.Speed = 10.0f;
        int guard = 0;
        while ((!r.Sliding || r.LockForMove != 0) && ++guard < 120)
            fresh.RunFrames(1);
        ASSERT_TRUE(r.Sliding);
        ASSERT_EQ(r.LockForMove, 0);

        // No steering: nothing turns the needle back.
        r.Balance = 0.95f * static_cast<float>(side);
        r.BalanceDir = side;
        r.BalanceSpeed = 0.4f;
        const Vector3 right = r.transform().right();
        Vector3 before = r.transform().position();
        int frames = 0;
        // The fall that follows puts the needle back to 0: watch for the rider leaving the rail.
        while (r.Sliding && frames < 30) {
            before = r.transform().position();
            fresh.RunFrames(1);
            ++frames;
        }
        const float seconds = static_cast<float>(frames) * kDt;
        EXPECT_GE(seconds, 0.11f);
        EXPECT_LE(seconds, 0.15f);
        // Off the rail to the needle's side, one unit, and down.
        EXPECT_EQ(r.Sliding, nullptr);
        EXPECT_TRUE(r.Falling);
        EXPECT_EQ(fresh.EventCount("fallRequested"), 1);
        EXPECT_FALSE(r.BalanceMeter->activeSelf());
        EXPECT_FALSE(r.transform().gameObject().GetComponent<pl::Rigidbody>()->isKinematic());
        const float sideways = Vector3::Dot(r.transform().position() - before, right);
        EXPECT_NEAR(sideways, static_cast<float>(side), 0.02f);
    }
}

TEST_F(RiderGrindBalance, SteeringAgainstTheNeedleKeepsHimOnTheRail) {
    LockedInOnRailA(6.0f);
    // Hold right while the needle leans right: it swings back and stays in range.
    rider->Balance = 0.6f;
    rider->BalanceDir = 1;
    game.Key(pl::KeyCode::RightArrow, true);
    float lowest = 1.0f;
    for (int i = 0; i < 90 && rider->Sliding; ++i) {
        game.RunFrames(1);
        lowest = std::min(lowest, rider->Balance);
    }
    EXPECT_TRUE(rider->Sliding);
    EXPECT_LT(lowest, 0.6f);
    EXPECT_EQ(Falls(), 0);
}

}  // namespace
}  // namespace ridertest
