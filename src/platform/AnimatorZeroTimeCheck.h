#pragma once
// A graph check for the loader: finds a loop of zero-time transitions
// (duration 0 and no exit time, or exit time 0) whose conditions can all hold
// at the same time. Such a loop has no pose to settle on: the Animator would
// hop from state to state on every frame for as long as the parameters stay.
// Loops whose conditions contradict each other (Trick == 1 one way,
// Trick == 0 back) are fine and not reported.
#include <string>

#include "platform/AnimatorController.h"

namespace pl {

// Empty when there is no such loop; otherwise one line naming its states.
std::string FindZeroTimeCycle(const AnimatorController& controller);

}  // namespace pl
