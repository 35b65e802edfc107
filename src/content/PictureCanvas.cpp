/*
 * Draws shapes and text in software into a float RGBA buffer whose colours are stored multiplied
 * by their alpha. A shape hands Paint a signed distance function, negative inside, which becomes
 * edge coverage for Blend; Text sends glyph coverage from stb_truetype to the same Blend. At
 * divides the alpha out again, and WritePixels turns the result into bytes, at once for ToTexture
 * or on demand for Lazy, which can take cached pixels instead. The font is loaded on first use and
 * shared by all canvases.
 */
#include "content/PictureCanvas.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>

#include "platform/AssetCache.h"
#include "platform/GuiFont.h"
#include "platform/Log.h"

namespace parkline {

namespace {

// One font face, read once per program.
struct Face {
    // info points into these bytes, so they must stay unchanged and in place as long as the face
    // is used.
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    bool ok = false;
};

bool LoadFace(const std::filesystem::path& file, Face& face) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    face.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // stb_truetype trusts the tables it reads: refuse anything too small to hold them.
    if (face.data.size() < 1024)
        return false;
    // Index 0 is the first face of a collection or the only one of a plain font file; a negative
    // offset means the data is not a font.
    const int offset = stbtt_GetFontOffsetForIndex(face.data.data(), 0);
    face.ok = offset >= 0 && stbtt_InitFont(&face.info, face.data.data(), offset) != 0;
    return face.ok;
}

const Face* FaceFor(FontWeight weight) {
    static Face regular, bold;
    static std::once_flag once;
    // Runs once even when several threads draw text; the others wait until the faces are ready.
    // After a failure it is not tried again.
    std::call_once(once, [] {
        const std::filesystem::path file = pl::GuiFont::FindFontFile();
        if (file.empty() || !LoadFace(file, regular)) {
            pl::Log::Warn("the run's pictures find no font file: their texts are left out");
            return;
        }
        std::filesystem::path boldFile = file;
        // Looks for the bold face beside the regular one: Sans.ttf leads to Sans-Bold.ttf.
        boldFile.replace_filename(file.stem().string() + "-Bold" + file.extension().string());
        if (!LoadFace(boldFile, bold))
            bold.ok = false;
    });
    // Without a bold file, bold text is drawn in the regular face.
    if (weight == FontWeight::Bold && bold.ok)
        return &bold;
    return regular.ok ? &regular : nullptr;
}

// Distance to a rectangle shrunk by the radius, less the radius. For a 10 by 10 square with radius
// 2 the centre gives -3 - 2 = -5 and the middle of a side 2 - 2 = 0.
float RoundRectDistance(pl::Vector2 p, pl::Rect r, float radius) {
    const float cx = r.x + r.width * 0.5f, cy = r.y + r.height * 0.5f;
    const float hx = r.width * 0.5f - radius, hy = r.height * 0.5f - radius;
    const float qx = std::fabs(p.x - cx) - hx, qy = std::fabs(p.y - cy) - hy;
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::hypot(ox, oy) + std::min(std::max(qx, qy), 0.0f) - radius;
}

float SegmentDistance(pl::Vector2 p, pl::Vector2 a, pl::Vector2 b) {
    const float abx = b.x - a.x, aby = b.y - a.y;
    const float len2 = abx * abx + aby * aby;
    // Position of the nearest point along the segment. Clamping it rounds the ends; a segment of
    // no length counts as the point a.
    float t = len2 > 0.0f ? ((p.x - a.x) * abx + (p.y - a.y) * aby) / len2 : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    return std::hypot(p.x - (a.x + t * abx), p.y - (a.y + t * aby));
}

pl::Color Mix(const pl::Color& a, const pl::Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace

PictureCanvas::PictureCanvas(int width, int height)
    : m_width(std::max(width, 1)),
      m_height(std::max(height, 1)),
      m_rgba(static_cast<size_t>(m_width) * static_cast<size_t>(m_height) * 4, 0.0f) {}

// Lays the colour over what is there. Pixels off the canvas are dropped here, so Text need not
// clip its glyphs. Opaque white at coverage 0.5 on an empty pixel stores 0.5 in all four channels.
void PictureCanvas::Blend(int x, int y, pl::Color c, float coverage) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return;
    const float a = std::clamp(c.a * coverage, 0.0f, 1.0f);
    if (a <= 0.0f)
        return;
    float* px = &m_rgba[(static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)) * 4];
    px[0] = c.r * a + px[0] * (1.0f - a);
    px[1] = c.g * a + px[1] * (1.0f - a);
    px[2] = c.b * a + px[2] * (1.0f - a);
    px[3] = a + px[3] * (1.0f - a);
}

template <typename Distance>
void PictureCanvas::Paint(pl::Rect bounds, const Distance& distance, const pl::Color& top,
                          const pl::Color& bottom, float gradTop, float gradBottom) {
    // One pixel wider than the shape for its soft edge, then cut to the canvas.
    const int x0 = std::max(0, static_cast<int>(std::floor(bounds.x - 1.0f)));
    const int y0 = std::max(0, static_cast<int>(std::floor(bounds.y - 1.0f)));
    const int x1 = std::min(m_width, static_cast<int>(std::ceil(bounds.x + bounds.width + 1.0f)));
    const int y1 = std::min(m_height, static_cast<int>(std::ceil(bounds.y + bounds.height + 1.0f)));
    // At least 1, so a gradient without height does not divide by zero. Shapes in one colour can
    // therefore pass any range.
    const float span = std::max(gradBottom - gradTop, 1.0f);
    for (int y = y0; y < y1; ++y) {
        const float py = static_cast<float>(y) + 0.5f;
        const pl::Color c = Mix(top, bottom, std::clamp((py - gradTop) / span, 0.0f, 1.0f));
        for (int x = x0; x < x1; ++x) {
            const float d = distance(pl::Vector2{static_cast<float>(x) + 0.5f, py});
            // A one-pixel ramp across the edge: a pixel centre on the outline gets 0.5, half a
            // pixel inside 1, half a pixel outside 0.
            const float coverage = std::clamp(0.5f - d, 0.0f, 1.0f);
            if (coverage > 0.0f)
                Blend(x, y, c, coverage);
        }
    }
}

void PictureCanvas::FillRoundRect(pl::Rect r, float radius, pl::Color colour) {
    FillRoundRect(r, radius, colour, colour);
}

void PictureCanvas::FillRoundRect(pl::Rect r, float radius, pl::Color top, pl::Color bottom) {
    // A larger radius would make the inner rectangle's half sizes negative.
    radius = std::clamp(radius, 0.0f, std::min(r.width, r.height) * 0.5f);
    Paint(
        r, [&](pl::Vector2 p) { return RoundRectDistance(p, r, radius); }, top, bottom, r.y, r.y + r.height);
}

void PictureCanvas::StrokeRoundRect(pl::Rect r, float radius, float thickness, pl::Color colour) {
    radius = std::clamp(radius, 0.0f, std::min(r.width, r.height) * 0.5f);
    Paint(
        r,
        [&](pl::Vector2 p) {
            const float d = RoundRectDistance(p, r, radius);
            // Keeps the band from the outline inwards. With thickness 3, a point 1 inside gives
            // max(-1, -2) = -1 and is drawn; one 5 inside gives 2 and is not.
            return std::max(d, -d - thickness);
        },
        colour, colour, r.y, r.y + r.height);
}

void PictureCanvas::FillCircle(pl::Vector2 c, float radius, pl::Color colour) {
    Paint(
        {c.x - radius, c.y - radius, 2 * radius, 2 * radius},
        [&](pl::Vector2 p) { return std::hypot(p.x - c.x, p.y - c.y) - radius; }, colour, colour, 0, 1);
}

void PictureCanvas::Ring(pl::Vector2 c, float radius, float thickness, pl::Color colour) {
    // The line straddles the radius: radius 10 with thickness 4 covers 8 to 12.
    const float outer = radius + thickness * 0.5f;
    Paint(
        {c.x - outer, c.y - outer, 2 * outer, 2 * outer},
        [&](pl::Vector2 p) {
            return std::fabs(std::hypot(p.x - c.x, p.y - c.y) - radius) - thickness * 0.5f;
        },
        colour, colour, 0, 1);
}

void PictureCanvas::Segment(pl::Vector2 a, pl::Vector2 b, float thickness, pl::Color colour) {
    const float h = thickness * 0.5f;
    const pl::Rect bounds{std::min(a.x, b.x) - h, std::min(a.y, b.y) - h, std::fabs(a.x - b.x) + thickness,
                          std::fabs(a.y - b.y) + thickness};
    Paint(
        bounds, [&](pl::Vector2 p) { return SegmentDistance(p, a, b) - h; }, colour, colour, 0, 1);
}

void PictureCanvas::Triangle(pl::Vector2 a, pl::Vector2 b, pl::Vector2 c, pl::Color colour) {
    const float minX = std::min({a.x, b.x, c.x}), maxX = std::max({a.x, b.x, c.x});
    const float minY = std::min({a.y, b.y, c.y}), maxY = std::max({a.y, b.y, c.y});
    // Either winding: inside is on the same side of all three edges.
    const float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    const float sign = area < 0.0f ? -1.0f : 1.0f;
    auto edge = [sign](pl::Vector2 p, pl::Vector2 u, pl::Vector2 v) {
        const float ex = v.x - u.x, ey = v.y - u.y;
        const float len = std::max(std::hypot(ex, ey), 1e-6f);
        // Distance from the edge's line in pixels, negative inside; the sign makes both windings
        // agree. The largest of the three decides, so a point must be inside all edges.
        return -sign * (ex * (p.y - u.y) - ey * (p.x - u.x)) / len;
    };
    Paint(
        {minX, minY, maxX - minX, maxY - minY},
        [&](pl::Vector2 p) {
            return std::max({edge(p, a, b), edge(p, b, c), edge(p, c, a)});
        },
        colour, colour, 0, 1);
}

// Adds up the same kerning and advances as Text, so the two must change together for aligned text
// to fit. Without a font the width is 0.
float PictureCanvas::TextWidth(std::string_view utf8, float em, FontWeight weight) const {
    const Face* face = FaceFor(weight);
    if (!face)
        return 0.0f;
    const float scale = stbtt_ScaleForMappingEmToPixels(&face->info, em);
    float width = 0.0f;
    size_t i = 0;
    char32_t prev = 0;
    while (i < utf8.size()) {
        const char32_t cp = pl::NextCodepoint(utf8, i);
        if (prev)
            width += scale * static_cast<float>(stbtt_GetCodepointKernAdvance(
                                 &face->info, static_cast<int>(prev), static_cast<int>(cp)));
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&face->info, static_cast<int>(cp), &advance, &bearing);
        width += scale * static_cast<float>(advance);
        prev = cp;
    }
    return width;
}

float PictureCanvas::Text(std::string_view utf8, float x, float baseline, float em, pl::Color colour,
                          FontWeight weight) {
    const Face* face = FaceFor(weight);
    if (!face)
        return 0.0f;
    const float scale = stbtt_ScaleForMappingEmToPixels(&face->info, em);
    float pen = x;
    size_t i = 0;
    char32_t prev = 0;
    std::vector<unsigned char> glyph;
    while (i < utf8.size()) {
        const char32_t cp = pl::NextCodepoint(utf8, i);
        if (prev)
            pen += scale * static_cast<float>(stbtt_GetCodepointKernAdvance(
                               &face->info, static_cast<int>(prev), static_cast<int>(cp)));
        // The glyph is drawn at the pen's fraction of a pixel and placed at its whole part: a pen
        // at 12.25 gives shift 0.25 and column 12. This keeps letter spacing even, while the
        // baseline is rounded to a whole row.
        const float shift = pen - std::floor(pen);
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetCodepointBitmapBoxSubpixel(&face->info, static_cast<int>(cp), scale, scale, shift, 0.0f, &x0,
                                            &y0, &x1, &y1);
        const int w = x1 - x0, h = y1 - y0;
        // A space has no bitmap, but its advance below still moves the pen.
        if (w > 0 && h > 0) {
            glyph.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
            stbtt_MakeCodepointBitmapSubpixel(&face->info, glyph.data(), w, h, w, scale, scale, shift, 0.0f,
                                              static_cast<int>(cp));
            const int ox = static_cast<int>(std::floor(pen)) + x0;
            const int oy = static_cast<int>(std::lround(baseline)) + y0;
            for (int gy = 0; gy < h; ++gy)
                for (int gx = 0; gx < w; ++gx) {
                    const unsigned char v =
                        glyph[static_cast<size_t>(gy) * static_cast<size_t>(w) + static_cast<size_t>(gx)];
                    if (v)
                        Blend(ox + gx, oy + gy, colour, static_cast<float>(v) / 255.0f);
                }
        }
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&face->info, static_cast<int>(cp), &advance, &bearing);
        pen += scale * static_cast<float>(advance);
        prev = cp;
    }
    return pen - x;
}

pl::Color PictureCanvas::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return pl::Color::clear();
    const float* px =
        &m_rgba[(static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)) * 4];
    const float a = px[3];
    if (a <= 0.0f)
        return pl::Color::clear();
    // Undoes the multiplication by alpha; the check above keeps it from dividing by zero.
    return {px[0] / a, px[1] / a, px[2] / a, a};
}

pl::TexturePtr PictureCanvas::Lazy(const std::string& name, int width, int height,
                                   std::function<void(PictureCanvas&)> draw,
                                   std::optional<uint64_t> cacheInputs) {
    // draw is kept in the callback and may run after this function has returned, so whatever it
    // refers to must still exist then.
    auto tex = pl::Texture::Lazy(
        name, width, height, [width, height, draw = std::move(draw), cacheInputs](pl::Texture& t) {
            // A successful load skips the drawing. Without cacheInputs the cache is neither read
            // nor written.
            if (cacheInputs && pl::AssetCache::LoadPixels(t.name, *cacheInputs, width, height, t.mutablePixels()))
                return;
            PictureCanvas canvas(width, height);
            draw(canvas);
            canvas.WritePixels(t.mutablePixels());
            if (cacheInputs)
                pl::AssetCache::StorePixels(t.name, *cacheInputs, width, height, t.pixels());
        });
    tex->repeat = false;
    tex->filter = true;
    tex->mipmaps = true;
    return tex;
}

pl::TexturePtr PictureCanvas::ToTexture(const std::string& name) const {
    auto tex = std::make_shared<pl::Texture>(name, m_width, m_height);
    WritePixels(tex->mutablePixels());
    tex->repeat = false;
    tex->filter = true;
    tex->mipmaps = true;
    return tex;
}

// Writes by index and does not resize: out must already hold width * height * 4 bytes.
void PictureCanvas::WritePixels(std::vector<uint8_t>& out) const {
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x)
            StoreRgba8(At(x, y),
                       &out[(static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)) * 4]);
}

void StoreRgba8(pl::Color c, uint8_t* px) {
    // An empty pixel becomes transparent white, so that filtering next to pale shapes does not mix
    // in black.
    if (c.a <= 0.0f)
        c = {1.0f, 1.0f, 1.0f, 0.0f};
    // Adding 0.5 before the cast rounds to the nearest value: 0.5 gives 128.
    px[0] = static_cast<uint8_t>(std::clamp(c.r, 0.0f, 1.0f) * 255.0f + 0.5f);
    px[1] = static_cast<uint8_t>(std::clamp(c.g, 0.0f, 1.0f) * 255.0f + 0.5f);
    px[2] = static_cast<uint8_t>(std::clamp(c.b, 0.0f, 1.0f) * 255.0f + 0.5f);
    px[3] = static_cast<uint8_t>(std::clamp(c.a, 0.0f, 1.0f) * 255.0f + 0.5f);
}

}  // namespace parkline
