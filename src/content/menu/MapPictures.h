#pragma once
// The menu shows each map as the map really looks: a picture rendered from
// the map's own scene and kept in data/menu/maps (MenuScene.h names the
// file). Development scene kMapPictureSceneBase + N builds map scene N with
// no rider and no run manager, seen through the map's overview camera (or,
// for a map without one, from behind and above its "SpawnPos"), so
//   parkline --headless --scene 30N --screenshot data/menu/maps/mapN.png --size 1200x800 --at-frame 2
// renders it; scripts/map-pictures does this for every map in the build.
#include "platform/World.h"

namespace parkline {

inline constexpr int kMapPictureSceneBase = 300;

// Registers a picture scene for every map scene (1..10) the world has;
// call it after the maps are registered.
void RegisterMapPictureScenes(pl::World& world);

}  // namespace parkline
