#pragma once
// The rider's skeleton (data/rider/skeleton.json): one bone list for the
// rider model and the rag doll, so the two depth-first lists that the fall
// copies a pose across line up one for one by construction.
//
// The rest pose is the riding pose: standing on the pedals, hands on the
// grips. The poses of the animation graph are absolute local rotations made
// against these rest values, which is why they live in a data file the graph
// was posed with instead of in code.
//
// ============================================================================
// The document
// ============================================================================
// {
//   "bones": [ BONE, ... ],        depth first: every parent before its children
//   "points": { "name": [x, y, z], ... },   places on the bike at rest, model space
//   "_anything": ...               keys starting with "_" are comments
// }
// BONE
//   { "name": "ORG-hips",            required, unique, no "/" in it
//     "parent": "root",              the name of a bone listed before it; only
//                                    the first bone ("rig") has none. The bone's
//                                    path below the model is its parent's path,
//                                    "/" and its name.
//     "pos": [x, y, z],              required, rest position in the parent's space
//     "rot": [x, y, z, w],           required, rest rotation (normalized on load)
//     "length": 0.44 }               required, >= 0: how far the bone's body reaches
//                                    along its own y axis
// Every path below (kRequiredBonePaths) must be present; the loader refuses a
// file without them, with unknown keys, non-finite or out-of-range numbers,
// repeated names, or a parent that is missing or listed after its child.
// ============================================================================
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"

namespace pl {
class Transform;
}

namespace parkline {

inline constexpr const char* kRigPath = "rig";
inline constexpr const char* kRigRootPath = "rig/root";
inline constexpr const char* kBikeBonePath = "rig/Bike";
inline constexpr const char* kSteerBonePath = "rig/Steer";
inline constexpr const char* kRearWheelBonePath = "rig/Bike/WheelRear";
inline constexpr const char* kCranksBonePath = "rig/Bike/Cranks";
inline constexpr const char* kFrontWheelBonePath = "rig/Steer/WheelFront";
// A path below the body's root bone "rig/root", as Transform::Find takes it
// from the model: BodyBone("ORG-hips") is the hips.
inline std::string BodyBone(std::string_view below) {
    return std::string(kRigRootPath) + "/" + std::string(below);
}
inline const std::string kHipsBonePath = BodyBone("ORG-hips");
// The eye point at the rider's eyes, looking forward (the rag doll's camera
// point in a first-person fall).
inline const std::string kEyesBonePath = BodyBone("ORG-hips/ORG-spine/ORG-chest/ORG-neck/Eyes");
// The first-person anchor (the rider's EyeTransform). The first-person
// camera sits 0.246 behind and 0.11 above it, turned 30 degrees nose down;
// the anchor is placed ahead of the face so that this puts the camera at the
// eyes, looking down past the bars. It rides on the neck, not the head, so
// the fakie look over the shoulder does not turn it twice.
inline const std::string kFirstPersonEyePath =
    BodyBone("ORG-hips/ORG-spine/ORG-chest/ORG-neck/FirstPersonEye");

// The bones other code looks up by path: the rag doll's re-parenting, the
// eye point, the bike and the wheels the graph's drivers turn.
extern const std::vector<std::string> kRequiredBonePaths;

struct RiderBone {
    std::string path;  // relative to the model, as Transform::Find takes it
    std::string name;  // the last part of the path
    int parent = -1;   // index into bones; -1 for "rig"
    pl::Vector3 localPosition;
    pl::Quaternion localRotation;
    float length = 0.0f;
};

struct RiderSkeleton {
    std::vector<RiderBone> bones;               // depth first
    std::map<std::string, pl::Vector3> points;  // model space, rest pose

    // Index of a bone by path, or -1.
    int Find(std::string_view path) const;
    // A named point; the zero vector (and a log line) when it is missing.
    pl::Vector3 Point(std::string_view name) const;
    // Rest pose of a bone in model space.
    pl::Vector3 RestPosition(int bone) const;
    pl::Quaternion RestRotation(int bone) const;
    // Model-space rest position of a point given in the bone's own space.
    pl::Vector3 RestPointOf(int bone, pl::Vector3 local) const;
    // A model-space rest point in the bone's own space (to place a piece on a bone).
    pl::Vector3 ToBoneSpace(int bone, pl::Vector3 modelPoint) const;
    // Paths of the bones under `top` (the bone itself included), depth first.
    std::vector<std::string> PathsUnder(std::string_view top) const;
};

struct RiderSkeletonLoadResult {
    std::optional<RiderSkeleton> skeleton;  // empty on failure
    std::string error;                      // one line; empty on success

    bool ok() const { return skeleton.has_value(); }
    explicit operator bool() const { return ok(); }
};

std::filesystem::path DefaultRiderSkeletonPath();
// Parses `text`; `sourceName` names the document in the error line. Never throws.
RiderSkeletonLoadResult ParseRiderSkeleton(std::string_view text,
                                           std::string_view sourceName = "rider skeleton");
RiderSkeletonLoadResult LoadRiderSkeletonFile(const std::filesystem::path& file);
// The shipped skeleton, loaded on first use and kept; null (logged once) when
// the file is missing or bad.
const RiderSkeleton* DefaultRiderSkeleton();

// Every transform of `top` and below, `top` first, then depth first in child order.
std::vector<pl::Transform*> DepthFirstTransforms(pl::Transform& top);

}  // namespace parkline
