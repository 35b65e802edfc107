// PlayerScript: riding along a wall. The wall probe starts the ride when it
// grazes a wall in the air (PlayerScript_Ground.cpp); while it lasts this
// step keeps the rider at the wall, and ends the ride where the wall ends.
// The update calls CheckForJump right after it: a jump now is a wall jump.
#include "platform/Physics.h"
#include "platform/World.h"
#include "rider/PlayerScript.h"

namespace {
constexpr float kProbeAhead = 0.4f;
constexpr float kProbeLength = 0.95f;
// He stays between these distances from the wall.
constexpr float kNearest = 0.6f;
constexpr float kFarthest = 0.65f;
}  // namespace

void PlayerScript::WallRideStep() {
    pl::Transform& root = Root();
    const float side = static_cast<float>(WallRideSide);
    pl::RaycastHit hit;
    if (pl::Physics::Raycast(world(), root.position() + root.forward() * kProbeAhead, root.right() * side,
                             hit, kProbeLength, GroundMask)) {
        if (hit.distance > kFarthest)
            root.Translate({side * (hit.distance - kFarthest), 0.0f, 0.0f}, pl::Space::Self);
        else if (hit.distance < kNearest)
            root.Translate({-side * (kNearest - hit.distance), 0.0f, 0.0f}, pl::Space::Self);
        return;
    }
    // The wall has ended.
    WallRiding = false;
    WallRideSide = 0;
    SetAnimInt("WallRide", 0);
    SetStance(false);
    if (FirstPerson)
        SetCamFirstPerson();
}
