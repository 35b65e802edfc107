#pragma once
// The sixteen HUD elements of a run: which is which, where they sit by
// default, their fixed sizes, which the layout editor shows in its two
// views, and the choosable text colours. The rider draws and hit-tests them,
// the run manager draws the clock, points and pause button at them, the
// launcher and the menu's layout editor make the defaults: all from here.
#include <array>
#include <vector>

#include "platform/Math.h"

namespace hud {

// Element indices into GUIPositions and GUISizes.
enum Element : int {
    kTrickPad = 0,       // jump button on the ground, trick pad in the air
    kSpecialButton = 1,  // special modifier halves; the drop-down button on a drop-down rail
    kFlipForward = 2,
    kFlipBack = 3,
    kPedal = 4,
    kBrake = 5,
    kTurnLeft = 6,  // button steering only
    kTurnRight = 7,
    kPauseButton = 8,   // drawn by the run manager
    kManualButton = 9,  // lower half kind 1, upper half kind 2
    kClockText = 10,    // in S-K-A-T-E the trick to do
    kRunPointsText = 11,
    kLinePointsLabel = 12,
    kTrickNameLabel = 13,
    kTrickLineCounter = 14,
    kBonusLabel = 15,
};
inline constexpr int kElementCount = 16;

// The default positions for a screen of aspect `aspect` (width / height),
// with button steering or tilt steering: top-left corners as fractions of
// the screen width (x) and height (y).
std::vector<pl::Vector2> DefaultPositions(float aspect, bool buttonSteering);
// The fixed sizes, as fractions of the screen width.
const std::vector<pl::Vector2>& ElementSizes();
// Both of the above, as the run and the rider take them.
void DefaultLayout(float aspect, bool buttonSteering, std::vector<pl::Vector2>& positions,
                   std::vector<pl::Vector2>& sizes);

// The layout editor's first flags of which elements its "On Ground" and
// "In Air" views show; the steering buttons follow `buttonSteering`.
std::array<bool, kElementCount> ShownWhileGroundedDefault(bool buttonSteering);
std::array<bool, kElementCount> ShownWhileInAirDefault(bool buttonSteering);

// The choosable HUD text colours, index 0 the default; the stored
// "GUIColor" is an index into them.
const std::vector<pl::Color>& TextColors();
// The colour for a stored index; an index out of range gives the default.
pl::Color TextColor(int index);

}  // namespace hud
