// When the Animator runs inside a frame: once per frame, after the behaviours
// that set its parameters, whether the engine steps it or its own LateUpdate.
#include <gtest/gtest.h>

#include "AnimatorTestSupport.h"

namespace pltest {
namespace {

const char* kGraph = R"({
  "parameters": [ { "name": "Fly", "type": "bool" } ],
  "clips": { "Second": { "length": 1, "keys": [ { "t": 0, "bones": { "rig/Steer": { "rot": [0, 0, 0] } } } ] } },
  "states": [ { "name": "SitIdle", "clip": "Second", "transitions": [ { "to": "Fly", "conditions": ["Fly"], "duration": 0.5 } ] },
              { "name": "Fly", "clip": "Second" } ] })";

// Sets "Fly" in its Update, like the rider does.
class FlySetter : public pl::Behaviour {
    PL_COMPONENT(FlySetter)
public:
    pl::Ref<pl::Animator> anim;
    void Update() override {
        if (anim)
            anim->SetBool("Fly", true);
    }
};

// Stands in for the engine's animation step between the sequences and
// LateUpdate; calls it twice, as a careless caller might.
class AnimationStep : public pl::Behaviour {
    PL_COMPONENT(AnimationStep)
public:
    void Update() override {
        pl::Animator::EvaluateAll(world());
        pl::Animator::EvaluateAll(world());
    }
};

class AnimatorFrame : public AnimatorFixture {};

TEST_F(AnimatorFrame, LateUpdateStepsOncePerFrameWithTheFrameTime) {
    Use(kGraph);
    for (int i = 0; i < 6; ++i)
        engine.RunFrame(kDt);
    // The first frame only starts the new behaviour's life; the Animator's
    // LateUpdate runs in that frame too, so all six frames count.
    EXPECT_NEAR(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 6 * kDt, 1e-5f);
}

TEST_F(AnimatorFrame, ParametersSetInUpdateAreSeenInTheSameFrame) {
    Use(kGraph);  // the Animator exists before the script that drives it
    auto* setter = world.CreateGameObject("Rider")->AddComponent<FlySetter>();
    setter->anim = anim;
    engine.RunFrame(kDt);
    EXPECT_TRUE(anim->IsInTransition(0));
}

TEST_F(AnimatorFrame, TheEngineStepAndTheFallbackDoNotBothAdvance) {
    Use(kGraph);
    world.CreateGameObject("Step")->AddComponent<AnimationStep>();
    for (int i = 0; i < 3; ++i)
        engine.RunFrame(kDt);
    EXPECT_NEAR(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 3 * kDt, 1e-5f);
}

TEST_F(AnimatorFrame, DisabledInactiveAndPausedAnimatorsStandStill) {
    Use(kGraph);
    anim->enabled = false;
    engine.RunFrame(kDt);
    pl::Animator::EvaluateAll(world);
    EXPECT_FLOAT_EQ(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);

    anim->enabled = true;
    model->SetActive(false);
    engine.RunFrame(kDt);
    pl::Animator::EvaluateAll(world);
    EXPECT_FLOAT_EQ(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);

    model->SetActive(true);
    world.time().SetTimeScale(0.0f);
    engine.RunFrame(kDt);
    EXPECT_FLOAT_EQ(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
    world.time().SetTimeScale(1.0f);
    engine.RunFrame(kDt);
    EXPECT_NEAR(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, kDt, 1e-6f);
}

}  // namespace
}  // namespace pltest
