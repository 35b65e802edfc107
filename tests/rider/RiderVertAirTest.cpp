// Up the test park's quarter pipe into its coping: flying out over it or
// going into a vert air as the fly-out option says, the vert air's flight
// and landing back on the face, the diagonal approach that grinds the
// coping instead, the half second before the next vert air, and the bend a
// corner coping gives the air.
#include <cmath>

#include "RiderVertFixture.h"

namespace ridertest {
namespace {

using parkline::kTestParkCorner;
using parkline::kTestParkQuarterPipe;
using pl::Vector3;

constexpr const char* kCoping = "QuarterPipe/Coping0";

Vector3 Flat(Vector3 v) {
    v.y = 0.0f;
    return v.magnitude() > 1e-5f ? v.normalized() : Vector3::zero();
}

// Degrees between a horizontal direction and the line of a coping (either way along it).
float AngleToLine(Vector3 dir, Vector3 line) {
    const float a = Vector3::Angle(Flat(dir), Flat(line));
    return std::min(a, 180.0f - a);
}

class RiderVertAir : public RiderVert {
protected:
    // Straight at the quarter pipe's coping from in front of its +x end, a
    // few degrees towards -x so the air lands along the face towards its
    // middle, slow enough (about 7.5 at the lip) to land on the 10 m face.
    void RideStraightUp(float speed = 10.0f) { RideAt(kTestParkQuarterPipe, 6.0f, speed, 4.0f, -5.0f); }

    // Frames until the rider reached the coping: a vert air began, or he flew out.
    bool RunToCoping(int maxFrames = 120) {
        return RunUntil([&] { return VertAirUnderWay() || rider->LastVertTime > 0.0f; }, maxFrames);
    }
};

// The fly-out option decides at the coping: 0 ("Dont Crouch") flies out
// unless crouched, 1 ("Press Down") flies out only while back is held.
struct FlyOutCase {
    int toFlyOut;
    bool crouch;
    bool back;
    bool vertAir;
};

class RiderVertFlyOut : public RiderVertAir, public ::testing::WithParamInterface<FlyOutCase> {};

TEST_P(RiderVertFlyOut, TheOptionDecidesBetweenVertAirAndFlyingOut) {
    const FlyOutCase c = GetParam();
    rider->ToFlyOut = c.toFlyOut;
    RideStraightUp(12.0f);
    if (c.crouch)
        Crouch();
    if (c.back) {
        // Back pressed once on the face, not before: on the floor it brakes.
        ASSERT_TRUE(RunUntil([&] { return Position().y > 1.2f; }, 90));
        game.Key(pl::KeyCode::DownArrow, true);
    }
    ASSERT_TRUE(RunToCoping()) << "never reached the coping";
    EXPECT_EQ(VertAirUnderWay(), c.vertAir);
    EXPECT_EQ(Kinematic(), c.vertAir);
    EXPECT_EQ(rider->Sliding, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Options, RiderVertFlyOut,
                         ::testing::Values(FlyOutCase{0, false, false, false},
                                           FlyOutCase{0, true, false, true},
                                           FlyOutCase{1, false, false, true},
                                           FlyOutCase{1, true, true, false}));

TEST_F(RiderVertAir, WithoutCrouchingHeFliesOutOverTheCopingTurnedThirtyDegreesForward) {
    RideStraightUp(12.0f);
    ASSERT_TRUE(RunToCoping());
    const pl::Transform& coping = Find(kCoping)->transform();
    const float at = game.world.time().time();
    EXPECT_NEAR(rider->LastVertTime, at, 0.05f);
    // His up axis was put along the coping's forward axis, then he pitched
    // 30 degrees nose down: forward leans over the deck, 30 off straight up.
    EXPECT_NEAR(Vector3::Angle(rider->transform().forward(), Vector3::up()), 30.0f, 6.0f);
    EXPECT_LT(Vector3::Dot(rider->transform().forward(), coping.forward()), -0.3f);

    // Under physics now: up over the lip and onto the deck behind it.
    float highest = 0.0f;
    bool overDeck = false, trannied = false, vert = false;
    for (int i = 0; i < 90; ++i) {
        game.RunFrames(1);
        highest = std::max(highest, Position().y);
        overDeck |= Vector3::Dot(Position() - coping.position(), coping.forward()) < -0.5f &&
                    Position().y > coping.position().y;
        // He crosses the transition volume above the deck, flying away from the ramp.
        trannied |= rider->Trannying != nullptr;
        vert |= VertAirUnderWay();
    }
    EXPECT_GT(highest, coping.position().y + 1.5f);
    EXPECT_TRUE(overDeck);
    EXPECT_FALSE(trannied);
    EXPECT_FALSE(vert);
}

TEST_F(RiderVertAir, CrouchedHeGoesUpToTheApexAndComesDownOnTheFaceBesideHisTakeOff) {
    RideStraightUp();
    Crouch();
    ASSERT_TRUE(RunUntil([&] { return VertAirUnderWay(); }, 120));
    const pl::Transform& coping = Find(kCoping)->transform();
    const Vector3 apex = rider->VertPoint, land = rider->LandPoint;
    EXPECT_TRUE(Kinematic());
    EXPECT_FALSE(rider->Grounded);
    // Up along the coping's up axis (he came nearly straight), as high as his speed says...
    const float h = (apex - Position()).magnitude();
    EXPECT_GT(apex.y - coping.position().y, 2.0f);
    EXPECT_LT(AngleToLine(apex - Position(), Vector3::up()), 10.0f);
    // ...and the landing point twice that far along the coping, half a unit down.
    EXPECT_LT(AngleToLine(land - Position(), coping.right()), 8.0f);
    Vector3 along = land - Position();
    along.y = 0.0f;
    EXPECT_NEAR(along.magnitude(), 2.0f * h, 0.6f);
    EXPECT_NEAR(land.y, Position().y - 0.5f, 0.3f);
    // Towards the face's middle, on it.
    EXPECT_GT(land.x, -40.0f);
    EXPECT_LT(land.x, -30.0f);

    // Spinning a little on the way down (the air does not straighten him),
    // so he lands within the acceptance angle, riding backwards.
    bool apexReached = false, rightHeld = false;
    int heldFrames = 0;
    float highest = 0.0f;
    const bool ended = RunUntil(
        [&] {
            highest = std::max(highest, Position().y);
            if (rider->HitVertPoint && !apexReached) {
                apexReached = true;
                game.Key(pl::KeyCode::RightArrow, true);
                rightHeld = true;
            }
            if (rightHeld && ++heldFrames == 20) {
                game.Key(pl::KeyCode::RightArrow, false);
                rightHeld = false;
            }
            return !VertAirUnderWay();
        },
        240);
    ASSERT_TRUE(ended) << "the vert air never ended";
    EXPECT_TRUE(apexReached);
    EXPECT_NEAR(highest, apex.y, 1.0f);
    EXPECT_FALSE(Kinematic());
    EXPECT_NEAR(rider->LastVertTime, game.world.time().time(), 0.02f);
    EXPECT_LT(Vector3::Distance(Position(), land), 1.5f);

    game.RunFrames(3);
    EXPECT_TRUE(rider->Grounded);
    EXPECT_EQ(Under(), "QuarterPipe");
    EXPECT_EQ(game.EventCount("fallRequested"), 0);
    const auto landed = game.world.events().OfType("riderLanded");
    ASSERT_FALSE(landed.empty());
    EXPECT_EQ(landed.back()->data["fakie"], true);
    // And riding away down the face.
    const float landedAt = Position().y;
    game.RunFrames(20);
    EXPECT_TRUE(rider->Grounded);
    EXPECT_LT(Position().y, landedAt - 0.3f);
    EXPECT_EQ(game.EventCount("fallRequested"), 0);
}

TEST_F(RiderVertAir, FiftyDegreesOffStraightUpHeGrindsTheCopingInstead) {
    // Across the face towards +x, meeting the lip about 50 degrees off its up axis.
    RideAt(kTestParkQuarterPipe, 3.0f, 11.0f, -4.5f, 50.0f);
    Crouch();
    pl::GameObject* coping = Find(kCoping);
    ASSERT_TRUE(RunUntil([&] { return rider->Sliding != nullptr || VertAirUnderWay(); }, 120));
    EXPECT_FALSE(VertAirUnderWay());
    EXPECT_EQ(rider->Sliding, coping);
    EXPECT_TRUE(Kinematic());
    EXPECT_EQ(rider->SlidePos, coping->transform().position());
    EXPECT_FLOAT_EQ(rider->SlideDist, 10.0f * 0.5f + 1.5f);
    // Looking along the coping the way he was going, level.
    EXPECT_GT(Vector3::Dot(rider->transform().forward(), Vector3::right()), 0.99f);
    // The grind line is the edge, 0.65 above it, where he meets it.
    EXPECT_NEAR(rider->LockWantedPos.y, coping->transform().position().y + 0.65f, 1e-3f);
    EXPECT_NEAR(rider->LockWantedPos.z, coping->transform().position().z, 1e-3f);
    EXPECT_NEAR(rider->LockWantedPos.x, Position().x, 0.3f);
    const Vector3 line = rider->LockWantedPos;

    // He ends up on the edge, grinding along it.
    ASSERT_TRUE(RunUntil([&] { return rider->LockForMove == 0; }, 60));
    game.RunFrames(10);
    EXPECT_EQ(rider->Sliding, coping);
    EXPECT_NEAR(Position().y, line.y, 0.05f);
    EXPECT_NEAR(Position().z, line.z, 0.05f);
    EXPECT_EQ(game.EventCount("fallRequested"), 0);
}

// What keeps a rider coming over the coping from the deck or the air off
// it: the ground, a heading across it, an unfinished or double flip, a jump
// off a grind or a vert air just before; an animated trick throws him off (the last case: he is falling
// then).
TEST_F(RiderVertAir, ACopingGrindFromAboveIsRefusedWhenHeCannotTakeIt) {
    pl::GameObject* coping = Find(kCoping);
    game.RunFrames(60);
    struct Case {
        const char* what;
        void (*set)(PlayerScript&, float now);
        bool grinds;
        bool crashes;
    };
    const Case cases[] = {
        {"on the ground", [](PlayerScript& r, float) { r.Grounded = true; }, false, false},
        {"across it",
         [](PlayerScript& r, float) { r.transform().Rotate(Vector3::up(), 45.0f, pl::Space::World); }, false,
         false},
        {"half a flip", [](PlayerScript& r, float) { r.SaltoRotated = 100.0f; }, false, false},
        {"a double flip", [](PlayerScript& r, float) { r.SaltoDouble = true; }, false, false},
        {"just after a vert air", [](PlayerScript& r, float now) { r.LastVertTime = now - 0.3f; }, false,
         false},
        {"just jumped off a grind",
         [](PlayerScript& r, float now) {
             r.JumpFrom = 1;
             r.JumpTime = now - 0.3f;
         },
         false, false},
        {"a flip nearly done", [](PlayerScript& r, float) { r.SaltoRotated = 340.0f; }, true, false},
        {"free for it", [](PlayerScript&, float) {}, true, false},
        {"in an animated trick", [](PlayerScript& r, float) { r.Anim->SetInteger("Trick", 3); }, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Over the deck behind the lip, heading along the coping (-x).
        pl::Transform& root = rider->transform();
        root.SetPosition({-33.0f, 3.2f, -36.8f});
        root.SetRotation(pl::Quaternion::Euler(0.0f, 270.0f, 0.0f));
        rider->Sliding = nullptr;
        rider->LockForMove = 0;
        rider->Grounded = false;
        rider->SaltoRotated = 0.0f;
        rider->SaltoDouble = false;
        rider->LastVertTime = 0.0f;
        rider->JumpFrom = 0;
        rider->Anim->SetInteger("Trick", 0);
        const int fallsBefore = game.EventCount("fallRequested");
        c.set(*rider, game.world.time().time());
        rider->VertSlide(coping, false, 0.0f);
        EXPECT_EQ(rider->Sliding.get() == coping, c.grinds);
        EXPECT_EQ(rider->LockForMove, c.grinds ? 1 : 0);
        EXPECT_EQ(game.EventCount("fallRequested") - fallsBefore, c.crashes ? 1 : 0);
        if (c.grinds) {
            EXPECT_EQ(rider->SaltoRotated, 0.0f);  // the flip's rest is folded away
            EXPECT_NEAR(rider->LockWantedPos.x, -33.0f, 0.01f);
            EXPECT_NEAR(rider->LockWantedPos.z, coping->transform().position().z, 1e-3f);
        }
    }
}

TEST_F(RiderVertAir, NoSecondVertAirStartsWithinHalfASecondOfTheLast) {
    RideStraightUp(12.0f);
    ASSERT_TRUE(RunToCoping());  // flown out: that counts as a vert air's end
    ASSERT_FALSE(VertAirUnderWay());
    const float ended = rider->LastVertTime;
    pl::GameObject* coping = Find(kCoping);

    // As if he hit the coping from below again: Grounded, crouched.
    auto tryAgain = [&] {
        rider->Grounded = true;
        rider->LockForMove = 0;
        rider->JumpCharge = 0.45f;
        rider->VertAir(coping);
        const bool started = VertAirUnderWay();
        rider->VertPoint = Vector3::zero();
        rider->LandPoint = Vector3::zero();
        return started;
    };
    ASSERT_TRUE(RunUntil([&] { return game.world.time().time() > ended + 0.45f; }, 60));
    EXPECT_FALSE(tryAgain());
    ASSERT_TRUE(RunUntil([&] { return game.world.time().time() > ended + 0.52f; }, 10));
    EXPECT_TRUE(tryAgain());
}

// Degrees the air's way down is turned off the coping's line.
struct BendCase {
    const parkline::TestParkFeature* feature;
    const char* coping;
    float offset;
    float minBend, maxBend;
};

class RiderVertBend : public RiderVertAir, public ::testing::WithParamInterface<BendCase> {};

TEST_P(RiderVertBend, ACornerCopingBendsTheAirRoundTheCorner) {
    const BendCase c = GetParam();
    RideAt(*c.feature, 6.0f, 10.0f, c.offset, -5.0f);
    Crouch();
    ASSERT_TRUE(RunUntil([&] { return VertAirUnderWay(); }, 120));
    const pl::Transform& coping = Find(c.coping)->transform();
    const float bend = AngleToLine(rider->LandPoint - rider->VertPoint, coping.right());
    EXPECT_GE(bend, c.minBend);
    EXPECT_LE(bend, c.maxBend);
}

// Straight, the landing lies along the coping; on the corner's middle chord
// (45 degrees) the whole air turns about the corner's axis.
INSTANTIATE_TEST_SUITE_P(Copings, RiderVertBend,
                         ::testing::Values(BendCase{&kTestParkQuarterPipe, kCoping, 4.0f, 0.0f, 8.0f},
                                           BendCase{&kTestParkCorner, "CornerQuarterPipe/Coping1", 0.0f,
                                                    25.0f, 46.0f}));

}  // namespace
}  // namespace ridertest
