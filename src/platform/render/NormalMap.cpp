/*
 * Turns the slope of a height picture into normals: each texel compares its left and right and its
 * upper and lower neighbours, and the normal leans away from the rising side. The result has the
 * same size and repeat setting, and an empty picture returns before any pixel is read.
 */
#include "platform/render/NormalMap.h"

#include <cmath>

namespace pl::render {

Texture NormalMapFromHeight(const Texture& height, float strength) {
    const int w = height.width(), h = height.height();
    Texture out(height.name + "_normal", w, h);
    out.repeat = height.repeat;
    if (w <= 0 || h <= 0) return out;
    auto at = [&](int x, int y) {
        if (height.repeat) {
            // The remainder of a negative number is negative: for w = 4, x = -1 gives -1, then 3,
            // then 3.
            x = ((x % w) + w) % w;
            y = ((y % h) + h) % h;
        } else {
            x = x < 0 ? 0 : (x >= w ? w - 1 : x);
            y = y < 0 ? 0 : (y >= h ? h - 1 : y);
        }
        return height.pixels()[(static_cast<size_t>(y) * w + x) * 4] / 255.0f;
    };
    std::vector<uint8_t>& px = out.mutablePixels();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float du = (at(x + 1, y) - at(x - 1, y)) * 0.5f * strength;
            float dv = (at(x, y + 1) - at(x, y - 1)) * 0.5f * strength;  // v grows with the row
            // Level ground gives (0, 0, 1), stored as 128, 128, 255.
            Vector3 n = Vector3{-du, -dv, 1.0f}.normalized();
            uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = static_cast<uint8_t>(std::lround((n.x * 0.5f + 0.5f) * 255.0f));
            p[1] = static_cast<uint8_t>(std::lround((n.y * 0.5f + 0.5f) * 255.0f));
            p[2] = static_cast<uint8_t>(std::lround((n.z * 0.5f + 0.5f) * 255.0f));
            p[3] = 255;
        }
    }
    return out;
}

}  // namespace pl::render
