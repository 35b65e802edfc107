/*
 * Registers a light with its world while attached, and points it down when its forward axis has no
 * length.
 */
#include "platform/Light.h"

#include "platform/Transform.h"
#include "platform/World.h"

namespace pl {

void Light::OnAttached() { world().Register(this); }

void Light::OnDetaching() { world().Unregister(this); }

Vector3 Light::direction() const {
    Vector3 d = transform().forward().normalized();
    return d.sqrMagnitude() > 0.0f ? d : Vector3::down();
}

}  // namespace pl
