#pragma once
// A trigger that tips whatever enters it nose-down: the entering collider's
// root object is turned so that its forward axis points straight down.
//
// Callbacks: OnTriggerEnter logs "Collided" and turns the root; Update does
// nothing.
#include "platform/Behaviour.h"

class DropInScript : public pl::Behaviour {
    PL_COMPONENT(DropInScript)
public:
    void OnTriggerEnter(pl::Collider& other) override;
};
