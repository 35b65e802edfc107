#include "platform/Light.h"

#include "platform/Transform.h"

namespace pl {

Vector3 Light::direction() const {
    Vector3 d = transform().forward().normalized();
    return d.sqrMagnitude() > 0.0f ? d : Vector3::down();
}

}  // namespace pl
