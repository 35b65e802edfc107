#pragma once
// On the map object "SKATE-Parent": the four S-K-A-T-E spot markers in play
// order. Each marker gives the place and heading the rider starts the spot
// from and carries a SKATEScript with the spot's five tricks. Pure data: the
// run manager reads it when it loads a spot; no callbacks do anything.
#include <vector>

#include "platform/Behaviour.h"
#include "platform/GameObject.h"

class SKATEScript;

class SkateParentScript : public pl::Behaviour {
    PL_COMPONENT(SkateParentScript)
public:
    static constexpr int kSpotCount = 4;

    // Designer-set; four entries from the start.
    std::vector<pl::Ref<pl::GameObject>> SkateSpots = std::vector<pl::Ref<pl::GameObject>>(kSpotCount);

    // The marker of spot `index`, or null when there is none.
    pl::GameObject* Spot(int index) const;
    // Its SKATEScript, or null.
    SKATEScript* SpotScript(int index) const;

    void Reflect(pl::FieldVisitor& v) override;
};
