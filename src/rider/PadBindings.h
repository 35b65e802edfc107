#pragma once
// How a game pad rides: each control holds the key it stands for, so the
// rider reads a pad exactly as he reads the keyboard.
//
//   left stick left/right   steer, spin in the air (Left, Right)
//   right trigger           pedal (Up)           left trigger   brake (Down)
//   A                       crouch, jump (Space)
//   right stick, 8 ways     tricks, like the trick pad (1..8)
//   Y, X                    the pad's up and left tricks (1, 3)
//   left/right shoulder     the other two trick sets (Left Shift, Right Shift)
//   D-pad up / down         front flip, drop in / back flip (Y, H)
//   left / right stick click  the two manuals (Q, E)
//   D-pad left / right      Left, Right
//   Start, B                pause, back (Escape)     Back   slow motion (N)
// These are the defaults of the riding table (RideBindings.h), which the
// Controls screen changes; B stays the back button.
#include <vector>

#include "platform/Gamepad.h"

namespace rider {

// A stick pushed less than this far (of its full throw) does nothing.
inline constexpr float kStickDeadZone = 0.25f;
// The right stick picks a trick only when pushed well out.
inline constexpr float kTrickStickDeadZone = 0.5f;
// A trigger counts as pressed beyond this much of its travel.
inline constexpr float kTriggerPressed = 0.3f;

// The default controls of the riding table (RideBindings.h), as Input takes them.
std::vector<pl::PadBinding> DefaultPadBindings();

}  // namespace rider
