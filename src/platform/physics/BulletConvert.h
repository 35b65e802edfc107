#pragma once
// Our maths types to Bullet's and back. Both use the same component order
// and the same quaternion formula, so values pass straight through: Bullet
// never needs to know that the game's frame is left-handed.
#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

#include "platform/Math.h"

namespace pl::physics {

inline btVector3 ToBt(Vector3 v) {
    return {v.x, v.y, v.z};
}
inline btQuaternion ToBt(Quaternion q) {
    return {q.x, q.y, q.z, q.w};
}
inline Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline Quaternion FromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}
inline btTransform MakeTransform(Vector3 position, Quaternion rotation) {
    return btTransform(ToBt(rotation), ToBt(position));
}
inline btTransform Translation(Vector3 offset) {
    return btTransform(btQuaternion::getIdentity(), ToBt(offset));
}

}  // namespace pl::physics
