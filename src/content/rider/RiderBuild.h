#pragma once
// Shared steps of the rider templates (the rider model and the rag doll):
// making the skeleton's bone objects and the visible parts that follow them.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "content/rider/RiderMaterials.h"
#include "content/rider/RiderSkeleton.h"
#include "platform/GameObject.h"
#include "platform/Mesh.h"
#include "platform/World.h"

namespace parkline {

class BoneAttachments;

// Finds, for a bone path of the rider model ("rig/Steer"), the transform a
// piece follows in the tree being built (the rag doll keeps its bike bones
// one level lower, under "rig/Bike/Bike").
using BoneResolver = std::function<pl::Transform*(const std::string& modelBonePath)>;

// Creates the bones of `skeleton` below `model`, at their rest pose, all on
// `layer`, leaving out those `include` refuses (and everything below them).
// Returns the transforms by bone index (null for left-out bones).
std::vector<pl::Transform*> BuildSkeletonBones(
    pl::World& world, pl::Transform& model, const RiderSkeleton& skeleton, int layer,
    const std::function<bool(const std::string&)>& include = nullptr);

// One visible part: a child of the model with a BoneAttachments, and its pieces.
class PartBuilder {
public:
    PartBuilder(pl::World& world, pl::Transform& model, const std::string& name,
                const RiderSkeleton& skeleton, const BoneResolver& bones, int layer);

    pl::GameObject* part() const { return m_part; }
    // A piece whose mesh is given in the bone's own space.
    pl::GameObject* Piece(const std::string& name, const std::string& bonePath, pl::MeshPtr mesh,
                          const pl::MaterialPtr& material);
    // A piece whose mesh is given in model space at the rest pose.
    pl::GameObject* PieceAtRest(const std::string& name, const std::string& bonePath, pl::MeshPtr mesh,
                                const pl::MaterialPtr& material);
    // The part object itself draws this mesh (given in the bone's own space).
    void SelfPiece(const std::string& bonePath, pl::MeshPtr mesh, const pl::MaterialPtr& material);
    // Places the pieces once, so the part looks right before its first frame.
    void Finish();

private:
    pl::Transform* Bone(const std::string& path) const;

    pl::World& m_world;
    const RiderSkeleton& m_skeleton;
    const BoneResolver& m_bones;
    int m_layer;
    pl::GameObject* m_part = nullptr;
    BoneAttachments* m_attach = nullptr;
};

// The path of the bone whose own name is `name` ("ORG-hand_L"); empty when none.
std::string BonePath(const RiderSkeleton& skeleton, std::string_view name);

// `mesh` moved from model rest space into the rest space of `bone`.
pl::MeshPtr ToBoneSpace(const pl::MeshPtr& mesh, const RiderSkeleton& skeleton, int bone);

// Every visible part of the rider and the bike, as children of `model`:
// "Head", "Body" and "BikeParts" (always worn), the items of the five
// clothing groups, the two hoodless shirts and the bike's body and steer
// parts (all inactive; dressing switches the chosen ones on). The rag doll
// calls it too, so both carry the same children under the same names.
void BuildRiderParts(pl::World& world, pl::Transform& model, const RiderSkeleton& skeleton,
                     const BoneResolver& bones, const RiderMaterials& materials, int layer);

// Internal: the builders of the parts, by group (RiderBody.cpp, RiderClothes.cpp, RiderBike.cpp).
struct PartContext {
    pl::World& world;
    pl::Transform& model;
    const RiderSkeleton& skeleton;
    const BoneResolver& bones;
    const RiderMaterials& mats;
    int layer;
};
void BuildHeadAndBody(const PartContext& c);
void BuildHats(const PartContext& c);
void BuildShirts(const PartContext& c);
void BuildPants(const PartContext& c);
void BuildShoes(const PartContext& c);
void BuildAccessories(const PartContext& c);
void BuildBikeCommon(const PartContext& c);
void BuildBikeBodies(const PartContext& c);
void BuildBikeSteers(const PartContext& c);

}  // namespace parkline
