#pragma once
// An animation graph: parameters, states with their clips, transitions and
// bone drivers, on one layer ("Base Layer"). Built once (by the JSON loader or
// by code), then immutable and shared between Animators through shared_ptr;
// everything that changes while it plays lives in the Animator.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/AnimationClip.h"
#include "platform/Math.h"

namespace pl {

// The graph's one string-to-hash function: 32-bit FNV-1a over the bytes of
// the text (offset basis 2166136261, prime 16777619), the result's bits read
// as a signed int. Stable across builds and platforms, so hashes may be stored.
int AnimatorHash(std::string_view text);

enum class AnimatorParameterType { Float, Int, Bool };
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };
enum class AnimatorDriverMode { Angle, Spin };

inline constexpr const char* kAnimatorLayerName = "Base Layer";

struct AnimatorParameter {
    std::string name;
    int nameHash = 0;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;
};

struct AnimatorCondition {
    int parameter = -1;  // index into parameters()
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0.0f;  // Greater / Less on floats
    int intThreshold = 0;    // comparisons on ints
};

struct AnimatorTransition {
    int destination = -1;  // index into states()
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 0.0f;             // normalized
    float duration = 0.1f;             // seconds of animation time
    float offset = 0.0f;               // normalized start time of the destination
    bool canTransitionToSelf = false;  // any-state transitions only
};

struct AnimatorBlendMotion {
    int clip = -1;  // index into clips()
    float threshold = 0.0f;
};

struct AnimatorState {
    std::string name;      // "Fly"
    std::string fullPath;  // "Base Layer.Fly"
    std::string tag;
    int nameHash = 0;
    int fullPathHash = 0;
    int tagHash = 0;
    int clip = -1;                           // single clip, or -1
    int blendParameter = -1;                 // parameter of a 1D blend, or -1
    std::vector<AnimatorBlendMotion> blend;  // sorted by threshold
    float speed = 1.0f;
    bool loop = false;
    float playBlend = 0.0f;  // seconds of pose fade when entered by Play
    std::vector<AnimatorTransition> transitions;
};

struct AnimatorDriver {
    int bone = -1;       // index into bones()
    int parameter = -1;  // index into parameters()
    AnimatorDriverMode mode = AnimatorDriverMode::Angle;
    Vector3 axis{0, 1, 0};  // normalized
    float scale = 1.0f;
    float offset = 0.0f;
};

class AnimatorController {
public:
    AnimatorController() = default;

    // ---- building (the loader, tests) ----
    int AddParameter(AnimatorParameter parameter);
    int AddClip(std::shared_ptr<const AnimationClip> clip);
    // Fills the paths and hashes from the name and tag.
    int AddState(AnimatorState state);
    void AddAnyStateTransition(AnimatorTransition transition) { m_anyState.push_back(std::move(transition)); }
    int AddBone(const std::string& path);  // returns the existing index when already known
    void AddDriver(AnimatorDriver driver) { m_drivers.push_back(driver); }
    void SetDefaultState(int state) { m_defaultState = state; }
    // Builds the clip-track → bone tables; call once every clip and driver is in.
    void Finish();

    // ---- reading ----
    const std::vector<AnimatorParameter>& parameters() const { return m_parameters; }
    const std::vector<AnimatorState>& states() const { return m_states; }
    const std::vector<AnimatorTransition>& anyStateTransitions() const { return m_anyState; }
    const std::vector<std::shared_ptr<const AnimationClip>>& clips() const { return m_clips; }
    const std::vector<AnimatorDriver>& drivers() const { return m_drivers; }
    // Every bone path some clip or driver animates, without repeats.
    const std::vector<std::string>& bones() const { return m_bones; }
    // For clip c, the bone index of each of its tracks.
    const std::vector<int>& trackBones(int clip) const { return m_trackBones[static_cast<size_t>(clip)]; }
    // Whether any clip keys the bone's rotation / position (only those are written).
    bool boneHasRotation(int bone) const { return m_boneRotation[static_cast<size_t>(bone)]; }
    bool boneHasPosition(int bone) const { return m_bonePosition[static_cast<size_t>(bone)]; }
    int defaultState() const { return m_defaultState; }

    // Index or -1. A state is found by its name or its full path ("Base Layer.Fly").
    int FindParameter(std::string_view name) const;
    int FindState(std::string_view nameOrPath) const;
    int FindStateByHash(int fullPathOrNameHash) const;
    int FindClip(std::string_view name) const;

    // Seconds of one pass of the state; for a blend state at the given value of
    // its parameter (it weighs the two neighbouring clips).
    float StateLength(int state, float blendValue) const;

private:
    std::vector<AnimatorParameter> m_parameters;
    std::vector<AnimatorState> m_states;
    std::vector<AnimatorTransition> m_anyState;
    std::vector<std::shared_ptr<const AnimationClip>> m_clips;
    std::vector<AnimatorDriver> m_drivers;
    std::vector<std::string> m_bones;
    std::vector<std::vector<int>> m_trackBones;
    std::vector<bool> m_boneRotation;
    std::vector<bool> m_bonePosition;
    int m_defaultState = 0;
};

// Where a 1D blend stands: the two motions around the parameter value and the
// weight of the second one (0 when one motion plays alone).
struct AnimatorBlendPoint {
    int first = 0;
    int second = 0;
    float weight = 0.0f;
};
AnimatorBlendPoint LocateBlend(const std::vector<AnimatorBlendMotion>& motions, float value);

}  // namespace pl
