#pragma once
// The state a replay is checked by: the rider's root transform and body
// velocities, his speed and the run's points, hashed from their exact float
// bits in a fixed order. The same build gives the same hash for the same run,
// on any machine of the same architecture; a run that goes another way shows
// within one hash interval.
#include <cstdint>
#include <string_view>

#include "content/RiderLauncher.h"  // kRunManagerObjectName
#include "platform/GameObject.h"
#include "platform/World.h"
#include "rider/RunReports.h"

namespace parkline {

inline constexpr const char* kRiderObjectName = "PlayerPfb(Clone)";

uint64_t StateHash(pl::World& world);

// The first scene object of that name, active or not (a rider may be hidden during a fall).
pl::GameObject* FindSceneObject(const pl::World& world, std::string_view name);

// A float field of a behaviour, read through its field list by name (an int
// field reads as its value); false when the object has no such behaviour or field.
bool ReadNumberField(pl::GameObject& object, std::string_view typeName, std::string_view field, double& out);

}  // namespace parkline
