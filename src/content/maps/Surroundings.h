#pragma once
// What lies round a map's pieces: the sky, the ambient light and fog, the sun
// (the object "Directional light") and the terrain (the object "Terrain"),
// and the texture pack of the shared ramp materials.
#include "content/maps/MapDocument.h"
#include "platform/GameObject.h"
#include "platform/World.h"

namespace parkline {

// Sets the active scene's sky, ambient light and fog.
void ApplySky(pl::World& world, const SkySpec& sky, const AmbientSpec& ambient,
              const std::optional<FogSpec>& fog);
pl::GameObject* BuildSun(pl::World& world, const LightSpec& light);
// The terrain's mesh drawn in vertex-coloured grass and ridden like the park
// floor (layer 0).
pl::GameObject* BuildTerrain(pl::World& world, const TerrainSpec& terrain);
// All of the above, and the texture pack.
void BuildSurroundings(pl::World& world, const Surroundings& surroundings);

}  // namespace parkline
