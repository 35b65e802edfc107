#pragma once
// Seeded lattice noise for generated terrain and textures. The periodic
// forms repeat exactly over the unit square, so textures built from them
// tile without seams.
#include <cstdint>

namespace parkline::rampkit {

// A well-mixed 32-bit hash of a lattice point.
uint32_t HashLattice(int x, int y, uint32_t seed);
// [0, 1) from a lattice point.
float LatticeValue(int x, int y, uint32_t seed);

// Smooth value noise in [0, 1] over the plane (lattice spacing 1).
float ValueNoise(float x, float y, uint32_t seed);
// Sum of octaves, each twice as fine and half as strong; in [0, 1].
float Fbm(float x, float y, int octaves, uint32_t seed);

// Value noise on [0, 1)^2 that repeats with period 1: `cells` lattice cells
// per side, or cellsU across and cellsV down (streaks along u when cellsV
// is the larger).
float TileNoise(float u, float v, int cells, uint32_t seed);
float TileNoise(float u, float v, int cellsU, int cellsV, uint32_t seed);
// Octaves of TileNoise starting at `cells` per side; in [0, 1].
float TileFbm(float u, float v, int cells, int octaves, uint32_t seed);

// Cellular pattern on [0, 1)^2 repeating with period 1: `cells` jittered
// feature points per side. Distances are in units of one cell.
struct CellSample {
    float nearest = 0.0f;  // distance to the nearest feature point
    float second = 0.0f;   // to the second nearest (edges where the two meet)
    uint32_t id = 0;       // of the nearest point's cell, stable per seed
};
CellSample TileCells(float u, float v, int cells, uint32_t seed);

}  // namespace parkline::rampkit
