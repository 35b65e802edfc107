/*
 * Works out the place in the sound on demand: m_position seconds at m_stamp, plus the time since
 * then while playing. Play, Pause, UnPause and Stop move this clock and pass the same change to
 * the audio system if there is one, so they also work without it. Nothing ticks here: a one-shot
 * that has run out stays in Playing, and the queries notice by comparing the clock with its
 * length.
 */
#include "platform/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/World.h"

namespace pl {

double AudioSource::Now() const {
    return world().time().realtimeSinceStartup();
}

AudioSystem* AudioSource::System() const {
    return world().service<AudioSystem>();
}

double AudioSource::Position(double now) const {
    double p = m_position;
    if (m_state == State::Playing)
        p += std::max(0.0, now - m_stamp);
    // Wraps a loop into its clip: 7.5 s into a 2 s clip gives 1.5. A zero length would make fmod
    // return NaN.
    if (m_looping && m_length > 0.0)
        p = std::fmod(p, m_length);
    return p;
}

// Adds the time since m_stamp whatever the state, so callers test for Playing first. An empty clip
// counts as finished even when looping.
bool AudioSource::Finished(double now) const {
    if (m_length <= 0.0)
        return true;
    return !m_looping && m_position + std::max(0.0, now - m_stamp) >= m_length;
}

void AudioSource::SetVolume(float v) {
    m_volume = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
    if (AudioSystem* sys = System())
        sys->SetVolume(m_voice, m_volume);
}

void AudioSource::Play() {
    if (!clip) {
        static bool logged = false;
        if (!logged) {
            logged = true;
            Log::Warn(Str("audio source on \"", gameObject().name, "\" has no clip to play"));
        }
        return;
    }
    AudioSystem* sys = System();
    const double now = Now();
    if (m_state == State::Paused) {
        UnPause();
    } else {
        if (sys)
            sys->Stop(m_voice);
        m_looping = loop;
        m_length = clip->length();
        m_position = 0.0;
        m_stamp = now;
        m_state = State::Playing;
        m_voice = sys ? sys->Start(clip, m_looping, m_volume) : AudioSystem::Voice{};
    }
    // A resume through Play() is recorded too; a direct UnPause() is not.
    world().events().Add("soundPlayed", {{"clip", clip->name()}, {"object", gameObject().name}});
}

void AudioSource::Stop() {
    if (AudioSystem* sys = System())
        sys->Stop(m_voice);
    m_voice = {};
    m_state = State::Stopped;
    m_position = 0.0;
}

void AudioSource::Pause() {
    if (m_state != State::Playing)
        return;
    const double now = Now();
    // A one-shot that already ran out must not become Paused, or UnPause() would revive it.
    if (Finished(now)) {
        Stop();
        return;
    }
    // Must come before the state changes: Position() adds the time since m_stamp only while
    // Playing.
    m_position = Position(now);
    m_state = State::Paused;
    if (AudioSystem* sys = System())
        sys->Pause(m_voice);
}

void AudioSource::UnPause() {
    if (m_state != State::Paused)
        return;
    m_stamp = Now();
    m_state = State::Playing;
    AudioSystem* sys = System();
    if (!sys)
        return;
    if (sys->Owns(m_voice)) {
        sys->Resume(m_voice);
    } else if (clip && sys->deviceOpen()) {
        // The channel was lost while paused (the device was reopened): start
        // the sound again; the clock keeps the place.
        m_voice = sys->Start(clip, m_looping, m_volume);
    }
}

bool AudioSource::isPlaying() const {
    return m_state == State::Playing && !Finished(Now());
}

double AudioSource::time() const {
    if (m_state == State::Stopped)
        return 0.0;
    if (m_state == State::Playing && Finished(Now()))
        return 0.0;
    return Position(Now());
}

void AudioSource::Reflect(FieldVisitor& v) {
    v.Field("loop", loop);
    v.Field("playOnAwake", playOnAwake);
    v.Field("volume", m_volume);
}

void AudioSource::OnAttached() {
    if (playOnAwake && gameObject().activeInHierarchy())
        Play();
}

void AudioSource::OnDetaching() {
    Stop();
}

void AudioSource::OnActiveInHierarchyChanged(bool active) {
    if (!active)
        Stop();
    else if (playOnAwake)
        Play();
}

}  // namespace pl
