/*
 * Generates the demo's meshes and textures in code and places them in a world with a sky, a sun
 * and a camera. The mesh helpers describe faces by an outward direction and flip triangles to
 * match it, so corner order need not be worked out by hand. The surface functions give a colour
 * and a height for each texel, from which MakeSurface makes a colour texture and a normal map.
 * BuildDemoScene ties it together; it creates the panel early and hands it the ball and the
 * plywood picture once those exist.
 */
#include "content/DemoScene.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "content/DemoPanel.h"
#include "content/DemoSpinner.h"
#include "platform/AudioSource.h"
#include "platform/SoundSynth.h"
#include "platform/Camera.h"
#include "platform/Light.h"
#include "platform/MeshRenderer.h"
#include "platform/RenderSettings.h"
#include "platform/render/NormalMap.h"

namespace parkline {

namespace {

using pl::Color;
using pl::MeshPtr;
using pl::TexturePtr;
using pl::Vector2;
using pl::Vector3;

// ---- shapes -------------------------------------------------------------------

// Collects triangles; each face is given with the side it looks to and the
// winding (clockwise from that side) is picked here.
class ShapeBuilder {
public:
    explicit ShapeBuilder(std::string name) : m_mesh(std::make_shared<pl::Mesh>()) { m_mesh->name = std::move(name); }

    // A flat quad with its own vertices; corners in order round it. UVs in
    // metres times `repeatsPerMetre`, u along a->d, v from b down to a.
    void Quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 outward, float repeatsPerMetre = 1.0f) {
        Vector3 n = outward.normalized();
        // Measured on two sides only, so the face should be a parallelogram. The funbox front, 3.0
        // by 0.7 m at 0.5 repeats per metre, gets u from 0 to 1.5 and v from 0 to 0.35.
        float len = Vector3::Distance(a, d) * repeatsPerMetre;
        float hgt = Vector3::Distance(a, b) * repeatsPerMetre;
        uint32_t ia = Vertex(a, n, {0, hgt}), ib = Vertex(b, n, {0, 0}), ic = Vertex(c, n, {len, 0}),
                 id = Vertex(d, n, {len, hgt});
        Triangle(ia, ib, ic, n);
        Triangle(ia, ic, id, n);
    }
    // A flat triangle; uv from a planar mapping of the face.
    void FlatTriangle(Vector3 a, Vector3 b, Vector3 c, Vector3 outward, float repeatsPerMetre = 1.0f) {
        Vector3 n = outward.normalized();
        // The cross product with up vanishes for a face that looks straight up or down, so such
        // faces take forward as their reference.
        Vector3 u = Vector3::Cross(std::fabs(n.y) > 0.9f ? Vector3::forward() : Vector3::up(), n).normalized();
        Vector3 v = Vector3::Cross(n, u).normalized();
        // Negated so that v grows downwards on an upright face, as it does in Quad.
        auto uv = [&](Vector3 p) { return Vector2{Vector3::Dot(p, u), -Vector3::Dot(p, v)} * repeatsPerMetre; };
        Triangle(Vertex(a, n, uv(a)), Vertex(b, n, uv(b)), Vertex(c, n, uv(c)), n);
    }
    // Keeps the position, normal and uv lists equally long and returns the index of the new
    // vertex, valid for every list.
    uint32_t Vertex(Vector3 p, Vector3 n, Vector2 uv) {
        m_mesh->vertices.push_back(p);
        m_mesh->normals.push_back(n);
        m_mesh->uv.push_back(uv);
        return static_cast<uint32_t>(m_mesh->vertices.size() - 1);
    }
    void Triangle(uint32_t a, uint32_t b, uint32_t c, Vector3 outward) {
        const auto& v = m_mesh->vertices;
        // The cross product shows which way the triangle faces; if it points against `outward`,
        // swapping two corners turns it round. Only the side matters, so `outward` need not have
        // unit length.
        Vector3 n = Vector3::Cross(v[b] - v[a], v[c] - v[a]);
        if (Vector3::Dot(n, outward) < 0.0f) std::swap(b, c);
        m_mesh->indices.insert(m_mesh->indices.end(), {a, b, c});
    }
    // Hands out the builder's own mesh, not a copy: faces added afterwards would still appear in
    // it.
    MeshPtr Finish() { return m_mesh; }

private:
    MeshPtr m_mesh;
};

// A quarter pipe of radius r and width w (along x, centred), its flat start at
// z = 0 curving up to vertical at z = r, with a deck of depth `deck` behind.
MeshPtr QuarterPipe(float r, float w, float deck, int segments) {
    ShapeBuilder b("DemoQuarterPipe");
    const float hw = w * 0.5f;
    // Point and normal at step i of a quarter circle centred at height r above the start. The
    // normal points to that centre: straight up at i = 0, towards -z at the lip. Halfway up with r
    // = 2.4, y is about 0.70 and z about 1.70.
    auto at = [&](int i) {
        float t = static_cast<float>(i) / static_cast<float>(segments) * 0.5f * pl::Mathf::PI;
        return std::pair<Vector3, Vector3>{{0.0f, r - r * std::cos(t), r * std::sin(t)},
                                           {0.0f, std::cos(t), -std::sin(t)}};
    };
    const float arc = 0.5f * pl::Mathf::PI * r;
    for (int i = 0; i < segments; ++i) {
        auto [p0, n0] = at(i);
        auto [p1, n1] = at(i + 1);
        // v is the arc length left to the lip, so the texture is not stretched by the curve: for r
        // = 2.4 it falls from about 3.77 to 0.
        float v0 = arc * (1.0f - static_cast<float>(i) / segments), v1 = arc * (1.0f - static_cast<float>(i + 1) / segments);
        // Strips do not share vertices, but neighbours use the same normal at their common edge,
        // so the curve is still shaded smoothly.
        uint32_t a = b.Vertex(p0 + Vector3{-hw, 0, 0}, n0, {0, v0});
        uint32_t c = b.Vertex(p1 + Vector3{-hw, 0, 0}, n1, {0, v1});
        uint32_t d = b.Vertex(p1 + Vector3{hw, 0, 0}, n1, {w, v1});
        uint32_t e = b.Vertex(p0 + Vector3{hw, 0, 0}, n0, {w, v0});
        Vector3 out = (n0 + n1).normalized();
        b.Triangle(a, c, d, out);
        b.Triangle(a, d, e, out);
    }
    // Deck, then back wall. No underside is built, since the pipe stands on the ground.
    b.Quad({-hw, r, r}, {-hw, r, r + deck}, {hw, r, r + deck}, {hw, r, r}, Vector3::up());
    b.Quad({-hw, 0, r + deck}, {-hw, r, r + deck}, {hw, r, r + deck}, {hw, 0, r + deck}, Vector3::forward());
    for (float side : {-1.0f, 1.0f}) {
        // Each side wall is a fan from the lower back corner. Every point of the curve can be
        // reached from there in a straight line inside the wall, so the triangles do not overlap;
        // the last one fills the part under the deck.
        Vector3 corner{side * hw, 0.0f, r + deck};
        Vector3 outward{side, 0, 0};
        for (int i = 0; i < segments; ++i)
            b.FlatTriangle(corner, at(i).first + Vector3{side * hw, 0, 0}, at(i + 1).first + Vector3{side * hw, 0, 0},
                           outward);
        b.FlatTriangle(corner, Vector3{side * hw, r, r}, Vector3{side * hw, r, r + deck}, outward);
    }
    return b.Finish();
}

// A launch ramp: a slope from z = 0 up to height h at z = len, width w.
MeshPtr Kicker(float len, float h, float w) {
    ShapeBuilder b("DemoKicker");
    const float hw = w * 0.5f;
    // Perpendicular to the slope direction (0, h, len), since len * h - h * len = 0, and pointing
    // up.
    Vector3 slopeNormal = Vector3{0, len, -h}.normalized();
    b.Quad({-hw, 0, 0}, {-hw, h, len}, {hw, h, len}, {hw, 0, 0}, slopeNormal);
    b.Quad({-hw, 0, len}, {-hw, h, len}, {hw, h, len}, {hw, 0, len}, Vector3::forward());
    for (float side : {-1.0f, 1.0f})
        b.FlatTriangle({side * hw, 0, 0}, {side * hw, h, len}, {side * hw, 0, len}, {side, 0, 0});
    return b.Finish();
}

// Centred on the origin, so a box stands on the ground when placed at half its height: the 0.7 m
// funbox goes to y = 0.35.
MeshPtr Box(Vector3 size, float repeatsPerMetre, std::string name) {
    ShapeBuilder b(std::move(name));
    Vector3 h = size * 0.5f;
    auto face = [&](Vector3 n, Vector3 u, Vector3 v) {
        // Corners of the face looking along n, spanned by u (across) and v (up).
        Vector3 c = Vector3::Scale(n, h);
        // The axes are unit vectors, so scaling by the half size leaves just the half extent along
        // each of them.
        Vector3 hu = Vector3::Scale(u, h), hv = Vector3::Scale(v, h);
        b.Quad(c - hu - hv, c - hu + hv, c + hu + hv, c + hu - hv, n, repeatsPerMetre);
    };
    face(Vector3::back(), Vector3::right(), Vector3::up());
    face(Vector3::forward(), Vector3::left(), Vector3::up());
    face(Vector3::right(), Vector3::forward(), Vector3::up());
    face(Vector3::left(), Vector3::back(), Vector3::up());
    face(Vector3::up(), Vector3::right(), Vector3::forward());
    face(Vector3::down(), Vector3::right(), Vector3::back());
    return b.Finish();
}

// A prism of `sides` round the y axis from y0 to y1, radius r0 at the bottom
// and r1 at the top (r1 = 0 makes a cone). No normals: drawn flat, low-poly.
MeshPtr Prism(int sides, float r0, float r1, float y0, float y1, Color color, std::string name) {
    auto m = std::make_shared<pl::Mesh>();
    m->name = std::move(name);
    auto ring = [&](float r, float y, int k) {
        // k = sides comes round to the first corner again, which closes the ring without a special
        // case.
        float a = 2.0f * pl::Mathf::PI * static_cast<float>(k) / static_cast<float>(sides);
        return Vector3{r * std::cos(a), y, r * std::sin(a)};
    };
    // Each triangle gets three vertices of its own, so no corner is shared between faces. The
    // index is taken before the push, when the list size equals the new vertex's position.
    auto tri = [&](Vector3 a, Vector3 b, Vector3 c, Vector3 outward) {
        if (Vector3::Dot(Vector3::Cross(b - a, c - a), outward) < 0.0f) std::swap(b, c);
        for (Vector3 p : {a, b, c}) {
            m->indices.push_back(static_cast<uint32_t>(m->vertices.size()));
            m->vertices.push_back(p);
            m->colors.push_back(color);
        }
    };
    for (int k = 0; k < sides; ++k) {
        Vector3 a0 = ring(r0, y0, k), b0 = ring(r0, y0, k + 1), a1 = ring(r1, y1, k), b1 = ring(r1, y1, k + 1);
        // Starts as the horizontal direction from the axis to the middle of the side.
        Vector3 out = ((a0 + b0) * 0.5f - Vector3{0, y0, 0});
        out.y = 0.0f;
        // Tilts it by the side's slope: the low crown narrows by 1.3 over a height of 2.1, so it
        // rises about 0.62 per unit outwards. The lower limit avoids a division by zero when y0
        // equals y1.
        out += Vector3{0, (r0 - r1) / std::max(y1 - y0, 1e-3f) * out.magnitude(), 0};
        if (r1 > 0.0f) {
            tri(a0, a1, b1, out);
            tri(a0, b1, b0, out);
        } else {
            tri(a0, b0, a1, out);  // a1 is the apex
        }
        tri(Vector3{0, y0, 0}, a0, b0, Vector3::down());
        // A cone has no top face, as its upper ring is a single point.
        if (r1 > 0.0f) tri(Vector3{0, y1, 0}, a1, b1, Vector3::up());
    }
    return m;
}

// A faceted ball: an icosahedron split once and pushed onto the sphere.
MeshPtr Ball(float radius, Color color) {
    // The golden ratio, which places these twelve corners at equal distances from their
    // neighbours.
    const float t = (1.0f + std::sqrt(5.0f)) * 0.5f;
    std::vector<Vector3> v = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                              {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    const int f[20][3] = {{0, 11, 5}, {0, 5, 1}, {0, 1, 7}, {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
                          {11, 10, 2}, {10, 7, 6}, {7, 1, 8}, {3, 9, 4}, {3, 4, 2}, {3, 2, 6}, {3, 6, 8},
                          {3, 8, 9}, {4, 9, 5}, {2, 4, 11}, {6, 2, 10}, {8, 6, 7}, {9, 8, 1}};
    auto m = std::make_shared<pl::Mesh>();
    m->name = "DemoBall";
    // Pushes all three corners out to the radius first, so that edge midpoints, which lie inside
    // the sphere, land on it too. The sum of the corners points away from the centre and serves as
    // the outward direction.
    auto put = [&](Vector3 a, Vector3 b, Vector3 c) {
        a = a.normalized() * radius;
        b = b.normalized() * radius;
        c = c.normalized() * radius;
        if (Vector3::Dot(Vector3::Cross(b - a, c - a), a + b + c) < 0.0f) std::swap(b, c);
        for (Vector3 p : {a, b, c}) {
            m->indices.push_back(static_cast<uint32_t>(m->vertices.size()));
            m->vertices.push_back(p);
            m->colors.push_back(color);
        }
    };
    // Each of the 20 faces becomes three corner triangles and a middle one: 80 triangles with 240
    // vertices.
    for (const auto& tri : f) {
        Vector3 a = v[tri[0]], b = v[tri[1]], c = v[tri[2]];
        Vector3 ab = (a + b) * 0.5f, bc = (b + c) * 0.5f, ca = (c + a) * 0.5f;
        put(a, ab, ca);
        put(b, bc, ab);
        put(c, ca, bc);
        put(ab, bc, ca);
    }
    return m;
}

// A round bar from a to b (the rail and the coping), flat sides.
MeshPtr Bar(Vector3 a, Vector3 b, float radius, int sides, std::string name) {
    ShapeBuilder s(std::move(name));
    // a and b must differ, or the bar has no direction.
    Vector3 axis = (b - a).normalized();
    // u and w span the plane across the bar. A nearly vertical bar takes right as reference,
    // because up would be almost parallel to it.
    Vector3 u = Vector3::Cross(std::fabs(axis.y) > 0.9f ? Vector3::right() : Vector3::up(), axis).normalized();
    Vector3 w = Vector3::Cross(axis, u);
    auto rim = [&](Vector3 c, int k) {
        float ang = 2.0f * pl::Mathf::PI * static_cast<float>(k) / static_cast<float>(sides);
        return c + (u * std::cos(ang) + w * std::sin(ang)) * radius;
    };
    for (int k = 0; k < sides; ++k) {
        // Half a step further round than the rim corner, which is where the flat side faces.
        float ang = 2.0f * pl::Mathf::PI * (static_cast<float>(k) + 0.5f) / static_cast<float>(sides);
        Vector3 out = u * std::cos(ang) + w * std::sin(ang);
        s.Quad(rim(a, k), rim(b, k), rim(b, k + 1), rim(a, k + 1), out, 2.0f);
        // Both ends are closed by fans round the end points, facing away from each other.
        s.FlatTriangle(a, rim(a, k), rim(a, k + 1), -axis);
        s.FlatTriangle(b, rim(b, k), rim(b, k + 1), axis);
    }
    return s.Finish();
}

// ---- textures -------------------------------------------------------------------

uint32_t Hash(int x, int y, uint32_t seed) {
    // Unsigned arithmetic wraps round by definition, so large products and negative coordinates
    // are fine and a cell gives the same value each time.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

// Smooth value noise in 0..1 that wraps every `period` cells.
float Noise(float x, float y, int period, uint32_t seed) {
    // floor rather than a plain cast, which would round negative coordinates towards zero and put
    // them in the wrong cell.
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    auto cell = [&](int cx, int cy) {
        // In C++ the remainder of a negative number is not positive, hence the second step: with
        // period 6, cell -1 gives -1, then 5.
        cx = ((cx % period) + period) % period;
        cy = ((cy % period) + period) % period;
        return static_cast<float>(Hash(cx, cy, seed) & 0xffffu) / 65535.0f;
    };
    // Eases the blend so that its slope is zero at cell borders and the grid does not show as
    // creases: 0.25 becomes about 0.16, while 0.5 stays 0.5.
    float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    float top = cell(x0, y0) + (cell(x0 + 1, y0) - cell(x0, y0)) * sx;
    float bot = cell(x0, y0 + 1) + (cell(x0 + 1, y0 + 1) - cell(x0, y0 + 1)) * sx;
    return top + (bot - top) * sy;
}

// The colour texture and normal map of one material, made from the same texels so that marks and
// bumps line up.
struct Surface {
    TexturePtr albedo;
    TexturePtr normal;
};

// Draws a picture and its height field together, then derives the normal map.
template <typename Fn>
Surface MakeSurface(const char* name, int size, float bumpStrength, Fn&& texel) {
    auto albedo = std::make_shared<pl::Texture>(name, size, size);
    pl::Texture height(std::string(name) + "_height", size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float h = 0.0f;
            // texel returns the colour and writes the height through its third argument; a height
            // it leaves alone stays 0.
            Color c = texel(x, y, h);
            albedo->SetPixel(x, y, c);
            height.SetPixel(x, y, Color{h, h, h, 1.0f});
        }
    }
    return {albedo, std::make_shared<pl::Texture>(pl::render::NormalMapFromHeight(height, bumpStrength))};
}

Surface Concrete() {
    // Two slabs a side; the joints are cut in, the surface has fine grit and broad stains.
    return MakeSurface("DemoConcrete", 256, 3.0f, [](int x, int y, float& h) {
        float fx = static_cast<float>(x), fy = static_cast<float>(y);
        // Fine and coarser noise, weighted 0.6 and 0.4 so that the sum stays within 0..1.
        float grit = Noise(fx / 2.0f, fy / 2.0f, 128, 1) * 0.6f + Noise(fx / 5.0f, fy / 5.0f, 51, 2) * 0.4f;
        float stain = Noise(fx / 40.0f, fy / 40.0f, 6, 3) * 0.6f + Noise(fx / 17.0f, fy / 17.0f, 15, 4) * 0.4f;
        int jx = x % 128, jy = y % 128;
        bool joint = jx < 2 || jy < 2;  // 2 texels: still a line when the ground is far away
        // Joints lie at 0.25 and the slab face between 0.75 and 1.0, so grit can never reach down
        // to joint level.
        h = joint ? 0.25f : 0.75f + grit * 0.25f;
        // Noise is centred on 0.5 so that it lightens as much as it darkens. With both at 0.5 a
        // slab is 0.70 and a joint 0.54.
        float v = 0.70f + (grit - 0.5f) * 0.07f + (stain - 0.5f) * 0.10f - (joint ? 0.16f : 0.0f);
        return Color{v * 1.0f, v * 0.985f, v * 0.95f, 1.0f};
    });
}

Surface Plywood() {
    // Sheets 128 texels wide with a grain running along u.
    return MakeSurface("DemoPlywood", 256, 1.5f, [](int x, int y, float& h) {
        float fx = static_cast<float>(x), fy = static_cast<float>(y);
        // Shifts the grain lines by up to 6 texels so that they waver.
        float warp = Noise(fx / 32.0f, fy / 8.0f, 8, 11) * 6.0f;
        // The sine runs over y, so its lines follow x, one about every 11 texels (2 pi / 0.55).
        float grain = 0.5f + 0.5f * std::sin((fy + warp) * 0.55f + Noise(fx / 64.0f, fy / 4.0f, 4, 12) * 3.0f);
        // The integer division gives 0 or 1, so each half of the picture has one shade throughout,
        // and sheets above one another share it.
        float sheet = Noise(static_cast<float>(x / 128), 0.5f, 2, 13);
        bool seam = x % 128 < 1 || y % 128 < 1;
        h = seam ? 0.2f : 0.6f + grain * 0.15f;
        float v = 0.92f - grain * 0.10f - (seam ? 0.25f : 0.0f) + (sheet - 0.5f) * 0.06f;
        return Color{0.93f * v + 0.04f, 0.74f * v + 0.03f, 0.50f * v, 1.0f};
    });
}

Surface Paint() {
    // Near-white painted wood: takes its colour from the material.
    return MakeSurface("DemoPaint", 128, 1.0f, [](int x, int y, float& h) {
        float fx = static_cast<float>(x), fy = static_cast<float>(y);
        float n = Noise(fx / 3.0f, fy / 3.0f, 43, 21) * 0.5f + Noise(fx / 12.0f, fy / 12.0f, 11, 22) * 0.5f;
        h = 0.5f + n * 0.3f;
        // Brightness stays between 0.90 and 0.98.
        float v = 0.94f + (n - 0.5f) * 0.08f;
        return Color{v, v, v, 1.0f};
    });
}

// Mesh and material are shared pointers, so one shape can serve many objects. The object is
// returned for callers that add components or change its renderer.
pl::GameObject* Place(pl::World& world, const char* name, MeshPtr mesh, pl::MaterialPtr mat, Vector3 pos,
                      Vector3 euler = {}, Vector3 scale = Vector3::one()) {
    pl::GameObject* o = world.CreateGameObject(name);
    o->transform().SetPosition(pos);
    o->transform().SetEulerAngles(euler);
    o->transform().SetLocalScale(scale);
    o->AddComponent<pl::MeshRenderer>(std::move(mesh), std::move(mat));
    return o;
}

}  // namespace

void BuildDemoScene(pl::World& world) {
    pl::QualitySettings::SetQualityLevel(pl::QualitySettings::kHigh);

    // Used for both the sky's horizon and the fog, so distant ground fades into the sky's own
    // colour.
    const Color horizon{0.80f, 0.88f, 0.96f, 1.0f};
    pl::RenderSettings& rs = pl::RenderSettings::Ensure(world);
    rs.skybox = pl::MakeMaterial("DemoSky");
    rs.skybox->SetColor("_SkyColor", Color{0.28f, 0.52f, 0.88f, 1.0f});
    rs.skybox->SetColor("_HorizonColor", horizon);
    rs.skybox->SetColor("_GroundColor", Color{0.66f, 0.64f, 0.60f, 1.0f});
    rs.skybox->SetFloat("_SunSize", 2.0f);
    rs.ambientSkyColor = Color{0.46f, 0.52f, 0.62f, 1.0f};
    rs.ambientGroundColor = Color{0.33f, 0.30f, 0.27f, 1.0f};
    rs.fog = true;
    rs.fogColor = horizon;
    rs.fogStartDistance = 45.0f;
    rs.fogEndDistance = 200.0f;
    rs.shadowDistance = 45.0f;

    pl::GameObject* camObj = world.CreateGameObject("Main Camera");
    camObj->tag = "MainCamera";
    camObj->transform().SetPosition({0.0f, 3.4f, -8.5f});
    camObj->transform().LookAt({-0.5f, 1.0f, 3.5f});
    pl::Camera* cam = camObj->AddComponent<pl::Camera>();
    cam->fieldOfView = 55.0f;
    cam->farClipPlane = 500.0f;
    // The spinner and picture are still empty here; they are set below, when the ball and the
    // textures exist.
    auto* panel = camObj->AddComponent<DemoPanel>();
    panel->speaker = camObj->AddComponent<pl::AudioSource>();
    panel->clips = pl::SoundSynth::MakeAll().all();

    pl::GameObject* sunObj = world.CreateGameObject("Directional light");
    sunObj->transform().SetEulerAngles({48.0f, 58.0f, 0.0f});
    pl::Light* sun = sunObj->AddComponent<pl::Light>();
    sun->color = Color{1.0f, 0.96f, 0.88f, 1.0f};
    sun->intensity = 0.95f;
    sun->shadowStrength = 0.8f;

    Surface concrete = Concrete(), plywood = Plywood(), paint = Paint();
    auto groundMat = pl::MakeMaterial("DemoGround", Color::white(), concrete.albedo);
    groundMat->SetTexture("_BumpMap", concrete.normal);
    groundMat->mainTextureScale = {0.25f, 0.25f};  // a texture every 4 m: slabs of 2 m
    groundMat->SetFloat("_Glossiness", 0.05f);
    auto rampMat = pl::MakeMaterial("DemoRamp", Color::white(), plywood.albedo);
    rampMat->SetTexture("_BumpMap", plywood.normal);
    // The ramps' uvs are in metres, so the texture repeats every 2 m and a sheet is 1 m wide.
    rampMat->mainTextureScale = {0.5f, 0.5f};
    auto boxMat = pl::MakeMaterial("DemoFunbox", Color{0.16f, 0.64f, 0.74f, 1.0f}, paint.albedo);
    boxMat->SetTexture("_BumpMap", paint.normal);
    auto metalMat = pl::MakeMaterial("DemoMetal", Color{0.78f, 0.80f, 0.84f, 1.0f});
    metalMat->SetFloat("_Glossiness", 0.7f);
    auto railMat = pl::MakeMaterial("DemoRail", Color{0.88f, 0.20f, 0.16f, 1.0f});
    railMat->SetFloat("_Glossiness", 0.5f);
    // For the trees and the ball, whose meshes carry their colours in the vertices.
    auto plainMat = pl::MakeMaterial("DemoVertexColour");

    {
        ShapeBuilder g("DemoGround");
        const float s = 100.0f;
        g.Quad({-s, 0, -s}, {-s, 0, s}, {s, 0, s}, {s, 0, -s}, Vector3::up());
        pl::GameObject* ground = Place(world, "Ground", g.Finish(), groundMat, {0, 0, 10});
        // Nothing lies beneath the ground for it to shade.
        ground->GetComponent<pl::MeshRenderer>()->shadowCastingMode = pl::ShadowCastingMode::Off;
    }

    // A quarter pipe across the back with its coping.
    const float r = 2.4f, width = 9.0f, deck = 1.2f;
    // The curve starts at z = 9, so its lip is at z = 11.4 and y = 2.4. The coping is built along
    // that line in world coordinates and therefore placed at the origin; moving the pipe means
    // moving both.
    Place(world, "QuarterPipe", QuarterPipe(r, width, deck, 10), rampMat, {0, 0, 9});
    Place(world, "Coping", Bar({-width * 0.5f, r, 9 + r}, {width * 0.5f, r, 9 + r}, 0.06f, 8, "DemoCoping"), metalMat,
          {0, 0, 0});

    // A kicker and its landing: the landing is the kicker mirrored in z, so it
    // also shows that mirrored objects keep their outside out.
    MeshPtr kicker = Kicker(2.2f, 0.9f, 2.0f);
    // The kicker rises from z = -1.5 to 0.7. The mirrored one runs from z = 4.5 back to 2.3, which
    // leaves a gap of 1.6 m between the high ends.
    Place(world, "Kicker", kicker, rampMat, {5.0f, 0, -1.5f});
    Place(world, "Landing", kicker, rampMat, {5.0f, 0, 4.5f}, {}, {1, 1, -1});

    // A funbox with a ledge coping, a rail on posts, a faceted ball that turns.
    Place(world, "Funbox", Box({3.0f, 0.7f, 2.6f}, 0.5f, "DemoFunbox"), boxMat, {-4.2f, 0.35f, 1.5f});
    // In world coordinates along the funbox's front top edge: x = -4.2 ± 1.5, y = 0.7, z = 1.5 -
    // 1.3 = 0.2.
    Place(world, "FunboxEdge", Bar({-5.7f, 0.7f, 0.2f}, {-2.7f, 0.7f, 0.2f}, 0.05f, 8, "DemoLedge"), metalMat, {});
    // At the height of the post tops: the posts are 0.55 m tall and centred at half that.
    Place(world, "Rail", Bar({-8.0f, 0.55f, -3.0f}, {-8.0f, 0.55f, 6.0f}, 0.045f, 8, "DemoRailBar"), railMat, {});
    for (float z : {-2.5f, 1.5f, 5.5f})
        Place(world, "RailPost", Box({0.08f, 0.55f, 0.08f}, 1.0f, "DemoPost"), metalMat, {-8.0f, 0.275f, z});
    pl::GameObject* ball =
        Place(world, "Ball", Ball(0.8f, Color{1.0f, 0.78f, 0.12f, 1.0f}), plainMat, {1.6f, 0.8f, 2.8f});
    panel->spinner = ball->AddComponent<DemoSpinner>();
    // Equal to the panel's resting rate, which replaces it as soon as the panel is drawn.
    panel->spinner->degreesPerSecond = 35.0f;
    panel->picture = plywood.albedo;

    // Low-poly trees round the park.
    MeshPtr trunk = Prism(6, 0.18f, 0.14f, 0.0f, 1.2f, Color{0.47f, 0.32f, 0.20f, 1.0f}, "DemoTrunk");
    // The parts overlap in height, trunk to 1.2 and crowns from 0.9 and 2.2, so no gap shows. They
    // share one origin, turn and scale below, which keeps each tree together.
    MeshPtr crownLow = Prism(7, 1.3f, 0.0f, 0.9f, 3.0f, Color{0.30f, 0.62f, 0.27f, 1.0f}, "DemoCrownLow");
    MeshPtr crownHigh = Prism(7, 0.95f, 0.0f, 2.2f, 3.9f, Color{0.36f, 0.70f, 0.30f, 1.0f}, "DemoCrownHigh");
    const Vector3 trees[] = {{-12, 0, 16}, {-7, 0, 19}, {8, 0, 17}, {13, 0, 13}, {-15, 0, 6}, {15, 0, 3},
                             {3, 0, 22},   {-2, 0, 24}, {19, 0, 22}, {-20, 0, 18}};
    int i = 0;
    for (Vector3 p : trees) {
        // Four sizes in turn, 0.85, 0.97, 1.09 and 1.21, and turns of 47 degrees from tree to
        // tree, so that copies of one mesh look less alike.
        float scale = 0.85f + 0.12f * static_cast<float>(i % 4);
        Vector3 rot{0, static_cast<float>(i * 47 % 360), 0};
        Place(world, "TreeTrunk", trunk, plainMat, p, rot, Vector3::one() * scale);
        Place(world, "TreeCrown", crownLow, plainMat, p, rot, Vector3::one() * scale);
        Place(world, "TreeCrown", crownHigh, plainMat, p, rot, Vector3::one() * scale);
        ++i;
    }
}

}  // namespace parkline
