/*
 * Passes a rider's grind box entering or leaving this trigger on to that rider as the start or
 * stop of a grind. Both callbacks share one lookup, RiderOf, and do nothing when it gives null.
 */
#include "rider/SlideObjScript.h"

#include <string_view>

#include "platform/Collider.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "rider/PlayerScript.h"

PlayerScript* SlideObjScript::RiderOf(pl::Collider& other) {
    pl::GameObject& owner = other.gameObject();
    if (std::string_view(owner.name) != kGrindBoxName)
        return nullptr;
    pl::Transform& root = other.transform().root();
    // A box of that name on a root of its own belongs to no rider.
    if (&root == &other.transform())
        return nullptr;
    // Null when the root has no PlayerScript, so a matching name alone starts nothing; both
    // callbacks test for it.
    return root.gameObject().GetComponent<PlayerScript>();
}

void SlideObjScript::OnTriggerEnter(pl::Collider& other) {
    if (PlayerScript* rider = RiderOf(other))
        rider->Slide(&gameObject(), RailWidth, RightSideOnly);
}

void SlideObjScript::OnTriggerExit(pl::Collider& other) {
    if (PlayerScript* rider = RiderOf(other))
        rider->StopSlide(&gameObject());
}

void SlideObjScript::Reflect(pl::FieldVisitor& v) {
    v.Field("RailWidth", RailWidth);
    v.Field("RightSideOnly", RightSideOnly);
}
