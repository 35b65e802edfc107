#pragma once
// A small scene that shows what the renderer does: lit, shadowed, textured
// and normal-mapped low-poly shapes on a ground plane, under a sky with fog,
// with a small panel to switch the graphics quality. Started with --demo; it
// stands in for the scene's own content.
#include "platform/World.h"

namespace parkline {

void BuildDemoScene(pl::World& world);

}  // namespace parkline
