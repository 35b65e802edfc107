// Grinding the test park's rails: riding onto RailA, the lock-in onto the
// grind line, the joined piece RailB, the entry angle and what it costs,
// the end of the rail, and what throws the rider off or keeps him off.
#include "RiderGrindFixture.h"
#include "rider/SoundScript.h"

namespace ridertest {
namespace {

using pl::Vector3;

class RiderGrindRail : public RiderGrind {};

TEST_F(RiderGrindRail, RidingOntoTheRailLocksInAndGrindsOnToTheJoinedPieceInTheSamePose) {
    pl::GameObject* railA = RailA();
    pl::GameObject* railB = RailB();
    ASSERT_TRUE(railA && railB);
    RideAtRailA(3.0f, 10.0f);
    ASSERT_TRUE(RunUntil([&] { return rider->Sliding != nullptr; }, 60)) << "never took the rail";

    // On the rail: kinematic, pose 1 (riding straight on), the meter at its grind placement.
    EXPECT_EQ(rider->Sliding.get(), railA);
    EXPECT_EQ(rider->LockForMove, 1);
    EXPECT_TRUE(rider->transform().gameObject().GetComponent<pl::Rigidbody>()->isKinematic());
    EXPECT_EQ(Pose(), 1);
    EXPECT_FALSE(rider->RunningFakie);
    ASSERT_TRUE(MeterShown());
    EXPECT_EQ(&rider->BalanceMeter->transform().parent()->gameObject(), rider->MainCam.get());
    EXPECT_EQ(rider->BalanceMeter->transform().localPosition(), rider->BalanceMeterPos[0]);
    EXPECT_EQ(rider->BalanceMeter->transform().localRotation(),
              pl::Quaternion::Euler(rider->BalanceMeterEul[0]));
    EXPECT_TRUE(rider->Sounds->SlideSound->isPlaying());
    EXPECT_FALSE(rider->Grounded);

    // The lock-in move ends on the grind line: 0.4 over the rail's top, the
    // rail width to the side the rider came from (on the axis: the right).
    ASSERT_TRUE(RunUntil([&] { return rider->LockForMove == 0; }, 60)) << "the lock-in never ended";
    const pl::Transform& a = railA->transform();
    const Vector3 offLine = rider->transform().position() - a.position();
    EXPECT_NEAR(offLine.y, 0.4f, 1e-3f);
    EXPECT_NEAR(Vector3::Dot(offLine, a.right()), railA->GetComponent<SlideObjScript>()->RailWidth, 1e-3f);
    EXPECT_EQ(rider->SlideSide, 1);
    EXPECT_NEAR(Heading(rider->transform()), 0.0f, 0.01f);

    // Onto RailB, turned 20 degrees: the grind goes on in the same pose.
    ASSERT_TRUE(RunUntil([&] { return rider->Sliding.get() != railA; }, 120));
    EXPECT_EQ(rider->Sliding.get(), railB);
    EXPECT_EQ(Pose(), 1);
    EXPECT_TRUE(MeterShown());
    EXPECT_NEAR(Heading(rider->transform()), 20.0f, 0.01f);
    EXPECT_EQ(Falls(), 0);

    // Past RailB's end he is off the rail, riding on, no crash.
    const pl::Transform& b = railB->transform();
    const float railBLength = b.gameObject().GetComponent<pl::BoxCollider>()->size().z;
    ASSERT_TRUE(RunUntil([&] { return rider->Sliding == nullptr; }, 120)) << "never left RailB";
    const float along = Vector3::Dot(rider->transform().position() - b.position(), b.forward());
    EXPECT_GT(along, railBLength);
    EXPECT_LT(along, railBLength + 1.5f);
    EXPECT_EQ(Pose(), 0);
    EXPECT_FALSE(MeterShown());
    EXPECT_FALSE(rider->Sounds->SlideSound->isPlaying());
    EXPECT_FALSE(rider->transform().gameObject().GetComponent<pl::Rigidbody>()->isKinematic());
    game.RunFrames(60);
    EXPECT_EQ(Falls(), 0);
    EXPECT_TRUE(rider->Grounded);
    EXPECT_GT(rider->Speed, 8.0f);
}

TEST_F(RiderGrindRail, ARailPieceJoinedAtFortyFiveDegreesIsNotTaken) {
    // RailB swung round to 45 degrees at the same joint.
    pl::GameObject* railA = RailA();
    pl::GameObject* railB = RailB();
    ASSERT_TRUE(railA && railB);
    pl::Transform& pieceB = railB->transform().root();
    pieceB.SetRotation(pl::Quaternion::Euler(0.0f, 45.0f, 0.0f));
    game.RunFrames(1);

    RideAtRailA(3.0f, 10.0f);
    bool tookB = false;
    ASSERT_TRUE(RunUntil(
        [&] {
            tookB = tookB || rider->Sliding.get() == railB;
            return rider->Sliding == nullptr &&
                   rider->transform().position().z > railA->transform().position().z;
        },
        180));
    EXPECT_FALSE(tookB);
    // He left RailA's end straight on.
    EXPECT_NEAR(Heading(rider->transform()), 0.0f, 0.5f);
    const float along = Vector3::Dot(rider->transform().position() - railA->transform().position(),
                                     railA->transform().forward());
    EXPECT_GT(along, 8.0f);
    EXPECT_EQ(Falls(), 0);
}

TEST_F(RiderGrindRail, TheEntryAngleDecidesWhetherHeGrindsAndHowMuchSpeedHeKeeps) {
    struct Case {
        float offAxis;
        bool grinds;
        float share;
        int pose;
    };
    const Case cases[] = {
        {70.0f, false, 0.0f, 0},
        {60.0f, true, 0.5f, 3},
        {10.0f, true, 0.9f, 1},
        {11.0f, true, 0.99f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offAxis);
        RiderWorld fresh;
        PlayerScript& r = fresh.LoadTestPark();
        r.Speed = 0.01f;
        fresh.PlaceRider(parkline::kTestParkSpawn, 0.0f);
        fresh.RunFrames(3);
        pl::GameObject* rail = RailIn(fresh, parkline::kTestParkRailA.object);
        ASSERT_NE(rail, nullptr);
        // Drifting over the rail from its left, in the air, a little above it.
        const Vector3 start = rail->transform().position();
        pl::Transform& root = r.transform();
        root.SetPosition({start.x - 1.2f, 1.25f, start.z + 1.0f});
        root.SetRotation(pl::Quaternion::Euler(0.0f, c.offAxis, 0.0f));
        r.transform().gameObject().GetComponent<pl::Rigidbody>()->SetVelocity(Vector3::zero());
        r.Speed = 12.0f;

        float before = r.Speed;
        bool took = false;
        for (int i = 0; i < 40 && !took; ++i) {
            before = r.Speed;
            ASSERT_NEAR(Heading(root), c.offAxis, 0.01f) << "turned before the rail";
            fresh.RunFrames(1);
            took = r.Sliding != nullptr;
        }
        EXPECT_EQ(took, c.grinds);
        if (!took) {
            // Well past the rail's line by now.
            EXPECT_GT(root.position().x, start.x + 0.5f);
            continue;
        }
        // The entry keeps its share; the frame's grind friction (0.5 per
        // second on a level rail) comes on top.
        EXPECT_NEAR(r.Speed, before * c.share - 0.5f * kDt, 1e-3f);
        EXPECT_EQ(r.Anim->GetInteger("Slide"), c.pose);
        EXPECT_EQ(r.SlideSide, -1) << "he came from the rail's left";
        // The root now runs along the rail; the model, which kept facing
        // where it faced, turns straight for the straight pose and stays
        // across the rail for the sideways one.
        EXPECT_NEAR(Heading(root), 0.0f, 0.01f);
        int guard = 0;
        while (r.LockForMove != 0 && ++guard < 60)
            fresh.RunFrames(1);
        ASSERT_EQ(r.LockForMove, 0);
        const float yaw = r.Model->transform().localEulerAngles().y;
        if (c.pose == 3)
            EXPECT_NEAR(yaw, c.offAxis, 1.01f);  // kept to its whole degrees
        else
            EXPECT_NEAR(std::fabs(pl::Mathf::DeltaAngle(yaw, 0.0f)), 0.0f, 0.01f);
    }
}

TEST_F(RiderGrindRail, RidingOnBackwardsHeGrindsFakie) {
    RideAtRailA(2.0f, 8.0f);
    // Riding backwards: the model looks back along the way he goes.
    rider->Model->transform().SetLocalEulerAngles({0.0f, 180.0f, 0.0f});
    rider->RunningFakie = true;
    rider->Anim->SetBool("Switch", true);
    ASSERT_TRUE(RunUntil([&] { return rider->Sliding != nullptr; }, 60));
    EXPECT_EQ(Pose(), 2);
    EXPECT_TRUE(rider->RunningFakie);
    EXPECT_TRUE(rider->Anim->GetBool("Switch"));
    EXPECT_EQ(rider->LockWantedRot, 180);
    ASSERT_TRUE(RunUntil([&] { return rider->LockForMove == 0; }, 60));
    EXPECT_NEAR(rider->Model->transform().localEulerAngles().y, 180.0f, 0.01f);
    EXPECT_NEAR(Heading(rider->transform()), 0.0f, 0.01f);
}

class RiderGrindRailEdges : public RiderGrind {
protected:
    // Rides onto RailA and runs until the grind has started.
    void OnRailA() {
        RideAtRailA(2.0f, 10.0f);
        ASSERT_TRUE(RunUntil([&] { return rider->Sliding != nullptr; }, 60)) << "never took the rail";
    }
};

TEST_F(RiderGrindRailEdges, LeavingTheTriggerDuringTheLockInDoesNotEndTheGrind) {
    OnRailA();
    pl::GameObject* railA = RailA();
    ASSERT_EQ(rider->LockForMove, 1);
    rider->StopSlide(railA);
    EXPECT_EQ(rider->Sliding.get(), railA);
    EXPECT_TRUE(MeterShown());
    // Once locked in, leaving it does.
    ASSERT_TRUE(RunUntil([&] { return rider->LockForMove == 0; }, 60));
    ASSERT_EQ(rider->Sliding.get(), railA);
    rider->StopSlide(RailB());
    EXPECT_EQ(rider->Sliding.get(), railA) << "another rail's trigger does not end this grind";
    rider->StopSlide(railA);
    EXPECT_EQ(rider->Sliding, nullptr);
    EXPECT_FALSE(MeterShown());
    EXPECT_EQ(Pose(), 0);
    EXPECT_FALSE(rider->transform().gameObject().GetComponent<pl::Rigidbody>()->isKinematic());
}

TEST_F(RiderGrindRailEdges, OnlyTheRidersGrindBoxStartsAGrind) {
    pl::GameObject& root = rider->gameObject();
    auto* sphere = root.GetComponent<pl::SphereCollider>();
    pl::Transform* bikeRail = root.transform().Find(SlideObjScript::kGrindBoxName);
    ASSERT_TRUE(sphere && bikeRail);
    auto* box = bikeRail->gameObject().GetComponent<pl::BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(SlideObjScript::RiderOf(*box), rider);
    EXPECT_EQ(SlideObjScript::RiderOf(*sphere), nullptr);
    // A loose object that happens to carry the name belongs to no rider.
    pl::GameObject* stray = game.world.CreateGameObject(SlideObjScript::kGrindBoxName);
    EXPECT_EQ(SlideObjScript::RiderOf(*stray->AddComponent<pl::BoxCollider>()), nullptr);

    // With the grind box switched off, the sphere alone rides through the rail's trigger.
    box->SetEnabled(false);
    RideAtRailA(2.0f, 10.0f);
    pl::GameObject* railA = RailA();
    bool grinding = false;
    ASSERT_TRUE(RunUntil(
        [&] {
            grinding = grinding || rider->Sliding != nullptr;
            return rider->transform().position().z > railA->transform().position().z + 1.0f;
        },
        60));
    EXPECT_FALSE(grinding);
}

TEST_F(RiderGrindRailEdges, ARailMetDuringAFlipOrAnAnimatedTrickThrowsHimOff) {
    struct Case {
        const char* what;
        float saltoRotated;
        bool saltoDouble;
        int trick;
        bool thrownSideways;
    };
    const Case cases[] = {
        {"half a flip", 120.0f, false, 0, false},
        {"a second flip to come", 340.0f, true, 0, false},
        {"a trick under way", 0.0f, false, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RiderWorld fresh;
        PlayerScript& r = fresh.LoadTestPark();
        fresh.PlaceRider(parkline::kTestParkSpawn, 0.0f);
        fresh.RunFrames(3);
        pl::GameObject* rail = RailIn(fresh, parkline::kTestParkRailA.object);
        ASSERT_NE(rail, nullptr);
        r.SaltoRotated = c.saltoRotated;
        r.SaltoDouble = c.saltoDouble;
        r.Anim->SetInteger("Trick", c.trick);
        const Vector3 before = r.transform().position();
        const Vector3 right = r.transform().right();
        r.Slide(rail, 0.2f, false);
        EXPECT_EQ(r.Sliding, nullptr);
        EXPECT_TRUE(r.Falling);
        EXPECT_EQ(fresh.EventCount("fallRequested"), 1);
        EXPECT_FALSE(r.BalanceMeter->activeSelf());
        const float sideways = Vector3::Dot(r.transform().position() - before, right);
        EXPECT_NEAR(sideways, c.thrownSideways ? 1.0f : 0.0f, 1e-4f);
    }
}

TEST_F(RiderGrindRailEdges, ARailMetDuringATailwhipWithTheKeyReleasedThrowsHimOff) {
    // A flick trick plays on after its key is let go: the trick state, not
    // the key, must throw him off the rail.
    RiderWorld fresh;
    PlayerScript& r = fresh.LoadTestPark();
    fresh.PlaceRider(parkline::kTestParkSpawn, 0.0f);
    fresh.RunFrames(3);
    pl::GameObject* rail = RailIn(fresh, parkline::kTestParkRailA.object);
    ASSERT_NE(rail, nullptr);
    pl::Transform& root = r.transform();
    root.SetPosition(root.position() + Vector3{0.0f, 4.0f, 0.0f});
    fresh.RunFrames(2);
    ASSERT_FALSE(r.Grounded);
    const int tailwhip = pl::Animator::StringToHash("Base Layer.Tailwhip");
    fresh.Key(pl::KeyCode::Alpha5, true);
    bool whipping = false;
    for (int i = 0; i < 20 && !whipping; ++i) {
        fresh.RunFrames(1);
        whipping = r.IsState(tailwhip);
    }
    ASSERT_TRUE(whipping) << "the 5 key in the air plays the Tailwhip";
    fresh.Key(pl::KeyCode::Alpha5, false);
    fresh.RunFrames(1);
    ASSERT_TRUE(r.IsState(tailwhip)) << "the whip goes on after the key is released";
    ASSERT_EQ(r.Anim->GetInteger("Trick"), 0);

    r.Slide(rail, 0.2f, false);
    EXPECT_EQ(r.Sliding, nullptr);
    EXPECT_TRUE(r.Falling);
    EXPECT_EQ(fresh.EventCount("fallRequested"), 1);
}

TEST_F(RiderGrindRailEdges, NoRailIsTakenRightAfterJumpingOffOne) {
    pl::GameObject* rail = RailA();
    ASSERT_NE(rail, nullptr);
    const float now = game.world.time().time();
    rider->JumpFrom = 1;
    rider->JumpTime = now - 0.3f;
    rider->Slide(rail, 0.2f, false);
    EXPECT_EQ(rider->Sliding, nullptr);
    // From the ground or after the delay it is.
    rider->JumpTime = now - 0.5f;
    rider->Slide(rail, 0.2f, false);
    EXPECT_EQ(rider->Sliding.get(), rail);
}

TEST_F(RiderGrindRailEdges, ALedgeGroundOnOneSideIsNotTakenFromTheGround) {
    pl::GameObject* ledge = Rail(parkline::kTestParkLedgeEdge.object);
    ASSERT_NE(ledge, nullptr);
    ASSERT_TRUE(rider->Grounded);
    rider->Slide(ledge, 0.2f, true);
    EXPECT_EQ(rider->Sliding, nullptr);
    EXPECT_EQ(Falls(), 0);
}

TEST_F(RiderGrindRailEdges, SomethingInTheWayOnTheRailIsACrash) {
    OnRailA();
    ASSERT_TRUE(RunUntil([&] { return rider->LockForMove == 0; }, 60));
    // A crate dropped on the rail two units ahead of him, at his height.
    pl::GameObject* crate = game.world.CreateGameObject("Crate");
    crate->transform().SetPosition(rider->transform().position() + rider->transform().forward() * 2.0f);
    crate->AddComponent<pl::BoxCollider>()->SetSize({1.0f, 1.0f, 0.3f});
    ASSERT_TRUE(RunUntil([&] { return Falls() > 0; }, 30)) << "rode through it";
    EXPECT_EQ(rider->Sliding, nullptr);
    EXPECT_FALSE(MeterShown());
    EXPECT_TRUE(rider->Falling);
}

}  // namespace
}  // namespace ridertest

namespace ridertest {

// A sideways grind carried from RailA onto RailB keeps the model's yaw; the
// lock-in onto RailB must still end (the yaw read back from the model's
// rotation is a hair off its whole degrees) and he grinds on at speed.
TEST(RiderGrindSideways, ASidewaysGrindCarriesOntoTheJoinedPieceAtFullSpeed) {
    for (float offAxis : {45.0f, 50.0f, 55.0f, 60.0f, 63.0f}) {
        SCOPED_TRACE(offAxis);
        RiderWorld game;
        PlayerScript& r = game.LoadTestPark();
        r.Speed = 0.01f;
        game.PlaceRider(parkline::kTestParkSpawn, 0.0f);
        game.RunFrames(3);
        pl::GameObject* railA = RailIn(game, parkline::kTestParkRailA.object);
        pl::GameObject* railB = RailIn(game, parkline::kTestParkRailB.object);
        ASSERT_TRUE(railA && railB);
        // Drifting over RailA near its far end, from its left, a little above it.
        const Vector3 start = railA->transform().position();
        pl::Transform& root = r.transform();
        root.SetPosition({start.x - 1.2f, 1.25f, start.z + 4.0f});
        root.SetRotation(pl::Quaternion::Euler(0.0f, offAxis, 0.0f));
        r.transform().gameObject().GetComponent<pl::Rigidbody>()->SetVelocity(Vector3::zero());
        r.Speed = 14.0f;

        int guard = 0;
        while (r.Sliding.get() != railB && ++guard < 120)
            game.RunFrames(1);
        ASSERT_EQ(r.Sliding.get(), railB) << "never carried onto RailB";
        guard = 0;
        while (r.LockForMove != 0 && ++guard < 30)
            game.RunFrames(1);
        ASSERT_EQ(r.LockForMove, 0) << "the lock-in onto RailB never ended";

        const Vector3 from = root.position();
        const float speed = r.Speed;
        game.RunFrames(12);
        ASSERT_EQ(r.Sliding.get(), railB);
        const float along = Vector3::Dot(root.position() - from, railB->transform().forward());
        EXPECT_GT(along, 0.9f * speed * 12.0f * RiderWorld::kFrame);
    }
}

}  // namespace ridertest
