#include "platform/Engine.h"

#include "platform/Animator.h"

namespace pl {

// The frame, in this order and for these reasons:
//
// 1. Input is sampled, and key and pointer presses and releases are latched
//    for the whole frame, so every behaviour sees the same presses.
// 2. Physics runs at a fixed 0.02 s of game time, 0..n steps from an
//    accumulator, so the simulation does not depend on the frame rate and
//    stops while the time scale is 0. Forces added since the last step apply
//    in continuous mode. Trigger enters and exits are collected during the
//    steps and delivered after them, so no callback runs inside Bullet.
// 3. New behaviours get Start, then every enabled behaviour gets Update in
//    creation order: the rider reacts to the contacts of this frame.
// 4. Timed sequences resume after Update, so a sequence started in Update has
//    already run to its first wait and a wait of zero seconds lasts one frame.
//    Then the animators step their state machines and poses, from the
//    parameters that Update and the sequences set this frame.
// 5. LateUpdate: the cameras follow the rider's final pose of this frame.
// 6. Rendering, then one GUI pass on top of it.
// 7. Deferred destroys, then a pending scene load: everything found during the
//    frame stays valid until the frame is over.
void Engine::RunFrame(float realDt) {
    GameTime& time = m_world.time();
    time.BeginFrame(realDt);
    m_world.events().SetClock(time.frameCount(), time.time());

    SampleInput();                 // 1
    StepPhysics();                 // 2
    m_world.StartNewBehaviours();  // 3
    m_world.UpdateBehaviours();
    m_world.ResumeSequences();     // 4
    Animator::EvaluateAll(m_world);
    m_world.LateUpdateBehaviours();  // 5
    if (m_renderer) {              // 6
        float alpha = static_cast<float>(m_accumulator / GameTime::kFixedDeltaTime);
        m_renderer->Render(m_world, alpha);
        m_renderer->BeginGui(m_world);
    }
    m_world.GuiPass();
    if (m_renderer) m_renderer->EndGui(m_world);
    m_world.FlushDestroys();       // 7
    m_world.ApplyPendingSceneLoad();

    time.EndFrame();
    ++m_framesRun;
}

void Engine::SampleInput() {
    m_events.clear();
    if (m_inputSource) m_inputSource->Collect(m_world.time().frameCount(), m_events);
    m_world.input().BeginFrame(m_world.time().unscaledDeltaTime(), m_events);
}

void Engine::StepPhysics() {
    m_stepsLastFrame = 0;
    m_accumulator += m_world.time().deltaTime();
    // A tiny tolerance keeps 1/60 s frames from drifting a step late through rounding.
    constexpr double kTolerance = 1e-6;
    constexpr int kMaxStepsPerFrame = 8;
    while (m_accumulator + kTolerance >= GameTime::kFixedDeltaTime && m_stepsLastFrame < kMaxStepsPerFrame) {
        m_accumulator -= GameTime::kFixedDeltaTime;
        if (m_fixedStep) m_fixedStep->FixedStep(m_world, GameTime::kFixedDeltaTime);
        ++m_stepsLastFrame;
    }
    if (m_accumulator < 0.0) m_accumulator = 0.0;
    if (m_stepsLastFrame == kMaxStepsPerFrame) m_accumulator = 0.0;  // give up time we cannot catch
    if (m_fixedStep) m_fixedStep->DispatchTriggers(m_world);
}

Engine::~Engine() = default;

}  // namespace pl
