#include "editor/TriggerColRamp.h"

#include "editor/CreateCostumMapScript.h"
#include "editor/MenuPort.h"
#include "platform/Log.h"
#include "platform/World.h"

namespace {

CreateCostumMapScript* FindBoss(pl::World& world) {
    pl::GameObject* cam = world.Find(kMenuPortObjectName);
    return cam ? cam->GetComponent<CreateCostumMapScript>() : nullptr;
}

}  // namespace

// The count starts at 0 when the behaviour is made, not at Start: the
// physics step of the frame after the pick runs before Start, and the
// overlaps it reports must not be forgotten.
void TriggerColRamp::Start() {
    if (!Boss)
        Boss = FindBoss(world());
}

void TriggerColRamp::OnTriggerEnter(pl::Collider&) {
    if (!Boss)
        Boss = FindBoss(world());
    if (InMe == 0) {
        pl::Log::Info("Cant place it");
        if (Boss)
            Boss->RampSet(false);
    }
    InMe += 1;
}

void TriggerColRamp::OnTriggerExit(pl::Collider&) {
    if (!Boss)
        Boss = FindBoss(world());
    InMe -= 1;
    if (InMe == 0) {
        pl::Log::Info("can place it again");
        if (Boss)
            Boss->RampSet(true);
    }
}

void TriggerColRamp::Reflect(pl::FieldVisitor& v) {
    v.Field("InMe", InMe);
    v.Field("Boss", Boss);
}
