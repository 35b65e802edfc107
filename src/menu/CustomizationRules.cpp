/*
 * Works out what taps, drags, item choices and slider values mean on the menu's editing screens.
 * Each function depends on its arguments alone, so the calls need no order. Texels and dragged
 * positions are clamped into range, while a press that hits no HUD element gives -1.
 */
#include "menu/CustomizationRules.h"

#include <algorithm>

namespace menu {

Texel ColorWheelTexel(const pl::Rect& rect, pl::Vector2 p, int picW, int picH) {
    Texel t;
    if (rect.width <= 0.0f || rect.height <= 0.0f || picW <= 0 || picH <= 0)
        return t;
    const float u = (p.x - rect.x) * static_cast<float>(picW) / rect.width;
    // Pointer y counts down and picture rows count up, hence the flip. On a 200 high rectangle
    // with 100 rows, the top edge gives 100, which the clamp makes 99.
    const float v = (rect.height - (p.y - rect.y)) * static_cast<float>(picH) / rect.height;
    t.u = std::clamp(static_cast<int>(u), 0, picW - 1);
    t.v = std::clamp(static_cast<int>(v), 0, picH - 1);
    return t;
}

bool HasSecondColor(int group, int item) {
    return (group == 1 && item > 3) || (group == 3 && item > 1);
}

std::string SetupString(const std::vector<int>& selected) {
    std::string out;
    for (int s : selected)
        out += std::to_string(s);
    return out;
}

float SnapCameraOffset(float value) {
    return value > -0.1f && value < 0.1f ? 0.0f : value;
}

int RiderColorScreen(int group) {
    return group == 4 ? 36 : 30 + group;
}

pl::Vector2 DraggedPosition(pl::Vector2 position, pl::Vector2 size, pl::Vector2 delta, float aspect) {
    const float x = std::min(std::max(position.x + delta.x, 0.0f), 1.0f - size.x);
    // A size is a fraction of the width, so aspect turns it into one of the height: size.y 0.1 at
    // aspect 2 leaves y at most 0.8.
    const float y = std::min(std::max(position.y - delta.y, 0.0f), 1.0f - size.y * aspect);
    return {x, y};
}

int PickHudElement(const std::vector<pl::Vector2>& positions, const std::vector<pl::Vector2>& sizes,
                   const std::array<bool, 16>& shown, pl::Vector2 guiPoint, float w, float h) {
    // The shortest of the three bounds k, so no list is indexed past its end.
    const size_t n = std::min({positions.size(), sizes.size(), shown.size()});
    for (size_t k = 0; k < n; ++k) {
        const pl::Rect r{w * positions[k].x, h * positions[k].y, w * sizes[k].x, w * sizes[k].y};
        if (shown[k] && guiPoint.x >= r.x && guiPoint.x < r.x + r.width && guiPoint.y >= r.y &&
            guiPoint.y < r.y + r.height)
            return static_cast<int>(k);
    }
    return -1;
}

float MoveHintOpacity(float remaining) {
    // Time counts down, so 2.5 seconds left gives opacity 0.5.
    if (remaining > 2.0f)
        return std::clamp(3.0f - remaining, 0.0f, 1.0f);
    if (remaining >= 0.5f)
        return 1.0f;
    return std::clamp(remaining + 0.5f, 0.0f, 1.0f);
}

}  // namespace menu
