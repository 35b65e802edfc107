/*
 * Builds distance functions for HUD shapes and paints them into a float pixel buffer. Each builder
 * returns a closure that owns copies of its inputs, so shapes can be nested and outlive the values
 * they were made from. Fill and Glow differ only in how they map distance to coverage; both go
 * through Paint, which finds the pixels concerned and hands them to Blend. At undoes the
 * premultiplication for one pixel, and ToTexture uses it to export the whole picture.
 */
#include "content/rider/HudCanvas.h"

#include "content/PictureCanvas.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace parkline {

namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.0f;

float Length(float x, float y) {
    return std::sqrt(x * x + y * y);
}

// Projects p onto the line and clamps to the ends, which is what gives strokes their round caps.
// For a (0,0), b (4,0) and p (5,3), t is 20/16, clamped to 1, and the distance is that to b, about
// 3.16. When a equals b, t stays 0 and the stroke becomes a dot.
float SegmentDistance(HudPoint p, HudPoint a, HudPoint b) {
    const float ex = b.x - a.x, ey = b.y - a.y;
    const float wx = p.x - a.x, wy = p.y - a.y;
    const float ee = ex * ex + ey * ey;
    const float t = ee > 0.0f ? std::clamp((wx * ex + wy * ey) / ee, 0.0f, 1.0f) : 0.0f;
    return Length(wx - ex * t, wy - ey * t);
}

// The edge is one pixel wide: a pixel whose centre lies on it is half covered.
float EdgeCoverage(float d) {
    // Coverage is 1 from d = -0.5 inwards and 0 from 0.5 outwards. Paint's inside test and the
    // reach passed by Fill rely on these two limits.
    return std::clamp(0.5f - d, 0.0f, 1.0f);
}

}  // namespace

namespace hudshape {

HudShape Circle(HudPoint c, float r) {
    return [c, r](HudPoint p) { return Length(p.x - c.x, p.y - c.y) - r; };
}

HudShape Ring(HudPoint c, float r, float thickness) {
    return [c, r, half = thickness * 0.5f](HudPoint p) {
        return std::fabs(Length(p.x - c.x, p.y - c.y) - r) - half;
    };
}

HudShape RoundRect(HudPoint c, float hw, float hh, float cr) {
    // A radius above the smaller half size would turn the inner box inside out. The half sizes
    // must not be negative, as std::clamp needs ordered bounds.
    cr = std::clamp(cr, 0.0f, std::min(hw, hh));
    return [c, hw, hh, cr](HudPoint p) {
        const float qx = std::fabs(p.x - c.x) - (hw - cr);
        const float qy = std::fabs(p.y - c.y) - (hh - cr);
        // Measures to a box shrunk by the corner radius, then takes the radius off. With half
        // sizes 10 and 6, radius 2 and a point 11 to the right, qx is 3 and qy is -4, so the
        // result is 3 - 2 = 1.
        const float outside = Length(std::max(qx, 0.0f), std::max(qy, 0.0f));
        return outside + std::min(std::max(qx, qy), 0.0f) - cr;
    };
}

HudShape Segment(HudPoint a, HudPoint b, float thickness) {
    return [a, b, half = thickness * 0.5f](HudPoint p) { return SegmentDistance(p, a, b) - half; };
}

HudShape Polyline(std::vector<HudPoint> pts, float thickness) {
    return [pts = std::move(pts), half = thickness * 0.5f](HudPoint p) {
        // No points means a distance so large that Paint skips every tile. A single point draws a
        // dot.
        if (pts.empty())
            return 1e9f;
        float d = Length(p.x - pts[0].x, p.y - pts[0].y);
        for (size_t i = 1; i < pts.size(); ++i)
            d = std::min(d, SegmentDistance(p, pts[i - 1], pts[i]));
        return d - half;
    };
}

HudShape Polygon(std::vector<HudPoint> v) {
    return [v = std::move(v)](HudPoint p) {
        if (v.size() < 3)
            return 1e9f;
        float d = 1e9f;
        bool inside = false;
        // j trails i and starts at the last corner, so the closing edge is included without
        // repeating the first point.
        for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
            d = std::min(d, SegmentDistance(p, v[j], v[i]));
            // Even-odd crossing test along +x.
            if ((v[i].y > p.y) != (v[j].y > p.y)) {
                // The division cannot be by zero: the test above passes only when the two ends
                // differ in y.
                const float xCross = v[i].x + (p.y - v[i].y) * (v[j].x - v[i].x) / (v[j].y - v[i].y);
                if (p.x < xCross)
                    inside = !inside;
            }
        }
        return inside ? -d : d;
    };
}

HudShape Arc(HudPoint c, float r, float fromDeg, float toDeg, float thickness) {
    // The arc always runs from the smaller angle to the larger, so 350 to 10 covers 340 degrees.
    // To cross the x axis, pass 350 to 370.
    if (toDeg < fromDeg)
        std::swap(fromDeg, toDeg);
    // Short chords follow the circle closely enough at HUD sizes (the sag of
    // a 4-degree chord is r * 0.0006).
    const int steps = std::max(2, static_cast<int>(std::ceil((toDeg - fromDeg) / 4.0f)));
    std::vector<HudPoint> pts;
    pts.reserve(static_cast<size_t>(steps) + 1);
    for (int i = 0; i <= steps; ++i) {
        const float a =
            (fromDeg + (toDeg - fromDeg) * static_cast<float>(i) / static_cast<float>(steps)) * kDegToRad;
        pts.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return Polyline(std::move(pts), thickness);
}

HudShape Sector(HudPoint apex, float dirDeg, float halfSpanDeg) {
    // Two half planes through the apex; their outward normals point away
    // from the wedge's middle direction.
    const float a1 = (dirDeg - halfSpanDeg) * kDegToRad;
    const float a2 = (dirDeg + halfSpanDeg) * kDegToRad;
    // For direction 0 and half span 45 both normals have x = -0.707, so a point one pixel to the
    // right gives -0.707, inside, and one to the left 0.707, outside.
    const HudPoint n1{std::sin(a1), -std::cos(a1)};
    const HudPoint n2{-std::sin(a2), std::cos(a2)};
    return [apex, n1, n2](HudPoint p) {
        const float qx = p.x - apex.x, qy = p.y - apex.y;
        return std::max(qx * n1.x + qy * n1.y, qx * n2.x + qy * n2.y);
    };
}

HudShape Below(float y) {
    return [y](HudPoint p) { return y - p.y; };
}

HudShape Above(float y) {
    return [y](HudPoint p) { return p.y - y; };
}

HudShape Union(HudShape a, HudShape b) {
    return [a = std::move(a), b = std::move(b)](HudPoint p) { return std::min(a(p), b(p)); };
}

// The larger distance wins, so a point must be inside both. Outside a corner this understates the
// true distance, and a Glow there spreads a little further than its reach.
HudShape Intersect(HudShape a, HudShape b) {
    return [a = std::move(a), b = std::move(b)](HudPoint p) { return std::max(a(p), b(p)); };
}

HudShape Subtract(HudShape a, HudShape cut) {
    return [a = std::move(a), cut = std::move(cut)](HudPoint p) { return std::max(a(p), -cut(p)); };
}

// Points equally far from a corner lie on an arc, so growing a Polygon also rounds its corners.
HudShape Grow(HudShape s, float by) {
    return [s = std::move(s), by](HudPoint p) { return s(p) - by; };
}

}  // namespace hudshape

// The buffer's size reads m_width and m_height, which must therefore stay declared before m_rgba.
// Sizes below 1 become 1, and the zeros mean fully transparent.
HudCanvas::HudCanvas(int width, int height)
    : m_width(std::max(width, 1)),
      m_height(std::max(height, 1)),
      m_rgba(static_cast<size_t>(m_width) * static_cast<size_t>(m_height) * 4, 0.0f) {}

// Composites over what is already there. White at alpha 0.5 on an empty pixel stores 0.5 in all
// four channels; a second coat makes them 0.75.
void HudCanvas::Blend(size_t pixel, pl::Color c, float coverage) {
    const float a = std::clamp(c.a * coverage, 0.0f, 1.0f);
    if (a <= 0.0f)
        return;
    float* px = &m_rgba[pixel * 4];
    const float keep = 1.0f - a;
    px[0] = c.r * a + px[0] * keep;
    px[1] = c.g * a + px[1] * keep;
    px[2] = c.b * a + px[2] * keep;
    px[3] = a + px[3] * keep;
}

// The coverage function must be 0 beyond `reach` and 1 below -0.5, since tiles are skipped or
// filled on those grounds. A shape whose value changes faster than the distance moved would lose
// or fill whole tiles wrongly.
template <typename Coverage>
void HudCanvas::Paint(const HudShape& shape, const std::function<pl::Color(HudPoint)>* colourAt,
                      pl::Color colour, Coverage coverage, float reach) {
    // Tiles: every shape here changes its distance by at most the distance
    // moved (min, max and exact distances all do), so one look at a tile's
    // centre tells whether the whole tile is untouched or fully inside.
    constexpr int kTile = 8;
    // Half the diagonal of a full tile, about 5.66. With reach 0.5, a centre distance of 7 skips
    // the tile and -7 fills it without asking the shape again. Cut-off tiles at the border are
    // smaller, so the bound still holds.
    const float tileRadius = kTile * 0.70711f;
    for (int ty = 0; ty < m_height; ty += kTile) {
        for (int tx = 0; tx < m_width; tx += kTile) {
            const int x1 = std::min(tx + kTile, m_width);
            const int y1 = std::min(ty + kTile, m_height);
            const float d = shape({(static_cast<float>(tx) + static_cast<float>(x1)) * 0.5f,
                                   (static_cast<float>(ty) + static_cast<float>(y1)) * 0.5f});
            if (d - tileRadius > reach)
                continue;
            const bool inside = d + tileRadius < -0.5f;
            for (int y = ty; y < y1; ++y) {
                for (int x = tx; x < x1; ++x) {
                    const HudPoint p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
                    const float cov = inside ? 1.0f : coverage(shape(p));
                    if (cov <= 0.0f)
                        continue;
                    Blend(static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x),
                          colourAt ? (*colourAt)(p) : colour, cov);
                }
            }
        }
    }
}

void HudCanvas::Fill(const HudShape& shape, pl::Color colour) {
    Paint(shape, nullptr, colour, EdgeCoverage, 0.5f);
}

void HudCanvas::Fill(const HudShape& shape, const std::function<pl::Color(HudPoint)>& colourAt) {
    Paint(shape, &colourAt, pl::Color::clear(), EdgeCoverage, 0.5f);
}

void HudCanvas::Glow(const HudShape& shape, pl::Color colour, float reach) {
    // Keeps the division by reach below away from zero.
    reach = std::max(reach, 1.0f);
    Paint(
        shape, nullptr, colour,
        [reach](float d) {
            if (d <= 0.0f)
                return 1.0f;
            // Squaring makes the halo fall off quickly: with reach 10, a pixel 5 away gets 0.25.
            const float t = std::clamp(1.0f - d / reach, 0.0f, 1.0f);
            return t * t;
        },
        reach);
}

pl::Color HudCanvas::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return pl::Color::clear();
    const float* px =
        &m_rgba[(static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)) * 4];
    // Unpainted pixels have no colour to recover, and dividing by their alpha would be a division
    // by zero.
    if (px[3] <= 0.0f)
        return pl::Color::clear();
    return {px[0] / px[3], px[1] / px[3], px[2] / px[3], px[3]};
}

pl::TexturePtr HudCanvas::ToTexture(const std::string& name) const {
    auto tex = std::make_shared<pl::Texture>(name, m_width, m_height);
    std::vector<uint8_t>& out = tex->mutablePixels();
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x)
            StoreRgba8(At(x, y),
                       &out[(static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)) * 4]);
    }
    // Clamped: a wrapped edge would bleed the opposite border into the rim.
    tex->repeat = false;
    // Lazy in HudPictures.cpp copies only the pixels and sets these same flags itself, so a change
    // here has to be made there too.
    tex->filter = true;
    tex->mipmaps = true;
    return tex;
}

}  // namespace parkline
