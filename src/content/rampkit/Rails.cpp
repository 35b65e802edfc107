/*
 * Turns rail parameters into one metal mesh of bar, posts and foot plates, plus the rail line that
 * goes with it. MakeRail limits the inputs, builds a RailLine, gives it to AddRailBar, then walks
 * the same line to stand the posts, so bar, posts and line share one slope. AddRailBar and
 * AddRailPost append to the caller's MeshBuilder and put its colour back afterwards.
 */
#include "content/rampkit/Rails.h"

#include <algorithm>
#include <cmath>

#include "content/rampkit/Extrusion.h"

namespace parkline::rampkit {

using pl::Vector3;

namespace {
constexpr int kRoundRailSides = 12;
constexpr float kPostHalf = 0.035f;
constexpr float kFootHalf = 0.09f;
constexpr float kFootThickness = 0.012f;
constexpr float kPostEndInset = 0.3f;  // posts stand this far in from the bar's ends
constexpr float kPostSpacing = 2.0f;
}  // namespace

float DefaultRailHalfWidth(RailShape shape) {
    return shape == RailShape::Square ? 0.04f : 0.025f;
}

void AddRailBar(MeshBuilder& metal, const RailLine& line) {
    const pl::Color was = metal.color();
    metal.SetColor(kRailPaint);
    const Vector3 a = line.AxisStart(), b = line.AxisEnd();
    if (line.shape == RailShape::Square) {
        metal.Box((a + b) * 0.5f, {line.halfWidth, line.halfWidth, line.length * 0.5f}, line.right, line.up,
                  line.forward);
    } else {
        metal.Tube({a, b}, line.halfWidth, kRoundRailSides);
    }
    metal.SetColor(was);
}

void AddRailPost(MeshBuilder& metal, Vector3 top, float groundY) {
    const float h = top.y - groundY;
    if (h <= 0.0f)
        return;
    const pl::Color was = metal.color();
    metal.SetColor(kPostColor);
    metal.Box({top.x, groundY + h * 0.5f, top.z}, {kPostHalf, h * 0.5f, kPostHalf});
    metal.Box({top.x, groundY + kFootThickness * 0.5f, top.z}, {kFootHalf, kFootThickness * 0.5f, kFootHalf});
    metal.SetColor(was);
}

PieceGeometry MakeRail(const RailParams& in) {
    const float length = Sane(in.length, 0.5f, 30.0f, 4.0f);
    const float height = Sane(in.height, 0.1f, 1.5f, 0.45f);
    // Needs the limited length and height. The lower bound keeps the far end's top at least 0.1
    // above the ground: length 4 and height 0.45 allow a rise from -0.35 to 2.
    const float rise = Sane(in.rise, -std::min(length * 0.5f, height - 0.1f), length * 0.5f, 0.0f);
    const RailShape shape = in.shape == RailShape::Square ? RailShape::Square : RailShape::Round;
    const float hw = in.halfWidth > 0.0f ? Sane(in.halfWidth, 0.01f, 0.15f, DefaultRailHalfWidth(shape))
                                         : DefaultRailHalfWidth(shape);

    MeshBuilder metal("Rail metal", kMetalColor);
    RailLine line = MakeRailLine({0.0f, height, 0.0f}, {0.0f, height + rise, length}, shape, hw);
    AddRailBar(metal, line);

    const float inset = std::min(kPostEndInset, length * 0.2f);
    const float span = length - 2.0f * inset;
    // Length 4 gives a span of 3.4, so ceil(1.699) + 1 = 3 posts, 1.7 apart. The small subtraction
    // stops rounding from adding a post when the span is an exact multiple of 2. Both branches
    // give at least 2, so posts - 1 below is never zero.
    int posts = in.posts > 0 ? std::clamp(in.posts, 2, 32)
                             : std::max(2, static_cast<int>(std::ceil(span / kPostSpacing - 1e-3f)) + 1);
    for (int i = 0; i < posts; ++i) {
        float z = inset + span * static_cast<float>(i) / static_cast<float>(posts - 1);
        // Dividing by forward.z turns a distance along z into one along the sloping bar, which
        // keeps the posts evenly spaced on the ground however steep the rail is.
        Vector3 top = line.AxisStart() + line.forward * (z / line.forward.z);
        AddRailPost(metal, top, 0.0f);
    }

    PieceGeometry g;
    g.name = "Rail";
    g.metal = metal.Finish();
    g.rails.push_back(line);
    return g;
}

}  // namespace parkline::rampkit
