#pragma once
// The animation controller on a model: parameters, the state machine of one
// layer ("Base Layer") and the pose it puts on the model's bones.
//
// When it runs. The state machine and the pose are evaluated once per frame,
// after Update and the timed sequences (which set the parameters and call
// Play) and before the cameras' LateUpdate: Animator::EvaluateAll is the step
// the frame loop calls between those two. Where a loop does not call it, each
// Animator evaluates itself in its own LateUpdate instead; the rider and the
// sequences are then still seen the same frame, but a LateUpdate that runs
// before the Animator's (a behaviour created earlier) finds last frame's pose.
// A frame-number guard keeps the two ways from stepping twice in one frame.
// Tests drive an Animator directly with Evaluate(dt).
//
// What the game sees. Queries return the state machine as of the last
// evaluation, so within a frame the rider reads the states that the previous
// frame's parameters led to. During a transition the current state is still
// the source: its hashes answer GetCurrentAnimatorStateInfo until the blend
// has run its whole duration, then the destination becomes current.
// IsInTransition and GetNextAnimatorStateInfo tell about the blend. Play()
// changes the current state at once, ends any transition, and is seen by the
// very next query.
//
// One evaluation step, with t = frame time × speed (animation time):
//  1. t = 0 (speed 0, or the game paused): nothing advances and no transition
//     starts; the pose is still written, so a Play() while frozen shows.
//  2. The current state's normalized time advances by t × state speed ÷ length
//     (it keeps counting past 1: 2.5 is half-way through the third pass);
//     during a transition the destination advances too, and the blend's
//     elapsed time by t. A blend that has run its duration completes.
//  3. Unless a transition is still running, the any-state transitions are
//     tried in order, then those of the current state; the first whose
//     conditions all hold (and whose exit time has been reached) starts. At
//     most one starts per step; one of duration 0 completes at once, so its
//     destination is current right away. A transition is never interrupted
//     by another; only Play() cuts it short.
//  4. The pose: the current state's clip sampled at its time, blended per bone
//     towards the destination's (spherical for rotations, linear for
//     positions) by elapsed ÷ duration; then the fade after a Play(), then the
//     bone drivers. Only bones that some clip or driver animates are written.
//
// Exit time: a transition with an exit time e waits until the state's
// normalized time has reached e. In a looping state with e < 1 that happens
// once per pass: from the point e to the end of each pass.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/AnimatorController.h"
#include "platform/Behaviour.h"
#include "platform/Object.h"

namespace pl {

class World;

struct AnimatorStateInfo {
    int fullPathHash = 0;   // hash of "Base Layer.Name"
    int shortNameHash = 0;  // hash of "Name"
    int tagHash = 0;        // hash of the tag ("" when untagged)
    float normalizedTime = 0.0f;
    float length = 0.0f;  // seconds of one pass
    float speed = 0.0f;   // the state's own speed
    bool loop = false;

    bool IsName(std::string_view nameOrPath) const;
    bool IsTag(std::string_view tag) const;
};

class Animator : public Behaviour {
    PL_COMPONENT(Animator)
public:
    Animator() = default;
    // The copy takes the graph, parameters and playing state, and binds the
    // bones below its own object the first time it is evaluated.
    Animator(const Animator& o);
    ~Animator() override;

    // Playback speed: scales all animation time. 0 freezes the pose and the
    // state machine. Negative values count as 0.
    float speed = 1.0f;

    // Puts any bones of the previous graph back to their rest pose, then starts
    // the new graph in its default state with every parameter at its default.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const std::shared_ptr<const AnimatorController>& controller() const { return m_controller; }

    static int StringToHash(std::string_view text) { return AnimatorHash(text); }

    // Parameters by name. A name the graph does not declare, or one of another
    // type, is ignored (getters return 0 / false) with one log line per name.
    void SetFloat(std::string_view name, float value);
    void SetInteger(std::string_view name, int value);
    void SetBool(std::string_view name, bool value);
    float GetFloat(std::string_view name) const;
    int GetInteger(std::string_view name) const;
    bool GetBool(std::string_view name) const;

    // Jumps to a state by name or full path ("Fly" or "Base Layer.Fly"), at a
    // normalized time, always from that time (also when it is already playing).
    // An unknown state is ignored with one log line.
    void Play(std::string_view state, float normalizedTime = 0.0f);
    void Play(int stateHash, float normalizedTime = 0.0f);

    // Layer 0 only; other layers answer with an empty info / false.
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
    bool IsInTransition(int layer) const;

    // One evaluation step with `dt` seconds of game time (scaled by `speed`).
    void Evaluate(float dt);
    // Evaluates every enabled Animator on an active object of the world that
    // has not been evaluated in this frame yet, with the frame time.
    static void EvaluateAll(World& world);
    // Looks the bones up again by their paths (keeps the rest pose).
    void Rebind();

    void LateUpdate() override;
    void Reflect(FieldVisitor& v) override;

private:
    struct Slot {
        int state = -1;
        float time = 0.0f;      // normalized
        float previous = 0.0f;  // normalized time before the last advance
    };
    struct BonePose {
        Quaternion rotation;
        Vector3 position;
    };
    struct Value {
        float f = 0.0f;
        int i = 0;
        bool b = false;
    };
    using Pose = std::vector<BonePose>;

    void EvaluateOncePerFrame();
    void ResetToDefaults();
    void Bind();
    void RestoreRestPose();
    int ParameterIndex(std::string_view name, AnimatorParameterType type, const char* call) const;
    void WarnOnce(const std::string& key, const std::string& line) const;
    void JumpTo(int state, float normalizedTime);

    float BlendValue(const AnimatorState& state) const;
    float StateLength(int state) const;
    void AdvanceSlot(Slot& slot, float step) const;
    bool ConditionsHold(const AnimatorTransition& t) const;
    bool ExitTimeReached(const AnimatorTransition& t) const;
    bool TryStartTransition();
    void StartTransition(const AnimatorTransition& t);
    AnimatorStateInfo Info(const Slot& slot) const;

    void SampleClip(int clip, float seconds, bool loop, Pose& pose) const;
    void SampleState(const Slot& slot, Pose& pose, Pose& scratch) const;
    static void Mix(Pose& into, const Pose& other, float weight);
    void ComputeAndWritePose(float step);

    std::shared_ptr<const AnimatorController> m_controller;
    std::vector<Value> m_values;
    Slot m_current;
    Slot m_next;
    bool m_inTransition = false;
    float m_transitionElapsed = 0.0f;
    float m_transitionDuration = 0.0f;

    // Pose fade after Play().
    Pose m_fadeFrom;
    float m_fadeElapsed = 0.0f;
    float m_fadeDuration = 0.0f;

    std::vector<float> m_spin;  // accumulated angle of each spin driver

    // Bones, by the controller's bone index.
    std::vector<Ref<Transform>> m_bones;
    std::vector<BonePose> m_rest;
    bool m_bound = false;
    bool m_restCaptured = false;

    // Scratch and the last blended pose (before drivers), reused every frame.
    Pose m_pose;
    Pose m_poseNext;
    Pose m_scratch;
    Pose m_output;
    bool m_hasOutput = false;

    int m_lastEvaluatedFrame = -1;
    mutable std::vector<std::string> m_warned;
};

}  // namespace pl
