/*
 * Turns the skeleton's JSON text into a flat list of bones and answers questions about the rest
 * pose from it. Loading runs from the default path through the file reader to ParseRiderSkeleton,
 * which hands each array entry to ReadBone and stops at the first error. Because a bone can only
 * name a parent already in the list, a parent's index is always smaller than its child's, so the
 * rest-pose methods can walk parent indices up to -1 without looping. The default skeleton is
 * loaded once and shared by pointer.
 */
#include "content/DataFolder.h"
#include "content/TextFile.h"
#include "content/rider/RiderSkeleton.h"

#include <cmath>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/Log.h"
#include "platform/Transform.h"

namespace parkline {

const std::vector<std::string> kRequiredBonePaths = {
    kRigPath,
    kRigRootPath,
    kHipsBonePath,
    BodyBone("ORG-hips/ORG-spine"),
    BodyBone("ORG-hips/ORG-spine/ORG-chest"),
    BodyBone("ORG-hips/ORG-spine/ORG-chest/ORG-neck"),
    BodyBone("ORG-hips/ORG-spine/ORG-chest/ORG-neck/ORG-head"),
    kEyesBonePath,
    kFirstPersonEyePath,
    BodyBone("ORG-hips/ORG-spine/ORG-chest/ORG-shoulder_L"),
    BodyBone("ORG-hips/ORG-spine/ORG-chest/ORG-shoulder_L/ORG-upper_arm_L"),
    BodyBone("ORG-hips/ORG-spine/ORG-chest/ORG-shoulder_L/ORG-upper_arm_L/ORG-forearm_L"),
    BodyBone("ORG-hips/ORG-spine/ORG-chest/ORG-shoulder_L/ORG-upper_arm_L/ORG-forearm_L/ORG-hand_L"),
    BodyBone("ORG-hips/ORG-spine/ORG-chest/ORG-shoulder_R"),
    BodyBone("ORG-hips/ORG-spine/ORG-chest/ORG-shoulder_R/ORG-upper_arm_R"),
    BodyBone("ORG-hips/ORG-spine/ORG-chest/ORG-shoulder_R/ORG-upper_arm_R/ORG-forearm_R"),
    BodyBone("ORG-hips/ORG-spine/ORG-chest/ORG-shoulder_R/ORG-upper_arm_R/ORG-forearm_R/ORG-hand_R"),
    BodyBone("ORG-hips/ORG-thigh_L"),
    BodyBone("ORG-hips/ORG-thigh_L/ORG-shin_L"),
    BodyBone("ORG-hips/ORG-thigh_L/ORG-shin_L/ORG-foot_L"),
    BodyBone("ORG-hips/ORG-thigh_R"),
    BodyBone("ORG-hips/ORG-thigh_R/ORG-shin_R"),
    BodyBone("ORG-hips/ORG-thigh_R/ORG-shin_R/ORG-foot_R"),
    BodyBone("MCH-hips_rh_ns_ch"),
    BodyBone("MCH-hips_rh_ns_ch_001"),
    BodyBone("MCH-shoulder_rh_ns_ch_L"),
    BodyBone("MCH-shoulder_rh_ns_ch_R"),
    BodyBone("DEF-hips"),
    kBikeBonePath,
    kRearWheelBonePath,
    kCranksBonePath,
    kSteerBonePath,
    kFrontWheelBonePath,
};

namespace {

using Json = nlohmann::json;

// The skeleton is a few kilobytes; anything near this is not one.
constexpr std::uintmax_t kMaxFileBytes = 1u << 20;
// Also bounds the linear name searches in ReadBone, which scan the whole list so far for each new
// bone.
constexpr size_t kMaxBones = 256;
// Bone offsets and points are body and bike sizes; far beyond means a broken file.
constexpr float kMaxDistance = 10.0f;

// Logs the error and returns a result whose skeleton is empty, so ok() is false. Callers pass it
// on without logging again, which keeps it to one line per failure.
RiderSkeletonLoadResult Fail(std::string_view source, const std::string& what) {
    RiderSkeletonLoadResult result;
    result.error = pl::Str(source, ": ", what);
    pl::Log::Error(result.error);
    return result;
}

// An empty key is not a comment, so at the top level or in a bone it is refused as unknown.
bool IsComment(const std::string& key) {
    return !key.empty() && key[0] == '_';
}

// Needs exactly `count` numbers, each within plus or minus `limit`, the limit itself included. On
// failure `out` may already be partly filled, so callers must drop it.
bool ReadFloats(const Json& v, size_t count, float limit, float* out) {
    if (!v.is_array() || v.size() != count)
        return false;
    for (size_t i = 0; i < count; ++i) {
        if (!v[i].is_number())
            return false;
        // Checked as a double before narrowing: 1e39 is refused here, where a float would already
        // have become infinity.
        double d = v[i].get<double>();
        if (!std::isfinite(d) || std::fabs(d) > limit)
            return false;
        out[i] = static_cast<float>(d);
    }
    return true;
}

bool ReadVector(const Json& v, pl::Vector3& out) {
    float f[3];
    if (!ReadFloats(v, 3, kMaxDistance, f))
        return false;
    out = {f[0], f[1], f[2]};
    return true;
}

// The slash is refused because it separates the parts of a path. Reading bytes as unsigned lets
// UTF-8 letters through; as signed chars they could be negative and fail the control character
// test. The 128 limit counts bytes.
bool ValidName(const std::string& name) {
    if (name.empty() || name.size() > 128)
        return false;
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f || c == '/')
            return false;
    return true;
}

// Sees only the bones read so far. That is what enforces both unique names and parents listed
// before their children.
int FindByName(const RiderSkeleton& skeleton, const std::string& name) {
    for (size_t i = 0; i < skeleton.bones.size(); ++i)
        if (skeleton.bones[i].name == name)
            return static_cast<int>(i);
    return -1;
}

// Returns nothing on success and the error text otherwise. The bone is appended only after every
// check has passed, so a refused entry leaves the skeleton as it was.
std::optional<std::string> ReadBone(const Json& b, RiderSkeleton& skeleton) {
    if (!b.is_object())
        return "expected an object";
    for (const auto& [key, value] : b.items()) {
        if (!IsComment(key) && key != "name" && key != "parent" && key != "pos" && key != "rot" &&
            key != "length")
            return pl::Str("unknown key \"", key, "\"");
    }
    // Must come before the lookups below, since indexing a const JSON object with an absent key is
    // undefined.
    for (const char* key : {"name", "pos", "rot", "length"})
        if (!b.contains(key))
            return pl::Str("missing \"", key, "\"");
    RiderBone bone;
    if (!b["name"].is_string())
        return "name: expected a string";
    bone.name = b["name"].get<std::string>();
    if (!ValidName(bone.name))
        return pl::Str("name: \"", bone.name, "\" is not a bone name");
    // Names must be unique across the whole skeleton, not just among siblings, because "parent"
    // refers to a bone by its bare name.
    if (FindByName(skeleton, bone.name) >= 0)
        return pl::Str("bone \"", bone.name, "\" listed twice");
    if (b.contains("parent")) {
        if (!b["parent"].is_string())
            return "parent: expected a string";
        const std::string parent = b["parent"].get<std::string>();
        bone.parent = FindByName(skeleton, parent);
        if (bone.parent < 0)
            return pl::Str("the parent of \"", bone.name, "\" is not listed before it");
        // The parent's path is already complete, so one join gives the full path from the top
        // bone.
        bone.path = skeleton.bones[static_cast<size_t>(bone.parent)].path + "/" + bone.name;
    } else if (!skeleton.bones.empty()) {
        return pl::Str("\"", bone.name, "\" has no parent; only the first bone may be a top bone");
    } else {
        bone.path = bone.name;
    }
    if (!ReadVector(b["pos"], bone.localPosition))
        return "pos: expected three finite numbers within 10";
    float q[4];
    if (!ReadFloats(b["rot"], 4, 2.0f, q))
        return "rot: expected four finite numbers";
    pl::Quaternion rot{q[0], q[1], q[2], q[3]};
    // The squared length must be at least 0.5: (0, 0, 0, 0.7) gives 0.49 and is refused, (0, 0, 0,
    // 0.8) gives 0.64 and is scaled to length 1. This also keeps normalized() away from a zero
    // quaternion.
    if (pl::Quaternion::Dot(rot, rot) < 0.5f)
        return "rot: not a rotation (length far from 1)";
    bone.localRotation = rot.normalized();
    const Json& length = b["length"];
    // A value that is not a number becomes -1, so the range test below refuses it with the same
    // message.
    double l = length.is_number() ? length.get<double>() : -1.0;
    if (!std::isfinite(l) || l < 0.0 || l > kMaxDistance)
        return "length: expected a number from 0 to 10";
    bone.length = static_cast<float>(l);
    skeleton.bones.push_back(std::move(bone));
    return std::nullopt;
}

}  // namespace

int RiderSkeleton::Find(std::string_view path) const {
    for (size_t i = 0; i < bones.size(); ++i)
        if (bones[i].path == path)
            return static_cast<int>(i);
    return -1;
}

// The map has no lookup by string_view, hence the temporary string.
pl::Vector3 RiderSkeleton::Point(std::string_view name) const {
    auto it = points.find(std::string(name));
    if (it == points.end()) {
        pl::Log::Error(pl::Str("rider skeleton: no point \"", name, "\""));
        return pl::Vector3::zero();
    }
    return it->second;
}

// Puts each ancestor's rotation on the left on the way up, giving top * ... * parent * bone. An
// index of -1 gives the identity; other indices must lie within the list.
pl::Quaternion RiderSkeleton::RestRotation(int bone) const {
    pl::Quaternion q = pl::Quaternion::identity();
    for (int i = bone; i >= 0; i = bones[static_cast<size_t>(i)].parent)
        q = bones[static_cast<size_t>(i)].localRotation * q;
    return q;
}

// Starts at the bone's own origin and carries that point out through each ancestor: turn it by the
// local rotation, then add the local offset. With unrotated bones, a child at y 0.5 under a top
// bone at y 1 goes from 0 to 0.5 to 1.5.
pl::Vector3 RiderSkeleton::RestPosition(int bone) const {
    pl::Vector3 p = pl::Vector3::zero();
    for (int i = bone; i >= 0; i = bones[static_cast<size_t>(i)].parent) {
        const RiderBone& b = bones[static_cast<size_t>(i)];
        p = b.localPosition + b.localRotation * p;
    }
    return p;
}

pl::Vector3 RiderSkeleton::RestPointOf(int bone, pl::Vector3 local) const {
    return RestPosition(bone) + RestRotation(bone) * local;
}

// Undoes RestPointOf in reverse order: the position is subtracted first, then the rotation is
// taken back.
pl::Vector3 RiderSkeleton::ToBoneSpace(int bone, pl::Vector3 modelPoint) const {
    return pl::Quaternion::Inverse(RestRotation(bone)) * (modelPoint - RestPosition(bone));
}

// The slash added to the prefix keeps out siblings that merely start alike: "MCH-hips_rh_ns_ch"
// must not collect "MCH-hips_rh_ns_ch_001". An unknown path gives an empty list.
std::vector<std::string> RiderSkeleton::PathsUnder(std::string_view top) const {
    std::vector<std::string> out;
    std::string prefix = std::string(top) + "/";
    for (const RiderBone& b : bones)
        if (b.path == top || b.path.compare(0, prefix.size(), prefix) == 0)
            out.push_back(b.path);
    return out;
}

std::filesystem::path DefaultRiderSkeletonPath() {
    return GameDataFolder() / "rider" / "skeleton.json";
}

RiderSkeletonLoadResult ParseRiderSkeleton(std::string_view text, std::string_view sourceName) {
    if (text.size() > kMaxFileBytes)
        return Fail(sourceName, "larger than 1 MiB");
    // With exceptions off, malformed text comes back as a discarded value instead of a throw.
    Json doc = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded())
        return Fail(sourceName, "not valid JSON");
    if (!doc.is_object())
        return Fail(sourceName, "expected an object at the top");
    for (const auto& [key, value] : doc.items())
        if (!IsComment(key) && key != "bones" && key != "points")
            return Fail(sourceName, pl::Str("unknown key \"", key, "\""));
    if (!doc.contains("bones") || !doc["bones"].is_array())
        return Fail(sourceName, "bones: expected an array");
    const Json& bones = doc["bones"];
    if (bones.empty() || bones.size() > kMaxBones)
        return Fail(sourceName, pl::Str("bones: ", bones.size(), " entries, expected 1 to ", kMaxBones));
    RiderSkeleton skeleton;
    for (size_t i = 0; i < bones.size(); ++i) {
        if (auto error = ReadBone(bones[i], skeleton))
            return Fail(sourceName, pl::Str("bones[", i, "]: ", *error));
    }
    if (doc.contains("points")) {
        const Json& points = doc["points"];
        if (!points.is_object())
            return Fail(sourceName, "points: expected an object");
        for (const auto& [key, value] : points.items()) {
            if (IsComment(key))
                continue;
            pl::Vector3 p;
            if (!ReadVector(value, p))
                return Fail(sourceName, pl::Str("points.", key, ": expected three finite numbers within 10"));
            skeleton.points[key] = p;
        }
    }
    // Compares whole paths, so a bone with the right name under the wrong parent counts as
    // missing. It has to wait until all bones are read.
    for (const std::string& path : kRequiredBonePaths)
        if (skeleton.Find(path) < 0)
            return Fail(sourceName, pl::Str("missing the bone \"", path, "\""));
    RiderSkeletonLoadResult result;
    result.skeleton = std::move(skeleton);
    return result;
}

RiderSkeletonLoadResult LoadRiderSkeletonFile(const std::filesystem::path& file) {
    const std::string source = file.string();
    std::string text;
    // An empty string from the reader means success.
    if (std::string failure = ReadTextFile(file, kMaxFileBytes, "1 MiB", text); !failure.empty())
        return Fail(source, failure);
    return ParseRiderSkeleton(text, source);
}

// A failed load is remembered too: later calls return null without trying the file again. Threads
// that call at the same time wait for the one load.
const RiderSkeleton* DefaultRiderSkeleton() {
    static std::once_flag once;
    static std::optional<RiderSkeleton> cached;
    std::call_once(once, [] {
        RiderSkeletonLoadResult r = LoadRiderSkeletonFile(DefaultRiderSkeletonPath());
        if (r.ok())
            cached = std::move(r.skeleton);
    });
    return cached ? &*cached : nullptr;
}

std::vector<pl::Transform*> DepthFirstTransforms(pl::Transform& top) {
    std::vector<pl::Transform*> out;
    std::vector<pl::Transform*> stack{&top};
    while (!stack.empty()) {
        pl::Transform* t = stack.back();
        stack.pop_back();
        out.push_back(t);
        const auto& children = t->children();
        // Pushed in reverse so that the first child is popped first. With children A and B, and C
        // under A, the result is top, A, C, B.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back(*it);
    }
    return out;
}

}  // namespace parkline
