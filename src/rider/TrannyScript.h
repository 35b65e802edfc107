#pragma once
// The transition volume above a coping: a copy of the run manager's template
// TrannyPfb, spawned by the coping one frame after the map starts. A rider
// flying over the coping within 35 degrees of the volume's forward axis gets
// a short scripted turn that points him down into the ramp.
//
// Callbacks: OnTriggerEnter starts the transition of a rider that is in the
// air and heading within 35 degrees of the volume's forward axis (out of the
// ramp's face, so over the coping into the ramp), at most once per 0.5 s,
// and writes LastHit; grounded riders and other colliders are ignored.
#include "platform/Behaviour.h"

class TrannyScript : public pl::Behaviour {
    PL_COMPONENT(TrannyScript)
public:
    // Game time of the last entry the volume accepted; one per 0.5 s.
    float LastHit = 0.0f;

    void OnTriggerEnter(pl::Collider& other) override;
    void Reflect(pl::FieldVisitor& v) override;
    bool RegistersForDump() const override { return true; }
};
