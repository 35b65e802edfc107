#pragma once
// The placement check on the ramp the park editor carries: it counts the
// colliders inside the ramp's trigger box and tells the editor when the
// first one comes in and when the last one leaves.
//
// Callbacks: Start finds the editor on "Main Camera"; OnTriggerEnter/Exit
// run after the physics step that saw an overlap begin or end. It touches
// nothing but its count and the editor's RampSet.
#include "platform/Behaviour.h"
#include "platform/GameObject.h"

class CreateCostumMapScript;

class TriggerColRamp : public pl::Behaviour {
    PL_COMPONENT(TriggerColRamp)
public:
    int InMe = 0;
    pl::Ref<CreateCostumMapScript> Boss;

    void Start() override;
    void OnTriggerEnter(pl::Collider& other) override;
    void OnTriggerExit(pl::Collider& other) override;
    void Reflect(pl::FieldVisitor& v) override;
};
