#pragma once
// The land round a park: a flat rectangle in the middle at y = 0 where the
// park stands, rising into gentle seeded hills towards the edges. Centred on
// the origin, y up. Drawn with vertex colours (grass); UVs repeat every
// kTerrainMetresPerRepeat for a ground texture if one is laid on it.
#include <cstdint>

#include "content/rampkit/PieceGeometry.h"

namespace parkline::rampkit {

inline constexpr float kTerrainMetresPerRepeat = 8.0f;

struct TerrainParams {
    float size = 400.0f;           // side of the square, 20 .. 4000
    int cells = 100;               // grid cells per side, 2 .. 400
    float flatHalfWidth = 70.0f;   // the flat park area, x
    float flatHalfLength = 70.0f;  // z
    float blend = 40.0f;           // distance over which the hills rise from the flat area
    float hillHeight = 14.0f;      // 0 .. 200
    float featureSize = 90.0f;     // typical distance between hill tops, 5 ..
    uint32_t seed = 1;
};

// The ground height at (x, z); 0 inside the flat area, never below 0.
float TerrainHeight(const TerrainParams& params, float x, float z);
// An open surface (PieceGeometry::closed is false) in `surface`.
PieceGeometry MakeTerrain(const TerrainParams& params);

}  // namespace parkline::rampkit
