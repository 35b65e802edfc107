#pragma once
// Puts a rider and a camera into a map scene straight from the scene
// builder: the stand-in for the run manager's start-up, which will take this
// over (spawning the rider at "SpawnPos", handing him the HUD layout,
// pointing the camera at him, dressing him).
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

class PlayerScript;

namespace parkline {

struct RiderLaunch {
    pl::Ref<pl::GameObject> rider;   // "PlayerPfb(Clone)"
    pl::Ref<pl::GameObject> camera;  // the scene's main camera or "MainCamPfb(Clone)"
    pl::Ref<PlayerScript> script;

    bool ok() const { return rider != nullptr; }
};

RiderLaunch LaunchRiderAtSpawn(pl::World& world);

// The default layout of the sixteen HUD elements for a screen of aspect
// `aspect` (width / height), with button steering (`buttonSteering`) or
// tilt steering: positions and sizes as screen fractions.
void DefaultHudLayout(float aspect, bool buttonSteering, std::vector<pl::Vector2>& positions,
                      std::vector<pl::Vector2>& sizes);

// A scene builder that builds `map` and then launches the rider in it.
pl::World::SceneBuilder WithRiderAtSpawn(pl::World::SceneBuilder map);

}  // namespace parkline
