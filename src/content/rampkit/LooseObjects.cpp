/*
 * Builds the two loose props from clamped sizes: a plain box, and a cone made of a square foot and
 * a separate tapering body. The cone's body is a stack of three strips between four rings, and its
 * colours sit in the vertices, so a ring where the colour changes needs one set of vertices for
 * the strip below and another for the strip above.
 */
#include "content/rampkit/LooseObjects.h"

#include <algorithm>
#include <cmath>

#include "content/rampkit/Extrusion.h"
#include "content/rampkit/MeshBuilder.h"

namespace parkline::rampkit {

using pl::Vector3;

namespace {
constexpr pl::Color kConeOrange{1.0f, 0.42f, 0.05f, 1.0f};
constexpr pl::Color kConeBand{0.97f, 0.97f, 0.95f, 1.0f};
constexpr pl::Color kConeFoot{0.16f, 0.16f, 0.17f, 1.0f};
}  // namespace

PieceGeometry MakeLooseBox(const LooseBoxParams& in) {
    const Vector3 size(Sane(in.size.x, 0.05f, 3.0f, 0.6f), Sane(in.size.y, 0.05f, 3.0f, 0.5f),
                       Sane(in.size.z, 0.05f, 3.0f, 0.6f));
    MeshBuilder surface("LooseBox surface", in.color);
    // Box takes a centre and half extents, so a centre at half the height rests the box on y = 0.
    surface.Box({0.0f, size.y * 0.5f, 0.0f}, size * 0.5f);
    PieceGeometry g;
    g.name = "LooseBox";
    g.surface = surface.Finish();
    return g;
}

PieceGeometry MakeCone(const ConeParams& in) {
    const float height = Sane(in.height, 0.15f, 1.5f, 0.5f);
    const float foot = Sane(in.baseSize, 0.08f, 1.5f, 0.36f);
    // The foot is at least 0.08, so the upper limit never falls below 0.04 and the range stays
    // valid; the fallback is held to the same limit.
    const float r0 = Sane(in.radius, 0.03f, foot * 0.5f, std::min(0.14f, foot * 0.5f));
    const int sides = Sane(in.segments, 6, 32);
    // A low cone gets a thinner foot: 0.015 at height 0.15, while from 0.3 up it stays 0.03.
    const float footH = std::min(0.03f, height * 0.1f);
    const float rTop = r0 * 0.12f;  // a blunt tip, as real cones have

    MeshBuilder body("Cone body", kConeOrange);
    MeshBuilder base("Cone foot", kConeFoot);
    base.Box({0.0f, footH * 0.5f, 0.0f}, {foot * 0.5f, footH * 0.5f, foot * 0.5f});

    // Rings up the body; the band has its own rings so its colour has sharp edges.
    struct Ring {
        float t;
        pl::Color below, above;
    };
    // t runs from the body's foot to its tip. At the default height of 0.5 the body is 0.47 tall,
    // so the white band lies between y = 0.03 + 0.47 * 0.45 = 0.24 and 0.36.
    const Ring rings[] = {{0.0f, kConeOrange, kConeOrange},
                          {0.45f, kConeOrange, kConeBand},
                          {0.7f, kConeBand, kConeOrange},
                          {1.0f, kConeOrange, kConeOrange}};
    const float bodyH = height - footH;
    // The slope of the side sets the normals, one for the whole body.
    const float slant = std::atan2(r0 - rTop, bodyH);
    std::vector<std::vector<uint32_t>> lower(4), upper(4);
    std::vector<Vector3> bottomRing, topRing;
    for (int r = 0; r < 4; ++r) {
        const float y = footH + bodyH * rings[r].t;
        const float rad = r0 + (rTop - r0) * rings[r].t;
        // The column k = sides repeats the place of column 0 with u = 1 instead of 0, so the
        // texture does not run backwards across the last face. The cap outlines leave this repeat
        // out.
        for (int k = 0; k <= sides; ++k) {
            float a = 2.0f * pl::Mathf::PI * static_cast<float>(k) / static_cast<float>(sides);
            Vector3 radial(std::cos(a), 0.0f, std::sin(a));
            Vector3 p = radial * rad + Vector3(0.0f, y, 0.0f);
            Vector3 n = radial * std::cos(slant) + Vector3::up() * std::sin(slant);
            pl::Vector2 uv(static_cast<float>(k) / static_cast<float>(sides), rings[r].t);
            body.SetColor(rings[r].below);
            lower[r].push_back(body.Vertex(p, n, uv));
            body.SetColor(rings[r].above);
            upper[r].push_back(body.Vertex(p, n, uv));
            if (k < sides && r == 0)
                bottomRing.push_back(p);
            if (k < sides && r == 3)
                topRing.push_back(p);
        }
    }
    const auto& nrm = body.mesh().normals;
    for (int r = 0; r < 3; ++r) {
        for (int k = 0; k < sides; ++k) {
            // Each strip takes the upper set of its lower ring and the lower set of its upper
            // ring. Strip 1 thus joins two white sets, and the colour stops sharply at both edges.
            uint32_t a = upper[r][k], b = upper[r][k + 1], c = lower[r + 1][k + 1], d = lower[r + 1][k];
            body.Quad(a, b, c, d, nrm[a] + nrm[b] + nrm[c] + nrm[d]);
        }
    }
    body.SetColor(kConeOrange);
    body.Polygon(bottomRing, Vector3::down());
    body.Polygon(topRing, Vector3::up());

    PieceGeometry g;
    g.name = "Cone";
    g.surface = body.Finish();
    g.frame = base.Finish();
    return g;
}

}  // namespace parkline::rampkit
