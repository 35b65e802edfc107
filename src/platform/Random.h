#pragma once
// Uniform random numbers from a seeded generator, so a headless run with the
// same seed and input plays out the same way every time.
#include <cstdint>

namespace pl {

class Random {
public:
    explicit Random(uint64_t seed = 0x5eed) { Seed(seed); }
    void Seed(uint64_t seed);
    // Whole number in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    // Number in [minInclusive, maxInclusive].
    float Range(float minInclusive, float maxInclusive);
    float value();  // [0, 1]

private:
    uint64_t Next();
    uint64_t m_state[2] = {0, 0};
};

}  // namespace pl
