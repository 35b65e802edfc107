#pragma once
// The game's maps, scenes 1 to 10, each one map file in data/maps, and the
// base of the custom park scene 11 (the park editor builds the player's park
// into it). The menu's map index is the scene number - 1; the later maps are
// bigger and harder, as the levels that unlock them rise.
#include <array>
#include <string_view>

#include "platform/World.h"

namespace parkline {

struct GameMap {
    int scene;
    const char* file;
};

inline constexpr std::array<GameMap, 10> kGameMaps = {{
    {1, "map01-first-plaza.json"},
    {2, "map02-woodshed.json"},
    {3, "map03-steel-steps.json"},
    {4, "map04-vert-barn.json"},
    {5, "map05-corner-bowl.json"},
    {6, "map06-harbour-yard.json"},
    {7, "map07-school-yard.json"},
    {8, "map08-dirt-trail.json"},
    {9, "map09-mega-ramp.json"},
    {10, "map10-grand-park.json"},
}};

inline constexpr int kCustomParkScene = 11;
inline constexpr const char* kCustomParkFile = "custompark-base.json";

// The map file of scene `scene` (1..11), or "" for any other scene.
std::string_view MapFileOfScene(int scene);

// Builds a map file into the active scene. Copings get a transition template
// of the map's own for the times the map is ridden without a run manager
// (which brings its own). Nothing is built, with one log line, when the file
// is bad; returns whether it was built.
bool BuildMapScene(pl::World& world, std::string_view file);

// The scene builders of scenes 1 to 11.
void BuildGameMapScene(pl::World& world, int scene);

}  // namespace parkline
