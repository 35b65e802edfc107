#pragma once
// The small signal kit the rider's and the maps' sounds are made with:
// repeatable noise, second-order filters, decaying resonances and the loop
// and level finishing every clip needs. Mono, 44.1 kHz, in doubles until a
// clip is finished into 16-bit samples.
#include <cstdint>
#include <vector>

#include "platform/AudioClip.h"
#include "platform/SynthDsp.h"

namespace parkline::dsp {

inline constexpr int kRate = pl::synth::kRate;
inline constexpr double kTwoPi = pl::synth::kTwoPi;

using Buffer = std::vector<double>;

int Frames(double seconds);

// The engine's repeatable noise; a seed of 0 stands for this kit's own.
class Noise : public pl::synth::Noise {
public:
    explicit Noise(uint32_t seed) : pl::synth::Noise(seed ? seed : 0x2545f491u) {}
};

// The engine's second-order filter sections.
using Biquad = pl::synth::Biquad;

// A value that drifts slowly and irregularly in [0, 1], `rateHz` being how
// fast it wanders: the unevenness of friction, traffic, wind.
class Drift {
public:
    Drift(uint32_t seed, double rateHz);
    double Next();

private:
    Noise m_noise;
    Biquad m_lowPass;
    double m_gain;
};

// Adds a struck resonance: a sine from `start` s dying away with time
// constant `decay` s; `glideTo` > 0 bends its pitch towards that frequency.
void AddRing(Buffer& b, double start, double frequency, double amplitude, double decay, double phase = 0.0,
             double glideTo = 0.0);
// Adds a burst of filtered noise dying away with time constant `decay`.
void AddBurst(Buffer& b, Noise& noise, double start, double decay, double amplitude, Biquad filter);
// Adds a tone from `start` for `length` s with an attack of `attack` s and a
// decay of `decay` s, a few harmonics weighted by `bright` (0 pure .. 1).
void AddTone(Buffer& b, double start, double length, double frequency, double amplitude, double attack,
             double decay, double bright);
// Short fades at both ends: no one-shot may start or stop with a click.
void Fade(Buffer& b, double inSeconds, double outSeconds);
// `b` holds `loopFrames` plus a tail; the tail is faded into the start and
// cut off, so the clip loops without a seam.
void CloseLoop(Buffer& b, int loopFrames);
// Removes any offset, scales the loudest sample to `peak` (of full scale)
// and makes the clip.
pl::AudioClipPtr Finish(const char* name, Buffer& b, double peak = 0.85);

}  // namespace parkline::dsp
