/*
 * Looks up a spot's marker and its trick script by index, giving null for an index out of range,
 * so callers can pass their counter unchecked.
 */
#include "run/SkateParentScript.h"

#include "run/SKATEScript.h"

pl::GameObject* SkateParentScript::Spot(int index) const {
    if (index < 0 || index >= static_cast<int>(SkateSpots.size()))
        return nullptr;
    return SkateSpots[static_cast<size_t>(index)].get();
}

SKATEScript* SkateParentScript::SpotScript(int index) const {
    pl::GameObject* spot = Spot(index);
    return spot ? spot->GetComponent<SKATEScript>() : nullptr;
}

void SkateParentScript::Reflect(pl::FieldVisitor& v) {
    v.Field("SkateSpots", SkateSpots);
}
