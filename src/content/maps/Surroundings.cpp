/*
 * Turns a map's surroundings data into scene state: sky, ambient light and fog go into the world's
 * render settings, while the sun and the terrain become objects of their own. BuildSurroundings
 * runs the steps in turn and skips the terrain when the map has none. The texture pack is applied
 * last, to the ramp materials that belong to the same world.
 */
#include "content/maps/Surroundings.h"

#include "content/maps/RampMaterials.h"
#include "platform/Light.h"
#include "platform/RenderSettings.h"

namespace parkline {

void ApplySky(pl::World& world, const SkySpec& sky, const AmbientSpec& ambient,
              const std::optional<FogSpec>& fog) {
    pl::RenderSettings& rs = pl::RenderSettings::Ensure(world);
    rs.skybox = pl::MakeMaterial("MapSky");
    rs.skybox->SetColor("_SkyColor", sky.top);
    rs.skybox->SetColor("_HorizonColor", sky.horizon);
    rs.skybox->SetColor("_GroundColor", sky.ground);
    rs.skybox->SetFloat("_SunSize", sky.sunSize);
    rs.ambientSkyColor = ambient.sky;
    rs.ambientGroundColor = ambient.ground;
    // The switch is written on every call, so a map without fog turns off what an earlier one set.
    // Colour, mode and distances then keep their old values.
    rs.fog = fog.has_value();
    if (fog) {
        rs.fogColor = fog->color;
        rs.fogMode = pl::FogMode::Linear;
        rs.fogStartDistance = fog->start;
        rs.fogEndDistance = fog->end;
    }
}

pl::GameObject* BuildSun(pl::World& world, const LightSpec& setup) {
    pl::GameObject* sun = world.CreateGameObject("Directional light");
    sun->transform().SetEulerAngles(setup.euler);
    auto* light = sun->AddComponent<pl::Light>();
    light->color = setup.color;
    light->intensity = setup.intensity;
    light->shadowStrength = setup.shadowStrength;
    return sun;
}

pl::GameObject* BuildTerrain(pl::World& world, const TerrainSpec& terrain) {
    PieceObjectSetup setup;
    setup.name = "Terrain";
    setup.position = terrain.position;
    setup.look = PieceLook::Terrain;
    return BuildPieceObject(world, rampkit::MakeTerrain(terrain.params), setup);
}

void BuildSurroundings(pl::World& world, const Surroundings& s) {
    ApplySky(world, s.sky, s.ambient, s.fog);
    BuildSun(world, s.light);
    if (s.terrain)
        BuildTerrain(world, *s.terrain);
    RampMaterials::Of(world).ApplyTexturePack(s.texturePack);
}

}  // namespace parkline
