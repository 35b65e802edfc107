#include "rider/TriggerScript.h"

#include "platform/Collider.h"
#include "platform/GameObject.h"
#include "platform/World.h"
#include "rider/PlayerScript.h"

void TriggerScript::OnTriggerEnter(pl::Collider& other) {
    pl::GameObject* spawn = world().Find("SpawnPos");
    if (!spawn)
        return;
    pl::Transform& root = other.transform().root();
    root.SetPosition(spawn->transform().position());
    root.SetRotation(spawn->transform().rotation());
    // The rider is reset without a rag doll: he fell off the world, he did not crash.
    if (auto* rider = root.gameObject().GetComponent<PlayerScript>())
        rider->StartFall(false);
}
