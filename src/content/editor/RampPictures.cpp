/*
 * Draws small pictures of ramp pieces on the CPU, without a camera or scene. RampPicture looks its
 * key up in a shared cache and calls RenderRampPicture on a miss. That projects the meshes along a
 * fixed slanting view, fills their triangles into an enlarged colour buffer with a depth test, and
 * averages the result down to the picture. MeanColor reduces a texture to one flat colour, which a
 * caller can pass in as a part's colour.
 */
#include "content/editor/RampPictures.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <mutex>

namespace parkline {

namespace {

using pl::Vector3;

// Samples per pixel along each axis: a 100 pixel picture is drawn at 300 by 300, and each final
// pixel averages nine samples.
constexpr int kSupersample = 3;

struct Basis {
    Vector3 right, up, forward;
};

// Right comes from world up, so it is level and upright edges stay upright in the picture. It
// needs normalizing because up and forward are not at right angles; the second cross product
// already has unit length.
Basis ViewBasis() {
    // From the open front (-z), a little left and above.
    const Vector3 f = Vector3{0.50f, -0.55f, 0.67f}.normalized();
    const Vector3 r = Vector3::Cross(Vector3::up(), f).normalized();
    return {r, Vector3::Cross(f, r), f};
}

// A projected point: x and y in pixels of the enlarged buffer, depth in the piece's own units
// along the view, smaller being nearer.
struct Screen {
    float x, y, depth;
};

// Twice the signed area of the triangle a, b, p; the sign tells which side of the line p is on,
// and zero means on it. For a (0, 0), b (4, 0) and p (0, 3) it gives 12.
float Edge(const Screen& a, const Screen& b, float px, float py) {
    return (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
}

}  // namespace

// Averages the bytes of each channel, four to a pixel, into the 0 to 1 range: red values 255 and 0
// give 0.5. The texture's alpha is dropped and the result is opaque; an empty texture gives white.
pl::Color MeanColor(const pl::Texture& texture) {
    const auto& p = texture.pixels();
    if (p.empty())
        return pl::Color::white();
    double sum[4] = {0, 0, 0, 0};
    const size_t n = p.size() / 4;
    for (size_t i = 0; i < n; ++i)
        for (int c = 0; c < 4; ++c)
            sum[c] += p[i * 4 + c];
    const auto ch = [&](int c) { return static_cast<float>(sum[c] / (255.0 * static_cast<double>(n))); };
    return {ch(0), ch(1), ch(2), 1.0f};
}

pl::TexturePtr RenderRampPicture(const rampkit::PieceGeometry& piece, const RampPictureColors& colors,
                                 int size) {
    const Basis view = ViewBasis();
    const Vector3 sun = Vector3{-0.35f, 0.85f, -0.40f}.normalized();

    struct Part {
        const pl::Mesh* mesh;
        pl::Color color;
    };
    std::vector<Part> parts;
    if (piece.surface)
        parts.push_back({piece.surface.get(), colors.surface});
    if (piece.frame)
        parts.push_back({piece.frame.get(), colors.frame});
    if (piece.metal)
        parts.push_back({piece.metal.get(), colors.metal});

    // Fit the projected piece into the picture with a margin.
    float minX = std::numeric_limits<float>::max(), maxX = -minX, minY = minX, maxY = -minX;
    for (const Part& part : parts)
        for (const Vector3& v : part.mesh->vertices) {
            const float sx = Vector3::Dot(v, view.right), sy = Vector3::Dot(v, view.up);
            minX = std::min(minX, sx), maxX = std::max(maxX, sx);
            minY = std::min(minY, sy), maxY = std::max(maxY, sy);
        }
    auto texture = std::make_shared<pl::Texture>("RampPicture", size, size);
    texture->repeat = false;
    // Without vertices the limits are still inverted, and a piece with no projected width or
    // height would make the scale below divide by zero.
    if (parts.empty() || maxX <= minX || maxY <= minY)
        return texture;

    const int big = size * kSupersample;
    const float margin = 0.08f * static_cast<float>(big);
    // The smaller ratio fits both directions and keeps the proportions. With big at 300 the margin
    // is 24 and 252 pixels remain, so a piece 4 wide and 2 high gets a scale of 63 and covers 252
    // by 126.
    const float scale = std::min((static_cast<float>(big) - 2.0f * margin) / (maxX - minX),
                                 (static_cast<float>(big) - 2.0f * margin) / (maxY - minY));
    const float cx = 0.5f * (minX + maxX), cy = 0.5f * (minY + maxY);
    const auto project = [&](const Vector3& v) {
        return Screen{0.5f * static_cast<float>(big) + (Vector3::Dot(v, view.right) - cx) * scale,
                      0.5f * static_cast<float>(big) - (Vector3::Dot(v, view.up) - cy) * scale,
                      Vector3::Dot(v, view.forward)};
    };

    // Starting at the largest depth lets the first triangle on a pixel win; colours left clear
    // mark where the piece does not reach.
    std::vector<float> depth(static_cast<size_t>(big) * big, std::numeric_limits<float>::max());
    std::vector<pl::Color> color(static_cast<size_t>(big) * big, pl::Color::clear());
    for (const Part& part : parts) {
        const pl::Mesh& m = *part.mesh;
        for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
            const uint32_t ia = m.indices[t], ib = m.indices[t + 1], ic = m.indices[t + 2];
            const Vector3 a = m.vertices[ia], b = m.vertices[ib], c = m.vertices[ic];
            Vector3 n = Vector3::Cross(b - a, c - a);
            if (n.sqrMagnitude() < 1e-12f)
                continue;
            n = n.normalized();
            // Turning the normal makes the shading independent of winding, so triangles seen from
            // behind are drawn too.
            if (Vector3::Dot(n, view.forward) > 0.0f)
                n = n * -1.0f;  // the side facing the viewer
            // Faces turned away from the sun keep 0.42, and one facing it squarely reaches 1.
            const float light = 0.42f + 0.58f * std::max(0.0f, Vector3::Dot(n, sun));
            // Vertex colours count only when there is one per vertex. The first corner's colour
            // serves the whole triangle, which is shaded flat.
            pl::Color vc = m.colors.size() == m.vertices.size() ? m.colors[ia] : pl::Color::white();
            const pl::Color shade{part.color.r * vc.r * light, part.color.g * vc.g * light,
                                  part.color.b * vc.b * light, 1.0f};

            const Screen sa = project(a), sb = project(b), sc = project(c);
            const float area = Edge(sa, sb, sc.x, sc.y);
            // A triangle seen edge-on covers no pixels, and its area is the divisor for the
            // weights below.
            if (std::fabs(area) < 1e-6f)
                continue;
            const int x0 = std::max(0, static_cast<int>(std::floor(std::min({sa.x, sb.x, sc.x}))));
            const int x1 = std::min(big - 1, static_cast<int>(std::ceil(std::max({sa.x, sb.x, sc.x}))));
            const int y0 = std::max(0, static_cast<int>(std::floor(std::min({sa.y, sb.y, sc.y}))));
            const int y1 = std::min(big - 1, static_cast<int>(std::ceil(std::max({sa.y, sb.y, sc.y}))));
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) {
                    const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
                    // Dividing by the signed area makes the weights positive inside for either
                    // winding. Each weight is 1 at its own corner and 0 on the opposite edge;
                    // pixels exactly on an edge count as inside, so neighbouring triangles leave
                    // no gap.
                    const float w0 = Edge(sb, sc, px, py) / area;
                    const float w1 = Edge(sc, sa, px, py) / area;
                    const float w2 = 1.0f - w0 - w1;
                    if (w0 < 0.0f || w1 < 0.0f || w2 < 0.0f)
                        continue;
                    // Plain linear blending is exact here because the projection is parallel, with
                    // no perspective divide.
                    const float d = w0 * sa.depth + w1 * sb.depth + w2 * sc.depth;
                    const size_t i = static_cast<size_t>(y) * big + x;
                    // On equal depth the earlier triangle stays, so surface goes before frame and
                    // frame before metal.
                    if (d < depth[i]) {
                        depth[i] = d;
                        color[i] = shade;
                    }
                }
        }
    }

    // Down to the picture, averaging premultiplied samples for soft edges.
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < kSupersample; ++sy)
                for (int sx = 0; sx < kSupersample; ++sx) {
                    const pl::Color& c =
                        color[static_cast<size_t>(y * kSupersample + sy) * big + x * kSupersample + sx];
                    r += c.r * c.a, g += c.g * c.a, b += c.b * c.a, a += c.a;
                }
            const float n = static_cast<float>(kSupersample * kSupersample);
            if (a <= 0.0f) {
                texture->SetPixel(x, y, pl::Color::clear());
                continue;
            }
            // Colour is divided by the summed alpha and coverage by the sample count. With three
            // of nine samples pure red, r and a are both 3, giving full red at alpha 0.33 instead
            // of an edge darkened by the empty samples.
            texture->SetPixel(x, y,
                              {std::min(1.0f, r / a), std::min(1.0f, g / a), std::min(1.0f, b / a), a / n});
        }
    return texture;
}

// The key alone decides a hit, so it must stand for one piece and one set of colours: later calls
// get the first picture whatever else they pass. The lock is held while drawing, so two threads
// cannot both render the same key.
pl::TexturePtr RampPicture(const std::string& key, const rampkit::PieceGeometry& piece,
                           const RampPictureColors& colors) {
    static std::mutex guard;
    static std::map<std::string, pl::TexturePtr> cache;
    std::lock_guard<std::mutex> lock(guard);
    auto it = cache.find(key);
    if (it != cache.end())
        return it->second;
    pl::TexturePtr picture = RenderRampPicture(piece, colors);
    picture->name = "Ramp_" + key;
    cache.emplace(key, picture);
    return picture;
}

}  // namespace parkline
