#pragma once
// The respawn volume: a box trigger below the map. Whatever falls into it
// (the rider, or a loose box knocked off the edge) is put back at the object
// named "SpawnPos".
//
// Callbacks: OnTriggerEnter moves the entering collider's root object to the
// position and rotation of "SpawnPos" (nothing when the scene has none); when
// that root is the rider, it also starts his fall without a rag doll (a
// reset, not a crash).
#include "platform/Behaviour.h"

class TriggerScript : public pl::Behaviour {
    PL_COMPONENT(TriggerScript)
public:
    void OnTriggerEnter(pl::Collider& other) override;
};
