#pragma once
// The rag-doll template "RagDollPfb": the rider's skeleton with rigid bodies
// and character joints, the bike as one body, and the same visible parts as
// the rider model, all switched off until the fall dresses the copy.
//
//   RagDollPfb                  layer kRagDollLayer
//     rig/root and below        the skeleton, bone for bone as on the model, so
//                               both depth-first lists match one for one
//     rig/Bike                  Rigidbody + colliders (layer kRagDollBikeLayer);
//                               the fall puts it at the model's "rig/Bike" pose
//       Bike                    takes the model's "rig/Bike" pose (at rest below it)
//         WheelRear, Cranks...  as on the model
//         Steer                 takes the model's "rig/Steer" pose
//     Head, Body, BikeParts, items   inactive; the parts follow these bones
//
// Bodies: hips, chest (carrying spine and neck), head, upper arms, forearms
// (with the hands), thighs, shins (with the feet). Joints tie each to the
// body above: cone-twist at the spine, neck, shoulders and hips, hinges
// (twist about the joint's bend axis) at the elbows and knees. A joint's
// rest pose is the pose it is built in, that is the rider's pose the fall
// copies onto the bones, so the limits are ranges around that pose.
#include "content/rider/RiderMaterials.h"
#include "platform/GameObject.h"
#include "platform/Object.h"
#include "platform/Rigidbody.h"
#include "platform/World.h"

namespace parkline {

inline constexpr const char* kRagDollTemplateName = "RagDollPfb";
inline constexpr const char* kRagDollBikeVisualPath = "rig/Bike/Bike";
inline constexpr const char* kRagDollSteerPath = "rig/Bike/Bike/Steer";

// Masses, kilograms. The fall launches every body with the same push per
// unit of the rider's speed (200 per body, 250 for the bike, over one 0.02 s
// step), so the total decides how fast the doll flies on: 44 kg would carry
// it at exactly his speed. The body is 50 kg (it flies on at about nine
// tenths of his speed, which a crash has taken the rest of) and the bike
// 10.5 kg (about half; a riderless bike stops sooner than a tumbling body).
inline constexpr float kRagDollBodyMass = 50.0f;
inline constexpr float kRagDollBikeMass = 10.5f;

struct RagDollTemplateParts {
    pl::Ref<pl::GameObject> root;
    pl::Ref<pl::Transform> eyes;  // kEyesBonePath
    pl::Ref<pl::Rigidbody> bike;  // on "rig/Bike"
    int bodyCount = 0;
    int jointCount = 0;

    bool ok() const { return root != nullptr; }
};

// Null root (one log line) when the skeleton cannot be loaded. `materials`
// null uses SharedRiderMaterials().
RagDollTemplateParts BuildRagDollTemplate(pl::World& world, const RiderMaterials* materials = nullptr);

}  // namespace parkline
