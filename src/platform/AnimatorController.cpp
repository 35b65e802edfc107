/*
 * Builds the tables of the animation graph, answers lookups in them and places a value within a 1D
 * blend. The Add functions append a record and return its index, and records refer to one another
 * by such indexes, so their order must not change afterwards. Finish then derives the track and
 * bone tables from the clips and drivers, and the inline accessors in the header index those
 * tables unchecked, so it has to run first. Lookups are linear scans that give -1 on a miss.
 */
#include "platform/AnimatorController.h"

#include <algorithm>

namespace pl {

int AnimatorHash(std::string_view text) {
    uint32_t h = 2166136261u;
    for (unsigned char c : text) {
        h ^= c;
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

int AnimatorController::AddParameter(AnimatorParameter parameter) {
    parameter.nameHash = AnimatorHash(parameter.name);
    m_parameters.push_back(std::move(parameter));
    return static_cast<int>(m_parameters.size()) - 1;
}

int AnimatorController::AddClip(std::shared_ptr<const AnimationClip> clip) {
    m_clips.push_back(std::move(clip));
    return static_cast<int>(m_clips.size()) - 1;
}

int AnimatorController::AddState(AnimatorState state) {
    state.fullPath = std::string(kAnimatorLayerName) + "." + state.name;
    state.nameHash = AnimatorHash(state.name);
    state.fullPathHash = AnimatorHash(state.fullPath);
    state.tagHash = AnimatorHash(state.tag);
    // LocateBlend compares neighbouring thresholds and needs them ascending, so code that builds a
    // state may list its motions in any order.
    std::sort(
        state.blend.begin(), state.blend.end(),
        [](const AnimatorBlendMotion& a, const AnimatorBlendMotion& b) { return a.threshold < b.threshold; });
    m_states.push_back(std::move(state));
    return static_cast<int>(m_states.size()) - 1;
}

int AnimatorController::AddBone(const std::string& path) {
    for (size_t i = 0; i < m_bones.size(); ++i)
        if (m_bones[i] == path)
            return static_cast<int>(i);
    m_bones.push_back(path);
    return static_cast<int>(m_bones.size()) - 1;
}

void AnimatorController::Finish() {
    m_trackBones.assign(m_clips.size(), {});
    for (size_t c = 0; c < m_clips.size(); ++c) {
        if (!m_clips[c])
            continue;
        for (const auto& track : m_clips[c]->tracks())
            m_trackBones[c].push_back(AddBone(track.path));
    }
    // Sized only here because AddBone in the loop above may still have added bones. Both tables
    // are assigned afresh, so a second call starts from clear flags.
    m_boneRotation.assign(m_bones.size(), false);
    m_bonePosition.assign(m_bones.size(), false);
    for (size_t c = 0; c < m_clips.size(); ++c) {
        if (!m_clips[c])
            continue;
        const auto& tracks = m_clips[c]->tracks();
        for (size_t t = 0; t < tracks.size(); ++t) {
            size_t bone = static_cast<size_t>(m_trackBones[c][t]);
            if (!tracks[t].rotation.empty())
                m_boneRotation[bone] = true;
            if (!tracks[t].position.empty())
                m_bonePosition[bone] = true;
        }
    }
    // A driven bone counts as having a rotation even when no clip keys one.
    for (const auto& d : m_drivers)
        if (d.bone >= 0 && static_cast<size_t>(d.bone) < m_bones.size())
            m_boneRotation[static_cast<size_t>(d.bone)] = true;
    // With no states at all the index still becomes 0, so check that states() is not empty before
    // using it.
    if (m_defaultState < 0 || static_cast<size_t>(m_defaultState) >= m_states.size())
        m_defaultState = 0;
}

int AnimatorController::FindParameter(std::string_view name) const {
    const int h = AnimatorHash(name);
    // The hash is a quick filter; comparing the text settles collisions.
    for (size_t i = 0; i < m_parameters.size(); ++i)
        if (m_parameters[i].nameHash == h && m_parameters[i].name == name)
            return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindState(std::string_view nameOrPath) const {
    const int h = AnimatorHash(nameOrPath);
    for (size_t i = 0; i < m_states.size(); ++i) {
        const auto& s = m_states[i];
        if ((s.nameHash == h && s.name == nameOrPath) || (s.fullPathHash == h && s.fullPath == nameOrPath))
            return static_cast<int>(i);
    }
    return -1;
}

// All full paths are tried before any short name, so a path match wins even over an earlier state
// whose short name has that hash.
int AnimatorController::FindStateByHash(int hash) const {
    for (size_t i = 0; i < m_states.size(); ++i)
        if (m_states[i].fullPathHash == hash)
            return static_cast<int>(i);
    for (size_t i = 0; i < m_states.size(); ++i)
        if (m_states[i].nameHash == hash)
            return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindClip(std::string_view name) const {
    for (size_t i = 0; i < m_clips.size(); ++i)
        if (m_clips[i] && m_clips[i]->name() == name)
            return static_cast<int>(i);
    return -1;
}

// With thresholds 0, 2 and 6, the value 3 is not below 2 but is below 6, giving first 1, second 2
// and weight (3 - 2) / (6 - 2) = 0.25. An empty list also gives index 0, so callers must test for
// it before indexing.
AnimatorBlendPoint LocateBlend(const std::vector<AnimatorBlendMotion>& motions, float value) {
    AnimatorBlendPoint p;
    if (motions.empty())
        return p;
    const int last = static_cast<int>(motions.size()) - 1;
    if (!(value > motions.front().threshold))
        return p;  // also catches NaN
    if (value >= motions.back().threshold) {
        p.first = p.second = last;
        return p;
    }
    for (int i = 0; i < last; ++i) {
        const float a = motions[static_cast<size_t>(i)].threshold;
        const float b = motions[static_cast<size_t>(i) + 1].threshold;
        if (value < b) {
            p.first = i;
            p.second = i + 1;
            p.weight = b > a ? (value - a) / (b - a) : 0.0f;
            return p;
        }
    }
    p.first = p.second = last;
    return p;
}

float AnimatorController::StateLength(int state, float blendValue) const {
    if (state < 0 || static_cast<size_t>(state) >= m_states.size())
        return 1.0f;
    const AnimatorState& s = m_states[static_cast<size_t>(state)];
    auto clipLength = [&](int clip) {
        if (clip < 0 || static_cast<size_t>(clip) >= m_clips.size() || !m_clips[static_cast<size_t>(clip)])
            return 1.0f;
        return m_clips[static_cast<size_t>(clip)]->length();
    };
    if (s.blendParameter >= 0 && !s.blend.empty()) {
        AnimatorBlendPoint p = LocateBlend(s.blend, blendValue);
        float a = clipLength(s.blend[static_cast<size_t>(p.first)].clip);
        float b = clipLength(s.blend[static_cast<size_t>(p.second)].clip);
        return a + (b - a) * p.weight;
    }
    return clipLength(s.clip);
}

}  // namespace pl
