/*
 * Builds a small bone hierarchy with an Animator on its top object, and gives tests the means to
 * load a controller from JSON text and step it. SetUp creates the objects; a test then calls Use,
 * next Advance, and reads the state hashes or the bone transforms. The bone paths in kPoseClips
 * start below the model, so they must match the names and nesting that SetUp creates. Advance
 * calls the Animator directly and runs no engine frame.
 */
#pragma once
// A model with a few bones and an Animator, for the Animator tests.
#include <gtest/gtest.h>

#include <string>

#include "platform/Animator.h"
#include "platform/AnimatorJson.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/World.h"

namespace pltest {

inline ::testing::AssertionResult SameRotation(pl::Quaternion a, pl::Quaternion b,
                                               float toleranceDeg = 0.05f) {
    float angle = pl::Quaternion::Angle(a, b);
    // The limit itself passes. A NaN angle compares false and so ends in the failure branch.
    if (angle <= toleranceDeg)
        return ::testing::AssertionSuccess();
    // Euler angles serve only the message: different triples can describe one rotation, so they
    // are no basis for the verdict.
    pl::Vector3 ea = a.eulerAngles(), eb = b.eulerAngles();
    return ::testing::AssertionFailure()
           << "rotations differ by " << angle << " degrees: (" << ea.x << ", " << ea.y << ", " << ea.z
           << ") vs (" << eb.x << ", " << eb.y << ", " << eb.z << ")";
}

class AnimatorFixture : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 60.0f;
    pl::World world;
    // Holds on to the world, so it must be declared after it: members are built in this order and
    // destroyed in reverse.
    pl::Engine engine{world};
    pl::GameObject* model = nullptr;
    pl::Transform* hips = nullptr;
    pl::Transform* spine = nullptr;
    pl::Transform* steer = nullptr;
    pl::Animator* anim = nullptr;

    void SetUp() override {
        model = world.CreateGameObject("NewBMX3");
        auto* rig = world.CreateGameObject("rig", &model->transform());
        auto* root = world.CreateGameObject("body", &rig->transform());
        hips = &world.CreateGameObject("ORG-hips", &root->transform())->transform();
        spine = &world.CreateGameObject("ORG-spine", hips)->transform();
        steer = &world.CreateGameObject("Steer", &rig->transform())->transform();
        // The same height as the first key of the Swing clip, so that clip starts without shifting
        // the hips.
        hips->SetLocalPosition({0, 1, 0});
        anim = model->AddComponent<pl::Animator>();
    }

    // Loads `json` (which must be valid) onto the Animator.
    std::shared_ptr<const pl::AnimatorController> Use(const std::string& json) {
        pl::AnimatorLoadResult r = pl::LoadAnimatorController(json, "test graph");
        // A non-fatal check, because gtest's ASSERT macros cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(r.ok()) << r.error;
        anim->SetController(r.controller);
        return r.controller;
    }

    int Current() const { return anim->GetCurrentAnimatorStateInfo(0).fullPathHash; }
    int Next() const { return anim->GetNextAnimatorStateInfo(0).fullPathHash; }
    // Path("Idle") hashes "Base Layer.Idle", the full path form that Current() and Next() return.
    static int Path(const std::string& name) { return pl::Animator::StringToHash("Base Layer." + name); }

    // Steps the Animator `seconds` in frames of kDt (the last one shorter).
    void Advance(float seconds) {
        // Advance(0.04f) takes two steps of 1/60 s and one of about 0.0067 s. The small threshold
        // keeps float rounding from adding a near-zero step at the end; zero or negative seconds
        // take no step.
        while (seconds > 1e-6f) {
            float dt = seconds < kDt ? seconds : kDt;
            anim->Evaluate(dt);
            seconds -= dt;
        }
    }
};

// Poses for the tests: each clip holds the hips at a yaw, some also the spine.
inline const char* kPoseClips = R"(
  "clips": {
    "Yaw0":  { "keys": [ { "t": 0, "bones": { "rig/body/ORG-hips": { "rot": [0, 0, 0] } } } ] },
    "Yaw90": { "keys": [ { "t": 0, "bones": { "rig/body/ORG-hips": { "rot": [0, 90, 0] } } } ] },
    "Yaw40": { "keys": [ { "t": 0, "bones": { "rig/body/ORG-hips": { "rot": [0, 40, 0] } } } ] },
    "SpineOnly": { "keys": [ { "t": 0, "bones": { "rig/body/ORG-hips/ORG-spine": { "rot": [30, 0, 0] } } } ] },
    "Swing": { "length": 1, "keys": [
        { "t": 0, "bones": { "rig/body/ORG-hips": { "rot": [0, 0, 0], "pos": [0, 1, 0] } } },
        { "t": 1, "bones": { "rig/body/ORG-hips": { "rot": [0, 90, 0], "pos": [0, 2, 0] } } } ] },
    "Spin": { "length": 1, "loop": true, "keys": [
        { "t": 0,   "bones": { "rig/body/ORG-hips": { "rot": [0, 0, 0] } } },
        { "t": 0.5, "bones": { "rig/body/ORG-hips": { "rot": [0, 90, 0] } } } ] }
  }
)";

}  // namespace pltest
