#pragma once
// The respawn volume: a box trigger below the map. Whatever falls into it
// (the rider, or a loose box knocked off the edge) is put back at the object
// named "SpawnPos".
//
// Callbacks: OnTriggerEnter moves the entering collider's root object to the
// position and rotation of "SpawnPos" (nothing when the scene has none). The
// rider's reset without rag doll that follows when the root is the rider
// comes with the rider.
#include "platform/Behaviour.h"

class TriggerScript : public pl::Behaviour {
    PL_COMPONENT(TriggerScript)
public:
    void OnTriggerEnter(pl::Collider& other) override;
};
