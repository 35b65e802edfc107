#include "platform/physics/BoxTriangleAlgorithm.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btPolyhedralContactClipping.h>

#include "platform/physics/BoxFaces.h"
#include "platform/physics/TriangleFaces.h"

namespace pl::physics {

namespace {

// Marks a mesh shape whose user pointer is its TriangleFaces.
constexpr int kKeepsTriangleFaces = 0x54524946;

// The faces kept by the mesh `triangleWrap` is a triangle of, or null.
TriangleFaces* KeptFacesOf(const btCollisionObjectWrapper* triangleWrap) {
    const btCollisionObjectWrapper* meshWrap = triangleWrap->m_parent;
    if (!meshWrap || triangleWrap->m_partId != 0)
        return nullptr;
    const btCollisionShape* mesh = meshWrap->getCollisionShape();
    if (mesh->getShapeType() != TRIANGLE_MESH_SHAPE_PROXYTYPE || mesh->getUserIndex() != kKeepsTriangleFaces)
        return nullptr;
    return static_cast<TriangleFaces*>(mesh->getUserPointer());
}

}  // namespace

void BoxTriangleAlgorithm::processCollision(const btCollisionObjectWrapper* boxWrap,
                                            const btCollisionObjectWrapper* triangleWrap,
                                            const btDispatcherInfo& info, btManifoldResult* out) {
    const btCollisionShape* boxShape = boxWrap->getCollisionShape();
    const btCollisionShape* triangleShape = triangleWrap->getCollisionShape();
    // The manifold is the mesh pair's, lent for this one triangle.
    btPersistentManifold* manifold = const_cast<btPersistentManifold*>(getManifold());
    TriangleFaces* kept = nullptr;
    if (info.m_enableSatConvex && boxShape->getShapeType() == BOX_SHAPE_PROXYTYPE &&
        triangleShape->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE) {
        // Only here are a box's faces used: static boxes, trigger boxes and
        // the boxes of bodies that never meet a mesh do without. The box is
        // one of our own shapes, each collider's own.
        auto* box = const_cast<btBoxShape*>(static_cast<const btBoxShape*>(boxShape));
        if (!box->getConvexPolyhedron())
            GiveBoxFaces(*box);
        if (manifold && box->getConvexPolyhedron())
            kept = KeptFacesOf(triangleWrap);
    }
    if (!kept) {
        btConvexConvexAlgorithm::processCollision(boxWrap, triangleWrap, info, out);
        return;
    }
    const auto* triangle = static_cast<const btTriangleShape*>(triangleShape);
    const btConvexPolyhedron* faces = kept->Find(triangleWrap->m_index, triangle->m_vertices1);
    if (!faces) {
        // The first touch: Bullet works the faces out (and clips with them)
        // on the triangle shape of this one call; keep what it made.
        btConvexConvexAlgorithm::processCollision(boxWrap, triangleWrap, info, out);
        if (const btConvexPolyhedron* made = triangle->getConvexPolyhedron())
            kept->Keep(triangleWrap->m_index, triangle->m_vertices1, *made);
        return;
    }

    out->setPersistentManifold(manifold);
    // Scratch for the clipped face; one step's pairs run one after another.
    static thread_local btVertexArray corners, clipped;
    const btTransform& triangleAt = triangleWrap->getWorldTransform();
    corners.resize(0);
    for (int i = 0; i < 3; ++i)
        corners.push_back(triangleAt * triangle->m_vertices1[i]);
    const btScalar threshold = manifold->getContactBreakingThreshold() + out->m_closestPointDistanceThreshold;
    const btScalar minDist = -1e30f;
    const btConvexPolyhedron& boxFaces = *static_cast<const btBoxShape*>(boxShape)->getConvexPolyhedron();
    btVector3 separatingNormal;
    if (btPolyhedralContactClipping::findSeparatingAxis(boxFaces, *faces, boxWrap->getWorldTransform(), triangleAt,
                                                        separatingNormal, *out)) {
        clipped.resize(0);
        btPolyhedralContactClipping::clipFaceAgainstHull(separatingNormal, boxFaces, boxWrap->getWorldTransform(),
                                                         corners, clipped, minDist - threshold, threshold, *out);
    }
}

btCollisionAlgorithm* BoxTriangleAlgorithm::CreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0Wrap,
    const btCollisionObjectWrapper* body1Wrap) {
    void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(BoxTriangleAlgorithm));
    return new (mem) BoxTriangleAlgorithm(ci.m_manifold, ci, body0Wrap, body1Wrap, m_pdSolver,
                                          m_numPerturbationIterations, m_minimumPointsPerturbationThreshold);
}

std::unique_ptr<btCollisionAlgorithmCreateFunc> UseBoxTriangleAlgorithm(btCollisionConfiguration& config,
                                                                        btCollisionDispatcher& dispatcher) {
    auto* standard = dynamic_cast<btConvexConvexAlgorithm::CreateFunc*>(
        config.getCollisionAlgorithmCreateFunc(BOX_SHAPE_PROXYTYPE, TRIANGLE_SHAPE_PROXYTYPE));
    if (!standard)
        return nullptr;
    auto func = std::make_unique<BoxTriangleAlgorithm::CreateFunc>(*standard);
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, TRIANGLE_SHAPE_PROXYTYPE, func.get());
    return func;
}

void KeepTriangleFacesIn(btBvhTriangleMeshShape& mesh, TriangleFaces& faces) {
    mesh.setUserIndex(kKeepsTriangleFaces);
    mesh.setUserPointer(&faces);
}

}  // namespace pl::physics
