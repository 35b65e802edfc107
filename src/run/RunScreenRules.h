#pragma once
// Layout rules of the run's screens that need no world: where the trick
// list picture goes, what the confirmation asks, when the clock is red and
// how far the XP bar is filled. The screens are laid out in fractions of
// the screen (W wide, H high, rectangles from the top-left corner).
#include <string>

#include "platform/Math.h"

namespace runscreens {

// The trick or grind list picture: 0.8 H high and twice as wide, or, on a
// screen too narrow for that (W < 1.6 H), 0.48 W high and 0.96 W wide;
// centred horizontally, its middle at 0.45 H.
pl::Rect TrickListRect(float W, float H);

// The confirmation's question for QuitTo 1 (quit), 2 (set the respawn
// point) or 3 (go to it); empty for any other value.
std::string ConfirmationText(int quitTo);

// The clock is red in the last ten seconds, "00:00" included.
inline bool ClockIsRed(float timeLeft) {
    return timeLeft <= 10.0f;
}

// Width of the XP bar's fill: the share of level L reached by `xpCount`
// (start and span the level's first total and size) of a bar 0.5 W wide;
// full at the top level.
float XPBarFill(float W, int L, int maxLevel, int start, int span, int xpCount);

}  // namespace runscreens
