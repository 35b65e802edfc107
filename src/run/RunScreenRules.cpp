/*
 * Works out screen rectangles, question texts and bar widths from its arguments alone, so the
 * results depend on no run state.
 */
#include "run/RunScreenRules.h"

namespace runscreens {

pl::Rect TrickListRect(float W, float H) {
    float h = 0.8f * H;
    // On a 1000 by 1000 screen 0.8 H would need a width of 1600, so h becomes 480 and the picture
    // is 960 wide, starting at (20, 210).
    if (2.0f * h > W)
        h = 0.48f * W;
    return {0.5f * W - h, 0.45f * H - 0.5f * h, 2.0f * h, h};
}

std::string ConfirmationText(int quitTo) {
    const char* what = nullptr;
    switch (quitTo) {
        case 1:
            what = "exit the game?";
            break;
        case 2:
            what = "set the Respawn position to here?";
            break;
        case 3:
            what = "go to the Respawn position?";
            break;
        default:
            return {};
    }
    return std::string("Are you sure you want to ") + what;
}

float XPBarFill(float W, int L, int maxLevel, int start, int span, int xpCount) {
    // An empty span also counts as full, which avoids a division by zero.
    if (L >= maxLevel || span <= 0)
        return 0.5f * W;
    // With W = 1000, a span of 2000 and 500 XP past the start, this gives 125, a quarter of the
    // 500 wide bar.
    return 0.005f * W * (100.0f / static_cast<float>(span) * static_cast<float>(xpCount - start));
}

}  // namespace runscreens
