#pragma once
// The rider's animation graph (data/rider/graph.json): the states the rider
// plays and tests, the trick, grind, manual and wall-ride states of the
// trick table, the pose clips, and the drivers that turn the wheels
// ("WheelSpeed"), the bars and the lean ("Turn"). Its format is the one
// AnimatorJson.h describes; what each input does is in data/tricks.md.
#include <filesystem>
#include <memory>

#include "platform/AnimatorController.h"

namespace parkline {

std::filesystem::path DefaultRiderGraphPath();
// The shipped graph, loaded once and shared by every rider and menu model
// (a controller never changes once loaded); null, logged once, when the
// file is missing or refused.
std::shared_ptr<const pl::AnimatorController> RiderAnimatorController();

}  // namespace parkline
