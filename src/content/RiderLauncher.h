#pragma once
// The rider's templates, and a rider put into a map scene straight from the
// scene builder when no run manager is there to do it (scenes loaded on
// their own, as the rider tests do). When the run manager "MenuToMapPfb(Clone)"
// exists, the scene builder leaves the rider to it and only gives the
// scene's camera what the run manager expects on it.
//
// LaunchRiderAtSpawn runs right after a map's content is built. When the
// scene has an object named "SpawnPos" it builds the rider, rag-doll, label
// and camera templates, spawns "PlayerPfb(Clone)" there with its
// PlayerScript and SoundScript wired, dressed in the default items, and uses
// the scene's camera tagged "MainCamera" or spawns "MainCamPfb(Clone)" at
// the spawn point, with a SmoothFollow aimed at the rider and a balance
// meter. The rider's own start sequence then sets the camera up from the
// stored camera settings, which get the menu's defaults first when they
// were never written (a map can be launched without the menu for now).
// Without "SpawnPos", or when the rider's data does not load, the scene is
// left as it is (one log line).
#include <functional>
#include <vector>

#include "content/SceneTable.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/World.h"
#include "rider/RunReports.h"

class PlayerScript;

namespace parkline {

struct RiderLaunch {
    pl::Ref<pl::GameObject> rider;   // "PlayerPfb(Clone)"
    pl::Ref<pl::GameObject> camera;  // the scene's main camera or "MainCamPfb(Clone)"
    pl::Ref<PlayerScript> script;

    bool ok() const { return rider != nullptr; }
};

RiderLaunch LaunchRiderAtSpawn(pl::World& world);

// The rider template "PlayerPfb" with its PlayerScript (wired to the
// template's own children, the trick table, the rag-doll and label
// templates, the default HUD layout) and SoundScript on it, as the run
// manager's PlayerPfb; plus the rag-doll and label templates it points at.
// Null templates (one log line) when the rider's data does not load.
struct RiderTemplates {
    pl::Ref<pl::GameObject> player;   // "PlayerPfb"
    pl::Ref<pl::GameObject> ragDoll;  // "RagDollPfb"
    pl::Ref<pl::GameObject> label;    // "ptsPrefab"

    bool ok() const { return player != nullptr; }
};
RiderTemplates BuildRiderTemplates(pl::World& world);

// The scene's camera tagged "MainCamera", given a SmoothFollow and a hidden
// balance meter when it has none; null when the scene has no such camera.
pl::GameObject* PrepareSceneCamera(pl::World& world);

// Writes the menu's camera defaults when the camera was never set up.
void MakeSureCameraSettings(pl::World& world);

// A scene builder that builds `map` and then launches the rider in it,
// unless a run manager will.
pl::World::SceneBuilder WithRiderAtSpawn(pl::World::SceneBuilder map);

}  // namespace parkline
