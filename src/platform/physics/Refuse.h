#pragma once
// Refusing bad numbers before they reach Bullet: a NaN or an infinity in a
// body's pose, velocity or force would spread through the whole simulation.
#include <cmath>
#include <string_view>

#include "platform/Math.h"
#include "platform/physics/ProxyLink.h"

namespace pl {
class Component;
}

namespace pl::physics {

inline bool Finite(float v) {
    return std::isfinite(v);
}
inline bool Finite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
inline bool Finite(Quaternion q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// Logs, once per cause and component, that `what` was refused.
void LogRefusal(RefusalLog& log, Refusal cause, const Component& component, std::string_view what);

}  // namespace pl::physics
