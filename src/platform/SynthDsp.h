#pragma once
// The two signal primitives every synthesized sound is made from, the
// engine's own and the game's: repeatable noise and second-order filter
// sections at the clips' sample rate. Exact and the same on every machine,
// so a clip never changes between builds or platforms.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/AudioClip.h"

namespace pl::synth {

inline constexpr int kRate = AudioClip::kDefaultSampleRate;
inline constexpr double kTwoPi = 6.283185307179586;

// xorshift32: small, fast and the same everywhere.
class Noise {
public:
    explicit Noise(uint32_t seed) : m_state(seed ? seed : 0x9e3779b9u) {}
    double Next() {  // uniform in [-1, 1)
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return static_cast<double>(m_state) / 2147483648.0 - 1.0;
    }
    double Uniform(double lo, double hi) { return lo + (hi - lo) * (Next() * 0.5 + 0.5); }

private:
    uint32_t m_state;
};

// Second-order filter sections after the well-known audio-EQ cookbook formulas.
class Biquad {
public:
    enum class Type { LowPass, HighPass, BandPass };
    Biquad(Type type, double frequency, double q) : m_type(type) { Set(frequency, q); }
    void Set(double frequency, double q) {
        frequency = std::clamp(frequency, 10.0, kRate * 0.45);
        const double w0 = kTwoPi * frequency / kRate;
        const double c = std::cos(w0), alpha = std::sin(w0) / (2.0 * q);
        double b0 = 0, b1 = 0, b2 = 0;
        switch (m_type) {
            case Type::LowPass:
                b0 = (1 - c) / 2;
                b1 = 1 - c;
                b2 = (1 - c) / 2;
                break;
            case Type::HighPass:
                b0 = (1 + c) / 2;
                b1 = -(1 + c);
                b2 = (1 + c) / 2;
                break;
            case Type::BandPass:
                b0 = alpha;
                b1 = 0;
                b2 = -alpha;
                break;
        }
        const double a0 = 1 + alpha;
        m_b0 = b0 / a0;
        m_b1 = b1 / a0;
        m_b2 = b2 / a0;
        m_a1 = -2 * c / a0;
        m_a2 = (1 - alpha) / a0;
    }
    double Process(double x) {
        const double y = m_b0 * x + m_s1;
        m_s1 = m_b1 * x - m_a1 * y + m_s2;
        m_s2 = m_b2 * x - m_a2 * y;
        return y;
    }

private:
    Type m_type;
    double m_b0 = 0, m_b1 = 0, m_b2 = 0, m_a1 = 0, m_a2 = 0;
    double m_s1 = 0, m_s2 = 0;
};

}  // namespace pl::synth
