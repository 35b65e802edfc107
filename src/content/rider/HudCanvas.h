#pragma once
// A small painter for the HUD pictures: shapes given as signed distance
// functions (negative inside, in pixels), filled with coverage taken from
// the distance, so every edge comes out anti-aliased at any size without
// supersampling. Paint accumulates premultiplied, composited "over" in the
// order of the calls; ToTexture turns it into a clamped, filtered,
// mip-mapped pl::Texture with straight alpha.
//
// Coordinates are pixels from the top-left corner of the picture, x to the
// right and y down (the GUI's way round), so angles below are measured
// clockwise on screen from the x axis.
#include <functional>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/Texture.h"

namespace parkline {

struct HudPoint {
    float x = 0.0f, y = 0.0f;
};

// Distance (pixels) from a point to a shape's edge; negative inside.
using HudShape = std::function<float(HudPoint)>;

namespace hudshape {

HudShape Circle(HudPoint centre, float radius);
// A band of `thickness` centred on the circle of `radius`.
HudShape Ring(HudPoint centre, float radius, float thickness);
HudShape RoundRect(HudPoint centre, float halfWidth, float halfHeight, float cornerRadius);
// A stroke with round caps.
HudShape Segment(HudPoint a, HudPoint b, float thickness);
HudShape Polyline(std::vector<HudPoint> points, float thickness);
// Any simple polygon, either winding.
HudShape Polygon(std::vector<HudPoint> points);
// A stroke along the circle from angle `fromDeg` to `toDeg` (degrees,
// clockwise on screen from +x; either order), with round caps.
HudShape Arc(HudPoint centre, float radius, float fromDeg, float toDeg, float thickness);
// The wedge of all directions within `halfSpanDeg` (below 90) of `dirDeg`
// as seen from `apex`, unbounded outwards.
HudShape Sector(HudPoint apex, float dirDeg, float halfSpanDeg);
// The half plane y below (greater than) `y`, or above it.
HudShape Below(float y);
HudShape Above(float y);

HudShape Union(HudShape a, HudShape b);
HudShape Intersect(HudShape a, HudShape b);
HudShape Subtract(HudShape a, HudShape cut);
// The shape grown outwards by `by` pixels (shrunk for a negative value).
HudShape Grow(HudShape s, float by);

}  // namespace hudshape

class HudCanvas {
public:
    HudCanvas(int width, int height);

    int width() const { return m_width; }
    int height() const { return m_height; }
    HudPoint centre() const { return {m_width * 0.5f, m_height * 0.5f}; }

    // Paints `colour` where the shape is, its edge one pixel soft.
    void Fill(const HudShape& shape, pl::Color colour);
    // As Fill, the colour chosen per pixel (vertical gradients, say).
    void Fill(const HudShape& shape, const std::function<pl::Color(HudPoint)>& colourAt);
    // A halo that fades out over `reach` pixels beyond the shape's edge
    // (full strength inside).
    void Glow(const HudShape& shape, pl::Color colour, float reach);

    // The colour (straight alpha) painted at a pixel so far.
    pl::Color At(int x, int y) const;

    pl::TexturePtr ToTexture(const std::string& name) const;

private:
    void Blend(size_t pixel, pl::Color colour, float coverage);
    template <typename Coverage>
    void Paint(const HudShape& shape, const std::function<pl::Color(HudPoint)>* colourAt, pl::Color colour,
               Coverage coverage, float reach);

    int m_width;
    int m_height;
    std::vector<float> m_rgba;  // premultiplied
};

}  // namespace parkline
