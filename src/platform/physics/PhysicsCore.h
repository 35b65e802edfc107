#pragma once
// Inside the physics world: the Bullet world and one record (proxy) per
// collider, rigid body and joint. Only the physics sources include this.
//
// Every collider has its own Bullet collision object, used by ray casts and
// trigger tests, so each collider keeps its own layer and trigger flag. A
// static solid collider's object also takes part in collisions. The solid
// colliders of a rigid body are, besides, children of the body's compound
// shape (sharing the same shape), which is what collides; their own objects
// are moved with the body after each step and collide with nothing.
//
// Changes arrive from the components (attach, detach, activation, edits) and
// are queued; Reconcile() brings the Bullet world up to date before every step
// and every query. Transforms are compared with the version seen at the last
// sync, so only what a script moved is pushed.
#include <btBulletDynamicsCommon.h>

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/Mesh.h"
#include "platform/Object.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/ColliderShapes.h"

namespace pl {
class CharacterJoint;
class Collider;
class GameObject;
class Rigidbody;
class World;
struct Ray;
struct RaycastHit;
}  // namespace pl

namespace pl::physics {

class Core;
struct BodyProxy;
struct JointProxy;

enum class ProxyKind : uint8_t { Collider, Body };

// The user pointer of every Bullet collision object points at one of these.
struct ProxyTag {
    explicit ProxyTag(ProxyKind k) : kind(k) {}
    ProxyKind kind;
};

struct ColliderProxy : ProxyTag {
    ColliderProxy() : ProxyTag(ProxyKind::Collider) {}
    Core* core = nullptr;
    Collider* collider = nullptr;
    BuiltShape shape;                           // no shape: the collider is out of the world
    std::unique_ptr<btCollisionObject> object;  // rays, trigger tests; collisions when static and solid
    BodyProxy* body = nullptr;                  // the body it moves with
    bool inWorld = false;
    bool solidStatic = false;  // as added to the world
    bool trigger = false;      // as added to the world
    int layer = 0;             // as added to the world
    int childIndex = -1;       // in the body's compound, or -1
    btTransform inBody =
        btTransform::getIdentity();  // pose in the body object's frame (not its centre of mass)
    uint64_t syncedVersion = 0;
    bool shapeDirty = true;
    bool queued = false;
};

// Kinematic bodies read their target pose from here at each step; Bullet
// turns the move into the velocity with which they push dynamic bodies.
class TargetMotionState : public btMotionState {
public:
    btTransform target = btTransform::getIdentity();
    void getWorldTransform(btTransform& out) const override { out = target; }
    void setWorldTransform(const btTransform&) override {}
};

struct BodyProxy : ProxyTag {
    BodyProxy() : ProxyTag(ProxyKind::Body) {}
    Core* core = nullptr;
    Rigidbody* rb = nullptr;
    TargetMotionState motion;
    btEmptyShape emptyShape;
    btCompoundShape compound{false};
    std::unique_ptr<btRigidBody> body;
    std::vector<ColliderProxy*> colliders;  // colliders that move with this body
    std::vector<JointProxy*> joints;        // joints built on this body, at either end
    bool inWorld = false;
    bool kinematic = false;                   // as built
    bool hasSolid = false;                    // the compound has children
    int layer = 0;                            // as added to the world
    Vector3 comLocal{};                       // centre of mass in the object's own axes
    btVector3 unitInertia{0.1f, 0.1f, 0.1f};  // inertia per kilogram of mass
    float sweepThreshold = 0.0f;              // a step moving it further than this is swept
    float sweepRadius = 0.0f;                 // a sphere that fits inside it
    btVector3 sweepCenter{0.0f, 0.0f, 0.0f};  // its centre, in the body's frame (the shapes' middle, not the
                                              // centre of mass, which may lie near an edge)
    uint64_t syncedVersion = 0;
    // Where its colliders' own objects were last put: a body at rest (asleep,
    // or kinematic and not moved) need not move them again after every step.
    // Anything else that places or rebuilds them clears collidersPlaced.
    btTransform placedPose = btTransform::getIdentity();
    bool collidersPlaced = false;
    bool compoundDirty = true;
    bool propsDirty = true;
    bool queued = false;
};

struct JointProxy {
    Core* core = nullptr;
    CharacterJoint* joint = nullptr;
    std::unique_ptr<btConeTwistConstraint> constraint;
    BodyProxy* a = nullptr;            // the joint's own body, as built
    BodyProxy* b = nullptr;            // the connected body, or null for the world
    Object* builtConnected = nullptr;  // the connected Rigidbody the frames were made for
    bool framesBuilt = false;
    btTransform frameA = btTransform::getIdentity();     // in a's object frame
    btTransform frameB = btTransform::getIdentity();     // in b's object frame, or in the world
    btTransform comFrameA = btTransform::getIdentity();  // as handed to Bullet
    btTransform comFrameB = btTransform::getIdentity();
    Vector3 comA{}, comB{};  // centres of mass the constraint was built with
    bool queued = false;
    bool changed = false;
};

// A trigger pair, keyed by the colliders' serials (smaller first), so the
// pairs and the events built from them come in one fixed order.
using PairKey = std::pair<uint64_t, uint64_t>;
struct OverlapPair {
    ColliderProxy* first = nullptr;  // the trigger, or the older collider when both are triggers
    ColliderProxy* second = nullptr;
};

struct TriggerEvent {
    bool enter = true;
    bool done = false;
    Ref<Collider> first;
    Ref<Collider> second;
};

class Core {
public:
    Core();
    ~Core();
    Core(const Core&) = delete;
    Core& operator=(const Core&) = delete;

    void Adopt(World& world);

    // ---- from the components ----
    void AddCollider(Collider& c);
    // `announce`: the collider is being destroyed while it still exists, so the
    // other side of each of its pairs hears the exit now.
    void RemoveCollider(ColliderProxy& cp, bool announce);
    void ColliderShapeChanged(ColliderProxy& cp);
    void ColliderStateChanged(ColliderProxy& cp);  // enabled, active or trigger flag

    void AddBody(Rigidbody& rb);
    void RemoveBody(BodyProxy& bp);
    void BodyStateChanged(BodyProxy& bp);  // active, kinematic, mass, centre of mass, gravity, sleep
    btRigidBody* SimulatedBody(const BodyProxy& bp) const;

    void AddJoint(CharacterJoint& j);
    void RemoveJoint(JointProxy& jp);
    // `frames`: the anchor or an axis moved, so the rest pose is taken again.
    void JointChanged(JointProxy& jp, bool frames);

    // ---- the step ----
    void Step(float dt);
    // Builds the shapes of the mesh colliders waiting to join the world, so
    // a scene's load pays for them rather than its first step. The colliders
    // still join at the first step, in the same order as without this.
    void PrebuildMeshShapes();
    MeshShapeCache& meshCache() { return m_meshCache; }
    void Dispatch(World& world);
    void SyncTransforms();
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask);

    Vector3 gravity() const { return m_gravity; }
    void SetGravity(Vector3 g);
    void IgnoreLayerCollision(int a, int b, bool ignore);
    bool GetIgnoreLayerCollision(int a, int b) const;
    uint32_t LayerMask(int layer) const { return m_layerMasks[layer]; }

    int colliderCount() const { return static_cast<int>(m_colliders.size()); }
    int bodyCount() const { return static_cast<int>(m_bodies.size()); }
    int jointCount() const;
    int overlapCount() const { return static_cast<int>(m_overlaps.size()); }

private:
    friend struct OverlapCollector;

    void Reconcile();
    void ReconcileCollider(ColliderProxy& cp);
    void ReconcileBody(BodyProxy& bp);
    void ReconcileJoint(JointProxy& jp);
    void Queue(ColliderProxy& cp);
    void Queue(BodyProxy& bp);
    void Queue(JointProxy& jp);
    template <typename P>
    void Unqueue(std::vector<P*>& queue, P& p);

    // Collider membership and world presence.
    void TakeOut(ColliderProxy& cp);
    void AddObject(ColliderProxy& cp, bool solidStatic, int layer);
    void SetBody(ColliderProxy& cp, BodyProxy* body);
    BodyProxy* FindBody(GameObject& go) const;
    void EndOverlaps(ColliderProxy& cp);
    void AnnounceExits(ColliderProxy& cp);

    // Bodies.
    void RebuildBody(BodyProxy& bp);
    void ApplyBodyProps(BodyProxy& bp);
    void AddBodyToWorld(BodyProxy& bp);
    void RemoveBodyFromWorld(BodyProxy& bp);
    void ReAddBody(BodyProxy& bp);
    void DropJoints(BodyProxy& bp);
    btTransform ObjectPose(const BodyProxy& bp) const;  // from the Bullet body
    void SetObjectPose(BodyProxy& bp, const btTransform& objectPose);

    // Joints.
    void DestroyConstraint(JointProxy& jp);
    bool BuildFrames(JointProxy& jp, BodyProxy& a, BodyProxy* b);
    void ProjectJoints();

    // Step parts.
    void PushChanges();
    void WriteBack();
    void MoveBodyColliders(BodyProxy& bp);
    // The same, unless they are still where this body's pose puts them.
    void MoveBodyCollidersIfMoved(BodyProxy& bp);
    void FindOverlaps();
    void AddOverlap(std::map<PairKey, OverlapPair>& out, const PairKey& key, const OverlapPair& pair);
    void SweepFastBodies(const std::vector<std::pair<BodyProxy*, btVector3>>& starts);

    std::unique_ptr<btDefaultCollisionConfiguration> m_config;
    std::unique_ptr<btCollisionAlgorithmCreateFunc> m_boxTriangle;  // registered in m_dispatcher
    std::unique_ptr<btCollisionDispatcher> m_dispatcher;
    std::unique_ptr<btDbvtBroadphase> m_broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> m_solver;
    std::unique_ptr<btOverlapFilterCallback> m_filter;
    std::unique_ptr<btDiscreteDynamicsWorld> m_world;
    MeshShapeCache m_meshCache;
    std::vector<std::shared_ptr<MeshShapeData>> m_prebuiltMeshes;  // held until the colliders take them

    // Registration order, which keeps the simulation deterministic.
    std::vector<std::unique_ptr<ColliderProxy>> m_colliders;
    std::vector<std::unique_ptr<BodyProxy>> m_bodies;
    std::vector<std::unique_ptr<JointProxy>> m_joints;
    std::vector<ColliderProxy*> m_colliderQueue;
    std::vector<BodyProxy*> m_bodyQueue;
    std::vector<JointProxy*> m_jointQueue;

    uint32_t m_layerMasks[32];
    Vector3 m_gravity{0.0f, -9.81f, 0.0f};
    std::map<PairKey, OverlapPair> m_overlaps;
    std::vector<TriggerEvent> m_events;
    // Scratch of the step, kept so a steady step allocates nothing: the map
    // nodes of last step's overlaps are reused for this step's.
    std::vector<std::map<PairKey, OverlapPair>::node_type> m_spareOverlapNodes;
    std::vector<std::pair<BodyProxy*, btVector3>> m_sweepStarts;
    std::vector<std::pair<int, BodyProxy*>> m_movedBodies;
    std::vector<BodyProxy*> m_bodyBatch;
    std::vector<JointProxy*> m_jointBatch;
    std::vector<ColliderProxy*> m_solidsScratch;
    bool m_reconciling = false;
    bool m_loggedBadRay = false;
};

}  // namespace pl::physics
