#include "content/rider/RagDollTemplate.h"

#include "content/rider/PlayerTemplate.h"
#include "content/rider/RiderBuild.h"
#include "content/rider/RiderSkeleton.h"
#include "platform/CharacterJoint.h"
#include "platform/Collider.h"
#include "platform/Log.h"

#include <map>

namespace parkline {

using pl::Quaternion;
using pl::Vector3;

namespace {

enum class Shape { CapsuleX, CapsuleY, Sphere };
enum class Joint { None, Cone, Hinge };

struct BodyPart {
    const char* bone;
    float mass;
    Shape shape;
    float radius;
    float height;  // capsules: total length
    Vector3 center;
    const char* parent;  // bone of the body it hangs from
    const char* pivot;   // bone whose origin is the joint (its own when null)
    Joint joint;
    float twist;   // cone: +-twist; hinge: how far it bends from the pose it starts in
    float swing1;  // cone: swing about the bone's x; hinge: how far it straightens
    float swing2;
};

// clang-format off
constexpr BodyPart kBodies[] = {
    {"ORG-hips",         8.0f, Shape::CapsuleX, 0.12f,  0.34f, {0, -0.02f, 0},    nullptr,          nullptr,     Joint::None,  0,   0,  0},
    {"ORG-chest",       12.0f, Shape::CapsuleX, 0.115f, 0.36f, {0, 0.08f, 0},     "ORG-hips",       "ORG-spine", Joint::Cone,  20, 30, 25},
    {"ORG-head",         4.0f, Shape::Sphere,   0.11f,  0.0f,  {0, 0.085f, 0.02f}, "ORG-chest",     "ORG-neck",  Joint::Cone,  45, 40, 35},
    {"ORG-upper_arm_L",  2.5f, Shape::CapsuleY, 0.045f, 0.33f, {0, 0.145f, 0},    "ORG-chest",      nullptr,     Joint::Cone,  60, 80, 70},
    {"ORG-upper_arm_R",  2.5f, Shape::CapsuleY, 0.045f, 0.33f, {0, 0.145f, 0},    "ORG-chest",      nullptr,     Joint::Cone,  60, 80, 70},
    {"ORG-forearm_L",    2.0f, Shape::CapsuleY, 0.04f,  0.36f, {0, 0.17f, 0},     "ORG-upper_arm_L", nullptr,    Joint::Hinge, 100, 25, 8},
    {"ORG-forearm_R",    2.0f, Shape::CapsuleY, 0.04f,  0.36f, {0, 0.17f, 0},     "ORG-upper_arm_R", nullptr,    Joint::Hinge, 100, 25, 8},
    {"ORG-thigh_L",      5.5f, Shape::CapsuleY, 0.075f, 0.55f, {0, 0.22f, 0},     "ORG-hips",       nullptr,     Joint::Cone,  30, 70, 40},
    {"ORG-thigh_R",      5.5f, Shape::CapsuleY, 0.075f, 0.55f, {0, 0.22f, 0},     "ORG-hips",       nullptr,     Joint::Cone,  30, 70, 40},
    {"ORG-shin_L",       3.0f, Shape::CapsuleY, 0.055f, 0.5f,  {0, 0.22f, 0},     "ORG-thigh_L",    nullptr,     Joint::Hinge, 100, 20, 6},
    {"ORG-shin_R",       3.0f, Shape::CapsuleY, 0.055f, 0.5f,  {0, 0.22f, 0},     "ORG-thigh_R",    nullptr,     Joint::Hinge, 100, 20, 6},
};
// clang-format on

constexpr float BodyMass() {
    float sum = 0.0f;
    for (const BodyPart& part : kBodies)
        sum += part.mass;
    return sum;
}
static_assert(BodyMass() > kRagDollBodyMass - 0.01f && BodyMass() < kRagDollBodyMass + 0.01f,
              "the body masses must add up to kRagDollBodyMass");

// As the rider's own body: a doll thrown at 12 units/s slides about ten
// metres and lies still within a few seconds, instead of skating off.
constexpr float kDrag = 0.5f;
constexpr float kAngularDrag = 0.6f;
constexpr float kProjectionDistance = 0.05f;

bool StartsWith(const std::string& s, const std::string& prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

bool IsBikeBone(const std::string& path) {
    return path == kBikeBonePath || StartsWith(path, std::string(kBikeBonePath) + "/") ||
           path == kSteerBonePath || StartsWith(path, std::string(kSteerBonePath) + "/");
}

// Where a bike bone of the model lives in the rag doll: one level lower,
// below the visual "rig/Bike/Bike".
std::string RagDollBikePath(const std::string& modelPath) {
    const std::string bike = kBikeBonePath, steer = kSteerBonePath;
    if (modelPath == bike)
        return kRagDollBikeVisualPath;
    if (StartsWith(modelPath, bike + "/"))
        return std::string(kRagDollBikeVisualPath) + modelPath.substr(bike.size());
    if (modelPath == steer || StartsWith(modelPath, steer + "/"))
        return std::string(kRagDollBikeVisualPath) + "/Steer" + modelPath.substr(steer.size());
    return modelPath;
}

void AddCollider(pl::GameObject& o, Shape shape, float radius, float height, Vector3 center) {
    if (shape == Shape::Sphere) {
        auto* s = o.AddComponent<pl::SphereCollider>();
        s->SetRadius(radius);
        s->SetCenter(center);
        return;
    }
    auto* c = o.AddComponent<pl::CapsuleCollider>();
    c->SetRadius(radius);
    c->SetHeight(height);
    c->SetDirection(shape == Shape::CapsuleX ? pl::CapsuleDirection::X : pl::CapsuleDirection::Y);
    c->SetCenter(center);
}

// +1 when turning the bone about its own +x bends the joint further (the
// limb moves away from the line of the bone above it), else -1.
float BendSign(const RiderSkeleton& s, int child, int parent) {
    Vector3 z = s.RestRotation(child) * Vector3::forward();
    Vector3 up = s.RestRotation(parent) * Vector3::up();
    return Vector3::Dot(z, up) < 0.0f ? 1.0f : -1.0f;
}

void BuildBikeBody(pl::World& world, pl::Transform& rig, const RiderSkeleton& s,
                   RagDollTemplateParts& parts) {
    const int bikeIndex = s.Find(kBikeBonePath);
    const RiderBone& bikeBone = s.bones[static_cast<size_t>(bikeIndex)];
    pl::GameObject* bike = world.CreateGameObject("Bike", &rig);
    bike->layer = kRagDollBikeLayer;
    bike->transform().SetLocalPosition(bikeBone.localPosition);
    bike->transform().SetLocalRotation(bikeBone.localRotation);
    auto* body = bike->AddComponent<pl::Rigidbody>();
    body->SetMass(kRagDollBikeMass);
    // A little to the drive side, as the chain and sprocket make it: a
    // riderless bike then falls over instead of balancing on its wheels.
    body->SetCenterOfMass({0.05f, 0.18f, 0.1f});
    body->SetDrag(kDrag);
    body->SetAngularDrag(kAngularDrag);
    parts.bike = body;
    ++parts.bodyCount;

    // Colliders, shaped in model space at rest and put in the bike's space.
    auto local = [&](Vector3 modelPoint) { return s.ToBoneSpace(bikeIndex, modelPoint); };
    const Vector3 rear = s.Point("rearAxle"), front = s.Point("frontAxle"), bb = s.Point("bottomBracket");
    const float r = rear.y;
    auto* frame = bike->AddComponent<pl::BoxCollider>();
    frame->SetCenter(local({0.0f, 0.5f, (bb.z + s.Point("headTop").z) * 0.5f}));
    frame->SetSize({0.12f, 0.42f, 0.56f});
    auto* bars = bike->AddComponent<pl::BoxCollider>();
    bars->SetCenter(local((s.Point("gripL") + s.Point("gripR")) * 0.5f));
    bars->SetSize({0.72f, 0.07f, 0.09f});
    // Each wheel is two square boxes a quarter turn apart: an octagon rolls.
    for (int w = 0; w < 2; ++w) {
        const Vector3 axle = w == 0 ? rear : front;
        for (int k = 0; k < 2; ++k) {
            pl::GameObject* o =
                world.CreateGameObject(w == 0 ? "RearWheelShape" : "FrontWheelShape", &bike->transform());
            o->layer = kRagDollBikeLayer;
            o->transform().SetLocalPosition(local(axle));
            o->transform().SetLocalRotation(
                Quaternion::AngleAxis(45.0f * static_cast<float>(k), Vector3::right()));
            o->AddComponent<pl::BoxCollider>()->SetSize({0.06f, 2.0f * r * 0.92f, 2.0f * r * 0.92f});
        }
    }

    // The visual bike, which the fall puts where the rider's bike was.
    pl::GameObject* visual = world.CreateGameObject("Bike", &bike->transform());
    visual->layer = kRagDollBikeLayer;
    std::map<std::string, pl::Transform*> made;
    made[kRagDollBikeVisualPath] = &visual->transform();
    for (size_t i = 0; i < s.bones.size(); ++i) {
        const RiderBone& b = s.bones[i];
        if (!IsBikeBone(b.path) || b.path == kBikeBonePath)
            continue;
        std::string path = RagDollBikePath(b.path);
        std::string parentPath = path.substr(0, path.rfind('/'));
        auto it = made.find(parentPath);
        if (it == made.end())
            continue;
        pl::GameObject* o = world.CreateGameObject(b.name, it->second);
        o->layer = kRagDollBikeLayer;
        if (b.path == kSteerBonePath) {
            // On the model the bars are the frame's sibling; here they hang below it.
            Quaternion inv = Quaternion::Inverse(bikeBone.localRotation);
            o->transform().SetLocalPosition(inv * (b.localPosition - bikeBone.localPosition));
            o->transform().SetLocalRotation(inv * b.localRotation);
        } else {
            o->transform().SetLocalPosition(b.localPosition);
            o->transform().SetLocalRotation(b.localRotation);
        }
        made[path] = &o->transform();
    }
}

}  // namespace

RagDollTemplateParts BuildRagDollTemplate(pl::World& world, const RiderMaterials* materials) {
    RagDollTemplateParts parts;
    const RiderSkeleton* skeleton = DefaultRiderSkeleton();
    if (!skeleton) {
        pl::Log::Error("RagDollPfb: the rider skeleton did not load");
        return parts;
    }
    const RiderSkeleton& s = *skeleton;
    pl::GameObject* root = world.CreateTemplate(kRagDollTemplateName);
    root->layer = kRagDollLayer;
    std::vector<pl::Transform*> bones = BuildSkeletonBones(
        world, root->transform(), s, kRagDollLayer, [](const std::string& p) { return !IsBikeBone(p); });
    pl::Transform* rig = root->transform().Find(kRigPath);
    BuildBikeBody(world, *rig, s, parts);

    // Bodies first, then the joints that tie them together.
    for (const BodyPart& part : kBodies) {
        int i = s.Find(BonePath(s, part.bone));
        pl::Transform* t = i >= 0 ? bones[static_cast<size_t>(i)] : nullptr;
        if (!t)
            continue;
        auto* body = t->gameObject().AddComponent<pl::Rigidbody>();
        body->SetMass(part.mass);
        body->SetDrag(kDrag);
        body->SetAngularDrag(kAngularDrag);
        AddCollider(t->gameObject(), part.shape, part.radius, part.height, part.center);
        ++parts.bodyCount;
    }
    for (int f = 0; f < 2; ++f) {
        int i = s.Find(BonePath(s, f == 0 ? "ORG-foot_L" : "ORG-foot_R"));
        if (i < 0 || !bones[static_cast<size_t>(i)])
            continue;
        auto* box = bones[static_cast<size_t>(i)]->gameObject().AddComponent<pl::BoxCollider>();
        box->SetSize({0.1f, 0.26f, 0.08f});
        box->SetCenter({0.0f, 0.09f, 0.02f});
    }
    for (const BodyPart& part : kBodies) {
        if (part.joint == Joint::None)
            continue;
        int i = s.Find(BonePath(s, part.bone));
        int p = s.Find(BonePath(s, part.parent));
        if (i < 0 || p < 0 || !bones[static_cast<size_t>(i)] || !bones[static_cast<size_t>(p)])
            continue;
        auto* joint = bones[static_cast<size_t>(i)]->gameObject().AddComponent<pl::CharacterJoint>();
        joint->SetConnectedBody(bones[static_cast<size_t>(p)]->gameObject().GetComponent<pl::Rigidbody>());
        if (part.pivot) {
            int pv = s.Find(BonePath(s, part.pivot));
            joint->SetAnchor(s.ToBoneSpace(i, s.RestPosition(pv)));
        }
        if (part.joint == Joint::Cone) {
            joint->SetAxis(Vector3::up());
            joint->SetSwingAxis(Vector3::right());
            joint->SetTwistLimits(-part.twist, part.twist);
            joint->SetSwingLimits(part.swing1, part.swing2);
        } else {
            // Twist about the bend axis: bend one way far, the other only a little.
            joint->SetAxis(Vector3::right());
            joint->SetSwingAxis(Vector3::up());
            float sign = BendSign(s, i, p);
            if (sign > 0)
                joint->SetTwistLimits(-part.swing1, part.twist);
            else
                joint->SetTwistLimits(-part.twist, part.swing1);
            joint->SetSwingLimits(part.swing2, part.swing2);
        }
        joint->SetProjectionDistance(kProjectionDistance);
        ++parts.jointCount;
    }

    pl::Transform& rootTransform = root->transform();
    BoneResolver resolver = [&rootTransform](const std::string& modelPath) {
        return rootTransform.Find(RagDollBikePath(modelPath));
    };
    BuildRiderParts(world, rootTransform, s, resolver, materials ? *materials : SharedRiderMaterials(),
                    kRagDollLayer);
    // Everything visible waits for the fall to switch on what the rider wears.
    for (pl::Transform* child : rootTransform.children())
        if (child->gameObject().name != kRigPath)
            child->gameObject().SetActive(false);

    parts.root = root;
    parts.eyes = rootTransform.Find(kEyesBonePath);
    return parts;
}

}  // namespace parkline
