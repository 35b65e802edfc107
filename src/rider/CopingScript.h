#pragma once
// The trigger volume on a ramp's coping, the steel edge where a face meets
// its deck.
//
// How a coping object must sit (the rider's vert airs and coping grinds read
// it this way): its right axis runs along the edge, its up axis is world up,
// and its forward axis points horizontally out of the ramp face into the open
// space in front of it, so a rider riding up the face has its up axis along
// the coping's forward axis. It carries a box trigger centred on the edge
// whose size x is the edge's length. Copings on layer 12 may be dropped in
// from.
//
// Callbacks:
//   Start  outside the menu scene, starts a sequence that waits one frame and
//          then spawns the transition volume above the coping (a copy of the
//          run manager's TrannyPfb, or of the map's own template when the
//          scene has no run manager); it touches only the new copy.
//   OnTriggerEnter  a rider arriving from below goes into a vert air, one
//          arriving from the deck or the air grinds the coping (not within a
//          second of a transition); the rider owns what that changes.
//   OnTriggerExit   the rider leaves a grind on this coping.
// Colliders whose root carries no rider are ignored.
#include "platform/Behaviour.h"
#include "platform/GameObject.h"

class CopingScript : public pl::Behaviour {
    PL_COMPONENT(CopingScript)
public:
    CopingScript() = default;
    // A copy (a spawned ramp) keeps the designer values, not the volume the
    // original spawned.
    CopingScript(const CopingScript& o)
        : pl::Behaviour(o),
          AmICorner(o.AmICorner),
          CornerAngle(o.CornerAngle),
          MapTrannyPfb(o.MapTrannyPfb) {}

    // Set by the map: a chord of a corner's curved lip, and how far a vert air
    // taken here bends to follow the corner (0 on straight copings).
    bool AmICorner = false;
    float CornerAngle = 0.0f;
    // The map's own transition template, used when the scene has no run
    // manager to take TrannyPfb from (a map ridden on its own); may be null.
    pl::Ref<pl::GameObject> MapTrannyPfb;

    void Start() override;
    void OnTriggerEnter(pl::Collider& other) override;
    void OnTriggerExit(pl::Collider& other) override;
    void Reflect(pl::FieldVisitor& v) override;

    // The transition volume this coping spawned; null before it has (and
    // when the scene had no run manager to take the template from).
    pl::GameObject* spawnedTranny() const { return m_tranny.get(); }

    // Puts a copy of `trannyTemplate` above this coping: one unit back over
    // the deck and three up, turned as the coping, its box as long as the
    // coping's, under the coping's parent.
    pl::GameObject* SpawnTranny(const pl::GameObject& trannyTemplate);

private:
    pl::Sequence SpawnTrannyNextFrame();

    pl::Ref<pl::GameObject> m_tranny;
};

namespace rider {

// The run manager's TrannyPfb, or null when there is no run manager or it
// carries no such template.
pl::GameObject* FindTrannyTemplate(pl::World& world);

}  // namespace rider
