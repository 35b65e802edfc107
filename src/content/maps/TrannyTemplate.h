#pragma once
// TrannyPfb: the transition volume copings spawn above themselves. A box
// trigger with TrannyScript; the coping sets the box's size x to its own
// length and places the copy one unit back over the deck and three up, so
// the box (kTrannyBoxHeight tall, kTrannyBoxDepth deep) covers the air from
// one to five units above the deck along the last two units before the lip,
// where a rider flying over the coping into the ramp passes.
#include "platform/GameObject.h"
#include "platform/World.h"

namespace parkline {

inline constexpr float kTrannyBoxHeight = 4.0f;
inline constexpr float kTrannyBoxDepth = 2.0f;

// A new template named "TrannyPfb"; the run manager's template keeps it in its
// TrannyPfb field.
pl::GameObject* CreateTrannyTemplate(pl::World& world);

}  // namespace parkline
