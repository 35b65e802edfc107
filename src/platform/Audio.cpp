/*
 * Plays clips on a fixed pool of SDL_mixer channels. Start picks a free channel and stamps it with
 * a new token; the calls that take a Voice first ask Owns whether that stamp still matches, so an
 * outdated voice is ignored. m_channels runs parallel to the mixer's channels and keeps each
 * sound's own volume, which is multiplied by the master volume whenever either changes. Converted
 * clips are cached by clip id until their clip is gone.
 */
#include "platform/Audio.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>
#include <SDL_mixer.h>

#include "platform/Log.h"

namespace pl {

namespace {

// Maps 0..1 to the mixer's 0..128, so 0.5 gives 64. NaN would pass through clamp and has no
// defined rounding, hence the test first.
int ToMixVolume(float v) {
    if (!std::isfinite(v))
        return 0;
    return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

AudioSystem::~AudioSystem() {
    Close();
}

bool AudioSystem::Open() {
    if (m_open)
        return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warn(Str("no audio device (", SDL_GetError(), "); the game runs silent"));
        return false;
    }
    // SDL counts subsystem starts, so this records that one SDL_QuitSubSystem is owed. The failure
    // path below pays it at once, which lets a later Open begin afresh.
    m_subsystemStarted = true;
    if (Mix_OpenAudio(kDeviceRate, AUDIO_S16SYS, 2, 1024) != 0) {
        Log::Warn(Str("the audio device cannot be opened (", Mix_GetError(), "); the game runs silent"));
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_subsystemStarted = false;
        return false;
    }
    Mix_AllocateChannels(kMixChannels);
    m_channels.assign(kMixChannels, Channel{});
    const char* driver = SDL_GetCurrentAudioDriver();
    m_driver = driver ? driver : "";
    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    Log::Info(Str("audio on \"", m_driver, "\": ", rate, " Hz, ", channels, " channels"));
    m_open = true;
    return true;
}

// Channels are halted before their chunks are freed, and chunks are freed before the mixer closes.
// A second call does nothing. m_nextToken is not reset, so voices from before a Close cannot match
// after reopening.
void AudioSystem::Close() {
    if (m_open) {
        Mix_HaltChannel(-1);
        for (auto& [id, cached] : m_chunks)
            Mix_FreeChunk(cached.chunk);
        m_chunks.clear();
        Mix_CloseAudio();
        m_channels.clear();
        m_open = false;
        m_driver.clear();
    }
    if (m_subsystemStarted) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_subsystemStarted = false;
    }
}

// The value is kept without a device too, and Start applies it to later sounds.
void AudioSystem::SetMasterVolume(float volume) {
    m_master = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    for (int c = 0; c < static_cast<int>(m_channels.size()); ++c)
        if (m_channels[c].token)
            ApplyVolume(c);
}

void AudioSystem::ApplyVolume(int channel) {
    Mix_Volume(channel, ToMixVolume(m_channels[channel].volume * m_master));
}

Mix_Chunk* AudioSystem::ChunkFor(const AudioClipPtr& clip) {
    // Dead clips are swept only when a new clip has to be loaded.
    if (auto it = m_chunks.find(clip->id()); it != m_chunks.end())
        return it->second.chunk;
    // Clips that are gone free their copies (freeing also halts any channel still playing one).
    for (auto it = m_chunks.begin(); it != m_chunks.end();) {
        if (it->second.clip.expired()) {
            Mix_FreeChunk(it->second.chunk);
            it = m_chunks.erase(it);
        } else {
            ++it;
        }
    }
    // Through a WAV image, so the mixer converts the clip to whatever format the device took.
    const std::vector<uint8_t> wav = clip->ToWav();
    SDL_RWops* rw = SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size()));
    // The 1 makes the mixer close `rw`, also on failure. The chunk has its own data, so `wav` may
    // go when this function returns.
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!chunk) {
        Log::Warn(Str("audio clip \"", clip->name(), "\" cannot be loaded (", Mix_GetError(), ")"));
        return nullptr;
    }
    // Holds the clip weakly, so the cache does not keep it alive. Failed loads are not stored and
    // are tried again at the next Start.
    m_chunks[clip->id()] = CachedChunk{chunk, clip};
    return chunk;
}

AudioSystem::Voice AudioSystem::Start(const AudioClipPtr& clip, bool loop, float volume) {
    Voice voice;
    // Silent voices use up a token too; their channel stays -1, which Owns rejects.
    voice.token = m_nextToken++;
    if (!m_open || !clip || clip->frames() == 0)
        return voice;
    Mix_Chunk* chunk = ChunkFor(clip);
    if (!chunk)
        return voice;
    // Pick the channel ourselves and set its volume first, so not one buffer plays at the last sound's
    // volume.
    int channel = -1;
    for (int c = 0; c < static_cast<int>(m_channels.size()); ++c) {
        // A paused channel still counts as playing, so its sound is not replaced.
        if (!Mix_Playing(c)) {
            channel = c;
            break;
        }
    }
    if (channel < 0)
        return voice;  // every channel busy: this one stays silent
    m_channels[channel] = Channel{voice.token, std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f};
    ApplyVolume(channel);
    // -1 repeats without end, 0 plays once.
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) != channel) {
        m_channels[channel].token = 0;
        return voice;
    }
    voice.channel = channel;
    return voice;
}

bool AudioSystem::Owns(const Voice& voice) const {
    if (!m_open || voice.channel < 0 || voice.channel >= static_cast<int>(m_channels.size()))
        return false;
    if (m_channels[voice.channel].token != voice.token)
        return false;
    // A finished one-shot leaves its channel free for the next sound.
    return Mix_Playing(voice.channel) != 0;
}

void AudioSystem::Stop(const Voice& voice) {
    if (!Owns(voice))
        return;
    Mix_HaltChannel(voice.channel);
    // Tokens start at 1, so 0 matches no voice that Start returned.
    m_channels[voice.channel].token = 0;
}

void AudioSystem::Pause(const Voice& voice) {
    if (Owns(voice))
        Mix_Pause(voice.channel);
}

void AudioSystem::Resume(const Voice& voice) {
    if (Owns(voice))
        Mix_Resume(voice.channel);
}

void AudioSystem::SetVolume(const Voice& voice, float volume) {
    if (!Owns(voice))
        return;
    m_channels[voice.channel].volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    ApplyVolume(voice.channel);
}

int AudioSystem::DeviceVolume(const Voice& voice) const {
    if (!Owns(voice))
        return -1;
    // A volume of -1 asks for the current value without changing it.
    return Mix_Volume(voice.channel, -1);
}

bool AudioSystem::DevicePlaying(const Voice& voice) const {
    // Owns is also true for a paused voice, so the pause is tested separately.
    return Owns(voice) && Mix_Paused(voice.channel) == 0;
}

}  // namespace pl
