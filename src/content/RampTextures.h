#pragma once
// The ramp textures, painted at start-up from seeded noise: three packs of
// two, pack p being entry 2p (riding surfaces, Ramp1Mat) and entry 2p + 1
// (sides and frames, Ramp2Mat). One texture spans kMetresPerRepeat of ramp
// (2 m) and tiles without seams; each comes with a tangent-space normal map
// built from the same height field.
//
// Normal maps follow the renderer's "_BumpMap": red along +u (columns to the
// right), green along +v (down the rows, as the texture is stored), blue out
// of the surface; each channel
// maps -1..1 to 0..255.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Texture.h"

namespace parkline {

enum class RampTextureStyle {
    Plywood = 0,     // pack 0 surface: skatelite-faced plywood sheets, screwed
    PaintedWood,     // pack 0 frame: painted planks, worn at the edges
    SmoothConcrete,  // pack 1 surface: tinted, troweled, with control joints
    BoardConcrete,   // pack 1 frame: board-formed concrete, exposed aggregate
    PaintedSteel,    // pack 2 surface: painted steel plate, welded seams, bolts
    Galvanised,      // pack 2 frame: galvanised sheet with spangle, ribs and rust
};

inline constexpr int kRampTextureCount = 6;
inline constexpr uint32_t kRampTextureSeed = 7;
inline constexpr int kRampTextureSize = 256;

// What a texture shows at one point: its colour and the height its normal
// map is built from (0 deepest, 1 highest).
struct RampTexel {
    pl::Color color;
    float height = 0.5f;
};

// The picture a style paints, at texture coordinate (u, v) in [0, 1), for a
// texture whose pixels are `pixel` wide in those units (fine lines are drawn
// a pixel or two wide). MakeRampTexture samples this at pixel centres.
RampTexel SampleRampTexture(RampTextureStyle style, uint32_t seed, float u, float v, float pixel);

struct RampTexture {
    pl::TexturePtr main;       // "_MainTex"
    pl::TexturePtr normalMap;  // "_BumpMap"
};

// One texture and its normal map; the same seed and size give the same pixels.
// Sizes are clamped to 16 .. 2048.
RampTexture MakeRampTexture(RampTextureStyle style, uint32_t seed = kRampTextureSeed,
                            int size = kRampTextureSize);
// All six, in the order of the run manager's RampTextures (the style order above).
std::vector<RampTexture> MakeRampTextures(uint32_t seed = kRampTextureSeed, int size = kRampTextureSize);

// A tangent-space normal map of a height field that wraps at its edges
// (size x size heights, rows from the top); `strength` scales the slopes.
pl::TexturePtr NormalMapFromHeights(const std::vector<float>& heights, int size, float strength,
                                    std::string name);

}  // namespace parkline
