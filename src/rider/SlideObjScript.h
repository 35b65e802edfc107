#pragma once
// The trigger volume of a grindable rail or ledge edge.
//
// How a rail object must sit (the grind code reads it this way): its forward
// axis runs along the rail, and the larger horizontal size (x or z) of its
// box trigger is the rail's length. Maps put the object at the rail's start
// with the box reaching `length` forward from it, so the object's position
// plus forward times half the length is the rail's middle.
//
// Callbacks: OnTriggerEnter / OnTriggerExit come with the rider (they start
// and leave the grind on the entering rider); nothing else runs.
#include "platform/Behaviour.h"

class SlideObjScript : public pl::Behaviour {
    PL_COMPONENT(SlideObjScript)
public:
    // Sideways offset of the grind line from the rail's axis.
    float RailWidth = 0.2f;
    // The rail is ground on its right side only (ledge edges).
    bool RightSideOnly = false;

    void Reflect(pl::FieldVisitor& v) override;
};
