#pragma once
// The run manager's template "MenuToMapPfb" with its designer fields, and
// the launcher that starts a run from the command line the way the main
// menu's "Play Map" does: a copy "MenuToMapPfb(Clone)" kept across scene
// loads, its hand-off fields filled from the stored profile (or the new
// profile's defaults) by run/RunHandOff.h, before the map's scene is loaded.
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

// A new template, kept across scene loads with every template it points at.
// Null, with one log line, when the rider cannot be built.
pl::GameObject* BuildRunManagerTemplate(pl::World& world);

// The world's one template, built on first use and kept across scene loads,
// so a menu that starts again after every run does not pile up templates.
pl::GameObject* SharedRunManagerTemplate(pl::World& world);

// Spawns the run manager for `launch` and keeps it across scene loads; the
// caller then loads launch.scene. Null when the template cannot be built.
MenuToMap* LaunchRunManager(pl::World& world, const LaunchSettings& launch);

}  // namespace parkline
