/*
 * Places a label by trying candidates in order of preference and returning the first that fits.
 * Four spots around the clock come first, then four around the points, then a grid over the
 * screen. Overlaps settles each clash, and nothing is remembered between calls.
 */
#include "run/GhostRules.h"

#include <array>

namespace ghostrules {

bool Overlaps(const pl::Rect& a, const pl::Rect& b) {
    if (a.width <= 0.0f || a.height <= 0.0f || b.width <= 0.0f || b.height <= 0.0f) return false;
    // Strict comparisons let edges touch, so a label may sit flush against the element it is
    // placed around.
    return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

std::optional<pl::Rect> GapLabelRect(const std::vector<pl::Rect>& elements, pl::Rect clock, pl::Rect points,
                                     pl::Vector2 size, float W, float H) {
    const float w = size.x, h = size.y;
    if (w <= 0.0f || h <= 0.0f || w > W || h > H) return std::nullopt;
    // Only `elements` is checked, so the clock and the points must be in that list to be avoided.
    const auto free = [&](const pl::Rect& r) {
        if (r.x < 0.0f || r.y < 0.0f || r.xMax() > W || r.yMax() > H) return false;
        for (const pl::Rect& e : elements)
            if (Overlaps(r, e)) return false;
        return true;
    };
    // Centred under or over an element, then to its right or left.
    const auto around = [&](const pl::Rect& e) {
        const float cx = e.x + e.width * 0.5f - w * 0.5f;
        const float cy = e.y + e.height * 0.5f - h * 0.5f;
        return std::array<pl::Rect, 4>{{{cx, e.yMax(), w, h}, {cx, e.y - h, w, h},
                                        {e.xMax(), cy, w, h}, {e.x - w, cy, w, h}}};
    };
    for (const pl::Rect& e : {clock, points}) {
        if (e.width <= 0.0f || e.height <= 0.0f) continue;
        for (const pl::Rect& r : around(e))
            if (free(r)) return r;
    }
    // Scan rows from the top, each from the middle outward, so the label
    // stays near where a player looks.
    const float stepY = h * 0.5f, stepX = w * 0.25f;
    for (float y = 0.0f; y + h <= H; y += stepY) {
        const float mid = W * 0.5f - w * 0.5f;
        // Runs past both screen edges on purpose, since free() rejects those spots. A 200 by 40
        // label moves in steps of 50 across and 20 down.
        for (float dx = 0.0f; dx <= W; dx += stepX) {
            for (float x : {mid - dx, mid + dx}) {
                const pl::Rect r{x, y, w, h};
                if (free(r)) return r;
            }
        }
    }
    return std::nullopt;
}

}  // namespace ghostrules
