/*
 * Keeps RGBA pixels in one row-by-row byte array and puts off painting them until first use. Lazy
 * stores a size and a painter; the first access that needs pixels runs Paint, which allocates the
 * array and calls the painter once. Writes raise the version, which tells holders of an uploaded
 * copy to refresh it.
 */
#include "platform/Texture.h"

#include <algorithm>

namespace pl {

namespace {
// Rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128, and 1.7 is clamped to 255.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
}  // namespace

Texture::Texture(std::string textureName, int width, int height)
    : name(std::move(textureName)), m_width(std::max(width, 0)), m_height(std::max(height, 0)),
      m_pixels(static_cast<size_t>(m_width) * static_cast<size_t>(m_height) * 4, 255) {}

std::shared_ptr<Texture> Texture::Lazy(std::string name, int width, int height, Painter paint) {
    // Built as 0 by 0 so that no pixels are allocated yet; the real size follows.
    auto t = std::make_shared<Texture>(std::move(name), 0, 0);
    t->m_width = std::max(width, 0);
    t->m_height = std::max(height, 0);
    t->m_painter = std::move(paint);
    return t;
}

void Texture::Paint() const {
    // The painter is taken out first, so its own SetPixel or mutablePixels() calls find none and
    // do not enter Paint again.
    Painter paint = std::move(m_painter);
    m_painter = nullptr;
    m_pixels.assign(static_cast<size_t>(m_width) * static_cast<size_t>(m_height) * 4, 255);
    // Painting late gives the pixels the texture always stood for: no new version.
    const uint64_t version = m_version;
    if (paint) paint(const_cast<Texture&>(*this));
    const_cast<Texture&>(*this).m_version = version;
}

Color Texture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return Color::clear();
    if (m_painter) Paint();
    const uint8_t* p = &m_pixels[(static_cast<size_t>(y) * m_width + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Texture::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
    if (m_painter) Paint();
    uint8_t* p = &m_pixels[(static_cast<size_t>(y) * m_width + x) * 4];
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
    ++m_version;
}

void Texture::Fill(Color c) {
    if (m_painter) Paint();
    for (size_t i = 0; i + 3 < m_pixels.size(); i += 4) {
        m_pixels[i] = ToByte(c.r);
        m_pixels[i + 1] = ToByte(c.g);
        m_pixels[i + 2] = ToByte(c.b);
        m_pixels[i + 3] = ToByte(c.a);
    }
    ++m_version;
}

}  // namespace pl
