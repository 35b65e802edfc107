#include "rider/DropInScript.h"

#include "platform/Collider.h"
#include "platform/GameObject.h"
#include "platform/Log.h"

void DropInScript::OnTriggerEnter(pl::Collider& other) {
    pl::Log::Info("Collided");
    pl::Transform& root = other.transform().root();
    const pl::Vector3 p = root.position();
    // The up hint is the point ten units ahead of the root taken as a
    // direction; looking straight down, any hint not along the vertical will do.
    root.LookAt(p + pl::Vector3::down(), p + pl::Vector3(0.0f, 0.0f, 10.0f));
}
