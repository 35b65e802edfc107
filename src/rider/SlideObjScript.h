#pragma once
// The trigger volume of a grindable rail or ledge edge.
//
// How a rail object must sit (the grind code reads it this way): its forward
// axis runs along the rail, and the larger horizontal size (x or z) of its
// box trigger is the rail's length. Maps put the object at the rail's start
// with the box reaching `length` forward from it, so the object's position
// plus forward times half the length is the rail's middle.
//
// Which rider collider counts: the rider carries two colliders that reach
// the volume, the sphere on his root and the grind box on his child
// "BikeRail". Only the grind box starts and leaves grinds: it is the one the
// rider shortens while he turns about on a rail so that the turn does not
// leave the volume, and answering the sphere as well would start every grind
// twice and end it when either of them left.
//
// Callbacks: OnTriggerEnter / OnTriggerExit come with the rider's grind box
// (they call Slide and StopSlide on that rider, which owns what changes);
// every other collider is ignored. Nothing else runs.
#include "platform/Behaviour.h"

class PlayerScript;

class SlideObjScript : public pl::Behaviour {
    PL_COMPONENT(SlideObjScript)
public:
    // The name of the rider's child that carries the grind box.
    static constexpr const char* kGrindBoxName = "BikeRail";

    // Sideways offset of the grind line from the rail's axis.
    float RailWidth = 0.2f;
    // The rail is ground on its right side only (ledge edges).
    bool RightSideOnly = false;

    void OnTriggerEnter(pl::Collider& other) override;
    void OnTriggerExit(pl::Collider& other) override;
    void Reflect(pl::FieldVisitor& v) override;

    // The rider whose grind box `other` is; null for any other collider.
    static PlayerScript* RiderOf(pl::Collider& other);
};
