// Edge cases of the rider's per-frame update: the slow-motion key and the
// pause, what a falling rider does with his input, touch-down, the meter.
#include <memory>

#include "RiderScenarioFixture.h"
#include "platform/AnimatorController.h"
#include "rider/SoundScript.h"

namespace ridertest {
namespace {

// A graph with every parameter the rider drives and the states he plays, so
// the test sees each parameter's value.
std::shared_ptr<const pl::AnimatorController> ParameterGraph() {
    auto graph = std::make_shared<pl::AnimatorController>();
    for (const char* f : {"Turn", "Speed", "Crouch", "WheelSpeed", "Balance"}) {
        pl::AnimatorParameter p;
        p.name = f;
        p.type = pl::AnimatorParameterType::Float;
        graph->AddParameter(p);
    }
    for (const char* b : {"Fly", "Switch", "StopManual"}) {
        pl::AnimatorParameter p;
        p.name = b;
        p.type = pl::AnimatorParameterType::Bool;
        graph->AddParameter(p);
    }
    for (const char* i : {"Trick", "Slide", "Manual", "WallRide"}) {
        pl::AnimatorParameter p;
        p.name = i;
        p.type = pl::AnimatorParameterType::Int;
        graph->AddParameter(p);
    }
    for (const char* s : {"SitIdle", "FakieIdle", "Fly", "Jump"}) {
        pl::AnimatorState state;
        state.name = s;
        graph->AddState(state);
    }
    // Index 0 is SitIdle, the first state added above.
    graph->SetDefaultState(0);
    graph->Finish();
    return graph;
}

// Every test begins with a rider who has run three frames and stands on the floor. The pointer is
// borrowed from the launch in game, so nothing here deletes it.
class PlayerScriptUpdate : public ::testing::Test {
protected:
    RiderWorld game;
    PlayerScript* rider = nullptr;

    void SetUp() override {
        rider = &game.LaunchOnFloor();
        rider->Speed = 0.01f;
        game.RunFrames(3);
        // A fatal failure in SetUp skips the test body, so the tests can rely on a grounded rider.
        ASSERT_TRUE(rider->Grounded);
    }
    // Press and release get a frame each, so the update sees both changes and one call makes
    // exactly one toggle.
    void ReleaseN() {
        game.Key(pl::KeyCode::N, true);
        game.RunFrames(1);
        game.Key(pl::KeyCode::N, false);
        game.RunFrames(1);
    }
};

TEST_F(PlayerScriptUpdate, TheSlowMotionKeyTogglesAndEndsAPause) {
    pl::GameTime& time = game.world.time();
    ReleaseN();
    EXPECT_EQ(time.timeScale(), 0.05f);
    ReleaseN();
    EXPECT_EQ(time.timeScale(), 1.0f);
    // Paused: the update stops right after the key test.
    time.SetTimeScale(0.0f);
    // A speed that would carry him forward at once if the update ran past the pause check.
    rider->Speed = 5.0f;
    const pl::Vector3 at = rider->transform().position();
    const float offset = rider->SlopeOffset;
    game.RunFrames(5);
    EXPECT_EQ(rider->transform().position(), at);
    EXPECT_EQ(rider->SlopeOffset, offset) << "no wall probe while paused";
    // From 0 the key leads to 1 and not to 0.05: it ends the pause before it slows anything.
    ReleaseN();
    EXPECT_EQ(time.timeScale(), 1.0f);
}

TEST_F(PlayerScriptUpdate, AFallingRiderTakesNoInputAndTheAnimationKeepsItsValues) {
    rider->Anim->SetController(ParameterGraph());
    game.Key(pl::KeyCode::UpArrow, true);
    game.Key(pl::KeyCode::RightArrow, true);
    // Long enough for the turn and the wheel speed to rise above zero. The asserts below insist on
    // that, since a kept value could not be told from one reset to zero.
    game.RunFrames(30);
    pl::Animator& anim = *rider->Anim;
    ASSERT_GT(anim.GetFloat("Turn"), 0.0f);
    ASSERT_EQ(anim.GetFloat("Speed"), 1.0f);
    ASSERT_GT(anim.GetFloat("WheelSpeed"), 0.0f);
    ASSERT_EQ(anim.GetFloat("Crouch"), 1.0f);
    const float turn = anim.GetFloat("Turn");
    const float wheel = anim.GetFloat("WheelSpeed");

    // Both arrow keys stay held through the fall, so the zero inputs below come from falling and
    // not from released keys.
    rider->Falling = true;
    const float speed = rider->Speed;
    game.RunFrames(10);
    EXPECT_EQ(rider->HorInp, 0.0f);
    EXPECT_EQ(rider->VerInp, 0.0f);
    EXPECT_EQ(anim.GetFloat("Turn"), turn);
    EXPECT_EQ(anim.GetFloat("Speed"), 1.0f);
    EXPECT_EQ(anim.GetFloat("WheelSpeed"), wheel);
    EXPECT_EQ(anim.GetFloat("Crouch"), 1.0f);
    EXPECT_LT(rider->Speed, speed) << "no pedalling while falling";

    rider->Falling = false;
    // One frame after the fall is enough for the update to drive the parameters again.
    game.RunFrames(1);
    EXPECT_EQ(anim.GetFloat("Speed"), 1.0f);
    EXPECT_NE(anim.GetFloat("WheelSpeed"), wheel);
}

TEST_F(PlayerScriptUpdate, TouchDownLandsOnceAndStartsFromRest) {
    pl::Transform& root = rider->transform();
    root.SetPosition({0.0f, 2.0f, 0.0f});
    auto* body = root.gameObject().GetComponent<pl::Rigidbody>();
    // Gives the body a sideways velocity, so that there is something for the touch-down to clear.
    body->SetVelocity({3.0f, 0.0f, 0.0f});
    game.RunFrames(1);
    ASSERT_FALSE(rider->Grounded);
    // Landings logged up to this point, such as one from the launch, must not be counted.
    const size_t before = game.world.events().size();
    int frames = 0;
    // The limit of 120 frames turns a rider who never lands into a failed assert instead of an
    // endless loop.
    while (!rider->Grounded && frames++ < 120)
        game.RunFrames(1);
    ASSERT_TRUE(rider->Grounded);
    EXPECT_EQ(body->velocity(), pl::Vector3::zero()) << "zeroed before the landing";
    // A landing that repeats while he stands on the floor would show up as a second sound within
    // these frames.
    game.RunFrames(120);
    int landings = 0;
    const auto& events = game.world.events().all();
    for (size_t i = before; i < events.size(); ++i)
        if (events[i].type == "soundPlayed" && events[i].data.value("clip", "") == "Landing")
            ++landings;
    EXPECT_EQ(landings, 1);
    EXPECT_TRUE(rider->Grounded);
}

TEST_F(PlayerScriptUpdate, TheBalanceMeterIsHiddenOutsideGrindsAndManuals) {
    ASSERT_NE(rider->BalanceMeter.get(), nullptr);
    // Switched on by hand, so the next update has something to hide.
    rider->BalanceMeter->SetActive(true);
    game.RunFrames(1);
    EXPECT_FALSE(rider->BalanceMeter->activeSelf());
}

TEST_F(PlayerScriptUpdate, TheFreewheelClicksUnlessPedallingOnTheGround) {
    ASSERT_NE(rider->Sounds.get(), nullptr);
    pl::AudioSource* click = rider->Sounds->ClickSound.get();
    ASSERT_NE(click, nullptr);
    rider->Speed = 8.0f;
    game.RunFrames(1);
    EXPECT_TRUE(click->isPlaying());
    // The volume is the speed as a share of the top speed: with no skills stored, about 8 of 16,
    // so near 0.5.
    EXPECT_NEAR(click->volume(), rider->Speed / rider->TopSpeed, 0.01f);
    game.Key(pl::KeyCode::UpArrow, true);
    // The input climbs over several frames before it reaches 1, and the frame limit ends the loop
    // if it never does.
    while (rider->VerInp != 1.0f && game.frame() < 200)
        game.RunFrames(1);
    game.RunFrames(1);
    EXPECT_FALSE(click->isPlaying());
}

}  // namespace
}  // namespace ridertest
