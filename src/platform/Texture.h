#pragma once
// A picture in memory (RGBA, 8 bits a channel, rows from the top). Textures
// are generated at start-up and shared: the renderer and the GUI upload them
// on first use and again whenever `version` changes. A texture may be
// painted lazily: its size is known at once, its pixels are painted the
// first time anything reads or writes them, so a headless run, where
// nothing samples pictures, never paints them.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Math.h"

namespace pl {

class Texture {
public:
    Texture() = default;
    Texture(std::string name, int width, int height);
    using Painter = std::function<void(Texture&)>;
    // A texture whose pixels `paint` fills on first use (through mutablePixels()).
    static std::shared_ptr<Texture> Lazy(std::string name, int width, int height, Painter paint);

    std::string name;
    int width() const { return m_width; }
    int height() const { return m_height; }
    const std::vector<uint8_t>& pixels() const {
        if (m_painter) Paint();
        return m_pixels;
    }
    std::vector<uint8_t>& mutablePixels() {
        if (m_painter) Paint();
        ++m_version;
        return m_pixels;
    }
    // False until a lazy texture's pixels have been painted.
    bool painted() const { return !m_painter; }
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color c);
    void Fill(Color c);
    uint64_t version() const { return m_version; }

    bool repeat = true;   // wrap (true) or clamp (false) outside 0..1
    bool filter = true;   // linear (true) or nearest (false)
    bool mipmaps = true;

    // Set by whichever GPU layer uploaded the texture; opaque to everyone else.
    mutable uint32_t gpuId = 0;
    mutable uint64_t gpuVersion = 0;

private:
    void Paint() const;

    int m_width = 0;
    int m_height = 0;
    mutable std::vector<uint8_t> m_pixels;
    mutable Painter m_painter;
    uint64_t m_version = 1;
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace pl
