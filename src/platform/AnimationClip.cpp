/*
 * Holds keyframed rotation and position tracks and works out their value at a given time. The
 * constructor puts the keys in time order, and the binary search in Bracket relies on that. Both
 * sampling functions ask Bracket for two neighbouring keys and a blend factor, then mix the
 * values. They take track, length and loop flag as arguments and change nothing.
 */
#include "platform/AnimationClip.h"

#include <algorithm>
#include <cmath>

namespace pl {

// A length that is not positive becomes 1, because Wrap divides by it. The stable sort keeps keys
// with equal times in the order they were given.
AnimationClip::AnimationClip(std::string name, float length, bool loop, std::vector<Track> tracks)
    : m_name(std::move(name)),
      m_length(length > 0.0f ? length : 1.0f),
      m_loop(loop),
      m_tracks(std::move(tracks)) {
    for (auto& t : m_tracks) {
        std::stable_sort(t.rotation.begin(), t.rotation.end(),
                         [](const RotationKey& a, const RotationKey& b) { return a.time < b.time; });
        std::stable_sort(t.position.begin(), t.position.end(),
                         [](const PositionKey& a, const PositionKey& b) { return a.time < b.time; });
    }
}

// Returns the first track with this exact path, or -1 when there is none.
int AnimationClip::FindTrack(const std::string& path) const {
    for (size_t i = 0; i < m_tracks.size(); ++i)
        if (m_tracks[i].path == path)
            return static_cast<int>(i);
    return -1;
}

namespace {

float Wrap(float time, float length) {
    float t = std::fmod(time, length);
    // fmod keeps the sign of the time, so -0.25 in a clip of length 2 is moved up to 1.75.
    if (t < 0.0f)
        t += length;
    return t;
}

// Finds the two keys around `time` and the blend factor between them, the same
// way for rotations and positions. Returns false when there are no keys.
template <typename Key>
bool Bracket(const std::vector<Key>& keys, float time, float length, bool loop, size_t& a, size_t& b,
             float& f) {
    if (keys.empty())
        return false;
    const size_t n = keys.size();
    if (n == 1) {
        a = b = 0;
        f = 0.0f;
        return true;
    }
    if (loop)
        time = Wrap(time, length);
    if (time <= keys.front().time || time >= keys.back().time) {
        if (!loop) {
            // Without looping, the value holds at the first key before the track begins and at the
            // last key after it ends.
            a = b = time <= keys.front().time ? 0 : n - 1;
            f = 0.0f;
            return true;
        }
        // Across the end of the loop: from the last key to the first one,
        // which comes round again at its own time plus the length.
        float from = keys.back().time;
        float to = keys.front().time + length;
        // With keys at 0.5 and 1.5 in a clip of length 2, the gap runs from 1.5 to 2.5. Time 0.25
        // counts as 2.25, which gives a factor of 0.75.
        float t = time >= from ? time : time + length;
        float span = to - from;
        a = n - 1;
        b = 0;
        f = span > 1e-6f ? std::clamp((t - from) / span, 0.0f, 1.0f) : 0.0f;
        return true;
    }
    // Binary search for the first key after `time`.
    auto it =
        std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
    // The time lies strictly between the first and last key here, so the search cannot return
    // either end and b - 1 is a valid index.
    b = static_cast<size_t>(it - keys.begin());
    a = b - 1;
    float span = keys[b].time - keys[a].time;
    f = span > 1e-6f ? (time - keys[a].time) / span : 0.0f;
    return true;
}

}  // namespace

Quaternion AnimationClip::SampleRotation(const Track& track, float time, float length, bool loop,
                                         Quaternion fallback) {
    size_t a = 0, b = 0;
    float f = 0.0f;
    if (!Bracket(track.rotation, time, length, loop, a, b, f))
        return fallback;
    if (a == b || f <= 0.0f)
        return track.rotation[a].value;
    // Reached when a looping track is sampled exactly at its first key, where the blend from the
    // last key is complete.
    if (f >= 1.0f)
        return track.rotation[b].value;
    return Quaternion::Slerp(track.rotation[a].value, track.rotation[b].value, f);
}

Vector3 AnimationClip::SamplePosition(const Track& track, float time, float length, bool loop,
                                      Vector3 fallback) {
    size_t a = 0, b = 0;
    float f = 0.0f;
    if (!Bracket(track.position, time, length, loop, a, b, f))
        return fallback;
    if (a == b || f <= 0.0f)
        return track.position[a].value;
    // Bracket keeps the factor between 0 and 1, so the unclamped blend cannot overshoot.
    return Vector3::LerpUnclamped(track.position[a].value, track.position[b].value, f);
}

}  // namespace pl
