#pragma once
// Building Bullet shapes from collider settings. Triangle meshes are shared:
// every mesh collider with the same mesh (same version) and the same scale
// uses one bounding-volume tree, so a park of repeated ramp pieces builds
// each piece once.
#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>
#include <btBulletCollisionCommon.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "platform/Math.h"
#include "platform/Mesh.h"
#include "platform/physics/TriangleFaces.h"

namespace pl {
class Collider;
}

namespace pl::physics {

struct MeshShapeData {
    std::weak_ptr<Mesh> source;
    uint64_t version = 0;
    Vector3 scale{1, 1, 1};
    std::vector<btScalar> vertices;  // x, y, z per vertex, scale applied
    std::vector<int> indices;        // three per triangle, bad triangles left out
    int skippedTriangles = 0;
    std::unique_ptr<btTriangleIndexVertexArray> array;
    std::unique_ptr<btOptimizedBvh> tree;  // the shape's tree; outlives the shape, which only borrows it
    std::unique_ptr<btBvhTriangleMeshShape> shape;
    std::unique_ptr<btTriangleInfoMap> edges;  // which edges are inside the surface
    TriangleFaces triangleFaces;               // of the triangles boxes have touched
    btVector3 aabbMin, aabbMax;
    bool fromDisk = false;  // the tree and edges were read, not built
};

class MeshShapeCache {
public:
    // Null when the mesh has no usable triangle.
    std::shared_ptr<MeshShapeData> Get(const MeshPtr& mesh, Vector3 scale);
    // The shapes alive now, for tests and diagnostics.
    std::vector<std::shared_ptr<MeshShapeData>> Loaded() const {
        std::vector<std::shared_ptr<MeshShapeData>> out;
        for (const auto& w : m_entries)
            if (auto e = w.lock())
                out.push_back(std::move(e));
        return out;
    }
    // Where built trees are kept between runs (see MeshShapeDisk.h); empty: nowhere.
    void SetDiskFolder(std::filesystem::path folder) { m_diskFolder = std::move(folder); }

private:
    std::vector<std::weak_ptr<MeshShapeData>> m_entries;
    std::filesystem::path m_diskFolder;
};

// A collider's shape as built, with what it was built from.
struct BuiltShape {
    std::unique_ptr<btCollisionShape> own;  // box, sphere, capsule
    std::shared_ptr<MeshShapeData> mesh;    // triangle mesh
    Vector3 scale{1, 1, 1};
    const Mesh* meshSource = nullptr;
    uint64_t meshVersion = 0;
    float volume = 0.0f;

    btCollisionShape* get() const { return own ? own.get() : (mesh ? mesh->shape.get() : nullptr); }
    explicit operator bool() const { return get() != nullptr; }
    // Inertia of a solid of this shape and mass about its own centre (a box for meshes).
    btVector3 LocalInertia(float mass) const;
    void Reset();
};

BuiltShape BuildShape(const Collider& collider, Vector3 scale, MeshShapeCache& cache);

// Has the mesh behind this mesh collider changed since `built`?
bool MeshChanged(const Collider& collider, const BuiltShape& built);

// Bullet's contact callback for mesh colliders: a body rolling or sliding
// over the shared edge of two triangles of one flat surface is not kicked by
// the edge.
bool SmoothMeshEdges(btManifoldPoint& point, const btCollisionObjectWrapper* w0, int part0, int index0,
                     const btCollisionObjectWrapper* w1, int part1, int index1);

}  // namespace pl::physics
