// What lies ahead of the rider on the test park: a bank too steep to ride
// up slowly, loose boxes, the wall met head-on and glancing, and the wall
// probe's alternating sides.
#include <cmath>

#include "RiderScenarioFixture.h"
#include "platform/Collider.h"

namespace ridertest {
namespace {

using parkline::TestParkFeature;
using pl::Vector3;

// Runs frames of `game` until `done` holds; false after `maxFrames`.
template <typename Fn>
bool RunUntilIn(RiderWorld& game, Fn done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        game.RunFrames(1);
        if (done())
            return true;
    }
    return false;
}

// The point of the wall's face straight ahead of its approach point; the
// face runs along z there.
Vector3 WallFace(RiderWorld& game) {
    const TestParkFeature& f = parkline::kTestParkWall;
    EXPECT_EQ(f.heading, 90.0f);
    const float d = game.DistanceAhead(f);
    return {f.approach.x + d, 0.0f, f.approach.z};
}

class RiderScenarioObstacles : public ::testing::Test {
protected:
    RiderWorld game;
    PlayerScript* rider = nullptr;

    void SetUp() override {
        rider = &game.LoadTestPark();
        rider->Speed = 0.01f;
    }

    static Vector3 Dir(float heading) {
        return pl::Quaternion::Euler(0.0f, heading, 0.0f) * Vector3::forward();
    }

    // On the floor, `before` short of the feature, settled, then given `speed`.
    void RideAt(const TestParkFeature& f, float before, float speed) {
        game.PlaceRider(f.approach + Dir(f.heading) * (game.DistanceAhead(f) - before), f.heading);
        game.RunFrames(3);  // the start sequence has run; skills are set
        ASSERT_TRUE(rider->Grounded);
        rider->Speed = speed;
    }

    template <typename Fn>
    bool RunUntil(Fn done, int maxFrames) {
        return RunUntilIn(game, done, maxFrames);
    }
};

TEST_F(RiderScenarioObstacles, TooSlowUpTheBankHeRollsBackFakie) {
    RideAt(parkline::kTestParkBank, 3.0f, 4.0f);
    float highest = 0.0f;
    ASSERT_TRUE(RunUntil(
        [&] {
            highest = std::max(highest, rider->transform().position().y);
            return rider->RunningFakie;
        },
        180))
        << "never turned about";
    // He turned about on the bank's face, not on the floor before it.
    EXPECT_GT(highest, 0.675f + 0.1f);
    EXPECT_NEAR(std::fabs(pl::Mathf::DeltaAngle(Heading(rider->transform()), 180.0f)), 0.0f, 15.0f);
    EXPECT_GT(rider->Speed, 0.0f);
    const float zTurned = rider->transform().position().z;
    game.RunFrames(60);
    // Rolling back down, backwards: the model faces the bank, the root away from it.
    EXPECT_LT(rider->transform().position().z, zTurned - 0.5f);
    EXPECT_TRUE(rider->RunningFakie);
    EXPECT_NEAR(rider->Model->transform().localEulerAngles().y, 180.0f, 0.01f);
    EXPECT_FALSE(rider->Falling);
    EXPECT_EQ(game.EventCount("fallRequested"), 0);
}

TEST_F(RiderScenarioObstacles, ALightLooseBoxIsShovedAndHeRidesOn) {
    pl::GameObject* box = game.world.Find(parkline::kTestParkLightBox.object);
    ASSERT_NE(box, nullptr);
    ASSERT_LT(box->GetComponent<pl::Rigidbody>()->mass(), 10.0f);
    const float boxZ = box->transform().position().z;
    RideAt(parkline::kTestParkLightBox, 5.0f, 10.0f);
    ASSERT_TRUE(RunUntil([&] { return rider->transform().position().z > boxZ + 1.0f; }, 120))
        << "he never got past the box's place";
    EXPECT_FALSE(rider->RunningFakie);
    EXPECT_EQ(game.EventCount("fallRequested"), 0);
    EXPECT_NEAR(Heading(rider->transform()), 0.0f, 1.0f);
    EXPECT_GT(rider->Speed, 9.0f) << "only coasting slowed him";
    // The box went off ahead of him.
    EXPECT_GT(box->transform().position().z, boxZ + 0.5f);
}

TEST_F(RiderScenarioObstacles, AMediumBoxIsRiddenThroughFastAndBouncesHimSlow) {
    struct Case {
        float speed;
        bool ridesOn;
    };
    for (Case c : {Case{12.5f, true}, Case{9.0f, false}}) {
        SCOPED_TRACE(c.speed);
        RiderWorld fresh;
        PlayerScript& r = fresh.LoadTestPark();
        r.Speed = 0.01f;
        const TestParkFeature& f = parkline::kTestParkMediumBox;
        pl::GameObject* box = fresh.world.Find(f.object);
        ASSERT_NE(box, nullptr);
        const float mass = box->GetComponent<pl::Rigidbody>()->mass();
        ASSERT_GE(mass, 10.0f);
        ASSERT_LT(mass, 20.0f);
        fresh.PlaceRider(f.approach + Dir(f.heading) * (fresh.DistanceAhead(f) - 4.0f), f.heading);
        fresh.RunFrames(3);
        r.Speed = c.speed;
        const float boxZ = box->transform().position().z;
        fresh.RunFrames(45);
        EXPECT_EQ(r.RunningFakie, !c.ridesOn);
        EXPECT_GT(box->transform().position().z, boxZ + 0.05f) << "shoved either way";
        EXPECT_EQ(fresh.EventCount("fallRequested"), 0);
    }
}

TEST_F(RiderScenarioObstacles, ALooseObjectWithoutABodyIsTreatedAsAWall) {
    // A map fault: on the loose objects' layer but nothing to shove.
    game.PlaceRider(parkline::kTestParkSpawn, 0.0f);
    game.RunFrames(3);
    pl::GameObject* block = game.world.CreateGameObject("StuckBox");
    block->layer = 17;
    block->transform().SetPosition(rider->transform().position() + Vector3(0.0f, -0.2f, 4.0f));
    block->AddComponent<pl::BoxCollider>()->SetSize({2.0f, 1.0f, 0.5f});
    rider->Speed = 6.0f;
    ASSERT_TRUE(RunUntil([&] { return rider->RunningFakie; }, 60)) << "ridden through";
    EXPECT_NEAR(rider->Speed, 3.0f, 0.05f);
    EXPECT_EQ(game.EventCount("fallRequested"), 0);
}

TEST_F(RiderScenarioObstacles, AWallHeadOnBelowElevenBouncesHimBack) {
    RideAt(parkline::kTestParkWall, 4.0f, 8.0f);
    float xBefore = 0.0f;
    ASSERT_TRUE(RunUntil(
        [&] {
            if (rider->RunningFakie)
                return true;
            xBefore = rider->transform().position().x;
            return false;
        },
        60))
        << "never bounced";
    // Pushed back from the wall in the frame it was met.
    EXPECT_NEAR(rider->transform().position().x, xBefore - 20.0f * RiderWorld::kFrame, 0.02f);
    // Rolling away from the wall backwards at the bounce speed.
    EXPECT_NEAR(rider->Speed, 3.0f, 0.05f);
    EXPECT_NEAR(std::fabs(pl::Mathf::DeltaAngle(Heading(rider->transform()), 270.0f)), 0.0f, 1.0f);
    EXPECT_NEAR(rider->Model->transform().localEulerAngles().y, 180.0f, 0.01f);
    const float x = rider->transform().position().x;
    game.RunFrames(30);
    EXPECT_LT(rider->transform().position().x, x - 1.0f);
    EXPECT_EQ(game.EventCount("fallRequested"), 0);
    EXPECT_FALSE(rider->Falling);
}

TEST_F(RiderScenarioObstacles, AWallHeadOnAboveElevenIsACrash) {
    RideAt(parkline::kTestParkWall, 4.0f, 13.0f);
    ASSERT_TRUE(RunUntil([&] { return game.EventCount("fallRequested") > 0; }, 60)) << "no crash";
    const auto falls = game.world.events().OfType("fallRequested");
    ASSERT_EQ(falls.size(), 1u);
    EXPECT_EQ(falls[0]->data.value("rag", false), true);
    EXPECT_TRUE(rider->Falling);
    EXPECT_EQ(rider->Speed, 0.0f);
    // No run manager in the test park: the fall is reported as missing it.
    bool reported = false;
    for (const pl::GameEvent* e : game.world.events().OfType("runManagerMissing"))
        reported = reported || e->data.value("call", "") == "Fallen";
    EXPECT_TRUE(reported);
    // He stays by the wall, and rides again after the 1.5 s of the fall.
    const float x = rider->transform().position().x;
    game.RunFrames(95);
    EXPECT_FALSE(rider->Falling);
    EXPECT_NEAR(rider->transform().position().x, x, 0.3f);
    EXPECT_LT(x, WallFace(game).x);
}

TEST_F(RiderScenarioObstacles, AGlancingWallOnTheGroundTurnsHimAlongIt) {
    // Towards the wall's face (which runs along z) 30 degrees off its line.
    const Vector3 face = WallFace(game);
    game.PlaceRider(face + Vector3(-3.3f, 0.0f, -5.0f), 30.0f);
    game.RunFrames(3);
    rider->Speed = 8.0f;
    float before = 0.0f;
    ASSERT_TRUE(RunUntil(
        [&] {
            if (std::fabs(pl::Mathf::DeltaAngle(Heading(rider->transform()), 0.0f)) < 1.0f)
                return true;
            before = rider->Speed;
            return false;
        },
        90))
        << "never turned along the wall";
    // Slowed by a fifth, then that frame's coasting; no wall ride on the ground.
    EXPECT_NEAR(rider->Speed, before * 0.8f - 0.6f * RiderWorld::kFrame, 1e-3f);
    EXPECT_TRUE(rider->Grounded);
    EXPECT_FALSE(rider->WallRiding);
    EXPECT_FALSE(rider->RunningFakie);
}

TEST_F(RiderScenarioObstacles, AGlancingWallInTheAirStartsAWallRideOnlyPastFifteenDegrees) {
    struct Case {
        float offLine;
        float gap;  // from the wall, so the probe meets it before he lands
        bool rides;
    };
    for (Case c : {Case{30.0f, 1.0f, true}, Case{10.0f, 0.45f, false}}) {
        SCOPED_TRACE(c.offLine);
        RiderWorld fresh;
        PlayerScript& r = fresh.LoadTestPark();
        const Vector3 face = WallFace(fresh);
        fresh.PlaceRider(face + Vector3(-4.0f, 0.0f, -5.0f), 0.0f);
        fresh.RunFrames(3);
        // Up in the air beside the wall, heading at it.
        pl::Transform& root = r.transform();
        root.SetPosition(face + Vector3(-c.gap, 2.0f, 0.0f));
        root.SetRotation(pl::Quaternion::Euler(0.0f, c.offLine, 0.0f));
        r.GroundLastFrame = false;
        r.Speed = 8.0f;
        ASSERT_TRUE(RunUntilIn(
            fresh, [&] { return std::fabs(pl::Mathf::DeltaAngle(Heading(root), 0.0f)) < 1.0f; }, 30));
        EXPECT_FALSE(r.Grounded);
        EXPECT_EQ(r.WallRiding, c.rides);
        if (c.rides) {
            EXPECT_EQ(r.WallRideSide, 1) << "the wall is on his right";
            EXPECT_NEAR(face.x - root.position().x, 0.65f, 0.2f);
        }
    }
}

TEST_F(RiderScenarioObstacles, TheWallProbeAlternatesSides) {
    // A thin post 0.2 to one side of the probe point: only the probe on that
    // side can see it, so the bounce always comes on a frame probing there.
    for (float side : {0.2f, -0.2f}) {
        SCOPED_TRACE(side);
        RiderWorld fresh;
        PlayerScript& r = fresh.LoadTestPark();
        r.Speed = 0.01f;
        const Vector3 start = parkline::kTestParkSpawn;
        fresh.PlaceRider(start, 0.0f);
        fresh.RunFrames(3);
        const Vector3 probe = r.SlopeObj->position();
        pl::GameObject* post = fresh.world.CreateGameObject("Post");
        post->transform().SetPosition({probe.x + side, 1.0f, probe.z + 5.0f});
        post->AddComponent<pl::BoxCollider>()->SetSize({0.06f, 2.0f, 0.06f});
        r.Speed = 5.0f;

        float usedBefore = 0.0f;
        bool bounced = false;
        for (int i = 0; i < 90 && !bounced; ++i) {
            usedBefore = r.SlopeOffset;  // the side this frame's probe uses
            fresh.RunFrames(1);
            EXPECT_EQ(r.SlopeOffset, -usedBefore) << "one probe per frame, alternating";
            bounced = r.RunningFakie;
        }
        ASSERT_TRUE(bounced);
        EXPECT_EQ(usedBefore, side);
    }
}

}  // namespace
}  // namespace ridertest
