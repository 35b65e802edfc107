#pragma once
// The rider settled on a flat floor (top y = 0), for tests of jumps, the air
// and landings: helpers to read his model's yaw, to lift him into the air,
// and to read the landings and falls from the event log.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "RiderScenarioFixture.h"

namespace ridertest {

class RiderAirTest : public ::testing::Test {
protected:
    RiderWorld game;
    PlayerScript* rider = nullptr;

    // Touch control instead of the keyboard when set before SetUp runs.
    bool touchControl = false;

    void SetUp() override {
        game.launch.touch = touchControl;
        rider = &game.LaunchOnFloor();
        rider->Speed = 0.01f;
        // The start sequence sets the skills on the second frame: TopSpeed 16,
        // SpinSpeed 300, SaltoSpeed 350, JumpPower 290 at level 0.
        game.RunFrames(3);
        ASSERT_TRUE(rider->Grounded);
        ASSERT_FLOAT_EQ(rider->TopSpeed, 16.0f);
        ASSERT_FLOAT_EQ(rider->SpinSpeed, 300.0f);
        ASSERT_FLOAT_EQ(rider->SaltoSpeed, 350.0f);
        ASSERT_FLOAT_EQ(rider->JumpPower, 290.0f);
    }

    float Now() { return game.world.time().time(); }
    float Dt() { return game.world.time().deltaTime(); }
    pl::Rigidbody& Body() { return *rider->transform().gameObject().GetComponent<pl::Rigidbody>(); }
    pl::Transform& ModelT() { return rider->Model->transform(); }
    float ModelYaw() { return ModelT().localEulerAngles().y; }
    void SetModelYaw(float yaw) { ModelT().SetLocalEulerAngles({0.0f, yaw, 0.0f}); }

    // Puts the rider `height` above the floor at rest; the next frame finds him airborne.
    void LiftInto(float height) {
        rider->transform().SetPosition({0.0f, 0.675f + height, 0.0f});
        Body().SetVelocity(pl::Vector3::zero());
        game.RunFrames(1);
        ASSERT_FALSE(rider->Grounded);
    }

    // A slope pitched `pitch` degrees about the x axis (negative: rising
    // along +z) whose surface passes through `at`; ready for the next frame's probes.
    void AddSlope(float pitch, pl::Vector3 at) {
        pl::GameObject* slope = game.world.CreateGameObject("Slope");
        const pl::Quaternion tilt = pl::Quaternion::Euler(pitch, 0.0f, 0.0f);
        slope->transform().SetRotation(tilt);
        slope->transform().SetPosition(at - tilt * pl::Vector3::up() * 0.5f);
        slope->AddComponent<pl::BoxCollider>()->SetSize({20.0f, 1.0f, 40.0f});
        m_slopeTilt = tilt;
        game.RunFrames(1);
    }
    // The rider on that slope at `at`, at ride height, heading `heading`
    // degrees about its normal (0 straight up a rising slope, 180 down it).
    void PlaceOnSlope(pl::Vector3 at, float heading) {
        pl::Transform& root = rider->transform();
        root.SetRotation(m_slopeTilt * pl::Quaternion::Euler(0.0f, heading, 0.0f));
        root.SetPosition(at + root.up() * 0.675f);
        Body().SetVelocity(pl::Vector3::zero());
    }

    int Falls() { return game.EventCount("fallRequested"); }
    std::vector<const pl::GameEvent*> Landings() { return game.world.events().OfType("riderLanded"); }

    // Whether the animation controller is in "Base Layer." + `state`.
    bool InState(const char* state) {
        return rider->IsState(pl::Animator::StringToHash(std::string("Base Layer.") + state));
    }

    template <typename Fn>
    bool RunUntil(Fn done, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            game.RunFrames(1);
            if (done())
                return true;
        }
        return false;
    }

private:
    pl::Quaternion m_slopeTilt = pl::Quaternion::identity();
};

}  // namespace ridertest
