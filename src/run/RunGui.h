#pragma once
// Helpers the run's screens share: rectangles given as screen fractions and
// the full-screen backdrop.
#include "platform/Gui.h"

namespace runscreens {

// (x, y, w, h) as fractions of the screen's width and height.
inline pl::Rect Frac(const pl::Gui& gui, float x, float y, float w, float h) {
    const float W = gui.screenWidth(), H = gui.screenHeight();
    return {x * W, y * H, w * W, h * H};
}

// A box over the whole screen and a little beyond.
inline void Backdrop(pl::Gui& gui) {
    gui.Box(Frac(gui, -0.1f, -0.1f, 1.2f, 1.2f), "");
}

}  // namespace runscreens
