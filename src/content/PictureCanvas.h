#pragma once
// A painter for the run's pictures (trick lists, buttons): anti-aliased
// rounded rectangles, discs, rings and strokes, and text in the game's own
// font, composited "over" in the order of the calls. Coordinates are pixels
// from the top-left corner, y down, as on screen.
//
// Text is rasterised with stb_truetype from the GUI's font file (and its
// bold sibling when there is one), so the pictures use the same letters as
// the rest of the screens. Without a font file text is not drawn and
// TextWidth reads 0 (one log line): the picture stays usable, only bare.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"
#include "platform/Texture.h"

namespace parkline {

enum class FontWeight { Regular, Bold };

// One painted pixel as 8-bit RGBA. Empty pixels carry white, not black:
// filtering and mip maps mix them into the edges, where black would draw a
// dark fringe round every light shape.
void StoreRgba8(pl::Color c, uint8_t* px);

class PictureCanvas {
public:
    PictureCanvas(int width, int height);

    int width() const { return m_width; }
    int height() const { return m_height; }

    void FillRoundRect(pl::Rect r, float radius, pl::Color colour);
    // A vertical gradient from `top` to `bottom`.
    void FillRoundRect(pl::Rect r, float radius, pl::Color top, pl::Color bottom);
    // The rim of a rounded rectangle, `thickness` wide, inside its edge.
    void StrokeRoundRect(pl::Rect r, float radius, float thickness, pl::Color colour);
    void FillCircle(pl::Vector2 centre, float radius, pl::Color colour);
    void Ring(pl::Vector2 centre, float radius, float thickness, pl::Color colour);
    // A stroke with round caps.
    void Segment(pl::Vector2 a, pl::Vector2 b, float thickness, pl::Color colour);
    // A filled triangle.
    void Triangle(pl::Vector2 a, pl::Vector2 b, pl::Vector2 c, pl::Color colour);

    // Text on one line; `x` its left end, `baseline` the y of its baseline,
    // `em` the em size in pixels. Returns the width drawn.
    float Text(std::string_view utf8, float x, float baseline, float em, pl::Color colour,
               FontWeight weight = FontWeight::Regular);
    float TextWidth(std::string_view utf8, float em, FontWeight weight = FontWeight::Regular) const;
    // Height above the baseline of capital letters, for centring text on a row.
    float CapHeight(float em) const { return 0.73f * em; }

    pl::Color At(int x, int y) const;
    pl::TexturePtr ToTexture(const std::string& name) const;
    // A picture of `width` x `height` that `draw` paints on a canvas the
    // first time its pixels are read: a headless run, which never samples
    // it, never paints it.
    // With `cacheInputs` (a hash of everything `draw` draws from, beside the
    // program itself), the picture is kept in the picture cache when that is on.
    static pl::TexturePtr Lazy(const std::string& name, int width, int height,
                               std::function<void(PictureCanvas&)> draw,
                               std::optional<uint64_t> cacheInputs = std::nullopt);

private:
    void WritePixels(std::vector<uint8_t>& rgba) const;
    // Signed distance (pixels, negative inside) over the shape's bounds.
    template <typename Distance>
    void Paint(pl::Rect bounds, const Distance& distance, const pl::Color& top, const pl::Color& bottom,
               float gradTop, float gradBottom);
    void Blend(int x, int y, pl::Color c, float coverage);

    int m_width;
    int m_height;
    std::vector<float> m_rgba;  // premultiplied
};

}  // namespace parkline
