#include "rider/TriggerScript.h"

#include "platform/Collider.h"
#include "platform/GameObject.h"
#include "platform/World.h"

void TriggerScript::OnTriggerEnter(pl::Collider& other) {
    pl::GameObject* spawn = world().Find("SpawnPos");
    if (!spawn)
        return;
    pl::Transform& root = other.transform().root();
    root.SetPosition(spawn->transform().position());
    root.SetRotation(spawn->transform().rotation());
    // Rider hook: when `root` carries the rider, its Fall(false) goes here.
}
