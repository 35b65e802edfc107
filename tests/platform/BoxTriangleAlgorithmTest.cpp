// Boxes against mesh triangles with the faces kept by the mesh: the same
// contacts as Bullet's own algorithm, so every body moves bit for bit as it
// did (and recorded replays with falls still verify); and kept faces are
// used only for the triangle they were made from.
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/physics/BoxFaces.h"
#include "platform/physics/BoxTriangleAlgorithm.h"
#include "platform/physics/TriangleFaces.h"

namespace {

using pl::physics::TriangleFaces;

// A bumpy ground of n x n cells, so boxes meet sloped triangles and edges.
struct Ground {
    // The vertex array points into these two vectors and the shape points to the array; nothing is
    // copied. The vectors must not grow after construction, and the declaration order makes the
    // shape go first and the vectors last.
    std::vector<btScalar> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> array;
    std::unique_ptr<btBvhTriangleMeshShape> shape;

    // With n = 12 this gives 13 x 13 = 169 vertices and 12 x 12 x 2 = 288 triangles.
    explicit Ground(int n) {
        for (int z = 0; z <= n; ++z)
            for (int x = 0; x <= n; ++x) {
                const float y = 0.15f * std::sin(0.9f * static_cast<float>(x)) * std::cos(0.7f * static_cast<float>(z));
                // Shifted by n / 2 so the ground is centred on the origin: for n = 12, x and z run
                // from -6 to 6.
                vertices.insert(vertices.end(), {static_cast<float>(x - n / 2), y, static_cast<float>(z - n / 2)});
            }
        // Rows of n + 1 vertices: for n = 12, at(1, 2) is 2 * 13 + 1 = 27.
        auto at = [n](int x, int z) { return z * (n + 1) + x; };
        for (int z = 0; z < n; ++z)
            for (int x = 0; x < n; ++x) {
                // Both triangles of a cell share the diagonal from (x, z) to (x + 1, z + 1) and
                // are wound the same way, so their normals point up.
                indices.insert(indices.end(), {at(x, z), at(x, z + 1), at(x + 1, z + 1)});
                indices.insert(indices.end(), {at(x, z), at(x + 1, z + 1), at(x + 1, z)});
            }
        // The strides are in bytes: three ints a triangle and three tightly packed btScalars a
        // vertex.
        array = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(indices.size() / 3), indices.data(), static_cast<int>(3 * sizeof(int)),
            static_cast<int>(vertices.size() / 3), vertices.data(), static_cast<int>(3 * sizeof(btScalar)));
        shape = std::make_unique<btBvhTriangleMeshShape>(array.get(), true);
    }
    int triangles() const { return static_cast<int>(indices.size() / 3); }
};

// A world of boxes and a bike-like body of two boxes, thrown tumbling onto
// the ground. `kept` null: Bullet's own algorithm with faces on every box
// from the start, as boxes were built before; otherwise the box-triangle
// algorithm, faces kept in `kept` and given to boxes at their first touch.
class Scene {
public:
    explicit Scene(TriangleFaces* kept) : m_ground(12) {
        m_dispatcher = std::make_unique<btCollisionDispatcher>(&m_config);
        // Done before the world exists, so its first step already uses the chosen algorithm.
        // m_func owns the create function; Bullet's dispatcher keeps plain pointers to such
        // functions and does not delete them.
        if (kept) {
            m_func = pl::physics::UseBoxTriangleAlgorithm(m_config, *m_dispatcher);
            pl::physics::KeepTriangleFacesIn(*m_ground.shape, *kept);
        }
        m_world = std::make_unique<btDiscreteDynamicsWorld>(m_dispatcher.get(), &m_broadphase, &m_solver, &m_config);
        // Set in both scenes. With it Bullet's convex algorithm clips the faces of shapes that
        // have polyhedral features; without it the faces given to the boxes would go unused.
        m_world->getDispatchInfo().m_enableSatConvex = true;
        m_world->setGravity({0, -9.81f, 0});
        m_groundObject.setCollisionShape(m_ground.shape.get());
        m_world->addCollisionObject(&m_groundObject);

        // Half extents, so the first box is 0.1 x 0.26 x 0.08 units in full.
        const btVector3 sizes[] = {{0.05f, 0.13f, 0.04f}, {0.36f, 0.21f, 0.28f}, {0.03f, 0.31f, 0.31f}};
        for (int i = 0; i < 3; ++i) {
            auto box = std::make_unique<btBoxShape>(sizes[i]);
            // A fifth of the half width: 0.01, 0.072 and 0.006, each below the smallest half
            // extent of its box. It is set before the faces are given, since they depend on it.
            box->setMargin(0.2f * sizes[i].x());
            if (!kept)
                pl::physics::GiveBoxFaces(*box);
            // Each box starts at its own place and tilt: x at -2.5, 0 and 2.5, turned by 0.4, 0.9
            // and 1.4 radians, so they meet different triangles at different angles.
            AddBody(box.get(), btVector3(-2.5f + 2.5f * static_cast<float>(i), 0.8f, 0.3f * static_cast<float>(i)),
                    btQuaternion(btVector3(1, 0.3f, 0.2f).normalized(), 0.4f + 0.5f * static_cast<float>(i)));
            // The body holds a plain pointer to the box. Moving the unique_ptr leaves the box at
            // the same address, so that pointer stays good.
            m_shapes.push_back(std::move(box));
        }
        // Frame and a wheel box on one compound body, as the rag doll's bike.
        auto frame = std::make_unique<btBoxShape>(btVector3(0.06f, 0.21f, 0.28f));
        auto wheel = std::make_unique<btBoxShape>(btVector3(0.03f, 0.3f, 0.3f));
        frame->setMargin(0.012f);
        wheel->setMargin(0.006f);
        if (!kept) {
            pl::physics::GiveBoxFaces(*frame);
            pl::physics::GiveBoxFaces(*wheel);
        }
        // The compound does not own its children either; m_shapes takes them over below. Both must
        // be added before AddBody, which computes the inertia from the whole compound.
        m_compound.addChildShape(btTransform::getIdentity(), frame.get());
        m_compound.addChildShape(btTransform(btQuaternion::getIdentity(), {0, -0.1f, 0.45f}), wheel.get());
        m_shapes.push_back(std::move(frame));
        m_shapes.push_back(std::move(wheel));
        AddBody(&m_compound, {0.5f, 1.2f, -2.0f}, btQuaternion(btVector3(0, 0, 1), 1.3f));
    }

    // The world still lists the bodies when members start to be destroyed, and m_bodies would go
    // first. Taking them out here keeps the world's destructor from reaching freed bodies.
    ~Scene() {
        for (auto& body : m_bodies)
            m_world->removeRigidBody(body.get());
        m_world->removeCollisionObject(&m_groundObject);
    }

    // With zero substeps Bullet advances once by exactly the 0.02 s given, with no leftover time
    // carried over and no interpolation, so both scenes take identical steps.
    void Step() { m_world->stepSimulation(0.02f, 0, 0.02f); }
    const std::vector<std::unique_ptr<btRigidBody>>& bodies() const { return m_bodies; }
    // Sums the points rather than counting manifolds, because a manifold can exist for two objects
    // whose bounds overlap while holding no contact.
    int contactPoints() const {
        int n = 0;
        for (int i = 0; i < m_dispatcher->getNumManifolds(); ++i)
            n += m_dispatcher->getManifoldByIndexInternal(i)->getNumContacts();
        return n;
    }

private:
    void AddBody(btCollisionShape* shape, btVector3 at, btQuaternion turn) {
        btVector3 inertia;
        shape->calculateLocalInertia(5.0f, inertia);
        // There is no motion state, so the start transform has to be put into the info before the
        // body is built.
        btRigidBody::btRigidBodyConstructionInfo info(5.0f, nullptr, shape, inertia);
        info.m_startWorldTransform = btTransform(turn, at);
        auto body = std::make_unique<btRigidBody>(info);
        body->setLinearVelocity({1.5f, -2.0f, 0.5f});
        body->setAngularVelocity({2.0f, 0.5f, -1.0f});
        // A body at rest would otherwise fall asleep and stop being simulated, and the later steps
        // would compare frozen transforms.
        body->setActivationState(DISABLE_DEACTIVATION);
        m_world->addRigidBody(body.get());
        m_bodies.push_back(std::move(body));
    }

    // Bullet's objects refer to each other by plain pointer, so this order matters. Members are
    // destroyed from the bottom up: bodies, shapes, then the world, and after it the solver,
    // broadphase, dispatcher and configuration it was built with, the ground last.
    Ground m_ground;
    btDefaultCollisionConfiguration m_config;
    std::unique_ptr<btCollisionDispatcher> m_dispatcher;
    std::unique_ptr<btCollisionAlgorithmCreateFunc> m_func;
    btDbvtBroadphase m_broadphase;
    btSequentialImpulseConstraintSolver m_solver;
    std::unique_ptr<btDiscreteDynamicsWorld> m_world;
    btCollisionObject m_groundObject;
    btCompoundShape m_compound;
    std::vector<std::unique_ptr<btBoxShape>> m_shapes;
    std::vector<std::unique_ptr<btRigidBody>> m_bodies;
};

// Goes through the 16-number matrix because getOpenGLMatrix fills every element, while the
// btTransform itself holds unused fourth components whose bytes could differ for no reason.
bool SameBits(const btTransform& a, const btTransform& b) {
    btScalar x[16], y[16];
    a.getOpenGLMatrix(x);
    b.getOpenGLMatrix(y);
    return std::memcmp(x, y, sizeof x) == 0;
}

}  // namespace

TEST(BoxTriangleAlgorithm, TumblingBoxesMoveBitForBitAsWithBulletsOwnAlgorithm) {
    // Room for the 288 triangles of Ground(12); the two sizes must change together. Declared
    // before the scenes, so it outlives the one that uses it.
    TriangleFaces kept(12 * 12 * 2);
    Scene before(nullptr), now(&kept);
    int touching = 0;
    for (int step = 0; step < 300; ++step) {
        before.Step();
        now.Step();
        // The comparison adds 0 or 1, so this counts steps with a contact, not contact points.
        touching += now.contactPoints() > 0;
        for (size_t b = 0; b < before.bodies().size(); ++b) {
            ASSERT_TRUE(SameBits(before.bodies()[b]->getWorldTransform(), now.bodies()[b]->getWorldTransform()))
                << "body " << b << " drifted apart at step " << step;
            // This compares by value, so 0 equals -0 here, unlike in the transform check above.
            ASSERT_EQ(before.bodies()[b]->getLinearVelocity(), now.bodies()[b]->getLinearVelocity())
                << "body " << b << " at step " << step;
        }
    }
    // Guards against an empty success: bodies that never met the ground would agree whatever the
    // algorithm did.
    EXPECT_GT(touching, 250) << "the bodies lie on the ground for most of the run";
    // Tumbling and sliding, they touched many triangles; each was worked out once.
    EXPECT_GE(kept.kept(), 8u);
    // Fewer than all 288 shows that faces are worked out on touch and not for the whole mesh up
    // front.
    EXPECT_LT(kept.kept(), static_cast<size_t>(12 * 12 * 2));
}

TEST(BoxTriangleAlgorithm, KeptFacesServeOnlyTheTriangleTheyWereMadeFrom) {
    const btVector3 corners[3] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    btConvexPolyhedron faces;
    // One vertex and a radius are enough: the store is not asked for a valid polyhedron here, and
    // the radius serves as a mark to recognise what comes back.
    faces.m_vertices.push_back(corners[0]);
    faces.m_radius = 0.25f;

    TriangleFaces kept(4);
    kept.Keep(2, corners, faces);
    const btVector3 moved[3] = {{0, 0, 0}, {1, 0, 0}, {0, 0.0001f, 1}};
    const btVector3 negativeZero[3] = {{0, 0, 0}, {1, 0, 0}, {-0.0f, 0, 1}};
    struct Case {
        int index;
        const btVector3* corners;
        bool found;
        const char* what;
    } cases[] = {
        {2, corners, true, "the same triangle with the same corners"},
        {1, corners, false, "another triangle of the mesh"},
        {3, corners, false, "a triangle never touched"},
        {2, moved, false, "the triangle after its mesh was edited"},
        {2, negativeZero, false, "corners that only compare equal (-0 against 0) are other numbers"},
        {-1, corners, false, "a negative index"},
        {99, corners, false, "an index past the mesh"},
    };
    for (const Case& c : cases) {
        // The indices -1 and 99 must give null without reading outside the four slots.
        const btConvexPolyhedron* found = kept.Find(c.index, c.corners);
        EXPECT_EQ(found != nullptr, c.found) << c.what;
        if (found) {
            EXPECT_EQ(found->m_radius, 0.25f) << c.what;
        }
    }
    kept.Keep(7, corners, faces);  // past the triangle count: not kept
    kept.Keep(2, moved, faces);    // the edited triangle replaces the old one
    // Still one: index 7 was refused, and the second Keep for index 2 took over the slot instead
    // of adding to it. The old corners must then no longer be found.
    EXPECT_EQ(kept.kept(), 1u);
    EXPECT_EQ(kept.Find(2, corners), nullptr);
    EXPECT_NE(kept.Find(2, moved), nullptr);
}
