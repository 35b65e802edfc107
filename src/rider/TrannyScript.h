#pragma once
// The transition volume above a coping: a copy of the run manager's template
// TrannyPfb, spawned by the coping one frame after the map starts. A rider
// flying over the coping within 35 degrees of the volume's forward axis gets
// a short scripted turn that points him down into the ramp.
//
// Callbacks: OnTriggerEnter comes with the rider (it starts the rider's
// transition and writes LastHit); nothing else runs.
#include "platform/Behaviour.h"

class TrannyScript : public pl::Behaviour {
    PL_COMPONENT(TrannyScript)
public:
    // Game time of the last entry the volume accepted; one per 0.5 s.
    float LastHit = 0.0f;

    void Reflect(pl::FieldVisitor& v) override;
    bool RegistersForDump() const override { return true; }
};
