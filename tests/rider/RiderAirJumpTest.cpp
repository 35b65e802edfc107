// Crouching and jumping with the keyboard and the touch jump button; jumps
// off a manual, a grind and a wall ride; the pushes off banks and steep
// faces; a bunny hop and a half turn on flat ground, an air off the test
// park's kicker, and the second flip of an airtime.
#include <cmath>
#include <ostream>
#include <string>

#include "RiderAirFixture.h"

namespace ridertest {
namespace {

// The upward velocity after the physics step that applies a jump's push,
// from `v0` before it: damped by the drag, then JumpPower × factor × step
// (the mass cancels) and a step of gravity.
float AfterJumpStep(float v0, float jumpPower, float factor, float gravity) {
    constexpr float kStep = 0.02f;
    constexpr float kRiderDrag = 0.5f;
    return v0 / (1.0f + kRiderDrag * kStep) + jumpPower * factor * kStep + gravity * kStep;
}

// The largest upward velocity over the next few frames (frames without a
// physics step change nothing; after the push gravity only slows him).
float PeakOverNextFrames(RiderWorld& game, pl::Rigidbody& body) {
    float peak = body.velocity().y;
    for (int i = 0; i < 3; ++i) {
        game.RunFrames(1);
        peak = std::max(peak, body.velocity().y);
    }
    return peak;
}

struct HoldCase {
    int frames;    // the jump control held this long before the release
    float factor;  // 1.5 − JumpCharge at the release
};

class RiderAirJumpHold : public RiderAirTest, public ::testing::WithParamInterface<HoldCase> {};

TEST_P(RiderAirJumpHold, TheJumpGrowsWithTheCrouchUpToOneAndAHalfMinusFullCrouch) {
    const HoldCase c = GetParam();
    const float g = game.physics.gravity().y;
    if (c.frames == 0) {
        // A tap: down and up on one frame, never held.
        game.Key(pl::KeyCode::Space, true);
        game.Key(pl::KeyCode::Space, false);
    } else {
        game.Key(pl::KeyCode::Space, true);
        game.RunFrames(c.frames);
        EXPECT_NEAR(rider->JumpCharge, 1.5f - c.factor, 1e-4f);
        EXPECT_TRUE(rider->Grounded) << "crouching is no jump";
        game.Key(pl::KeyCode::Space, false);
    }
    const size_t landingsBefore = Landings().size();
    game.RunFrames(1);
    // The push waits for the next physics step; he is already lifted clear of the floor.
    const float vBefore = Body().velocity().y;
    EXPECT_EQ(rider->JumpCharge, 1.0f) << "let go, he stands up again";
    EXPECT_FLOAT_EQ(rider->JumpTime, Now());
    EXPECT_FLOAT_EQ(rider->InAirSince, Now());
    EXPECT_EQ(rider->JumpFrom, 0);
    EXPECT_TRUE(InState("Jump"));
    EXPECT_NEAR(PeakOverNextFrames(game, Body()), AfterJumpStep(vBefore, rider->JumpPower, c.factor, g), 0.02f);
    EXPECT_FALSE(rider->Grounded);
    EXPECT_EQ(Landings().size(), landingsBefore) << "a take-off is no landing";
}

INSTANTIATE_TEST_SUITE_P(, RiderAirJumpHold,
                         ::testing::Values(HoldCase{0, 0.5f}, HoldCase{18, 0.8f}, HoldCase{33, 1.05f},
                                           HoldCase{60, 1.05f}),
                         [](const ::testing::TestParamInfo<HoldCase>& info) {
                             return "Held" + std::to_string(info.param.frames) + "Frames";
                         });

TEST_F(RiderAirTest, ABunnyHopOnFlatGroundLandsCleanlyAndRidesOn) {
    rider->Speed = 8.0f;
    game.Key(pl::KeyCode::Space, true);
    game.RunFrames(18);
    game.Key(pl::KeyCode::Space, false);
    game.RunFrames(1);
    const float floorHeight = rider->transform().position().y - 0.2f;
    float highest = 0.0f;
    int airFrames = 0;
    ASSERT_TRUE(RunUntil(
        [&] {
            highest = std::max(highest, rider->transform().position().y);
            airFrames += rider->Grounded ? 0 : 1;
            return airFrames > 0 && rider->Grounded;
        },
        180));
    // About v²/2g with v = 4.6 units/s, less the drag.
    EXPECT_GT(highest - floorHeight, 0.8f);
    EXPECT_LT(highest - floorHeight, 1.2f);
    EXPECT_EQ(Falls(), 0);
    const auto landings = Landings();
    ASSERT_EQ(landings.size(), 1u);
    EXPECT_EQ(landings[0]->data.value("quality", -1), 1);
    EXPECT_FALSE(rider->RunningFakie);
    EXPECT_FALSE(rider->Anim->GetBool("Fly"));
    // He coasted on; the air cost half a unit per second.
    EXPECT_GT(rider->Speed, 7.0f);
    game.RunFrames(60);
    EXPECT_TRUE(rider->Grounded);
    EXPECT_EQ(Falls(), 0);
}

TEST_F(RiderAirTest, AHalfTurnOffAFullCrouchHopLandsPerfectOnFakie) {
    rider->Speed = 8.0f;
    game.Key(pl::KeyCode::Space, true);
    game.RunFrames(33);
    game.Key(pl::KeyCode::Space, false);
    game.Key(pl::KeyCode::RightArrow, true);
    game.RunFrames(33);
    game.Key(pl::KeyCode::RightArrow, false);
    // Let go, the spin eases off and he straightens out towards backwards.
    float spun = 0.0f;
    int points = 0;
    float halfTurns = 0.0f;
    ASSERT_TRUE(RunUntil(
        [&] {
            if (rider->Grounded)
                return true;
            spun = rider->FlippedThisJump;
            points = rider->TrickPointsThisFly;
            halfTurns = rider->FlippedTmp;
            return false;
        },
        180));
    EXPECT_NEAR(spun, 180.0f, 10.0f);
    EXPECT_EQ(halfTurns, 1.0f);
    EXPECT_EQ(points, 100);
    EXPECT_EQ(Falls(), 0);
    const auto landings = Landings();
    ASSERT_EQ(landings.size(), 1u);
    EXPECT_EQ(landings[0]->data.value("quality", -1), 0);
    EXPECT_TRUE(landings[0]->data.value("fakie", false));
    EXPECT_TRUE(rider->RunningFakie);
    game.RunFrames(30);
    EXPECT_EQ(Falls(), 0);
    EXPECT_TRUE(rider->Grounded);
}

TEST_F(RiderAirTest, ACrashedRiderNeitherCrouchesNorJumps) {
    rider->Falling = true;
    game.Key(pl::KeyCode::Space, true);
    game.RunFrames(10);
    EXPECT_EQ(rider->JumpCharge, 1.0f);
    game.Key(pl::KeyCode::Space, false);
    game.RunFrames(3);
    EXPECT_TRUE(rider->Grounded);
}

TEST_F(RiderAirTest, AJumpOffAManualLeavesFromTheManual) {
    rider->Manual = 1;
    game.Key(pl::KeyCode::Space, true);
    game.Key(pl::KeyCode::Space, false);
    game.RunFrames(1);
    EXPECT_EQ(rider->JumpFrom, 2);
}

TEST_F(RiderAirTest, AWallJumpPushesOffTheWallAndKeepsTheCrouch) {
    // The release is latched for a frame in which the update leaves the jump alone.
    rider->Falling = true;
    game.Key(pl::KeyCode::Space, true);
    game.Key(pl::KeyCode::Space, false);
    game.RunFrames(1);
    rider->Falling = false;
    rider->WallRiding = true;
    rider->WallRideSide = 1;
    rider->RunningFakie = true;
    rider->JumpCharge = 0.6f;
    rider->LockForMove = 1;
    const float heading = Heading(rider->transform());
    const pl::Vector3 at = rider->transform().position();
    rider->CheckForJump();
    EXPECT_FALSE(rider->WallRiding);
    EXPECT_EQ(rider->WallRideSide, 0);
    EXPECT_FALSE(rider->RunningFakie);
    EXPECT_EQ(rider->LockForMove, 0);
    EXPECT_EQ(rider->JumpCharge, 0.6f) << "a wall jump keeps the crouch";
    EXPECT_FALSE(InState("Jump")) << "no jump animation off a wall";
    EXPECT_EQ(rider->transform().position(), at) << "no lift off a wall";
    EXPECT_NEAR(pl::Mathf::DeltaAngle(heading, Heading(rider->transform())), -15.0f, 0.05f) << "turned away";
    EXPECT_FLOAT_EQ(rider->JumpTime, Now());
    EXPECT_FLOAT_EQ(rider->InAirSince, Now());
}

TEST_F(RiderAirTest, AJumpOffAGrindLeavesTheRailFasterAndSteered) {
    pl::GameObject* rail = game.world.CreateGameObject("Rail");
    rider->Falling = true;  // the release is latched for a frame the update leaves alone
    game.Key(pl::KeyCode::Space, true);
    game.Key(pl::KeyCode::Space, false);
    game.RunFrames(1);
    rider->Falling = false;
    rider->Sliding = rail;
    rider->Speed = 2.0f;
    rider->HorInp = 0.5f;
    const float heading = Heading(rider->transform());
    rider->CheckForJump();
    EXPECT_EQ(rider->JumpFrom, 1);
    EXPECT_EQ(rider->Speed, 5.0f) << "at least 4, and one more";
    EXPECT_NEAR(pl::Mathf::DeltaAngle(heading, Heading(rider->transform())), 10.0f, 0.05f);
    EXPECT_TRUE(InState("Jump"));

    // Barely steering: straight off.
    game.RunFrames(30);
    rider->Falling = true;
    game.Key(pl::KeyCode::Space, true);
    game.Key(pl::KeyCode::Space, false);
    game.RunFrames(1);
    rider->Falling = false;
    rider->Sliding = rail;
    rider->Speed = 9.0f;
    rider->HorInp = 0.2f;
    const float heading2 = Heading(rider->transform());
    rider->CheckForJump();
    EXPECT_EQ(rider->Speed, 10.0f);
    EXPECT_NEAR(pl::Mathf::DeltaAngle(heading2, Heading(rider->transform())), 0.0f, 0.01f);
}

// Extra take-off forces off banks and steep ramp faces, measured over the
// physics step after them, high in the air so no floor takes part.
struct BankCase {
    const char* name;
    pl::Vector3 euler;  // the root's rotation (pitch, yaw, roll)
    float speed;
    float push;         // horizontal Δv along the root's flattened up axis
    float lift;         // extra vertical Δv
    float turn;         // about the world up axis
    bool stopped;       // the velocity is zeroed first
    bool steep;         // Speed 0.1, no longer grounded, coping grinds blocked for half a second
};

void PrintTo(const BankCase& c, std::ostream* os) {
    *os << c.name;
}

class RiderAirBank : public RiderAirTest, public ::testing::WithParamInterface<BankCase> {};

TEST_P(RiderAirBank, PushesAwayFromTheFace) {
    const BankCase& c = GetParam();
    LiftInto(40.0f);
    game.RunFrames(2);
    pl::Transform& root = rider->transform();
    root.SetRotation(pl::Quaternion::Euler(c.euler));
    const pl::Vector3 away = [&] {
        pl::Vector3 u = root.up();
        u.y = 0.0f;
        return u.magnitude() > 0.00001f ? u / u.magnitude() : pl::Vector3::zero();
    }();
    const float heading = Heading(root);
    rider->Speed = c.speed;
    rider->Grounded = true;
    rider->LastTranny = -5.0f;
    const float speedBefore = rider->Speed;
    rider->ExtraJumpForBank();
    const pl::Vector3 v0 = Body().velocity();
    if (c.stopped) {
        EXPECT_EQ(v0, pl::Vector3::zero());
    }
    if (c.steep) {
        EXPECT_FALSE(rider->Grounded);
        EXPECT_EQ(rider->Speed, 0.1f);
        EXPECT_FLOAT_EQ(rider->LastTranny, Now() - 0.5f);
    } else {
        EXPECT_TRUE(rider->Grounded);
        EXPECT_EQ(rider->Speed, speedBefore);
        EXPECT_EQ(rider->LastTranny, -5.0f);
    }
    EXPECT_NEAR(pl::Mathf::DeltaAngle(heading, Heading(root)), c.turn, 0.05f);

    // One physics step: v1 = v0 / (1 + drag·step) + Δv + g·step.
    const float g = game.physics.gravity().y;
    pl::Vector3 v1 = v0;
    for (int i = 0; i < 3 && v1 == v0; ++i) {
        game.RunFrames(1);
        v1 = Body().velocity();
    }
    const float h = 0.02f, damp = 1.0f + 0.5f * h;
    const pl::Vector3 expected = v0 / damp + away * c.push + pl::Vector3::up() * (c.lift + g * h);
    EXPECT_NEAR(v1.x, expected.x, 0.02f);
    EXPECT_NEAR(v1.y, expected.y, 0.02f);
    EXPECT_NEAR(v1.z, expected.z, 0.02f);
}

// Δv = factor × 0.02: banks 350·|roll|/100; steep faces 350·|pitch|/100 and
// 30·(Speed/2.5·JumpPower·0.2/100 + 7) up, or JumpPower/2.5 up when less steep.
INSTANTIATE_TEST_SUITE_P(
    , RiderAirBank,
    ::testing::Values(BankCase{"BankRolledRight", {0.0f, 30.0f, 30.0f}, 10.0f, 2.1f, 0.0f, 0.0f, false, false},
                      BankCase{"BankRolledLeftNoseUp", {-10.0f, 0.0f, -40.0f}, 10.0f, 2.8f, 0.0f, 10.0f, false, false},
                      BankCase{"BankTurnCapped", {35.0f, 0.0f, 50.0f}, 10.0f, 3.5f, 0.0f, -30.0f, false, false},
                      BankCase{"RollTooSmall", {0.0f, 0.0f, 20.0f}, 2.0f, 0.0f, 0.0f, 0.0f, false, false},
                      BankCase{"SteepFaceSlow", {-60.0f, 0.0f, 0.0f}, 10.0f, 4.2f, 5.592f, 0.0f, true, true},
                      BankCase{"SteepFaceFastEnough", {-60.0f, 0.0f, 0.0f}, 16.0f, 0.0f, 0.0f, 0.0f, false, false},
                      BankCase{"GentleFaceCrawling", {-20.0f, 0.0f, 0.0f}, 4.0f, 0.0f, 2.32f, 0.0f, false, true},
                      BankCase{"GentleFaceRolling", {-20.0f, 0.0f, 0.0f}, 6.0f, 0.0f, 0.0f, 0.0f, false, false}),
    [](const ::testing::TestParamInfo<BankCase>& info) { return std::string(info.param.name); });

// Touch control: the jump button is HUD element 0.
class RiderAirTouchJump : public RiderAirTest {
protected:
    RiderAirTouchJump() { touchControl = true; }
    // The button's centre in touch pixels (from the bottom-left); the centre
    // is the trick pad's dead zone, so no trick is chosen there.
    pl::Vector2 ButtonCentre() {
        const float w = rider->_ScreenWidth;
        const float h = rider->_ScreenHeight;
        const pl::Vector2 p = rider->GUIPositions[0];
        const pl::Vector2 s = rider->GUISizes[0];
        return {w * p.x + w * s.x / 2.0f, h - (h * p.y + w * s.y / 2.0f)};
    }
};

TEST_F(RiderAirTouchJump, HoldingTheButtonCrouchesAndLettingGoJumps) {
    ASSERT_FALSE(rider->OnPC);
    const float g = game.physics.gravity().y;
    game.TouchAt(0, pl::TouchPhase::Began, ButtonCentre());
    game.RunFrames(18);
    EXPECT_NEAR(rider->JumpCharge, 0.7f, 1e-4f);
    game.TouchAt(0, pl::TouchPhase::Ended, ButtonCentre());
    game.RunFrames(1);
    const float vBefore = Body().velocity().y;
    EXPECT_FLOAT_EQ(rider->JumpTime, Now());
    EXPECT_NEAR(PeakOverNextFrames(game, Body()), AfterJumpStep(vBefore, rider->JumpPower, 0.8f, g), 0.02f);
    EXPECT_FALSE(rider->Grounded);
}

TEST_F(RiderAirTouchJump, ATouchElsewhereOrACancelledOneIsNoJump) {
    // Off the button: no crouch.
    game.TouchAt(0, pl::TouchPhase::Began, {rider->_ScreenWidth * 0.5f, rider->_ScreenHeight * 0.5f});
    game.RunFrames(10);
    EXPECT_EQ(rider->JumpCharge, 1.0f);
    game.TouchAt(0, pl::TouchPhase::Ended, {rider->_ScreenWidth * 0.5f, rider->_ScreenHeight * 0.5f});
    game.RunFrames(2);

    // Cancelled by the system: he crouched, but it is no release.
    game.TouchAt(1, pl::TouchPhase::Began, ButtonCentre());
    game.RunFrames(10);
    EXPECT_LT(rider->JumpCharge, 1.0f);
    game.TouchAt(1, pl::TouchPhase::Canceled, ButtonCentre());
    game.RunFrames(3);
    EXPECT_EQ(rider->JumpTime, 0.0f);
    EXPECT_TRUE(rider->Grounded);
    EXPECT_EQ(rider->JumpCharge, 1.0f);
}

TEST_F(RiderAirTest, SecondFlipIsTakenOnlyAfterThreeHundredFifteenDegrees) {
    game.RunFrames(1);
    LiftInto(40.0f);
    game.Key(pl::KeyCode::H, true);
    game.RunFrames(1);
    ASSERT_EQ(rider->SaltoDir, -1.0f) << "H is a back flip";
    ASSERT_EQ(rider->SaltoTimes, 1);
    bool queued = false;
    for (int i = 0; i < 80 && !queued; ++i) {
        const float before = rider->SaltoRotated;
        game.RunFrames(1);
        queued = rider->SaltoDouble;
        // Held all along: it is taken on the first frame past 315°, not before.
        EXPECT_EQ(queued, before > 315.0f) << "at " << before << "°";
        EXPECT_EQ(rider->SaltoTimes, queued ? 2 : 1);
    }
    EXPECT_TRUE(queued);
}

class RiderAirKicker : public ::testing::Test {
protected:
    RiderWorld game;
    PlayerScript* rider = nullptr;
    void SetUp() override {
        rider = &game.LoadTestPark();
        rider->Speed = 0.01f;
    }
    // Runs until he has been airborne and is on the ground again.
    bool RunUntilLanded(float& highest, int& airFrames) {
        for (int i = 0; i < 300; ++i) {
            game.RunFrames(1);
            highest = std::max(highest, rider->transform().position().y);
            if (!rider->Grounded)
                ++airFrames;
            else if (airFrames > 3)
                return true;
        }
        return false;
    }
};

TEST_F(RiderAirKicker, AnAirOffTheKickerLandsCleanlyAndRidesOnStraight) {
    const parkline::TestParkFeature& f = parkline::kTestParkKicker;
    const pl::Vector3 dir = pl::Quaternion::Euler(0.0f, f.heading, 0.0f) * pl::Vector3::forward();
    game.PlaceRider(f.approach + dir * (game.DistanceAhead(f) - 8.0f), f.heading);
    game.RunFrames(3);
    ASSERT_TRUE(rider->Grounded);
    rider->Speed = 12.0f;

    float highest = 0.0f;
    int airFrames = 0;
    ASSERT_TRUE(RunUntilLanded(highest, airFrames));
    // Off the 0.9 high lip and up above it, for a good part of a second.
    EXPECT_GT(highest, 0.675f + 0.9f + 0.3f);
    EXPECT_GT(airFrames, 20);
    EXPECT_EQ(game.EventCount("fallRequested"), 0);
    const auto landings = game.world.events().OfType("riderLanded");
    ASSERT_EQ(landings.size(), 1u);
    EXPECT_EQ(landings[0]->data.value("quality", -1), 1);
    EXPECT_FALSE(rider->RunningFakie);
    EXPECT_GT(rider->Speed, 8.0f);
    game.RunFrames(60);
    EXPECT_TRUE(rider->Grounded);
    EXPECT_EQ(game.EventCount("fallRequested"), 0);
    EXPECT_NEAR(pl::Mathf::DeltaAngle(Heading(rider->transform()), f.heading), 0.0f, 3.0f);
    EXPECT_LT(pl::Vector3::Angle(rider->transform().up(), pl::Vector3::up()), 2.0f) << "level on the floor";
}

}  // namespace
}  // namespace ridertest
