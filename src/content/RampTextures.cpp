#include "content/RampTextures.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "content/rampkit/Noise.h"
#include "platform/AssetCache.h"
#include "platform/StartupPhases.h"

namespace parkline {

using pl::Color;
using rampkit::LatticeValue;
using rampkit::TileCells;
using rampkit::TileFbm;
using rampkit::TileNoise;

namespace {

constexpr float kTau = 2.0f * pl::Mathf::PI;

using Texel = RampTexel;

float Frac(float x) {
    return x - std::floor(x);
}
float Smooth(float e0, float e1, float x) {
    if (e1 == e0)
        return x < e0 ? 0.0f : 1.0f;
    float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}
// Distance from x to the nearest multiple of `step`, wrapping, so lines on
// multiples of a step that divides 1 tile.
float LineDist(float x, float step) {
    float f = Frac(x / step) * step;
    return std::min(f, step - f);
}
Color Mix(Color a, Color b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1.0f};
}
Color Shade(Color c, float k) {
    return {c.r * k, c.g * k, c.b * k, 1.0f};
}

// Sheets of skatelite-faced plywood, 2 m wide and 1 m tall, the lower row
// shifted by half a sheet; grain, tyre scuffs and screw rows along the seams.
Texel Plywood(float u, float v, float px, uint32_t seed) {
    const int row = v < 0.5f ? 0 : 1;
    const float tone = LatticeValue(row, 3, seed) - 0.5f;
    const float warp = TileNoise(u, v, 5, 3, seed + 1);
    const float grain = 0.5f + 0.5f * std::sin(kTau * (v * 40.0f + warp * 5.0f));
    const float fibre = TileNoise(u, v, 8, 160, seed + 2);
    const Color dark{0.80f, 0.62f, 0.40f}, light{0.95f, 0.80f, 0.57f};
    Color c = Mix(dark, light, 0.55f + 0.3f * (grain - 0.5f) + 0.25f * (fibre - 0.5f) + 0.5f * tone);
    // Tyre marks run down the face, along v.
    const float scuff =
        Smooth(0.62f, 0.8f, TileNoise(u, v, 48, 2, seed + 3)) * TileNoise(u, v, 4, 4, seed + 4);
    c = Mix(c, Shade(c, 0.78f), scuff);

    const float dv = LineDist(v, 0.5f);
    const float du = LineDist(u + (row == 1 ? 0.5f : 0.0f), 1.0f);
    const float seam = 1.0f - Smooth(0.6f * px, 1.8f * px, std::min(du, dv));
    // Screws 2.5 cm in from each seam, every 12.5 cm, set between the
    // crossings so none is cut in half where the rows of sheets meet.
    const float inset = 0.0125f, pitch = 1.0f / 16.0f, head = 2.2f * px;
    float screw = 0.0f;
    screw =
        std::max(screw, 1.0f - Smooth(head * 0.6f, head,
                                      std::hypot(LineDist(u + 0.5f * pitch, pitch), std::fabs(dv - inset))));
    if (dv > 2.0f * inset) {
        screw = std::max(screw,
                         1.0f - Smooth(head * 0.6f, head,
                                       std::hypot(std::fabs(du - inset), LineDist(v + 0.5f * pitch, pitch))));
    }
    c = Mix(c, Color{0.42f, 0.36f, 0.30f}, screw * 0.85f);
    c = Mix(c, Color{0.30f, 0.22f, 0.14f}, seam);
    return {c, 0.6f + 0.04f * (grain - 0.5f) - 0.5f * seam - 0.25f * screw};
}

// Horizontal planks, 25 cm, painted a strong teal; the paint wears off at
// the edges and shows the wood, joints staggered from plank to plank.
Texel PaintedWood(float u, float v, float px, uint32_t seed) {
    const float planks = 8.0f;
    const int plank = static_cast<int>(std::floor(v * planks)) % static_cast<int>(planks);
    const float pv = Frac(v * planks);
    const float edge = std::min(pv, 1.0f - pv) / planks;
    const float joint = LatticeValue(plank, 11, seed);
    const float dj = LineDist(u - joint, 1.0f);
    const float gap = 1.0f - Smooth(0.5f * px, 1.6f * px, std::min(edge, dj));

    const Color paintA{0.10f, 0.58f, 0.70f}, paintB{0.16f, 0.66f, 0.76f};
    Color paint =
        Mix(paintA, paintB, LatticeValue(plank, 12, seed) * 0.7f + 0.3f * TileNoise(u, v, 6, 48, seed + 2));
    const float grain = 0.5f + 0.5f * std::sin(kTau * (v * 24.0f + 3.0f * TileNoise(u, v, 4, 8, seed + 3)));
    Color wood = Mix(Color{0.70f, 0.53f, 0.34f}, Color{0.80f, 0.63f, 0.42f}, grain);
    const float near = 1.0f - Smooth(0.0f, 0.3f / planks, std::min(edge, dj));
    const float worn = Smooth(0.72f, 0.78f, TileFbm(u, v, 8, 4, seed + 4) + 0.22f * near);
    Color c = Mix(paint, wood, worn);
    // Two nails each side of every joint.
    float nail = 0.0f;
    for (float side : {-1.0f, 1.0f}) {
        for (float at : {0.28f, 0.72f}) {
            float du = std::fabs(LineDist(u - joint - side * 0.012f, 1.0f));
            float dv = std::fabs(pv - at) / planks;
            nail = std::max(nail, 1.0f - Smooth(1.0f * px, 1.8f * px, std::hypot(du, dv)));
        }
    }
    c = Mix(c, Color{0.25f, 0.25f, 0.27f}, nail);
    c = Mix(c, Color{0.10f, 0.12f, 0.12f}, gap);
    return {c, 0.6f - 0.06f * worn - 0.55f * gap - 0.2f * nail};
}

// Light, sand-tinted concrete: soft mottling, faint trowel arcs, sparse
// pores and a sawn control joint every 2 m each way.
Texel SmoothConcrete(float u, float v, float px, uint32_t seed) {
    Color c{0.87f, 0.82f, 0.72f};
    const float mott = TileFbm(u, v, 4, 5, seed);
    c = Shade(c, 0.9f + 0.2f * mott);
    const rampkit::CellSample arcs = TileCells(u, v, 5, seed + 1);
    const float sweep = std::sin(arcs.nearest * 22.0f + 5.0f * TileNoise(u, v, 8, seed + 5));
    c = Shade(c, 0.995f + 0.012f * sweep * TileNoise(u, v, 3, seed + 6));
    const float stain = Smooth(0.6f, 0.78f, TileFbm(u, v, 3, 3, seed + 2));
    c = Mix(c, Color{0.74f, 0.68f, 0.58f}, stain * 0.6f);
    const rampkit::CellSample pores = TileCells(u, v, 64, seed + 3);
    const bool hasPore = (pores.id % 3u) == 0u;
    const float pore = hasPore ? 1.0f - Smooth(0.08f, 0.16f, pores.nearest) : 0.0f;
    c = Mix(c, Color{0.52f, 0.48f, 0.42f}, pore * 0.7f);
    const float joint = 1.0f - Smooth(0.8f * px, 2.2f * px, std::min(LineDist(u, 1.0f), LineDist(v, 1.0f)));
    c = Mix(c, Color{0.40f, 0.37f, 0.33f}, joint);
    return {c, 0.6f + 0.08f * (mott - 0.5f) - 0.3f * pore - 0.6f * joint};
}

// Concrete cast against boards (six to the tile, each its own shade, with
// their grain printed in) and ground back to show pebbles of aggregate.
Texel BoardConcrete(float u, float v, float px, uint32_t seed) {
    const float boards = 6.0f;
    // Board edges sit between the tile's edges, so none falls on the wrap.
    const int board = static_cast<int>(std::floor(v * boards + 0.5f)) % static_cast<int>(boards);
    const float bv = Frac(v * boards + 0.5f);
    Color c{0.74f, 0.69f, 0.62f};
    c = Shade(c, 0.94f + 0.12f * LatticeValue(board, 5, seed));
    const float grain = TileNoise(u, v, 6, 96, seed + 1);
    c = Shade(c, 0.95f + 0.1f * grain);
    const float mott = TileFbm(u, v, 4, 4, seed + 2);
    c = Shade(c, 0.9f + 0.2f * mott);
    // Board edges leave a thin ridge: dark below, light above.
    const float edge = std::min(bv, 1.0f - bv) / boards;
    const float ridge = 1.0f - Smooth(0.5f * px, 2.0f * px, edge);
    c = Mix(c, bv < 0.5f ? Shade(c, 1.12f) : Shade(c, 0.8f), ridge * 0.7f);

    // Only some cells hold a pebble, so the face reads as concrete, not gravel.
    const rampkit::CellSample stones = TileCells(u, v, 28, seed + 3);
    const bool hasStone = (stones.id % 5u) < 2u;
    const float size = 0.16f + 0.16f * static_cast<float>(stones.id % 97u) / 96.0f;
    const float stone = hasStone ? 1.0f - Smooth(size * 0.75f, size, stones.nearest) : 0.0f;
    const Color palette[4] = {
        {0.62f, 0.57f, 0.50f}, {0.82f, 0.78f, 0.70f}, {0.66f, 0.52f, 0.42f}, {0.56f, 0.56f, 0.58f}};
    const Color pebble = Shade(palette[(stones.id >> 8) % 4u], 0.9f + 0.2f * (1.0f - stones.nearest / size));
    c = Mix(c, pebble, stone * 0.85f);
    const float dome =
        stone * std::sqrt(std::max(0.0f, 1.0f - (stones.nearest / size) * (stones.nearest / size)));
    return {c, 0.45f + 0.1f * mott + 0.35f * dome + 0.15f * ridge};
}

// Painted steel plates, 2 m by 1 m, joined by weld beads, with a bolt row
// beside each seam; scratches down the riding direction show bare steel.
Texel PaintedSteel(float u, float v, float px, uint32_t seed) {
    Color paint{0.20f, 0.48f, 0.84f};
    const float mott = TileFbm(u, v, 3, 4, seed);
    paint = Shade(paint, 0.92f + 0.16f * mott);
    const Color steel{0.62f, 0.65f, 0.70f};
    const float scratch = Smooth(0.78f, 0.9f, TileNoise(u, v, 128, 3, seed + 1)) *
                          Smooth(0.4f, 0.7f, TileNoise(u, v, 6, 6, seed + 2));
    const float chip = Smooth(0.78f, 0.81f, TileFbm(u, v, 24, 3, seed + 3));
    Color c = Mix(paint, steel, std::max(scratch * 0.8f, chip));
    const float dirt = Smooth(0.55f, 0.8f, TileFbm(u, v, 2, 3, seed + 4));
    c = Mix(c, Shade(c, 0.8f), dirt * 0.5f);

    const float dv = LineDist(v, 0.5f), du = LineDist(u, 1.0f);
    const float d = std::min(du, dv);
    const float bead = 1.0f - Smooth(1.5f * px, 3.5f * px, d);
    const float along = du < dv ? v : u;
    const float ripple = 0.5f + 0.5f * std::sin(kTau * along * 160.0f);
    c = Mix(c, Mix(Color{0.46f, 0.46f, 0.48f}, Color{0.62f, 0.58f, 0.52f}, ripple), bead);
    // Bolts 4 cm from the seams, every 20 cm.
    const float inset = 0.02f, pitch = 0.1f, r = 3.0f * px;
    float bd = std::min(std::hypot(LineDist(u, pitch), std::fabs(dv - inset)),
                        std::hypot(std::fabs(du - inset), LineDist(v, pitch)));
    const float bolt = 1.0f - Smooth(r * 0.85f, r, bd);
    c = Mix(c, Shade(paint, 1.15f), bolt);
    const float boltDome = bolt * std::sqrt(std::max(0.0f, 1.0f - (bd / r) * (bd / r)));
    return {c, 0.5f + 0.4f * bead * (0.7f + 0.3f * ripple) + 0.35f * boltDome - 0.03f * chip};
}

// Galvanised sheet: spangle crystals of slightly different greys, pressed
// ribs every 25 cm and rust blooming where the zinc has gone.
Texel Galvanised(float u, float v, float px, uint32_t seed) {
    const rampkit::CellSample spangle = TileCells(u, v, 20, seed);
    const float tone = static_cast<float>(spangle.id % 1000u) / 999.0f;
    Color c = Mix(Color{0.68f, 0.71f, 0.74f}, Color{0.86f, 0.88f, 0.90f}, tone);
    c = Shade(c, 0.97f + 0.06f * TileNoise(u, v, 96, seed + 1));
    const float border = 1.0f - Smooth(0.0f, 0.05f, spangle.second - spangle.nearest);
    c = Mix(c, Shade(c, 0.9f), border * 0.5f);

    // Ribs across the sheet every 50 cm, lit from above: the upper flank
    // bright, the lower one in shade.
    const float ribs = 4.0f;
    const float f = Frac(v * ribs + 0.5f);  // 0 on a crest; crests stay off the tile's edges
    const float flank = 0.08f;
    const float upper = f > 1.0f - flank ? 1.0f - Smooth(0.0f, flank, 1.0f - f) * 0.3f : 0.0f;
    const float lower = f < flank ? 1.0f - Smooth(0.0f, flank, f) * 0.3f : 0.0f;
    c = Mix(c, Shade(c, 1.14f), upper * 0.8f);
    c = Mix(c, Shade(c, 0.78f), lower * 0.8f);
    const float crest = std::min(f, 1.0f - f);
    const float rib = 1.0f - Smooth(0.0f, flank, crest);

    // Rust runs down from spots where the zinc has gone.
    const float rustField = TileFbm(u, v, 6, 5, seed + 2);
    const float streak = TileNoise(u, v, 32, 2, seed + 3);
    const float rust = Smooth(0.7f, 0.8f, rustField + 0.2f * (streak - 0.5f));
    const Color rustColor =
        Mix(Color{0.55f, 0.30f, 0.14f}, Color{0.76f, 0.46f, 0.22f}, TileNoise(u, v, 32, seed + 4));
    c = Mix(c, rustColor, rust * 0.9f);
    (void)px;
    return {c, 0.45f + 0.35f * rib * rib + 0.1f * rust * TileNoise(u, v, 64, seed + 5)};
}

struct StyleInfo {
    const char* name;
    Texel (*paint)(float, float, float, uint32_t);
    float bumpStrength;
};

const StyleInfo& Info(RampTextureStyle style) {
    static const StyleInfo kInfo[kRampTextureCount] = {
        {"Plywood", Plywood, 3.0f},
        {"PaintedWood", PaintedWood, 3.0f},
        {"SmoothConcrete", SmoothConcrete, 2.5f},
        {"BoardConcrete", BoardConcrete, 4.0f},
        {"PaintedSteel", PaintedSteel, 3.0f},
        {"Galvanised", Galvanised, 3.0f},
    };
    int i = std::clamp(static_cast<int>(style), 0, kRampTextureCount - 1);
    return kInfo[i];
}

uint8_t Byte(float v) {
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

}  // namespace

RampTexel SampleRampTexture(RampTextureStyle style, uint32_t seed, float u, float v, float pixel) {
    // Each style draws on its own stream of the seed.
    const uint32_t styleSeed = rampkit::HashLattice(static_cast<int>(style), 17, seed);
    return Info(style).paint(Frac(u), Frac(v), pixel, styleSeed);
}

pl::TexturePtr NormalMapFromHeights(const std::vector<float>& heights, int size, float strength,
                                    std::string name) {
    auto tex = std::make_shared<pl::Texture>(std::move(name), size, size);
    if (size <= 0 || heights.size() < static_cast<size_t>(size) * static_cast<size_t>(size))
        return tex;
    std::vector<uint8_t>& px = tex->mutablePixels();
    auto h = [&](int x, int y) {
        x = (x % size + size) % size;
        y = (y % size + size) % size;
        return heights[static_cast<size_t>(y) * size + x];
    };
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Slopes per pixel, wrapping, so the map tiles like its texture.
            float dx = (h(x + 1, y) - h(x - 1, y)) * 0.5f * strength;
            float dy = (h(x, y + 1) - h(x, y - 1)) * 0.5f * strength;
            float len = std::sqrt(dx * dx + dy * dy + 1.0f);
            uint8_t* p = &px[(static_cast<size_t>(y) * size + x) * 4];
            p[0] = Byte((-dx / len) * 0.5f + 0.5f);
            // Green leans along +v, down the rows, as the materials read it.
            p[1] = Byte((-dy / len) * 0.5f + 0.5f);
            p[2] = Byte((1.0f / len) * 0.5f + 0.5f);
            p[3] = 255;
        }
    }
    return tex;
}

namespace {

// One texture and its normal map come from one height field, so whichever
// of the two is used first paints both.
struct RampPaintJob {
    RampTextureStyle style;
    uint32_t seed;
    int size;
    std::weak_ptr<pl::Texture> main, normalMap;
    bool done = false;

    void Run() {
        if (done)
            return;
        done = true;
        const StyleInfo& info = Info(style);
        auto mainTexture = main.lock();
        auto normalTexture = normalMap.lock();
        const uint64_t inputs = (uint64_t(style) << 32) ^ seed;
        if (mainTexture && normalTexture) {
            std::vector<uint8_t> colour, normal;
            if (pl::AssetCache::LoadPixels(mainTexture->name, inputs, size, size, colour) &&
                pl::AssetCache::LoadPixels(normalTexture->name, inputs, size, size, normal)) {
                mainTexture->mutablePixels() = std::move(colour);
                normalTexture->mutablePixels() = std::move(normal);
                return;
            }
        }
        pl::ScopedPhase phase(std::string("ramp texture painted on first use: Ramp") + info.name);
        std::vector<float> heights(static_cast<size_t>(size) * static_cast<size_t>(size));
        std::vector<uint8_t> colours(heights.size() * 4);
        const float pixel = 1.0f / static_cast<float>(size);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const float u = (static_cast<float>(x) + 0.5f) * pixel,
                            v = (static_cast<float>(y) + 0.5f) * pixel;
                Texel t = SampleRampTexture(style, seed, u, v, pixel);
                uint8_t* p = &colours[(static_cast<size_t>(y) * size + x) * 4];
                p[0] = Byte(t.color.r);
                p[1] = Byte(t.color.g);
                p[2] = Byte(t.color.b);
                p[3] = 255;
                heights[static_cast<size_t>(y) * size + x] = std::clamp(t.height, 0.0f, 1.0f);
            }
        }
        if (mainTexture) {
            mainTexture->mutablePixels() = std::move(colours);
            pl::AssetCache::StorePixels(mainTexture->name, inputs, size, size, mainTexture->pixels());
        }
        if (normalTexture) {
            normalTexture->mutablePixels() =
                NormalMapFromHeights(heights, size, info.bumpStrength, normalTexture->name)->pixels();
            pl::AssetCache::StorePixels(normalTexture->name, inputs, size, size, normalTexture->pixels());
        }
    }
};

}  // namespace

RampTexture MakeRampTexture(RampTextureStyle style, uint32_t seed, int size) {
    size = std::clamp(size, 16, 2048);
    const StyleInfo& info = Info(style);
    auto job = std::make_shared<RampPaintJob>(RampPaintJob{style, seed, size, {}, {}, false});
    auto paint = [job](pl::Texture&) { job->Run(); };
    const std::string name = std::string("Ramp") + info.name;
    RampTexture out;
    out.main = pl::Texture::Lazy(name, size, size, paint);
    out.normalMap = pl::Texture::Lazy(name + "Normal", size, size, paint);
    job->main = out.main;
    job->normalMap = out.normalMap;
    return out;
}

std::vector<RampTexture> MakeRampTextures(uint32_t seed, int size) {
    pl::ScopedPhase phase("ramp textures");
    std::vector<RampTexture> out;
    for (int i = 0; i < kRampTextureCount; ++i)
        out.push_back(MakeRampTexture(static_cast<RampTextureStyle>(i), seed, size));
    return out;
}

}  // namespace parkline
