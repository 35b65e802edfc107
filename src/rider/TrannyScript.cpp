#include "rider/TrannyScript.h"

#include "platform/Collider.h"
#include "platform/World.h"
#include "rider/PlayerScript.h"

namespace {
constexpr float kEntryGap = 0.5f;       // seconds between accepted entries
constexpr float kHeadingLimit = 35.0f;  // degrees off the volume's forward axis
}  // namespace

void TrannyScript::OnTriggerEnter(pl::Collider& other) {
    PlayerScript* rider = other.transform().root().gameObject().GetComponent<PlayerScript>();
    if (!rider)
        return;
    const float now = world().time().time();
    if (now < LastHit + kEntryGap || rider->Grounded)
        return;
    // Only a rider flying over the coping into the ramp, not one flying out.
    pl::Vector3 heading = rider->transform().forward();
    heading.y = 0.0f;
    if (pl::Vector3::Angle(heading, transform().forward()) >= kHeadingLimit)
        return;
    rider->StartTranny(&gameObject());
    LastHit = now;
}

void TrannyScript::Reflect(pl::FieldVisitor& v) {
    v.Field("LastHit", LastHit);
}
