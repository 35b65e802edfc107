#pragma once
// A sound source on a game object: plays its clip once or in a loop, at its
// volume times the master volume. It keeps its own playback clock in real
// seconds (the world's real-time clock, so a paused game does not slow a
// one-shot down; headless runs advance it by their fixed frame time), and
// answers isPlaying() from that clock, never from the device: with a sound
// card, without one and in a headless run the game sees the same thing.
//
// Play() starts the clip from the beginning, or resumes it when paused;
// Pause() keeps the place, UnPause() resumes from it, Stop() forgets it.
// isPlaying() is false while paused. `clip` and `loop` take effect at the
// next start. The source stops when its object is deactivated or destroyed.
#include "platform/Audio.h"
#include "platform/AudioClip.h"
#include "platform/Component.h"

namespace pl {

class AudioSource : public Component {
    PL_COMPONENT(AudioSource)
public:
    AudioSource() = default;
    // A copy takes the settings, not the playback.
    AudioSource(const AudioSource& o)
        : Component(o), clip(o.clip), loop(o.loop), playOnAwake(o.playOnAwake), m_volume(o.m_volume) {}
    ~AudioSource() override = default;

    AudioClipPtr clip;
    bool loop = false;
    // Plays when attached to an active object, and whenever the object becomes active.
    bool playOnAwake = false;

    float volume() const { return m_volume; }
    // 0..1 (clamped); applies at once to a sound that is playing.
    void SetVolume(float v);

    void Play();
    void Stop();
    void Pause();
    void UnPause();
    void Resume() { UnPause(); }
    bool isPlaying() const;
    bool isPaused() const { return m_state == State::Paused; }
    // Seconds into the clip (0 when stopped).
    double time() const;
    const AudioSystem::Voice& voice() const { return m_voice; }

    void Reflect(FieldVisitor& v) override;
    void OnAttached() override;
    void OnDetaching() override;
    void OnActiveInHierarchyChanged(bool active) override;

private:
    enum class State { Stopped, Playing, Paused };
    double Now() const;
    AudioSystem* System() const;
    double Position(double now) const;
    bool Finished(double now) const;

    float m_volume = 1.0f;
    State m_state = State::Stopped;
    bool m_looping = false;   // `loop` as it was at the start
    double m_length = 0.0;    // of the clip at the start
    double m_position = 0.0;  // seconds into the clip at m_stamp
    double m_stamp = 0.0;     // real time of the last start or resume
    AudioSystem::Voice m_voice;
};

}  // namespace pl
