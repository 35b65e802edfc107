#pragma once
// Collision layers of map content, and the ground mask the rider's probes use.
//
// The rider template owns the layer numbers both sides rely on (PlayerTemplate.h:
// kDefaultLayer 0, kDropDownCopingLayer 12, kCustomParkLayer 13,
// kLooseObjectLayer 17 and kGroundMask, their union); maps put
//   - every piece's mesh collider, the park floor and the terrain on layer 0,
//   - the copings a rider may drop in from on layer 12,
//   - the loose objects the rider can shove on layer 17,
// and the park editor's ramps (trigger boxes hit by its selection ray, never
// ridden) go on layer 14, outside the mask. Trigger volumes (copings, rails,
// transitions, respawn volumes) may sit on any layer: rays never hit triggers.
#include "content/rider/PlayerTemplate.h"

namespace parkline {

inline constexpr int kParkEditorLayer = 14;

static_assert((kGroundMask & (1 << kDefaultLayer)) && (kGroundMask & (1 << kDropDownCopingLayer)) &&
                  (kGroundMask & (1 << kCustomParkLayer)) && (kGroundMask & (1 << kLooseObjectLayer)),
              "map geometry must lie on layers the rider's probes see");
static_assert(!(kGroundMask & (1 << kParkEditorLayer)), "editor ramps are not ground");

}  // namespace parkline
