// The fall sequence: one fall at a time, counted once; the rag doll's
// second and a half in game time; the blinking of a fall without rag doll;
// and what the rider is left with when it ends.
#include <algorithm>

#include "RiderFallFixture.h"

namespace ridertest {
namespace {

using pl::Vector3;

// The tests check both sides of this count, a few frames before it and a few after, never frame 90
// itself, so a frame of rounding in the wait cannot fail them.
constexpr int kRagDollFrames = 90;  // 1.5 s at 60 frames per second

TEST_F(RiderFallTest, ARagDollFallAskedForTwiceInAFrameCountsOnce) {
    StartOnFloor();
    rider->Speed = 6.0f;
    rider->StartFall(true);
    // No frame runs between the three calls, so the first must mark the fall as running before it
    // returns. The last one asks for the other kind of fall and has to be dropped as well: one rag
    // doll and a hidden model show that the first request won.
    rider->StartFall(true);
    rider->StartFall(false);
    game.RunFrames(1);
    EXPECT_EQ(manager->fallen, 1);
    EXPECT_EQ(game.EventCount("fallRequested"), 1);
    EXPECT_EQ(RagDollCount(), 1);
    EXPECT_TRUE(rider->Falling);
    EXPECT_FALSE(ModelShown());

    // Asking again while it runs changes nothing either.
    game.RunFrames(30);
    // Frame 31 of 90, so the first fall is still running when this request arrives.
    rider->StartFall(true);
    EXPECT_EQ(manager->fallen, 1);
    EXPECT_EQ(RagDollCount(), 1);
}

TEST_F(RiderFallTest, TheRagDollLastsOneAndAHalfSecondsThenTheRiderIsBack) {
    StartOnFloor();
    rider->Speed = 6.0f;
    rider->StartFall(true);
    // 87 frames leave the fall just short of its end, and the 5 below bring it to 92, just past
    // it.
    game.RunFrames(kRagDollFrames - 3);
    EXPECT_TRUE(rider->Falling);
    EXPECT_NE(RagDoll(), nullptr);
    EXPECT_FALSE(ModelShown());
    game.RunFrames(5);
    EXPECT_FALSE(rider->Falling);
    EXPECT_EQ(RagDoll(), nullptr) << "the rag doll is removed when the rider is back";
    EXPECT_TRUE(ModelShown());
    // A second fall is a new one.
    rider->StartFall(true);
    // Checked without running a frame: the fall is reported to the manager inside StartFall, not
    // when the sequence ends.
    EXPECT_EQ(manager->fallen, 2);
}

TEST_F(RiderFallTest, ThePauseHoldsTheRagDollsWait) {
    StartOnFloor();
    rider->StartFall(true);
    game.RunFrames(30);
    game.world.time().SetTimeScale(0.0f);
    // 450 frames at time scale zero, five times the whole wait, so a wait that counted frames or
    // real time would be long over.
    game.RunFrames(5 * kRagDollFrames);
    EXPECT_TRUE(rider->Falling) << "the wait ran on while paused";
    EXPECT_NE(RagDoll(), nullptr);
    game.world.time().SetTimeScale(1.0f);
    // The 30 frames before the pause count, the paused ones do not: 30 + 57 = 87, still falling,
    // and 5 more make 92.
    game.RunFrames(kRagDollFrames - 30 - 3);
    EXPECT_TRUE(rider->Falling);
    game.RunFrames(5);
    EXPECT_FALSE(rider->Falling);
    EXPECT_EQ(manager->fallen, 1);
}

TEST_F(RiderFallTest, WithoutRagDollTheModelBlinksFiveTimesInHalfASecond) {
    StartOnFloor();
    rider->StartFall(false);
    EXPECT_TRUE(rider->Falling);
    EXPECT_FALSE(ModelShown()) << "the first blink hides him at once";
    std::vector<bool> shown;  // one entry per frame, 0.6 s
    std::vector<bool> falling;
    for (int i = 0; i < 36; ++i) {
        game.RunFrames(1);
        shown.push_back(ModelShown());
        falling.push_back(rider->Falling);
    }
    // Runs of equal visibility: hidden, shown, hidden, shown, hidden, then shown for good.
    std::vector<std::pair<bool, int>> runs{{false, 1}};
    // The list starts with one hidden entry for the check made right after StartFall, before any
    // frame ran. Each frame then lengthens the last run or opens a new one, so a flicker of a
    // single frame would show up as extra runs.
    for (bool s : shown) {
        if (s == runs.back().first)
            ++runs.back().second;
        else
            runs.push_back({s, 1});
    }
    // Stops the test here on a mismatch, because the checks below index runs 0 to 5.
    ASSERT_EQ(runs.size(), 6u);
    for (size_t k = 0; k < 5; ++k) {
        EXPECT_EQ(runs[k].first, k % 2 == 1) << k;
        // A tenth of a second is 6 frames at 60 per second; one frame either way is allowed for
        // where the change lands.
        EXPECT_NEAR(runs[k].second, 6, 1) << "blink " << k << " lasts 0.1 s";
    }
    EXPECT_TRUE(runs[5].first);
    // Falling ends with the last blink, half a second in.
    int fallingFrames = 0;
    // Counts only the unbroken stretch from the start. The size is tested first, so a fall that
    // never ends stops at 36 instead of reading past the list, and 36 then fails the check for
    // about 30.
    while (fallingFrames < static_cast<int>(falling.size()) && falling[static_cast<size_t>(fallingFrames)])
        ++fallingFrames;
    EXPECT_NEAR(fallingFrames, 30, 1);
    EXPECT_EQ(manager->fallen, 0) << "only rag-doll falls are counted";
    EXPECT_EQ(RagDoll(), nullptr);
}

TEST_F(RiderFallTest, WithoutRagDollInFirstPersonHeIsShownAtOnce) {
    StartOnFloor(/*firstPerson=*/true);
    ASSERT_TRUE(rider->FirstPerson);
    rider->StartFall(false);
    EXPECT_FALSE(rider->Falling);
    EXPECT_TRUE(ModelShown());
    // 40 frames outlast the 30 or so of a blinking fall, so a blink started by mistake would be
    // caught.
    for (int i = 0; i < 40; ++i) {
        game.RunFrames(1);
        ASSERT_TRUE(ModelShown()) << "blinked at frame " << i;
    }
    EXPECT_EQ(manager->fallen, 0);
    EXPECT_EQ(RagDoll(), nullptr);
}

TEST_F(RiderFallTest, AfterAFallHeStandsWhereHeStoppedAtSpeedZero) {
    for (bool rag : {true, false}) {
        SCOPED_TRACE(rag ? "rag doll" : "no rag doll");
        // Each kind of fall gets a world of its own, so the second case does not start from what
        // the first left behind.
        RiderWorld fresh;
        PlayerScript& r = fresh.LaunchOnFloor();
        r.Speed = 0.01f;
        fresh.RunFrames(3);
        r.Speed = 9.0f;
        // At speed 9, 20 frames cover about 3 units. That takes him well away from the start, so
        // being put back there would break the 0.05 limit on his position below.
        fresh.RunFrames(20);  // riding along
        ASSERT_GT(r.transform().position().z, 2.0f);
        const Vector3 at = r.transform().position();
        r.StartFall(rag);
        EXPECT_EQ(r.Speed, 0.0f);
        // 95 frames are enough for both kinds, about 90 with the rag doll and 30 without.
        fresh.RunFrames(kRagDollFrames + 5);
        EXPECT_FALSE(r.Falling);
        EXPECT_LE(r.Speed, 0.01f) << "at rest (the ground keeps a resting rider at 0.01)";
        EXPECT_TRUE(r.Grounded);
        EXPECT_LT(Vector3::Distance(r.transform().position(), at), 0.05f) << "the fall moved his body";
        // He rides off again from there.
        r.Speed = 4.0f;
        fresh.RunFrames(30);
        // Half a second at speed 4 is about 2 units; asking for 1 leaves room for slowing down.
        EXPECT_GT(r.transform().position().z, at.z + 1.0f);
        EXPECT_FALSE(r.Falling);
    }
}

TEST_F(RiderFallTest, AFallClearsEveryRidingState) {
    StartOnFloor();
    // A rider mid-everything: fakie, in a manual, on a wall, in a flip.
    rider->RunningFakie = true;
    rider->Manual = 1;
    rider->Balance = 0.7f;
    rider->BalanceSpeed = 1.9f;
    rider->CurrentTrick = 5;
    rider->JumpCharge = 0.5f;
    rider->WallRiding = true;
    rider->WallRideSide = 1;
    rider->VertPoint = {1.0f, 2.0f, 3.0f};
    rider->SaltoDir = 1.0f;
    Model().SetLocalEulerAngles({0.0f, 180.0f, 0.0f});
    // A kinematic body is not moved by forces or gravity, so a fall that left this on would leave
    // him stuck outside the physics.
    rider->_rigidbody->SetIsKinematic(true);
    rider->BalanceMeter->SetActive(true);
    rider->StartFall(true);

    EXPECT_FALSE(rider->RunningFakie);
    EXPECT_EQ(rider->Manual, 0);
    EXPECT_EQ(rider->Balance, 0.0f);
    // This and the jump charge go back to resting values that are not zero, 0.4 and 1. No frame
    // runs before these checks, so StartFall itself must do all the clearing.
    EXPECT_EQ(rider->BalanceSpeed, 0.4f);
    EXPECT_EQ(rider->CurrentTrick, 0);
    EXPECT_EQ(rider->JumpCharge, 1.0f);
    EXPECT_FALSE(rider->WallRiding);
    EXPECT_EQ(rider->WallRideSide, 0);
    EXPECT_EQ(rider->VertPoint, Vector3::zero());
    EXPECT_EQ(rider->SaltoDir, 0.0f);
    EXPECT_LT(pl::Quaternion::Angle(Model().localRotation(), pl::Quaternion::identity()), 0.01f);
    EXPECT_FALSE(rider->_rigidbody->isKinematic());
    EXPECT_FALSE(rider->BalanceMeter->activeSelf());
    EXPECT_EQ(rider->Anim->GetInteger("Manual"), 0);
    EXPECT_EQ(rider->Anim->GetInteger("WallRide"), 0);
    EXPECT_FALSE(rider->Anim->GetBool("Fly"));
}

TEST_F(RiderFallTest, TheOpenTrickLineIsLostNotScored) {
    StartOnFloor();
    // A line of two tricks in progress when he falls.
    rider->TrickPointsThisFly = 800;
    rider->TricksInLine = 2;
    rider->StartFall(true);
    // The line is closed as lost at once, with the points it had.
    const auto lines = game.world.events().OfType("trickLine");
    ASSERT_EQ(lines.size(), 1u);
    // The fallback is the wrong answer on purpose: an event without this field reads as landed and
    // fails. The points below fall back to 0 for the same reason.
    EXPECT_FALSE(lines[0]->data.value("landed", true));
    EXPECT_EQ(lines[0]->data.value("points", 0), 800);
    // Riding on after the fall scores nothing of it.
    game.RunFrames(kRagDollFrames + 30);
    EXPECT_FALSE(rider->Falling);
    EXPECT_TRUE(manager->points.empty()) << "a fallen line reached the score";
    EXPECT_EQ(game.EventCount("trickLine"), 1);
}

TEST_F(RiderFallTest, ResetPlayerStandsHimStillFacingForward) {
    StartOnFloor();
    rider->RunningFakie = true;
    rider->Manual = 2;
    rider->JumpCharge = 0.45f;
    Model().SetLocalEulerAngles({0.0f, 180.0f, 0.0f});
    rider->Anim->SetFloat("Turn", 0.8f);
    rider->Anim->SetFloat("Speed", 1.0f);
    rider->Anim->SetFloat("Crouch", 0.45f);
    rider->Anim->SetBool("Switch", true);
    rider->Anim->SetBool("Fly", true);
    rider->Anim->SetInteger("Trick", 7);
    rider->Anim->SetInteger("Manual", 2);
    rider->ResetPlayer();
    EXPECT_FALSE(rider->RunningFakie);
    EXPECT_EQ(rider->Manual, 0);
    EXPECT_EQ(rider->JumpCharge, 1.0f);
    EXPECT_LT(pl::Quaternion::Angle(Model().localRotation(), pl::Quaternion::identity()), 0.01f);
    EXPECT_EQ(rider->Anim->GetFloat("Turn"), 0.0f);
    EXPECT_EQ(rider->Anim->GetFloat("Speed"), 0.0f);
    // Follows the jump charge, which also rests at 1, not 0.
    EXPECT_EQ(rider->Anim->GetFloat("Crouch"), 1.0f);
    EXPECT_FALSE(rider->Anim->GetBool("Switch"));
    EXPECT_FALSE(rider->Anim->GetBool("Fly"));
    EXPECT_EQ(rider->Anim->GetInteger("Trick"), 0);
    EXPECT_EQ(rider->Anim->GetInteger("Manual"), 0);
    // The values above must hold as soon as ResetPlayer returns; the state is looked at after one
    // frame.
    game.RunFrames(1);
    EXPECT_TRUE(rider->IsState(PlayerScript::RegularState));
    EXPECT_FALSE(rider->Falling) << "a reset is no fall";
    EXPECT_EQ(manager->fallen, 0);
}

}  // namespace
}  // namespace ridertest

namespace ridertest {
namespace {

// Back from a fall, the arms go straight to the bars: no swing out through
// the skeleton's rest pose on the way.
TEST_F(RiderFallTest, BackFromTheRagDollHisHandsGoStraightToTheGrips) {
    const parkline::RiderSkeleton* skel = parkline::DefaultRiderSkeleton();
    ASSERT_NE(skel, nullptr);
    auto bone = [&](const std::string& name) {
        for (size_t i = 0; i < skel->bones.size(); ++i)
            if (skel->bones[i].name == name)
                return static_cast<int>(i);
        // The caller asserts that the index is not negative before casting it to size_t, where -1
        // would become a huge index.
        return -1;
    };
    StartOnFloor();
    pl::Transform& model = Model();
    const int steer = bone("Steer");
    struct Hand {
        pl::Transform* hand;
        pl::Transform* bars;
        pl::Vector3 grip;  // in the bars' space
    };
    std::vector<Hand> hands;
    for (const char* name : {"ORG-hand_L", "ORG-hand_R"}) {
        const int h = bone(name);
        ASSERT_TRUE(h >= 0 && steer >= 0);
        // The grip is the hand's rest position expressed in the space of the steering bone.
        // TransformPoint later turns it back into a world position, so the target follows the bars
        // wherever they move or turn.
        hands.push_back({model.Find(skel->bones[static_cast<size_t>(h)].path),
                         model.Find(skel->bones[static_cast<size_t>(steer)].path),
                         skel->ToBoneSpace(steer, skel->RestPosition(h))});
        ASSERT_TRUE(hands.back().hand && hands.back().bars);
    }
    // Whatever he was doing when he fell.
    for (const char* state : {"SitIdle", "Fly", "XUp", "Turndown", "Tailwhip", "Superman", "GrindSmith"}) {
        SCOPED_TRACE(state);
        rider->Anim->Play(state);
        game.RunFrames(6);
        rider->Speed = 6.0f;
        rider->StartFall(true);
        // Returns on the first frame he is no longer falling, so the measuring below starts right
        // at the respawn. The limit of 180 frames is twice the normal wait.
        ASSERT_TRUE(RunUntil([&] { return !rider->Falling; }, 2 * kRagDollFrames));
        float worst = 0.0f;
        for (int i = 0; i < 40; ++i) {
            // Measured before the frame is run, so the first sample is the respawn frame itself,
            // where a swing through the rest pose would begin. The worst distance of either hand
            // is kept over 40 samples.
            for (const Hand& h : hands)
                worst = std::max(worst, (h.hand->position() - h.bars->TransformPoint(h.grip)).magnitude());
            game.RunFrames(1);
        }
        EXPECT_LT(worst, 0.05f) << "the hands left the bars after the respawn";
    }
}

}  // namespace
}  // namespace ridertest
