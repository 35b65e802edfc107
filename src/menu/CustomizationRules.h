#pragma once
// The customization, camera and layout editor screens' small rules, kept
// apart from the screens so tables of cases can hold them down.
#include <array>
#include <string>
#include <vector>

#include "platform/Math.h"

namespace menu {

// The colour wheel's texel under pointer `p` (GUI coordinates, origin top
// left) when a picture of `picW` x `picH` is drawn over `rect`: column u
// from the left and row v from the picture's bottom row, both truncated
// toward zero and kept inside the picture (the rectangle's own top and right
// edges would be one past its last row and column).
struct Texel {
    int u = 0;
    int v = 0;
};
Texel ColorWheelTexel(const pl::Rect& rect, pl::Vector2 p, int picW, int picH);

// Whether the rider screen draws the second colour button of `group` at
// item `item`: shirts (group 1) from item 4 on, shoes (group 3) from item 2 on.
bool HasSecondColor(int group, int item);

// "CustomSetup": the chosen item of each group as decimal text, joined.
std::string SetupString(const std::vector<int>& selected);

// The camera offset slider's value after a change: inside (-0.1, 0.1) it
// snaps to 0 so "straight behind" is easy to hit.
float SnapCameraOffset(float value);

// Screen 36 paints the accessory; screens 30..35 the group or second colour
// of their number. Group 4 (accessory) opens 36.
int RiderColorScreen(int group);

// ---- HUD layout editor ----

// The element's position after a drag by `delta` (screen fractions, y
// counting upwards as the pointer does): x stays in 0..1 - size.x and y in
// 0..1 - size.y * aspect, aspect = width / height.
pl::Vector2 DraggedPosition(pl::Vector2 position, pl::Vector2 size, pl::Vector2 delta, float aspect);

// The element a press at `guiPoint` (pixels, origin top left) picks on a
// `w` x `h` screen: the lowest index whose rectangle (the width sets both
// size components) holds the point and whose `shown` flag is set; -1 for none.
int PickHudElement(const std::vector<pl::Vector2>& positions, const std::vector<pl::Vector2>& sizes,
                   const std::array<bool, 16>& shown, pl::Vector2 guiPoint, float w, float h);

// The hint's opacity with `remaining` seconds left of its three: fades in
// over the first second, holds, and fades out over the last half second.
float MoveHintOpacity(float remaining);

}  // namespace menu
