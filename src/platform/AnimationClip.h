#pragma once
// A pose clip: keyframed local rotations (and optional local positions) of
// bones, each bone named by its path below the animated object. Clips are
// immutable once built and shared by every Animator that plays them.
#include <string>
#include <vector>

#include "platform/Math.h"

namespace pl {

class AnimationClip {
public:
    struct RotationKey {
        float time = 0.0f;
        Quaternion value;
    };
    struct PositionKey {
        float time = 0.0f;
        Vector3 value;
    };
    // One bone's keys, each list sorted by time.
    struct Track {
        std::string path;
        std::vector<RotationKey> rotation;
        std::vector<PositionKey> position;
    };

    AnimationClip() = default;
    AnimationClip(std::string name, float length, bool loop, std::vector<Track> tracks);

    const std::string& name() const { return m_name; }
    // Seconds; always > 0.
    float length() const { return m_length; }
    bool loop() const { return m_loop; }
    const std::vector<Track>& tracks() const { return m_tracks; }
    // Index of the track of `path`, or -1.
    int FindTrack(const std::string& path) const;

    // Samples at `time` seconds. A looping clip wraps the time into 0..length and
    // interpolates from the last key round to the first; a clamped one holds
    // its first and last keys. `loop` is passed in because a state may override
    // the clip's own flag. Tracks without keys of the kind return `fallback`.
    static Quaternion SampleRotation(const Track& track, float time, float length, bool loop,
                                     Quaternion fallback);
    static Vector3 SamplePosition(const Track& track, float time, float length, bool loop, Vector3 fallback);

private:
    std::string m_name;
    float m_length = 1.0f;
    bool m_loop = false;
    std::vector<Track> m_tracks;
};

}  // namespace pl
