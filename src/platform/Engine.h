#pragma once
// Runs frames of a World in one fixed order. The order is written down here,
// once, with the reasons (see Engine.cpp).
#include <memory>
#include <vector>

#include "platform/Input.h"
#include "platform/World.h"

namespace pl {

// Fixed-step simulation (the physics layer implements it).
class FixedStepSystem {
public:
    virtual ~FixedStepSystem() = default;
    // Push transforms that scripts moved into the bodies, step the simulation by
    // `dt`, write dynamic bodies back and collect trigger enter/exit.
    virtual void FixedStep(World& world, float dt) = 0;
    // Deliver the trigger enters and exits collected by the steps of this frame.
    virtual void DispatchTriggers(World& world) = 0;
};

// Draws the world (the renderer implements it); absent when headless.
class FrameRenderer {
public:
    virtual ~FrameRenderer() = default;
    virtual void BeginGui(World&) {}
    virtual void Render(World& world, float interpolation) = 0;
    virtual void EndGui(World&) {}
};

class Engine {
public:
    explicit Engine(World& world) : m_world(world) {}
    ~Engine();

    void SetInputSource(InputSource* source) { m_inputSource = source; }
    void SetFixedStepSystem(FixedStepSystem* system) { m_fixedStep = system; }
    void SetRenderer(FrameRenderer* renderer) { m_renderer = renderer; }

    // One frame; realDt is the real duration of the previous frame in seconds
    // (a fixed value when headless).
    void RunFrame(float realDt);
    int framesRun() const { return m_framesRun; }
    int physicsStepsLastFrame() const { return m_stepsLastFrame; }
    // Game time not yet stepped by physics (under one step). Restoring it lets
    // a new world take up a simulation exactly where another one stood.
    double physicsCarry() const { return m_accumulator; }
    void SetPhysicsCarry(double seconds) { m_accumulator = seconds; }
    World& world() { return m_world; }

private:
    void SampleInput();
    void StepPhysics();

    World& m_world;
    InputSource* m_inputSource = nullptr;
    FixedStepSystem* m_fixedStep = nullptr;
    FrameRenderer* m_renderer = nullptr;
    std::vector<InputEvent> m_events;
    double m_accumulator = 0.0;
    int m_framesRun = 0;
    int m_stepsLastFrame = 0;
};

}  // namespace pl
