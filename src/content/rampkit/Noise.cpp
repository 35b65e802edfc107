/*
 * Turns integer lattice points into repeatable pseudo-random values and blends them into smooth
 * noise, layered octaves and cell patterns. Everything rests on HashLattice and no state is kept,
 * so equal arguments give equal results. The Tile functions wrap lattice indices before hashing,
 * which is what makes them periodic.
 */
#include "content/rampkit/Noise.h"

#include <algorithm>
#include <cmath>

namespace parkline::rampkit {

namespace {

// Slope and curvature are zero at t = 0 and t = 1, so neighbouring cells join without a visible
// crease along lattice lines.
float Fade(float t) {
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}
float Mix(float a, float b, float t) {
    return a + (b - a) * t;
}
// The % operator keeps the sign of i, hence the second step: for n = 4, -1 gives -1, then 3.
int Wrap(int i, int n) {
    return ((i % n) + n) % n;
}

}  // namespace

uint32_t HashLattice(int x, int y, uint32_t seed) {
    uint64_t h = static_cast<uint64_t>(static_cast<uint32_t>(x)) * 0x9E3779B97F4A7C15ULL;
    h ^= static_cast<uint64_t>(static_cast<uint32_t>(y)) * 0xC2B2AE3D27D4EB4FULL;
    h ^= static_cast<uint64_t>(seed) * 0x165667B19E3779F9ULL;
    // Multiplication carries changes only towards higher bits; these shifts fold the high bits
    // back down so the low 32 returned depend on them too.
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDULL;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ULL;
    h ^= h >> 33;
    return static_cast<uint32_t>(h);
}

// 24 bits fit a float exactly, so the largest result is 16777215/16777216 and rounding cannot
// reach 1.
float LatticeValue(int x, int y, uint32_t seed) {
    return static_cast<float>(HashLattice(x, y, seed) >> 8) / static_cast<float>(1u << 24);
}

float ValueNoise(float x, float y, uint32_t seed) {
    // Floor, not a plain cast, keeps cells even below zero: -0.25 falls in cell -1 with fraction
    // 0.75.
    const float fx = std::floor(x), fy = std::floor(y);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    const float tx = Fade(x - fx), ty = Fade(y - fy);
    float a = LatticeValue(ix, iy, seed), b = LatticeValue(ix + 1, iy, seed);
    float c = LatticeValue(ix, iy + 1, seed), d = LatticeValue(ix + 1, iy + 1, seed);
    return Mix(Mix(a, b, tx), Mix(c, d, tx), ty);
}

float Fbm(float x, float y, int octaves, uint32_t seed) {
    float sum = 0.0f, weight = 0.0f, amp = 1.0f, freq = 1.0f;
    for (int o = 0; o < octaves; ++o) {
        // Each octave gets its own seed; otherwise all of them would share the same lattice value
        // at the origin.
        sum += amp * ValueNoise(x * freq, y * freq, seed + static_cast<uint32_t>(o) * 7919u);
        weight += amp;
        amp *= 0.5f;
        freq *= 2.0f;
    }
    return weight > 0.0f ? sum / weight : 0.0f;
}

float TileNoise(float u, float v, int cells, uint32_t seed) {
    return TileNoise(u, v, cells, cells, seed);
}

float TileNoise(float u, float v, int cellsU, int cellsV, uint32_t seed) {
    const int nu = std::max(1, cellsU), nv = std::max(1, cellsV);
    const float x = u * static_cast<float>(nu), y = v * static_cast<float>(nv);
    const float fx = std::floor(x), fy = std::floor(y);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    const float tx = Fade(x - fx), ty = Fade(y - fy);
    // With 4 cells, the last one blends columns 3 and 0, so the value at u = 1 meets the one at u
    // = 0.
    const int x0 = Wrap(ix, nu), x1 = Wrap(ix + 1, nu), y0 = Wrap(iy, nv), y1 = Wrap(iy + 1, nv);
    float a = LatticeValue(x0, y0, seed), b = LatticeValue(x1, y0, seed);
    float c = LatticeValue(x0, y1, seed), d = LatticeValue(x1, y1, seed);
    return Mix(Mix(a, b, tx), Mix(c, d, tx), ty);
}

float TileFbm(float u, float v, int cells, int octaves, uint32_t seed) {
    float sum = 0.0f, weight = 0.0f, amp = 1.0f;
    int n = std::max(1, cells);
    for (int o = 0; o < octaves; ++o) {
        sum += amp * TileNoise(u, v, n, seed + static_cast<uint32_t>(o) * 7919u);
        weight += amp;
        amp *= 0.5f;
        // Doubling keeps the cell count whole, so each finer octave still repeats with period 1.
        n *= 2;
    }
    return weight > 0.0f ? sum / weight : 0.0f;
}

CellSample TileCells(float u, float v, int cells, uint32_t seed) {
    const int n = std::max(1, cells);
    const float x = u * static_cast<float>(n), y = v * static_cast<float>(n);
    const int cx = static_cast<int>(std::floor(x)), cy = static_cast<int>(std::floor(y));
    CellSample s;
    float best = 1e9f, second = 1e9f;
    // Points keep 0.1 of a cell from their cell's sides, which keeps the two
    // nearest within the cells round the sample's own.
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const int gx = cx + dx, gy = cy + dy;
            // The hash takes the wrapped cell but the position below uses the unwrapped one, so a
            // point across the border is measured where its repeated copy lies.
            const int wx = Wrap(gx, n), wy = Wrap(gy, n);
            uint32_t h = HashLattice(wx, wy, seed);
            float px = static_cast<float>(gx) + 0.1f + 0.8f * static_cast<float>(h & 0xFFFF) / 65535.0f;
            float py = static_cast<float>(gy) + 0.1f + 0.8f * static_cast<float>(h >> 16) / 65535.0f;
            float d = std::hypot(px - x, py - y);
            if (d < best) {
                second = best;
                best = d;
                // A changed seed keeps the id from being the same hash that placed the point.
                s.id = HashLattice(wx, wy, seed ^ 0xA5A5A5A5u);
            } else if (d < second) {
                second = d;
            }
        }
    }
    s.nearest = best;
    s.second = second;
    return s;
}

}  // namespace parkline::rampkit
