/*
 * Looks up the run's reports component by object name on each call, caching nothing.
 */
#include "rider/RunReports.h"

#include "platform/GameObject.h"
#include "platform/World.h"

RunReports* RunReportsOn(const pl::GameObject* object) {
    return object ? object->GetComponent<RunReports>() : nullptr;
}

// A failed Find needs no check here, as RunReportsOn turns null into null.
RunReports* FindRunReports(pl::World& world) {
    return RunReportsOn(world.Find(kRunManagerObjectName));
}
