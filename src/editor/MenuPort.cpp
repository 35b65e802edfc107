/*
 * Looks the port up by component type, passing a failed object search through as null.
 */
#include "editor/MenuPort.h"

#include "platform/GameObject.h"
#include "platform/World.h"

MenuPort* MenuPortOn(const pl::GameObject* object) {
    return object ? object->GetComponent<MenuPort>() : nullptr;
}

MenuPort* FindMenuPort(pl::World& world) {
    return MenuPortOn(world.Find(kMenuPortObjectName));
}
