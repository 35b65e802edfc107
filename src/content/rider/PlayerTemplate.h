#pragma once
// The rider template "PlayerPfb": rigid body and collider on the root, the
// flip pivot "SaltoObj" with the model "SaltoObj/NewBMX3" (skeleton, parts,
// Animator with the rider's graph), "Sounds" with the sound player's six
// sources, the grind box "BikeRail", the wall-probe point "SlopeObj" and the
// first-person anchor (the model's "FirstPersonEye" bone, RiderSkeleton.h).
//
//   PlayerPfb                 layer kRiderLayer, Rigidbody, SphereCollider
//     SaltoObj                at the root; turned for flips
//       NewBMX3               kModelPosition below it; Animator
//         rig, rig/root       the skeleton (RiderSkeleton.h)
//         rig/Bike, rig/Steer
//         Head, Body, BikeParts, the items (RiderItems.h), all direct children
//     Sounds                  six AudioSources, SoundScript's fields in order
//     BikeRail                BoxCollider, trigger, size z 1, centre z 0.2
//     SlopeObj                at the front of the bike, root height
//
// What a later step attaches (not made here): PlayerScript on the root, with
// its designer fields from PlayerTemplateParts (Model, SlopeObj, EyeTransform,
// GroundMask, UnHoodedShirts, the trick table, RagDollPfb, and from
// MainCamTemplate.h BalanceMeterPos / BalanceMeterEul); SoundScript on
// "Sounds", its six fields taken from soundSources in that order. The
// customization items start switched off: dress the model with the menu's
// choice (DressModel, RiderItems.h).
//
// Layers. The rider's colliders are on kRiderLayer, which kGroundMask leaves
// out, so the probes the rider casts from inside its own collider never hit
// it. kGroundMask holds the layers maps put ridden surfaces on: 0 (the
// default: ground, ramps, rails, walls), 12 (copings that allow dropping
// in), 13 (the rideable pieces of a custom park) and 17 (loose objects the
// rider shoves; the wall probe must see them). Layer 14 (park editor
// objects) is not ridden. Rag dolls use kRagDollLayer and kRagDollBikeLayer;
// ConfigureRiderLayers keeps those from colliding with the rider, with each
// other and with themselves.
//
// Mass and drag. Jump forces scale with the mass, so the mass only matters
// for shoving loose objects; a rider with bike is 75 kg. A jump adds
// JumpPower x (1.5 - crouch) x 0.02 units/s upward plus a 0.2 lift: with
// JumpPower 290 and drag 0.5 a tap hops 0.56 (0.62 s in the air) and a full
// crouch 1.7 (1.2 s); drag 0.5 keeps falls from big airs brisk (terminal
// speed about 20 units/s). Angular drag is high because contacts must never
// tumble the rider on the ground; in the air the rider zeroes it anyway.
//
// Collider. A sphere whose lowest point is kRideHeight below the root, so
// the body rests on flat ground exactly where the ground probe holds it; a
// sphere has no corners to catch on seams and transitions. The engine sweeps
// a fast fall with a sphere inside the collider, so wherever a fall stops the
// body rests on the collider's lowest point and the ground probe (0.85 long)
// reaches the floor: the landing counts on the frame he touches down.

#include <array>

#include "content/TrickTable.h"
#include "content/rider/RiderMaterials.h"
#include "platform/Animator.h"
#include "platform/AudioSource.h"
#include "platform/Collider.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Rigidbody.h"
#include "platform/SoundSynth.h"
#include "platform/World.h"

namespace parkline {

inline constexpr const char* kPlayerTemplateName = "PlayerPfb";
inline constexpr const char* kSaltoObjName = "SaltoObj";
inline constexpr const char* kModelName = "NewBMX3";
inline constexpr const char* kModelPath = "SaltoObj/NewBMX3";
inline constexpr const char* kSoundsName = "Sounds";
inline constexpr const char* kBikeRailName = "BikeRail";
inline constexpr const char* kSlopeObjName = "SlopeObj";

inline constexpr int kDefaultLayer = 0;
inline constexpr int kRiderLayer = 8;
inline constexpr int kRagDollLayer = 9;
inline constexpr int kRagDollBikeLayer = 10;
inline constexpr int kDropDownCopingLayer = 12;
inline constexpr int kCustomParkLayer = 13;
inline constexpr int kLooseObjectLayer = 17;
inline constexpr int kGroundMask =
    (1 << kDefaultLayer) | (1 << kDropDownCopingLayer) | (1 << kCustomParkLayer) | (1 << kLooseObjectLayer);

inline constexpr float kRideHeight = 0.675f;
inline constexpr float kRiderMass = 75.0f;
inline constexpr float kRiderDrag = 0.5f;
inline constexpr float kRiderAngularDrag = 5.0f;
inline constexpr pl::Vector3 kRiderCenterOfMass{0.0f, -0.67f, 0.0f};
inline constexpr float kRiderColliderRadius = 0.3f;
inline constexpr pl::Vector3 kRiderColliderCenter{0.0f, kRiderColliderRadius - kRideHeight, 0.0f};
inline constexpr pl::Vector3 kBikeRailSize{0.16f, 0.3f, 1.0f};
inline constexpr pl::Vector3 kBikeRailCenter{0.0f, -0.42f, 0.2f};
inline constexpr pl::Vector3 kSlopeObjPosition{0.0f, 0.0f, 0.55f};
inline constexpr pl::Vector3 kModelPosition{0.0f, -kRideHeight, 0.0f};

// SoundScript's sources, in its field order.
enum class RiderSound { Click, Slide, Jump, Land, Skid, Challenge };
inline constexpr int kRiderSoundCount = 6;
// Sources made after those for the sounds beyond the six (see SoundScript.h).
inline constexpr int kExtraSoundCount = 6;

struct PlayerTemplateParts {
    pl::Ref<pl::GameObject> root;  // "PlayerPfb"; null when the rider's data could not be loaded
    pl::Ref<pl::Rigidbody> body;
    pl::Ref<pl::SphereCollider> collider;
    pl::Ref<pl::GameObject> saltoObj;
    pl::Ref<pl::GameObject> model;  // PlayerScript.Model
    pl::Ref<pl::Animator> anim;
    pl::Ref<pl::GameObject> sounds;
    std::array<pl::Ref<pl::AudioSource>, kRiderSoundCount> soundSources;
    pl::Ref<pl::GameObject> bikeRail;
    pl::Ref<pl::BoxCollider> bikeRailBox;
    pl::Ref<pl::GameObject> slopeObj;                       // PlayerScript.SlopeObj
    pl::Ref<pl::Transform> eyeTransform;                    // PlayerScript.EyeTransform (kFirstPersonEyePath)
    std::array<pl::Ref<pl::GameObject>, 2> unHoodedShirts;  // PlayerScript.UnHoodedShirts
    int groundMask = kGroundMask;                           // PlayerScript.GroundMask
    TrickTable trickTable;                                  // PlayerScript's four trick arrays

    bool ok() const { return root != nullptr; }
};

struct PlayerTemplateOptions {
    // Materials shared with the menu's display model; null uses SharedRiderMaterials().
    const RiderMaterials* materials = nullptr;
    // The sounds for the six sources; null leaves the sources without clips.
    const pl::SoundSynth::Sounds* sounds = nullptr;
};

// Builds the template (an inactive tree that Instantiate copies as
// "PlayerPfb(Clone)"). Fails (root null, one log line) when the skeleton,
// the animation graph or the trick table cannot be loaded.
PlayerTemplateParts BuildPlayerTemplate(pl::World& world, const PlayerTemplateOptions& options = {});

// The rider model alone ("NewBMX3" with skeleton, parts and Animator), under
// `parent`, for the template and for display models. Null on failure.
pl::GameObject* BuildRiderModel(pl::World& world, pl::Transform* parent, const RiderMaterials& materials);

// Keeps rag dolls from colliding with the rider, the rag-doll bike with its
// own rider, and a rag doll's limbs with each other. Needs the physics
// world; without one it does nothing.
void ConfigureRiderLayers(pl::World& world);

}  // namespace parkline
