#pragma once
// A sound in memory: 16-bit PCM, interleaved when it has two channels.
// Clips are made at start-up (SoundSynth) and shared between sources; the
// audio system copies each into the device's format the first time it plays.
// A clip may be made lazily: its length is known from the start (sources
// keep time with it, headless too), its samples are made the first time
// something reads them, so a run that never sounds never synthesizes.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pl {

class AudioClip {
public:
    static constexpr int kDefaultSampleRate = 44100;

    // A rate outside 8000..192000 or a channel count other than 1 or 2 is
    // logged and replaced (44100, mono), and a stereo clip with an odd number
    // of samples loses the last one, so every clip is playable.
    AudioClip(std::string name, int sampleRate, int channels, std::vector<int16_t> samples);
    // Lazily made: `make` gives the samples on first read. Whatever it gives
    // is cut or padded with silence to `frames`, so the length never changes.
    AudioClip(std::string name, int sampleRate, int channels, int64_t frames,
              std::function<std::vector<int16_t>()> make);

    const std::string& name() const { return m_name; }
    int sampleRate() const { return m_sampleRate; }
    int channels() const { return m_channels; }
    // Sample frames (one sample per channel).
    int64_t frames() const { return m_frames; }
    // Seconds.
    double length() const { return static_cast<double>(frames()) / m_sampleRate; }
    const std::vector<int16_t>& samples() const {
        if (m_make) Make();
        return m_samples;
    }
    // False until a lazy clip's samples have been read.
    bool made() const { return !m_make; }
    // Unique for the life of the program, never reused.
    uint64_t id() const { return m_id; }

    // The clip as a RIFF/WAVE file (PCM, 16-bit little-endian).
    std::vector<uint8_t> ToWav() const;

private:
    std::string m_name;
    int m_sampleRate = kDefaultSampleRate;
    int m_channels = 1;
    void Make() const;

    mutable std::vector<int16_t> m_samples;
    mutable std::function<std::vector<int16_t>()> m_make;
    int64_t m_frames = 0;
    uint64_t m_id = 0;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace pl
