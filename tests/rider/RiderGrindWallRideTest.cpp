// Riding along the test park's wall: started by the wall probe in the air,
// kept between 0.6 and 0.65 from the wall, ended where the wall ends.
#include "RiderGrindFixture.h"

namespace ridertest {
namespace {

using pl::Vector3;

class RiderGrindWallRide : public RiderGrind {
protected:
    // The wall's riding face (it runs along z), from the park's layout.
    float FaceX() {
        const parkline::TestParkFeature& f = parkline::kTestParkWall;
        return f.approach.x + game.DistanceAhead(f);
    }

    // In the air beside the wall at height `y`, `gap` from its face, heading
    // `heading` (0 runs along it), at `speed`.
    void FlyAlongWall(float z, float y, float gap, float heading, float speed) {
        const float face = FaceX();
        pl::Transform& root = rider->transform();
        root.SetPosition({face - gap, y, z});
        root.SetRotation(pl::Quaternion::Euler(0.0f, heading, 0.0f));
        if (auto* body = root.gameObject().GetComponent<pl::Rigidbody>()) {
            body->SetVelocity(Vector3::zero());
            body->SetAngularVelocity(Vector3::zero());
        }
        rider->Speed = speed;
    }
};

TEST_F(RiderGrindWallRide, HeRidesAlongTheWallAtArmsLengthAndOffItsEnd) {
    const float face = FaceX();
    // Towards the wall at 25 degrees, in the air, five units before its end (z = -40).
    FlyAlongWall(-46.0f, 2.0f, 1.6f, 25.0f, 11.0f);
    ASSERT_TRUE(RunUntil([&] { return rider->WallRiding; }, 30)) << "the wall probe never started a ride";
    EXPECT_EQ(rider->WallRideSide, 1);
    EXPECT_EQ(rider->Anim->GetInteger("WallRide"), 1);
    EXPECT_NEAR(Heading(rider->transform()), 0.0f, 1.0f) << "turned along the wall";

    // Along the wall the probe keeps him 0.6 to 0.65 from it.
    int rodeFrames = 0;
    while (rider->WallRiding && rodeFrames < 120) {
        game.RunFrames(1);
        if (!rider->WallRiding)
            break;
        ++rodeFrames;
        const float gap = face - rider->transform().position().x;
        ASSERT_GE(gap, 0.6f - 1e-3f) << "frame " << rodeFrames;
        ASSERT_LE(gap, 0.65f + 1e-3f) << "frame " << rodeFrames;
        ASSERT_FALSE(rider->Grounded);
    }
    EXPECT_GT(rodeFrames, 10);
    // The ride ended where the probe, 0.4 ahead of the root, passed the
    // wall's end at z = -40, still in the air.
    EXPECT_FALSE(rider->WallRiding);
    EXPECT_NEAR(rider->transform().position().z + 0.4f, -40.0f, rider->Speed * kDt + 0.01f);
    EXPECT_FALSE(rider->Grounded);
    EXPECT_EQ(rider->WallRideSide, 0);
    EXPECT_EQ(rider->Anim->GetInteger("WallRide"), 0);
    EXPECT_FALSE(rider->Anim->GetBool("Switch"));
    EXPECT_FALSE(rider->RunningFakie);
    EXPECT_EQ(Falls(), 0);
}

TEST_F(RiderGrindWallRide, TooCloseToTheWallHeIsPushedOutToPointSix) {
    FlyAlongWall(-70.0f, 2.0f, 0.62f, 0.0f, 8.0f);
    rider->WallRiding = true;
    rider->WallRideSide = 1;
    // Closer than 0.6: pushed out; farther than 0.65: pulled in.
    struct Case {
        float gap;
        float expected;
    };
    const float face = FaceX();
    for (Case c : {Case{0.5f, 0.6f}, Case{0.8f, 0.65f}, Case{0.62f, 0.62f}}) {
        SCOPED_TRACE(c.gap);
        Vector3 p = rider->transform().position();
        p.x = face - c.gap;
        rider->transform().SetPosition(p);
        game.RunFrames(1);
        ASSERT_TRUE(rider->WallRiding);
        EXPECT_NEAR(face - rider->transform().position().x, c.expected, 1e-3f);
    }
}

}  // namespace
}  // namespace ridertest
