/*
 * Expands one seed into two state words that Next advances; both Range overloads and value draw
 * from it, so call order affects results.
 */
#include "platform/Random.h"

namespace pl {

namespace {
uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}
}  // namespace

void Random::Seed(uint64_t seed) {
    // SplitMix advances seed in place, so the two words always differ and can't both be zero, a
    // state Next would never leave.
    m_state[0] = SplitMix(seed);
    m_state[1] = SplitMix(seed);
}

uint64_t Random::Next() {
    // xorshift128+
    uint64_t s1 = m_state[0];
    const uint64_t s0 = m_state[1];
    m_state[0] = s0;
    s1 ^= s1 << 23;
    m_state[1] = s1 ^ s0 ^ (s1 >> 17) ^ (s0 >> 26);
    return m_state[1] + s0;
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widening first avoids int overflow: INT_MIN to INT_MAX spans 4294967295.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Rejection keeps every value equally likely.
    uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t r;
    do {
        r = Next();
    } while (r >= limit);
    return static_cast<int>(minInclusive + static_cast<int64_t>(r % span));
}

// The top 24 bits fit a float exactly; dividing by 16777215 makes 1.0 reachable.
float Random::value() { return static_cast<float>(Next() >> 40) / static_cast<float>((1u << 24) - 1); }

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * value();
}

}  // namespace pl
