#include "platform/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/StartupPhases.h"
#include "platform/SynthDsp.h"

namespace pl::SoundSynth {

namespace {

constexpr int kRate = AudioClip::kDefaultSampleRate;
constexpr double kTwoPi = 6.283185307179586;

using Buffer = std::vector<double>;

int Frames(double seconds) {
    return static_cast<int>(std::lround(seconds * kRate));
}

using synth::Biquad;
using synth::Noise;

// A slowly wandering value in [0, 1]: noise through a gentle low-pass, for
// the irregular movement real friction sounds have.
class Wander {
public:
    Wander(uint32_t seed, double rateHz)
        : m_noise(seed),
          m_lp(Biquad::Type::LowPass, rateHz, 0.7),
          // Narrow low-pass noise is faint; scale it to a spread of about 0.22 whatever the rate.
          m_gain(0.22 / (0.577 * std::sqrt(2.2 * rateHz / kRate))) {
        for (int i = 0; i < kRate / 10; ++i)
            Next();  // settle
    }
    double Next() { return std::clamp(0.5 + m_gain * m_lp.Process(m_noise.Next()), 0.0, 1.0); }

private:
    Noise m_noise;
    Biquad m_lp;
    double m_gain;
};

// Adds a decaying sine (one mode of something struck) starting at `start` seconds.
void AddMode(Buffer& b, double start, double frequency, double amplitude, double decaySeconds,
             double phase = 0.0, double glideTo = 0.0) {
    const int s = Frames(start);
    const int n = std::min(static_cast<int>(b.size()) - s, Frames(decaySeconds * 9.0));
    double ph = phase;
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double f =
            glideTo > 0.0 ? glideTo + (frequency - glideTo) * std::exp(-t / (decaySeconds * 0.8)) : frequency;
        ph += kTwoPi * f / kRate;
        b[s + i] += amplitude * std::exp(-t / decaySeconds) * std::sin(ph);
    }
}

// Adds filtered noise with an exponential decay (a short strike or scrape).
void AddNoiseBurst(Buffer& b, Noise& noise, double start, double decaySeconds, double amplitude,
                   Biquad filter) {
    const int s = Frames(start);
    const int n = std::min(static_cast<int>(b.size()) - s, Frames(decaySeconds * 9.0));
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        b[s + i] += amplitude * std::exp(-t / decaySeconds) * filter.Process(noise.Next());
    }
}

// Short fades at both ends, so no one-shot starts or stops with a click.
void FadeEnds(Buffer& b, double inSeconds, double outSeconds) {
    const int in = std::min<int>(Frames(inSeconds), static_cast<int>(b.size()));
    const int out = std::min<int>(Frames(outSeconds), static_cast<int>(b.size()));
    for (int i = 0; i < in; ++i)
        b[i] *= static_cast<double>(i) / in;
    for (int i = 0; i < out; ++i)
        b[b.size() - 1 - i] *= static_cast<double>(i) / out;
}

// Makes `b` (which holds `loopFrames` + a tail) loop: the tail is faded into the start.
void CrossfadeLoop(Buffer& b, int loopFrames) {
    const int fade = static_cast<int>(b.size()) - loopFrames;
    for (int i = 0; i < fade; ++i) {
        const double t = (i + 0.5) / fade;
        // Equal-power fade keeps the loudness of uncorrelated noise steady across the seam.
        b[i] = b[i] * std::sin(t * kTwoPi / 4) + b[loopFrames + i] * std::cos(t * kTwoPi / 4);
    }
    b.resize(loopFrames);
}

AudioClipPtr Finish(const char* name, Buffer& b) {
    // Any DC left by the filters would thump when a sound starts.
    double mean = 0;
    for (double v : b)
        mean += v;
    mean /= std::max<size_t>(b.size(), 1);
    double peak = 0;
    for (double& v : b) {
        v -= mean;
        peak = std::max(peak, std::fabs(v));
    }
    const double gain = peak > 0 ? kPeak / peak : 0.0;
    std::vector<int16_t> pcm(b.size());
    for (size_t i = 0; i < b.size(); ++i)
        pcm[i] = static_cast<int16_t>(std::lround(std::clamp(b[i] * gain, -1.0, 1.0) * 32767.0));
    return std::make_shared<AudioClip>(name, kRate, 1, std::move(pcm));
}

}  // namespace

AudioClipPtr FreewheelClick() {
    constexpr int kTicks = 24;
    const int frames = Frames(kFreewheelClickLength);
    Buffer b(frames, 0.0);
    Noise noise(0x51ed27u);
    const double slot = kFreewheelClickLength / kTicks;
    for (int k = 0; k < kTicks; ++k) {
        // Pawls never hit quite evenly or equally hard.
        const double start = k * slot + noise.Uniform(0.0, 0.004);
        const double level = noise.Uniform(0.75, 1.0);
        const double detune = noise.Uniform(0.97, 1.03);
        AddNoiseBurst(b, noise, start, 0.0004, 0.9 * level, Biquad(Biquad::Type::HighPass, 2500, 0.7));
        AddMode(b, start, 3150 * detune, 0.55 * level, 0.0028, noise.Uniform(0, kTwoPi));
        AddMode(b, start, 5350 * detune, 0.30 * level, 0.0018, noise.Uniform(0, kTwoPi));
        AddMode(b, start, 920 * detune, 0.22 * level, 0.0035, noise.Uniform(0, kTwoPi));
    }
    return Finish("FreewheelClick", b);
}

AudioClipPtr RailSlide() {
    const int loop = Frames(kRailSlideLength);
    const int fade = Frames(0.12);
    Buffer b(loop + fade, 0.0);
    Noise noise(0x7a11u);
    Biquad body(Biquad::Type::BandPass, 2300, 0.9), sizzle(Biquad::Type::BandPass, 5200, 2.5);
    Biquad rumble(Biquad::Type::LowPass, 160, 0.8);
    Wander grain(0x3301u, 35), surge(0x4402u, 3), bite(0x5503u, 9);
    // Ringing modes of a steel bar, each breathing on its own.
    const double modes[] = {587, 1243, 1988, 2914, 4021};
    const double modeLevel[] = {0.20, 0.28, 0.22, 0.14, 0.08};
    std::vector<Wander> modeMotion;
    for (int m = 0; m < 5; ++m)
        modeMotion.emplace_back(0x6600u + m, 6.0 + m);
    double phase[5] = {0, 1, 2, 3, 4};
    for (size_t i = 0; i < b.size(); ++i) {
        const double n = noise.Next();
        const double g = grain.Next(), s = surge.Next(), bt = bite.Next();
        double v = body.Process(n) * (0.5 + 0.9 * g) * (0.7 + 0.5 * s);
        v += 0.45 * sizzle.Process(n) * bt;
        v += 0.8 * rumble.Process(n) * (0.4 + g);
        for (int m = 0; m < 5; ++m) {
            phase[m] += kTwoPi * modes[m] / kRate;
            v += modeLevel[m] * (0.3 + modeMotion[m].Next()) * std::sin(phase[m]);
        }
        b[i] = v;
    }
    CrossfadeLoop(b, loop);
    return Finish("RailSlide", b);
}

AudioClipPtr Jump() {
    Buffer b(Frames(kJumpLength), 0.0);
    Noise noise(0x1badu);
    // The pop: tyres unloading against the lip.
    AddMode(b, 0.0, 165, 0.9, 0.035, 0.0, 55);
    AddNoiseBurst(b, noise, 0.0, 0.0015, 0.5, Biquad(Biquad::Type::HighPass, 3000, 0.7));
    AddNoiseBurst(b, noise, 0.002, 0.02, 0.35, Biquad(Biquad::Type::LowPass, 600, 0.8));
    // The whoosh: air past the rider, a band of noise that rises and falls.
    Biquad band(Biquad::Type::BandPass, 500, 1.4);
    const int n = static_cast<int>(b.size());
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double rise = std::min(1.0, t / 0.07);
        const double env = rise * rise * std::exp(-std::max(0.0, t - 0.07) / 0.12);
        if (i % 32 == 0)
            band.Set(450 + 1500 * std::sin(std::min(1.0, t / kJumpLength) * kTwoPi / 2), 1.4);
        b[i] += 0.7 * env * band.Process(noise.Next());
    }
    FadeEnds(b, 0.0, 0.02);
    return Finish("Jump", b);
}

AudioClipPtr Landing() {
    Buffer b(Frames(kLandingLength), 0.0);
    Noise noise(0x1a2du);
    // The thud of tyres and rider taking the weight.
    AddMode(b, 0.0, 95, 1.0, 0.07, 0.0, 38);
    AddNoiseBurst(b, noise, 0.0, 0.04, 0.8, Biquad(Biquad::Type::LowPass, 320, 0.8));
    // The frame and chain rattling.
    AddMode(b, 0.004, 640, 0.16, 0.022, 1.0);
    AddMode(b, 0.006, 1730, 0.10, 0.015, 2.0);
    AddNoiseBurst(b, noise, 0.003, 0.012, 0.2, Biquad(Biquad::Type::BandPass, 2600, 1.5));
    // The tyre squeak: a rubbery tone with a fast wobble that slides down a little.
    const int start = Frames(0.025), n = Frames(0.22);
    double ph = 0;
    for (int i = 0; i < n && start + i < static_cast<int>(b.size()); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double f = 1380 - 180 * (t / 0.22) + 55 * std::sin(kTwoPi * 27 * t);
        ph += kTwoPi * f / kRate;
        const double env = std::min(1.0, t / 0.012) * std::exp(-t / 0.07);
        b[start + i] += 0.26 * env * (std::sin(ph) + 0.3 * std::sin(2 * ph) + 0.12 * std::sin(3 * ph));
    }
    FadeEnds(b, 0.0, 0.03);
    return Finish("Landing", b);
}

AudioClipPtr Skid() {
    Buffer b(Frames(kSkidLength), 0.0);
    Noise noise(0x5c1du);
    Biquad scrub(Biquad::Type::BandPass, 1600, 1.1), grit(Biquad::Type::HighPass, 4000, 0.7);
    Biquad low(Biquad::Type::LowPass, 400, 0.7);
    Wander chatter(0x77u, 45), drift(0x78u, 4);
    const int n = static_cast<int>(b.size());
    double ph = 0;
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double env =
            std::min(1.0, t / 0.03) * (t > kSkidLength - 0.25 ? (kSkidLength - t) / 0.25 : 1.0);
        const double c = chatter.Next(), d = drift.Next();
        if (i % 64 == 0)
            scrub.Set(1300 + 700 * d, 1.1);
        const double x = noise.Next();
        double v = scrub.Process(x) * (0.5 + 0.8 * c) + 0.1 * grit.Process(x) * c + 0.5 * low.Process(x);
        ph += kTwoPi * (880 + 90 * d) / kRate;
        v += 0.08 * c * std::sin(ph);  // a faint squeal in the rubber
        b[i] = env * v;
    }
    FadeEnds(b, 0.0, 0.01);
    return Finish("Skid", b);
}

AudioClipPtr ChallengeChime() {
    Buffer b(Frames(kChallengeChimeLength), 0.0);
    Noise noise(0xc41eu);
    // Partials of a small struck metal bar: strong fundamental, inharmonic overtones dying fast.
    const double ratios[] = {1.0, 2.76, 5.40, 8.93};
    const double levels[] = {1.0, 0.38, 0.16, 0.07};
    const double decays[] = {0.55, 0.22, 0.10, 0.05};
    const double notes[] = {1318.51, 1975.53};  // E6, then the B6 a fifth above
    const double starts[] = {0.0, 0.16};
    for (int k = 0; k < 2; ++k) {
        for (int p = 0; p < 4; ++p)
            AddMode(b, starts[k], notes[k] * ratios[p], 0.5 * levels[p], decays[p], noise.Uniform(0, kTwoPi));
        // A soft shimmer a hair off the fundamental makes it ring like a bell.
        AddMode(b, starts[k], notes[k] * 1.003, 0.18, 0.7, 0.3);
        AddNoiseBurst(b, noise, starts[k], 0.001, 0.12, Biquad(Biquad::Type::HighPass, 5000, 0.7));
    }
    FadeEnds(b, 0.0, 0.1);
    return Finish("ChallengeChime", b);
}

AudioClipPtr MenuClick() {
    Buffer b(Frames(kMenuClickLength), 0.0);
    Noise noise(0xc11cu);
    AddMode(b, 0.0, 1650, 0.6, 0.006, 0.0, 1150);
    AddMode(b, 0.0, 430, 0.45, 0.009, 0.5);
    AddNoiseBurst(b, noise, 0.0, 0.0008, 0.35, Biquad(Biquad::Type::HighPass, 4000, 0.7));
    FadeEnds(b, 0.0, 0.01);
    return Finish("MenuClick", b);
}

namespace {

// Made when first heard: a headless run keeps the lengths and never pays for the samples.
AudioClipPtr Lazy(const char* name, double seconds, AudioClipPtr (*make)()) {
    return std::make_shared<AudioClip>(name, kRate, 1, Frames(seconds), [name, make] {
        ScopedPhase phase(std::string("sound made on first use: ") + name);
        return make()->samples();
    });
}

}  // namespace

Sounds MakeAll() {
    ScopedPhase phase("sounds");
    return Sounds{Lazy("FreewheelClick", kFreewheelClickLength, FreewheelClick),
                  Lazy("RailSlide", kRailSlideLength, RailSlide),
                  Lazy("Jump", kJumpLength, Jump),
                  Lazy("Landing", kLandingLength, Landing),
                  Lazy("Skid", kSkidLength, Skid),
                  Lazy("ChallengeChime", kChallengeChimeLength, ChallengeChime),
                  Lazy("MenuClick", kMenuClickLength, MenuClick)};
}

}  // namespace pl::SoundSynth
