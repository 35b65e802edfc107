#include "camera/SmoothFollow.h"

#include <cmath>

#include "platform/World.h"

float SmoothFollow::EaseYaw(float current, float wanted, float factor) {
    // Wrap into [0, 360) first, then fold the upper half down: the camera
    // turns through north rather than the long way round.
    float diff = wanted - current;
    diff = pl::Mathf::Clamp(diff - std::floor(diff / 360.0f) * 360.0f, 0.0f, 360.0f);
    if (diff > 180.0f)
        diff -= 360.0f;
    return current + diff * pl::Mathf::Clamp01(factor);
}

void SmoothFollow::LateUpdate() {
    pl::Transform* t = target.get();
    if (!t)
        return;
    pl::Transform& self = transform();
    const float dt = world().time().deltaTime();

    const pl::Vector3 targetPos = t->position();
    const float wantedYaw = t->eulerAngles().y;
    const float wantedHeight = targetPos.y + height;

    const float yaw = EaseYaw(self.eulerAngles().y, wantedYaw, rotationDamping * dt);
    const float currentHeight = self.position().y;
    const float newHeight =
        currentHeight + (wantedHeight - currentHeight) * pl::Mathf::Clamp01(heightDamping * dt);

    // Only the yaw decides where "behind" is, so the camera never rolls or
    // pitches with the rider in a flip.
    pl::Vector3 pos = targetPos - pl::Quaternion::Euler(0.0f, yaw, 0.0f) * pl::Vector3::forward() * distance;
    pos.y = newHeight;
    self.SetPosition(pos);
    self.LookAt(targetPos, pl::Vector3::up());
}

void SmoothFollow::Reflect(pl::FieldVisitor& v) {
    v.Field("target", target);
    v.Field("distance", distance);
    v.Field("height", height);
    v.Field("heightDamping", heightDamping);
    v.Field("rotationDamping", rotationDamping);
}
