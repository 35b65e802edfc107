/*
 * Holds 16-bit samples that are either given at construction or made later by a function. The
 * constructors settle rate, channels and frame count up front, so a clip's length is known before
 * its samples exist. Make fills the samples from the asset cache or the maker, and ToWav writes
 * them out as a WAV image.
 */
#include "platform/AudioClip.h"

#include "platform/AssetCache.h"

#include <algorithm>
#include <atomic>

#include "platform/Log.h"

namespace pl {

namespace {

// Atomic, so clips created on different threads get different ids. The audio system keys its
// converted copies by them.
std::atomic<uint64_t> g_nextClipId{1};

// Low byte first, as WAV requires: 0x1234 is written as 34 12.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xff));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xff));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xffff);
    Put16(out, v >> 16);
}

void PutTag(std::vector<uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(tag[i]));
}

}  // namespace

AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<int16_t> samples)
    : m_name(std::move(name)),
      m_sampleRate(sampleRate),
      m_channels(channels),
      m_samples(std::move(samples)),
      m_id(g_nextClipId++) {
    if (m_sampleRate < 8000 || m_sampleRate > 192000) {
        Log::Warn(
            Str("audio clip \"", m_name, "\" has sample rate ", sampleRate, "; using ", kDefaultSampleRate));
        m_sampleRate = kDefaultSampleRate;
    }
    if (m_channels != 1 && m_channels != 2) {
        Log::Warn(Str("audio clip \"", m_name, "\" has ", channels, " channels; treating it as mono"));
        m_channels = 1;
    }
    // Drops half a stereo frame: 5 samples become 4, which is 2 frames. This must follow the
    // channel correction above.
    if (m_samples.size() % static_cast<size_t>(m_channels) != 0)
        m_samples.pop_back();
    m_frames = static_cast<int64_t>(m_samples.size()) / m_channels;
}

AudioClip::AudioClip(std::string name, int sampleRate, int channels, int64_t frames,
                     std::function<std::vector<int16_t>()> make)
    : AudioClip(std::move(name), sampleRate, channels, std::vector<int16_t>{}) {
    // Replaces the 0 frames the other constructor counted from its empty vector. Without a maker
    // the clip is silence of this length.
    m_frames = std::max<int64_t>(frames, 0);
    m_make = std::move(make);
    if (!m_make) m_samples.assign(static_cast<size_t>(m_frames * m_channels), 0);
}

void AudioClip::Make() const {
    // The maker is taken out first, so it runs at most once. A moved-from std::function may still
    // hold something, hence the explicit null.
    auto make = std::move(m_make);
    m_make = nullptr;
    // A clip made lazily is made by the program's own code from its name, so
    // the cache's build key and the clip's shape say all it was made from.
    if (AssetCache::LoadSamples(m_name, 0, m_sampleRate, m_channels, m_frames, m_samples))
        return;
    m_samples = make();
    const size_t want = static_cast<size_t>(m_frames * m_channels);
    if (m_samples.size() != want) {
        Log::Warn(Str("audio clip \"", m_name, "\" was made with ", m_samples.size(), " samples instead of ", want,
                      "; cut or padded to its length"));
        // The length must match m_frames, which was promised at construction and which
        // StoreSamples checks.
        m_samples.resize(want, 0);
    }
    AssetCache::StoreSamples(m_name, 0, m_sampleRate, m_channels, m_frames, m_samples);
}

std::vector<uint8_t> AudioClip::ToWav() const {
    // Called for its effect: a lazily made clip must be filled before m_samples is read directly
    // below.
    samples();
    const uint32_t dataBytes = static_cast<uint32_t>(m_samples.size() * 2);
    const uint32_t blockAlign = static_cast<uint32_t>(m_channels * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // The 44-byte header less the 8 bytes of the tag and this field. 100 stereo frames are 400
    // data bytes, so 436 is written.
    Put32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, static_cast<uint32_t>(m_channels));
    Put32(out, static_cast<uint32_t>(m_sampleRate));
    // Bytes per second: 44100 Hz in stereo gives 44100 * 4 = 176400.
    Put32(out, static_cast<uint32_t>(m_sampleRate) * blockAlign);
    Put16(out, blockAlign);
    Put16(out, 16);
    PutTag(out, "data");
    Put32(out, dataBytes);
    for (int16_t s : m_samples)
        Put16(out, static_cast<uint16_t>(s));
    return out;
}

}  // namespace pl
