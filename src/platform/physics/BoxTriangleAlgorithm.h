#pragma once
// A box against one triangle of a mesh collider: the contact patch Bullet's
// convex algorithm clips with the box's faces (a fallen rag doll lying on the
// ground keeps several points under each box, so it neither spins nor rocks),
// with the triangle's faces kept by the mesh (TriangleFaces) instead of worked
// out anew in every step. The contacts are exactly those of Bullet's own
// algorithm: the same faces, the same separating-axis search and the same
// clipping, called in the same order. Of the shapes colliders make (boxes,
// spheres, capsules, meshes) only a box against a triangle uses a box's
// faces (box against box has an algorithm of its own), so a box is given
// them here, at its first touch of a triangle (BoxFaces), and boxes that
// never touch one do without. Everything else (trigger tests, which switch
// the clipping off; a triangle of a mesh that keeps no faces) goes through
// Bullet's algorithm unchanged.
#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>
#include <btBulletCollisionCommon.h>

#include <memory>

namespace pl::physics {

class TriangleFaces;

class BoxTriangleAlgorithm : public btConvexConvexAlgorithm {
public:
    using btConvexConvexAlgorithm::btConvexConvexAlgorithm;

    void processCollision(const btCollisionObjectWrapper* boxWrap, const btCollisionObjectWrapper* triangleWrap,
                          const btDispatcherInfo& info, btManifoldResult* out) override;

    // Makes these with the settings of `standard`, the create function the
    // collision configuration has for the pair, so that every case this
    // algorithm hands on is treated exactly as before.
    struct CreateFunc : btCollisionAlgorithmCreateFunc {
        explicit CreateFunc(const btConvexConvexAlgorithm::CreateFunc& standard)
            : m_pdSolver(standard.m_pdSolver),
              m_numPerturbationIterations(standard.m_numPerturbationIterations),
              m_minimumPointsPerturbationThreshold(standard.m_minimumPointsPerturbationThreshold) {}

        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                       const btCollisionObjectWrapper* body0Wrap,
                                                       const btCollisionObjectWrapper* body1Wrap) override;

        btConvexPenetrationDepthSolver* m_pdSolver;
        int m_numPerturbationIterations;
        int m_minimumPointsPerturbationThreshold;
    };
};

// The dispatcher's pools hold algorithms of the configuration's own sizes.
static_assert(sizeof(BoxTriangleAlgorithm) == sizeof(btConvexConvexAlgorithm),
              "the box-triangle algorithm must fit where Bullet's convex algorithm fits");

// Registers the algorithm for boxes against triangles in `dispatcher`; the
// returned function must outlive it. Null (nothing registered) when the
// configuration does not use Bullet's convex algorithm for that pair.
std::unique_ptr<btCollisionAlgorithmCreateFunc> UseBoxTriangleAlgorithm(btCollisionConfiguration& config,
                                                                        btCollisionDispatcher& dispatcher);

// Lets boxes touching `mesh` keep the faces of its triangles in `faces`
// (which must outlive the shape's use).
void KeepTriangleFacesIn(btBvhTriangleMeshShape& mesh, TriangleFaces& faces);

}  // namespace pl::physics
