#pragma once
// A picture in memory (RGBA, 8 bits a channel, rows from the top). Textures
// are generated at start-up and shared: the renderer and the GUI upload them
// on first use and again whenever `version` changes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Math.h"

namespace pl {

class Texture {
public:
    Texture() = default;
    Texture(std::string name, int width, int height);

    std::string name;
    int width() const { return m_width; }
    int height() const { return m_height; }
    const std::vector<uint8_t>& pixels() const { return m_pixels; }
    std::vector<uint8_t>& mutablePixels() {
        ++m_version;
        return m_pixels;
    }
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
    int m_width = 0;
    int m_height = 0;
    std::vector<uint8_t> m_pixels;
    uint64_t m_version = 1;
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace pl
