#pragma once
// The audio system: one output device through SDL2_mixer, a pool of mixing
// channels and a master volume. A world service (world.service<AudioSystem>());
// AudioSource components play through it.
//
// Without a sound device (none present, SDL_AUDIODRIVER naming a driver
// that does not exist, the device busy) Open() logs one line and the system
// runs silent: sources still play, pause and finish on their own clocks, so
// the game behaves the same with and without sound.
//
// The system must outlive the world's sources, or be taken out of the
// world (SetService<AudioSystem>(nullptr)) before it goes.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/AudioClip.h"

struct Mix_Chunk;

namespace pl {

class AudioSystem {
public:
    static constexpr int kMixChannels = 32;
    static constexpr int kDeviceRate = 44100;

    // One playback on a mixing channel. The token tells a later playback on
    // the same channel apart, so a stale handle never touches another sound.
    struct Voice {
        int channel = -1;  // -1: silent
        uint64_t token = 0;
    };

    AudioSystem() = default;
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // Opens the default device. False (silent) when there is none; calling
    // it again retries.
    bool Open();
    void Close();
    bool deviceOpen() const { return m_open; }
    // The SDL audio driver in use, "" when silent.
    const std::string& driverName() const { return m_driver; }

    float masterVolume() const { return m_master; }
    // 0 mutes everything, 1 is full volume; applies to sounds already playing.
    void SetMasterVolume(float volume);

    // ---- for AudioSource ----
    // Starts the clip from its beginning; a silent voice when there is no
    // device or no free channel.
    Voice Start(const AudioClipPtr& clip, bool loop, float volume);
    void Stop(const Voice& voice);
    void Pause(const Voice& voice);
    void Resume(const Voice& voice);
    void SetVolume(const Voice& voice, float volume);
    // The voice still has its channel (it was not stopped, and the channel
    // was not given to another sound after it ended).
    bool Owns(const Voice& voice) const;
    // The device's volume of the voice's channel, 0..128; -1 when silent.
    int DeviceVolume(const Voice& voice) const;
    // The device is playing (not paused) the voice's channel.
    bool DevicePlaying(const Voice& voice) const;

private:
    struct Channel {
        uint64_t token = 0;
        float volume = 1.0f;
    };
    struct CachedChunk {
        Mix_Chunk* chunk = nullptr;
        std::weak_ptr<const AudioClip> clip;
    };
    Mix_Chunk* ChunkFor(const AudioClipPtr& clip);
    void ApplyVolume(int channel);

    bool m_open = false;
    bool m_subsystemStarted = false;
    std::string m_driver;
    float m_master = 1.0f;
    std::vector<Channel> m_channels;
    std::unordered_map<uint64_t, CachedChunk> m_chunks;  // by clip id
    uint64_t m_nextToken = 1;
};

}  // namespace pl
