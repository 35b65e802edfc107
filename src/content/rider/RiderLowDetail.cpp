/*
 * Builds the whole rider and bike once in a temporary object tree at reduced detail, files each
 * mesh under its path below the model, then destroys the tree.
 */
#include "content/rider/RiderLowDetail.h"

#include "content/rider/PlayerTemplate.h"
#include "content/rider/RiderBuild.h"
#include "content/rider/RiderMaterials.h"
#include "content/rider/RiderShapes.h"
#include "content/rider/RiderSkeleton.h"
#include "platform/Log.h"
#include "platform/MeshRenderer.h"

namespace parkline {

namespace {

std::string PathBelow(const pl::Transform& root, const pl::Transform& t) {
    std::string path = t.gameObject().name;
    for (const pl::Transform* p = t.parent(); p && p != &root; p = p->parent())
        path = p->gameObject().name + "/" + path;
    return path;
}

ghostmesh::LowDetailMeshes Build(pl::World& world) {
    ghostmesh::LowDetailMeshes out;
    const RiderSkeleton* skeleton = DefaultRiderSkeleton();
    if (!skeleton) {
        pl::Log::Error("low-detail rider: the skeleton did not load");
        // The empty map is what the static in LowDetailRiderMeshes then keeps, so a failed load is
        // not tried again.
        return out;
    }
    // Built in an inactive tree, so none of its behaviours ever wakes, and
    // taken apart at once: only the meshes are kept.
    pl::GameObject* root = world.CreateGameObject("LowDetailRider");
    root->SetActive(false);
    pl::Transform& model = root->transform();
    BuildSkeletonBones(world, model, *skeleton, kRiderLayer);
    BoneResolver bones = [&model](const std::string& path) { return model.Find(path); };
    {
        // Lives only for this block: its destructor restores the former detail, so shapes built
        // later on this thread are not coarsened.
        ShapeDetail low(kLowDetailFraction, kLowDetailThinnest);
        BuildRiderParts(world, model, *skeleton, bones, SharedRiderMaterials(), kRiderLayer);
    }
    // The tree is inactive, so the search has to take in inactive objects as well.
    for (const pl::MeshRenderer* r : root->GetComponentsInChildren<pl::MeshRenderer>(true))
        if (r->mesh)
            out[PathBelow(model, r->gameObject().transform())] = r->mesh;
    world.DestroyImmediate(root);
    return out;
}

}  // namespace

const ghostmesh::LowDetailMeshes& LowDetailRiderMeshes(pl::World& world) {
    // Only the first call uses its `world`; later calls return the same map whichever world they
    // pass.
    static const ghostmesh::LowDetailMeshes meshes = Build(world);
    return meshes;
}

}  // namespace parkline
