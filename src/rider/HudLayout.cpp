/*
 * Supplies the default HUD: where each element sits, how big it is, whether it shows on the ground
 * or in the air, and the palette for its text. The position, size and visibility tables run in
 * parallel, one entry per element in the same order, so adding or moving an element means changing
 * all of them together. Nothing here keeps changing state; the shared tables are constant and the
 * rest is built anew on each call.
 */
#include "rider/HudLayout.h"

namespace hud {

// The aspect scales some vertical offsets, so those elements shift with the screen shape: the
// first entry's y is 1 - 0.3 * 1.5 = 0.55 at aspect 1.5 and 0.4 at aspect 2.
std::vector<pl::Vector2> DefaultPositions(float aspect, bool buttonSteering) {
    const float a = aspect;
    std::vector<pl::Vector2> positions = {
        {0.02f, 1.0f - 0.3f * a},
        {0.75f, 0.5f - 0.07f * a},
        {0.75f, 0.5f - 0.15f * a},
        {0.75f, 0.5f + 0.07f * a},
        {0.85f, 0.3f},
        {0.85f, 0.5f},
        {0.65f, 0.53f},
        {0.85f, 0.53f},
        {0.91f, 0.02f},
        {0.32f, 1.0f - 0.14f * a},
        {0.0f, 0.01f},
        {0.4f, 0.01f},
        {0.35f, 0.5f},
        {0.35f, 0.58f},
        {0.35f, 0.65f},
        {0.02f, 0.38f},
    };
    if (buttonSteering) {
        // The pedal and brake take the flip buttons' places (those only show in the air).
        positions[kSpecialButton] = {0.75f, 0.6f - 0.07f * a};
        // Each pair gets one shared spot. At aspect 1.5 this row lands at y = 0.6 - 0.225 = 0.375
        // and the next at 0.6 + 0.105 = 0.705.
        positions[kFlipForward] = positions[kPedal] = {0.75f, 0.6f - 0.15f * a};
        positions[kFlipBack] = positions[kBrake] = {0.75f, 0.6f + 0.07f * a};
    }
    return positions;
}

const std::vector<pl::Vector2>& ElementSizes() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<pl::Vector2> sizes = {
        {0.3f, 0.3f},   {0.08f, 0.14f}, {0.08f, 0.08f}, {0.08f, 0.08f}, {0.08f, 0.08f}, {0.08f, 0.08f},
        {0.08f, 0.08f}, {0.08f, 0.08f}, {0.07f, 0.07f}, {0.14f, 0.14f}, {0.3f, 0.22f},  {0.2f, 0.08f},
        {0.25f, 0.08f}, {0.25f, 0.08f}, {0.25f, 0.08f}, {0.2f, 0.08f},
    };
    return sizes;
}

void DefaultLayout(float aspect, bool buttonSteering, std::vector<pl::Vector2>& positions,
                   std::vector<pl::Vector2>& sizes) {
    positions = DefaultPositions(aspect, buttonSteering);
    // Assignment copies the shared table, so the caller may edit its sizes freely.
    sizes = ElementSizes();
}

std::array<bool, kElementCount> ShownWhileGroundedDefault(bool buttonSteering) {
    // Entries 1 to 3 (counting from 0) are hidden here and 4 and 5 shown; the air table swaps
    // them. Entries 6 and 7 follow the steering mode in both. An entry left off the end would
    // silently become false.
    std::array<bool, kElementCount> shown = {true,           false,          false, false, true, true,
                                             buttonSteering, buttonSteering, false, true,  true, true,
                                             true,           true,           true,  true};
    return shown;
}

std::array<bool, kElementCount> ShownWhileInAirDefault(bool buttonSteering) {
    std::array<bool, kElementCount> shown = {true,           true,           true,  true, false, false,
                                             buttonSteering, buttonSteering, false, true, true,  true,
                                             true,           true,           true,  true};
    return shown;
}

const std::vector<pl::Color>& TextColors() {
    // TextColor picks by place in this list, so inserting a colour in the middle changes what
    // later indices mean.
    static const std::vector<pl::Color> colors = {
        {1.0f, 1.0f, 1.0f, 1.0f},     // white
        {0.0f, 0.0f, 0.0f, 1.0f},     // black
        {1.0f, 0.92f, 0.016f, 1.0f},  // yellow
        {1.0f, 0.55f, 0.0f, 1.0f},    // orange
        {1.0f, 0.25f, 0.25f, 1.0f},   // light red
        {0.3f, 1.0f, 0.3f, 1.0f},     // light green
        {0.0f, 1.0f, 1.0f, 1.0f},     // cyan
        {0.35f, 0.55f, 1.0f, 1.0f},   // light blue
        {1.0f, 0.3f, 1.0f, 1.0f},     // magenta
        {0.6f, 0.6f, 0.6f, 1.0f},     // grey
    };
    return colors;
}

pl::Color TextColor(int index) {
    const auto& colors = TextColors();
    // An index outside the list, such as -1 or 10, falls back to the first colour, white.
    return (index >= 0 && index < static_cast<int>(colors.size())) ? colors[static_cast<size_t>(index)]
                                                                   : colors[0];
}

}  // namespace hud
