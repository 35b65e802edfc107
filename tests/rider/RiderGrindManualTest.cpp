// Manuals on the test park's runway: the needle driven by the throttle,
// the clean exit at one end of its range, the crash at the other, and the
// exit animation's lock.
#include "RiderGrindFixture.h"

namespace ridertest {
namespace {

class RiderGrindManual : public RiderGrind {
protected:
    // Speed is set only after the two settling frames, so the caller's next frame starts from
    // exactly this value. A failed assertion here returns from this helper only; the calling test
    // carries on.
    void RollingOnTheRunway(float speed) {
        game.PlaceRider(parkline::kTestParkSpawn + pl::Vector3(0.0f, 0.0f, 5.0f), 0.0f);
        game.RunFrames(2);
        ASSERT_TRUE(rider->Grounded);
        rider->Speed = speed;
    }
};

TEST_F(RiderGrindManual, EachKindEndsCleanlyAtOneEndOfTheNeedleAndCrashesAtTheOther) {
    struct Case {
        int kind;
        pl::KeyCode key;  // held: the throttle is the needle's input
        float end;
        bool clean;
    };
    const Case cases[] = {
        {1, pl::KeyCode::UpArrow, -1.0f, true},
        {1, pl::KeyCode::DownArrow, 1.0f, false},
        {2, pl::KeyCode::DownArrow, 1.0f, true},
        {2, pl::KeyCode::UpArrow, -1.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " towards " << c.end);
        // A world for each case, so that the fall or exit lock one case ends in cannot carry over
        // into the next.
        RiderWorld fresh;
        PlayerScript& r = fresh.LoadTestPark();
        fresh.PlaceRider(parkline::kTestParkSpawn + pl::Vector3(0.0f, 0.0f, 5.0f), 0.0f);
        fresh.RunFrames(3);
        r.Speed = 8.0f;
        r.Manual = c.kind;
        r.Anim->SetInteger("Manual", c.kind);
        // The needle stands still while the meter is hidden, so it has to be shown for the manual
        // to run its course.
        r.BalanceMeter->SetActive(true);
        fresh.Key(c.key, true);

        // The needle runs away from the throttle until it reaches an end.
        bool ended = false;
        // The end of a manual puts Balance back to 0, so the last reading taken while it still ran
        // is what tells which end the needle went to.
        float lastBalance = 0.0f;
        for (int i = 0; i < 600 && !ended; ++i) {
            fresh.RunFrames(1);
            ended = r.Manual == 0;
            if (!ended) {
                ASSERT_TRUE(r.BalanceMeter->activeSelf());
                lastBalance = r.Balance;
            }
        }
        ASSERT_TRUE(ended) << "the manual never ended";
        // Multiplying by the end's sign lets one check serve both: a last reading of -0.9 gives
        // 0.9 for the end at -1, but -0.9 for the end at 1, which fails.
        EXPECT_GT(lastBalance * c.end, 0.5f) << "ended at the other end";
        EXPECT_EQ(r.Anim->GetInteger("Manual"), 0);
        EXPECT_FALSE(r.BalanceMeter->activeSelf());
        EXPECT_EQ(r.Balance, 0.0f);
        EXPECT_EQ(r.BalanceSpeed, 0.4f);
        if (c.clean) {
            EXPECT_EQ(fresh.EventCount("fallRequested"), 0);
            EXPECT_FALSE(r.Falling);
            EXPECT_TRUE(r.StopManual);
            EXPECT_TRUE(r.Anim->GetBool("StopManual"));
            EXPECT_TRUE(r.Grounded);
        } else {
            EXPECT_EQ(fresh.EventCount("fallRequested"), 1);
            EXPECT_TRUE(r.Falling);
            EXPECT_FALSE(r.StopManual);
        }
    }
}

TEST_F(RiderGrindManual, TheExitAnimationHoldsForPointEightSeconds) {
    RollingOnTheRunway(6.0f);
    StartManual(1);
    rider->Balance = -1.0f;  // the needle has just reached the clean end
    rider->BalanceDir = -1;
    game.RunFrames(1);
    ASSERT_EQ(rider->Manual, 0);
    ASSERT_TRUE(rider->StopManual);
    // Starts at 1 because the frame that ended the manual has already run with the exit under way.
    int frames = 1;
    while (rider->StopManual && frames < 120) {
        game.RunFrames(1);
        ++frames;
    }
    EXPECT_FALSE(rider->Anim->GetBool("StopManual"));
    EXPECT_NEAR(static_cast<float>(frames) * kDt, 0.8f, 2.0f * kDt);
    EXPECT_EQ(Falls(), 0);
}

TEST_F(RiderGrindManual, AManualCostsSpeedLikeCoastingEvenWhilePedalling) {
    RollingOnTheRunway(8.0f);
    StartManual(2);
    game.Key(pl::KeyCode::UpArrow, true);
    const float before = rider->Speed;
    game.RunFrames(30);
    // Holding up drives a kind 2 manual towards its crash end, so the speed is compared only if
    // the manual lasted all 30 frames.
    ASSERT_EQ(rider->Manual, 2) << "the manual ended too soon for this check";
    EXPECT_NEAR(rider->Speed, before - 30.0f * 0.6f * kDt, 1e-3f);
}

}  // namespace
}  // namespace ridertest
