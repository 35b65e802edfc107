/*
 * Builds a square grid of ground whose height is a pure function of position, parameters and seed.
 * SaneTerrain limits the parameters, Height turns a point into a ground level, and MakeTerrain
 * samples Height for vertices and normals, colours each vertex, then joins the grid into
 * triangles. TerrainHeight goes through the same two helpers, so it agrees with the mesh at the
 * grid points; between them the mesh is flat triangles and can differ slightly.
 */
#include "content/rampkit/Terrain.h"

#include <algorithm>
#include <cmath>

#include "content/rampkit/Extrusion.h"
#include "content/rampkit/MeshBuilder.h"
#include "content/rampkit/Noise.h"

namespace parkline::rampkit {

using pl::Vector3;

namespace {

struct TerrainShape {
    float size, flatX, flatZ, blend, hill, feature;
    int cells;
    uint32_t seed;
};

TerrainShape SaneTerrain(const TerrainParams& in) {
    TerrainShape s;
    s.size = Sane(in.size, 20.0f, 4000.0f, 400.0f);
    s.cells = Sane(in.cells, 2, 400);
    // The flat area's limits depend on s.size, so size has to be settled first: a size of 100 cuts
    // a half width of 70 down to 50.
    s.flatX = Sane(in.flatHalfWidth, 0.0f, s.size * 0.5f, 70.0f);
    s.flatZ = Sane(in.flatHalfLength, 0.0f, s.size * 0.5f, 70.0f);
    s.blend = Sane(in.blend, 1.0f, 4000.0f, 40.0f);
    s.hill = Sane(in.hillHeight, 0.0f, 200.0f, 14.0f);
    s.feature = Sane(in.featureSize, 5.0f, 4000.0f, 90.0f);
    s.seed = in.seed;
    return s;
}

float Height(const TerrainShape& s, float x, float z) {
    const float dx = std::max(0.0f, std::fabs(x) - s.flatX);
    const float dz = std::max(0.0f, std::fabs(z) - s.flatZ);
    // Distance to the flat rectangle, zero inside it. Past a corner it is measured diagonally, so
    // the start of the hills curves round the corners: 30 out in x and 40 out in z gives 50.
    const float d = std::hypot(dx, dz);
    if (d <= 0.0f || s.hill <= 0.0f)
        return 0.0f;
    const float rise = pl::Mathf::SmoothStep(0.0f, 1.0f, d / s.blend);
    // Squaring the noise keeps valleys broad and hill tops rounded.
    const float n = Fbm(x / s.feature + 100.0f, z / s.feature + 100.0f, 4, s.seed);
    // Even where the noise is 0 the ground rises to 0.15 of the hill height. Noise of 0.5 gives
    // 0.15 + 0.85 * 0.25 = 0.3625, about 5.1 for a hill of 14.
    return s.hill * rise * (0.15f + 0.85f * n * n);
}

}  // namespace

float TerrainHeight(const TerrainParams& params, float x, float z) {
    return Height(SaneTerrain(params), x, z);
}

PieceGeometry MakeTerrain(const TerrainParams& params) {
    const TerrainShape s = SaneTerrain(params);
    MeshBuilder surface("Terrain", kSurfaceColor);
    const int n = s.cells;
    const float step = s.size / static_cast<float>(n);
    const float half = s.size * 0.5f;
    const float e = std::max(0.05f, step * 0.25f);
    const pl::Color grassLow{0.33f, 0.58f, 0.22f, 1.0f}, grassHigh{0.55f, 0.72f, 0.30f, 1.0f};
    const pl::Color meadow{0.40f, 0.66f, 0.26f, 1.0f};
    std::vector<uint32_t> ids;
    ids.reserve(static_cast<size_t>(n + 1) * static_cast<size_t>(n + 1));
    for (int j = 0; j <= n; ++j) {
        for (int i = 0; i <= n; ++i) {
            const float x = -half + step * static_cast<float>(i), z = -half + step * static_cast<float>(j);
            const float y = Height(s, x, z);
            // The slope comes from heights at distance e on both sides, so border vertices need no
            // neighbours in the grid. A slope of 0.5 along x with e = 1 gives (-1, 2, 0), at right
            // angles to the ground but not of unit length.
            Vector3 normal(Height(s, x - e, z) - Height(s, x + e, z), 2.0f * e,
                           Height(s, x, z - e) - Height(s, x, z + e));
            // Patches of lighter and darker grass, lighter towards the tops.
            float patch = Fbm(x / 25.0f, z / 25.0f, 3, s.seed ^ 0x5bd1e995u);
            // Guards the division when the hill height is 0.
            float up = s.hill > 0.0f ? std::clamp(y / s.hill, 0.0f, 1.0f) : 0.0f;
            pl::Color c = pl::Color::Lerp(grassLow, meadow, patch);
            c = pl::Color::Lerp(c, grassHigh, up * 0.8f);
            surface.SetColor(c);
            ids.push_back(surface.Vertex({x, y, z}, normal,
                                         {x / kTerrainMetresPerRepeat, z / kTerrainMetresPerRepeat}));
        }
    }
    const auto& v = surface.mesh().vertices;
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            // Rows are n + 1 long. The corners a, b, c, d go round the cell in order, and both
            // splits below keep that sense of rotation.
            uint32_t a = ids[j * (n + 1) + i], b = ids[j * (n + 1) + i + 1];
            uint32_t c = ids[(j + 1) * (n + 1) + i + 1], d = ids[(j + 1) * (n + 1) + i];
            // Split along the diagonal that follows the ground more closely.
            if (std::fabs(v[a].y - v[c].y) <= std::fabs(v[b].y - v[d].y)) {
                surface.Triangle(a, b, c, Vector3::up());
                surface.Triangle(a, c, d, Vector3::up());
            } else {
                surface.Triangle(a, b, d, Vector3::up());
                surface.Triangle(b, c, d, Vector3::up());
            }
        }
    }
    PieceGeometry g;
    g.name = "Terrain";
    g.closed = false;
    g.surface = surface.Finish();
    return g;
}

}  // namespace parkline::rampkit
