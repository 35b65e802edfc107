#pragma once
// The run manager's template "MenuToMapPfb" with its designer fields, and
// the launcher that starts a run from the command line the way the main
// menu's "Play Map" does: a copy "MenuToMapPfb(Clone)" kept across scene
// loads, its hand-off fields filled from the stored profile (or the new
// profile's defaults), before the map's scene is loaded.
//
// Designer fields of the template: the world's two shared ramp materials
// with the six ramp textures and their normal maps (RampMaterials.h), the
// transition template (TrannyTemplate.h), the rider template with its
// PlayerScript (RiderLauncher.h), the chase camera template with a
// SmoothFollow (MainCamTemplate.h), the run's GUI skin and its pictures.
// Every template it points at survives scene loads with it.
#include <string>
#include <vector>

#include "content/SceneTable.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/PrefsStore.h"
#include "platform/World.h"

class MenuToMap;

namespace parkline {

inline constexpr const char* kRunManagerTemplateName = "MenuToMapPfb";

// The choosable HUD text colours, index 0 the default; the stored "GUIColor"
// is an index into them.
const std::vector<pl::Color>& HudTextColors();

// Reads a stored HUD layout ("x;y" per element, elements joined by "-")
// into the first entries of `positions`; entries it does not reach, and
// pairs that do not read as two numbers, keep their values. Returns the
// number of pairs read.
int ReadHudPositions(const std::string& stored, std::vector<pl::Vector2>& positions);

// Writes what the menu would hand over: the dress from "CustomSetup",
// "PartsBody" and "PartsSteer"; the challenge board from "Chal0".."Chal4";
// the game mode (free mode on the custom park); the HUD layout from
// "GUIPositions" over the default one for a screen of `aspect`, the fixed
// sizes and the colour chosen by "GUIColor". A null store gives the defaults.
void FillRunHandOff(MenuToMap& manager, const pl::PrefsStore* prefs, int scene, int gameMode, float aspect);

// A new template, kept across scene loads with every template it points at.
// Null, with one log line, when the rider cannot be built.
pl::GameObject* BuildRunManagerTemplate(pl::World& world);

// Spawns the run manager for `launch` and keeps it across scene loads; the
// caller then loads launch.scene. Null when the template cannot be built.
MenuToMap* LaunchRunManager(pl::World& world, const LaunchSettings& launch);

}  // namespace parkline
