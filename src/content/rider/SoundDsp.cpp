/*
 * Sounds are built by adding layers into one buffer of doubles: rings, filtered noise bursts and
 * tones each start at their own time, and what would run past the end is cut, since the adders do
 * not grow the buffer. The ends are then shaped, by Fade for a one-shot or CloseLoop for a loop.
 * Finish comes last, because it sets the level and copies the samples into the clip; until then
 * only the amplitudes' ratios matter.
 */
#include "content/rider/SoundDsp.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace parkline::dsp {

int Frames(double seconds) {
    return static_cast<int>(std::lround(seconds * kRate));
}

Drift::Drift(uint32_t seed, double rateHz)
    : m_noise(seed),
      m_lowPass(Biquad::Type::LowPass, rateHz, 0.7),
      // Low-passed white noise keeps only a sliver of its power: scale it back
      // to a spread of about a fifth, whatever the rate.
      m_gain(0.2 / (0.577 * std::sqrt(2.2 * rateHz / kRate))) {
    // Runs the filter for 5512 steps first, so the drift does not begin at its middle value of
    // 0.5, where an empty filter would put it.
    for (int i = 0; i < kRate / 8; ++i)
        Next();
}

double Drift::Next() {
    return std::clamp(0.5 + m_gain * m_lowPass.Process(m_noise.Next()), 0.0, 1.0);
}

void AddRing(Buffer& b, double start, double frequency, double amplitude, double decay, double phase,
             double glideTo) {
    const int s = Frames(start);
    if (s >= static_cast<int>(b.size()))
        return;
    // After eight time constants the ring is down to e^-8, about 0.0003 of its start, so stopping
    // there makes no click.
    const int n = std::min(static_cast<int>(b.size()) - s, Frames(decay * 8.0));
    double ph = phase;
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double f = glideTo > 0.0 ? glideTo + (frequency - glideTo) * std::exp(-t / decay) : frequency;
        // Phase is summed step by step because a glide changes `f` at each sample. From 200
        // towards 100 Hz, the pitch is about 137 Hz after one `decay`.
        ph += kTwoPi * f / kRate;
        b[s + i] += amplitude * std::exp(-t / decay) * std::sin(ph);
    }
}

// The filter is a copy, so the caller's keeps its state, while the noise is shared and runs on:
// two equal bursts differ in grain.
void AddBurst(Buffer& b, Noise& noise, double start, double decay, double amplitude, Biquad filter) {
    const int s = Frames(start);
    if (s >= static_cast<int>(b.size()))
        return;
    const int n = std::min(static_cast<int>(b.size()) - s, Frames(decay * 8.0));
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        b[s + i] += amplitude * std::exp(-t / decay) * filter.Process(noise.Next());
    }
}

void AddTone(Buffer& b, double start, double length, double frequency, double amplitude, double attack,
             double decay, double bright) {
    const int s = Frames(start);
    const int n = std::min(static_cast<int>(b.size()) - s, Frames(length));
    double ph = 0.0;
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        // Decay already runs during the attack: with 0.01 s and 0.1 s the envelope tops out near
        // 0.90, not 1.
        const double env = std::min(1.0, t / attack) * std::exp(-t / decay);
        ph += kTwoPi * frequency / kRate;
        const double v = std::sin(ph) + bright * (0.5 * std::sin(2 * ph) + 0.25 * std::sin(3 * ph));
        b[s + i] += amplitude * env * v;
    }
}

void Fade(Buffer& b, double inSeconds, double outSeconds) {
    const int size = static_cast<int>(b.size());
    const int in = std::min(Frames(inSeconds), size);
    const int out = std::min(Frames(outSeconds), size);
    for (int i = 0; i < in; ++i)
        b[i] *= static_cast<double>(i) / in;
    for (int i = 0; i < out; ++i)
        b[size - 1 - i] *= static_cast<double>(i) / out;
}

void CloseLoop(Buffer& b, int loopFrames) {
    const int tail = static_cast<int>(b.size()) - loopFrames;
    for (int i = 0; i < tail; ++i) {
        // Equal power: uncorrelated noise keeps its loudness through the seam.
        const double a = (i + 0.5) / tail * kTwoPi / 4.0;
        // At the first frame this is almost purely `b[loopFrames]`, the sample that followed the
        // loop's last one, so the jump back continues the wave.
        b[i] = b[i] * std::sin(a) + b[loopFrames + i] * std::cos(a);
    }
    b.resize(static_cast<size_t>(loopFrames));
}

pl::AudioClipPtr Finish(const char* name, Buffer& b, double peak) {
    double mean = 0.0;
    for (double v : b)
        mean += v;
    mean /= static_cast<double>(std::max<size_t>(b.size(), 1));
    double loudest = 0.0;
    for (double& v : b) {
        v -= mean;
        loudest = std::max(loudest, std::fabs(v));
    }
    // A silent buffer gets gain 0 instead of a division by zero.
    const double gain = loudest > 0.0 ? peak / loudest : 0.0;
    std::vector<int16_t> pcm(b.size());
    for (size_t i = 0; i < b.size(); ++i)
        pcm[i] = static_cast<int16_t>(std::lround(std::clamp(b[i] * gain, -1.0, 1.0) * 32767.0));
    return std::make_shared<pl::AudioClip>(name, kRate, 1, std::move(pcm));
}

}  // namespace parkline::dsp
