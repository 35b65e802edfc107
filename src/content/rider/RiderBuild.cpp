/*
 * Turns a skeleton description into a tree of bone objects and hangs the rider's and bike's meshes
 * on it. A PartBuilder makes one object with a BoneAttachments, each piece added through it is
 * tied to a bone found by path, and Finish then places the pieces. BuildRiderParts hands one
 * shared PartContext to the group builders and afterwards switches the wearable items off by name.
 * The bones must exist before the parts, because the resolver has to return a transform for them.
 */
#include "content/rider/RiderBuild.h"

#include "content/rider/BoneAttachments.h"
#include "content/rider/RiderItems.h"
#include "platform/Log.h"
#include "platform/MeshRenderer.h"

namespace parkline {

std::vector<pl::Transform*> BuildSkeletonBones(pl::World& world, pl::Transform& model,
                                               const RiderSkeleton& skeleton, int layer,
                                               const std::function<bool(const std::string&)>& include) {
    std::vector<pl::Transform*> out(skeleton.bones.size(), nullptr);
    for (size_t i = 0; i < skeleton.bones.size(); ++i) {
        const RiderBone& b = skeleton.bones[i];
        // Parents are read from the slots already filled, so a bone must come after its parent in
        // the list. A refused parent leaves null here, which drops its whole branch without asking
        // include about the children.
        pl::Transform* parent = b.parent < 0 ? &model : out[static_cast<size_t>(b.parent)];
        if (!parent || (include && !include(b.path)))
            continue;
        pl::GameObject* o = world.CreateGameObject(b.name, parent);
        o->layer = layer;
        o->transform().SetLocalPosition(b.localPosition);
        o->transform().SetLocalRotation(b.localRotation);
        out[i] = &o->transform();
    }
    return out;
}

std::string BonePath(const RiderSkeleton& skeleton, std::string_view name) {
    for (const RiderBone& b : skeleton.bones)
        if (b.name == name)
            return b.path;
    return {};
}

// Edits the given mesh in place and returns the same pointer, so a second call would shift it
// again. The origin is subtracted before the inverse rotation: with an unrotated bone at (0, 1,
// 0), a vertex at (0, 1.2, 0) becomes (0, 0.2, 0). Normals are directions and only turn.
pl::MeshPtr ToBoneSpace(const pl::MeshPtr& mesh, const RiderSkeleton& skeleton, int bone) {
    if (!mesh)
        return nullptr;
    pl::Quaternion inv = pl::Quaternion::Inverse(skeleton.RestRotation(bone));
    pl::Vector3 origin = skeleton.RestPosition(bone);
    for (pl::Vector3& v : mesh->vertices)
        v = inv * (v - origin);
    for (pl::Vector3& n : mesh->normals)
        n = inv * n;
    ++mesh->version;
    return mesh;
}

// Skeleton and resolver are kept by reference, so both must outlive the builder; a lambda passed
// straight in would make a temporary that dies too soon.
PartBuilder::PartBuilder(pl::World& world, pl::Transform& model, const std::string& name,
                         const RiderSkeleton& skeleton, const BoneResolver& bones, int layer)
    : m_world(world), m_skeleton(skeleton), m_bones(bones), m_layer(layer) {
    m_part = world.CreateGameObject(name, &model);
    m_part->layer = layer;
    m_attach = m_part->AddComponent<BoneAttachments>();
}

pl::Transform* PartBuilder::Bone(const std::string& path) const {
    pl::Transform* t = m_bones(path);
    if (!t)
        pl::Log::Error(pl::Str("rider part \"", m_part->name, "\": no bone \"", path, "\""));
    return t;
}

pl::GameObject* PartBuilder::Piece(const std::string& name, const std::string& bonePath, pl::MeshPtr mesh,
                                   const pl::MaterialPtr& material) {
    pl::Transform* bone = Bone(bonePath);
    // Checked before the piece is created, so a missing bone or mesh leaves no stray object.
    if (!bone || !mesh)
        return nullptr;
    pl::GameObject* o = m_world.CreateGameObject(name, &m_part->transform());
    o->layer = m_layer;
    o->AddComponent<pl::MeshRenderer>(std::move(mesh), material);
    m_attach->Add(o->transform(), *bone);
    return o;
}

pl::GameObject* PartBuilder::PieceAtRest(const std::string& name, const std::string& bonePath,
                                         pl::MeshPtr mesh, const pl::MaterialPtr& material) {
    int index = m_skeleton.Find(bonePath);
    if (index < 0 || !mesh) {
        pl::Log::Error(
            pl::Str("rider part \"", m_part->name, "\": no bone \"", bonePath, "\" in the skeleton"));
        return nullptr;
    }
    return Piece(name, bonePath, ToBoneSpace(mesh, m_skeleton, index), material);
}

void PartBuilder::SelfPiece(const std::string& bonePath, pl::MeshPtr mesh, const pl::MaterialPtr& material) {
    pl::Transform* bone = Bone(bonePath);
    if (!bone || !mesh)
        return;
    m_part->AddComponent<pl::MeshRenderer>(std::move(mesh), material);
    m_attach->Add(m_part->transform(), *bone);
}

void PartBuilder::Finish() {
    m_attach->Apply();
}

void BuildRiderParts(pl::World& world, pl::Transform& model, const RiderSkeleton& skeleton,
                     const BoneResolver& bones, const RiderMaterials& materials, int layer) {
    PartContext c{world, model, skeleton, bones, materials, layer};
    BuildHeadAndBody(c);
    BuildBikeCommon(c);
    BuildHats(c);
    BuildShirts(c);
    BuildPants(c);
    BuildShoes(c);
    BuildAccessories(c);
    BuildBikeBodies(c);
    BuildBikeSteers(c);
    // Items are worn only once dressing picks them.
    for (const std::string& name : AllRiderItemNames()) {
        if (pl::Transform* item = model.Find(name))
            item->gameObject().SetActive(false);
        else
            pl::Log::Error(pl::Str("rider parts: the item \"", name, "\" was not built"));
    }
}

}  // namespace parkline
