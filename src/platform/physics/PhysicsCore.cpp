/*
 * Keeps a Bullet world in step with colliders, rigid bodies and character joints. Each component
 * is linked to a proxy owned here; a change marks the proxy and queues it, and reconciling later
 * brings Bullet up to date, colliders first, then bodies, then joints. A body's solid colliders
 * become children of one compound shape, while a collider object of its own stays in the world
 * beside it. Leaving takes effect at once instead: trigger pairs end, joints are dropped, and
 * compounds are rebuilt before a shape they point to is freed.
 */
#include "platform/physics/PhysicsCore.h"

#include <algorithm>
#include <cmath>

#include "platform/CharacterJoint.h"
#include "platform/Collider.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Rigidbody.h"
#include "platform/World.h"
#include "platform/physics/BoxTriangleAlgorithm.h"
#include "platform/physics/CoreHelpers.h"
#include "platform/physics/Refuse.h"

namespace pl::physics {

namespace {

constexpr int kManifoldPoolSize = 256;
constexpr int kAlgorithmPoolSize = 256;

// Which pairs Bullet may collide: something that moves (a dynamic body) with
// anything solid, on layers that collide. Objects that only serve rays and
// trigger tests carry group and mask 0 and never pair.
class LayerFilter : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        // Both directions must pass, so a mask that admits the other side is not enough if the
        // other side's mask refuses. A group of 0 fails here whatever the masks are.
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask))
            return false;
        if (!(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        ProxyTag* a = TagOf(p0);
        ProxyTag* b = TagOf(p1);
        if (!a || !b)
            return false;
        // One dynamic side is enough. A kinematic body against a static collider, or two kinematic
        // bodies, make no contacts.
        return MovesByItself(a) || MovesByItself(b);
    }

private:
    static bool MovesByItself(const ProxyTag* t) {
        // The kind is tested first because the cast holds only for body proxies. The flag read is
        // the one last applied to Bullet, not the component's current setting.
        return t->kind == ProxyKind::Body && !static_cast<const BodyProxy*>(t)->kinematic;
    }
};

}  // namespace

void LogRefusal(RefusalLog& log, Refusal cause, const Component& component, std::string_view what) {
    // Callers pass the component's own log, so one object's refusals do not silence another's.
    if (!log.First(cause))
        return;
    Log::Warn(Str("physics: refused ", what, " on \"", component.gameObject().name,
                  "\"; it never reaches the simulation"));
}

Core::Core() {
    // Bullet's default pools hold 4,096 contact manifolds and as many pair
    // algorithms, written through when made (4 MiB resident); a ride keeps
    // a few dozen at a time (about 70 at most over a soak of every map).
    // Beyond the pools Bullet takes them from the heap, with the same results.
    btDefaultCollisionConstructionInfo pools;
    pools.m_defaultMaxPersistentManifoldPoolSize = kManifoldPoolSize;
    pools.m_defaultMaxCollisionAlgorithmPoolSize = kAlgorithmPoolSize;
    m_config = std::make_unique<btDefaultCollisionConfiguration>(pools);
    m_dispatcher = std::make_unique<btCollisionDispatcher>(m_config.get());
    // Boxes against mesh triangles: Bullet's contacts, each triangle's faces kept by its mesh.
    m_boxTriangle = UseBoxTriangleAlgorithm(*m_config, *m_dispatcher);
    m_broadphase = std::make_unique<btDbvtBroadphase>();
    m_solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    m_world = std::make_unique<btDiscreteDynamicsWorld>(m_dispatcher.get(), m_broadphase.get(),
                                                        m_solver.get(), m_config.get());
    m_filter = std::make_unique<LayerFilter>();
    // The pair cache keeps a bare pointer, so the filter has to live as long as the world does.
    m_world->getPairCache()->setOverlapFilterCallback(m_filter.get());
    // Static colliders are moved by hand when a script moves them; Bullet need
    // not refresh thousands of unmoving boxes every step.
    m_world->setForceUpdateAllAabbs(false);
    m_world->setGravity(ToBt(m_gravity));
    // Boxes against triangles get a clipped contact patch (see BuildShape), not one point.
    m_world->getDispatchInfo().m_enableSatConvex = true;
    // This hook is a Bullet global, shared by all worlds in the process. Bullet calls it for
    // contacts where an object carries the custom material flag, which AddObject sets on mesh
    // shapes.
    gContactAddedCallback = &SmoothMeshEdges;
    m_world->getSolverInfo().m_numIterations = 20;
    // All bits set: until a mask is changed, each layer collides with all layers.
    for (uint32_t& mask : m_layerMasks)
        mask = ~0u;
}

Core::~Core() {
    // The components may outlive us: unlink them, and take everything out of
    // Bullet before its world goes.
    for (auto& jp : m_joints) {
        // Joints go first, because destroying a constraint also edits the joint lists of the two
        // bodies it connects.
        DestroyConstraint(*jp);
        jp->joint->m_link.Set(nullptr);
    }
    for (auto& bp : m_bodies) {
        if (bp->inWorld)
            m_world->removeRigidBody(bp->body.get());
        bp->rb->m_link.Set(nullptr);
    }
    for (auto& cp : m_colliders) {
        if (cp->inWorld)
            m_world->removeCollisionObject(cp->object.get());
        cp->collider->m_link.Set(nullptr);
    }
    // Freed in order of dependence: joints point at bodies, and a body's compound holds bare
    // pointers to its colliders' shapes.
    m_joints.clear();
    m_bodies.clear();
    m_colliders.clear();
}

void Core::Adopt(World& world) {
    // The order in which components are met does not matter. Adding only links and queues, and the
    // search for a collider's body waits for Reconcile. A component that is already linked is left
    // alone, so a second call makes no second proxy.
    for (GameObject* go : world.SceneObjects()) {
        for (auto& c : go->components()) {
            if (c->pendingDestroy())
                continue;
            if (auto* col = dynamic_cast<Collider*>(c.get()))
                AddCollider(*col);
            else if (auto* rb = dynamic_cast<Rigidbody*>(c.get()))
                AddBody(*rb);
            else if (auto* j = dynamic_cast<CharacterJoint*>(c.get()))
                AddJoint(*j);
        }
    }
}

int Core::jointCount() const {
    int n = 0;
    // Counts joints that hold a constraint now, not proxies: three joints with one still unbuilt
    // give 2.
    for (auto& jp : m_joints)
        n += jp->constraint != nullptr;
    return n;
}

// ---- queues -------------------------------------------------------------------

void Core::Queue(ColliderProxy& cp) {
    // The flag mirrors presence in the queue, so several changes between two reconciles cost one
    // pass and no search.
    if (cp.queued)
        return;
    cp.queued = true;
    m_colliderQueue.push_back(&cp);
}

void Core::Queue(BodyProxy& bp) {
    if (bp.queued)
        return;
    bp.queued = true;
    m_bodyQueue.push_back(&bp);
}

void Core::Queue(JointProxy& jp) {
    if (jp.queued)
        return;
    jp.queued = true;
    m_jointQueue.push_back(&jp);
}

// Has to run before a proxy is freed, or the queue would keep a dangling pointer. The flag spares
// the search when the proxy is not queued.
template <typename P>
void Core::Unqueue(std::vector<P*>& queue, P& p) {
    if (!p.queued)
        return;
    std::erase(queue, &p);
    p.queued = false;
}

void Core::Reconcile() {
    // Reconciling can queue more (a collider moving to a body dirties the
    // body); a guard keeps a nested call from a log line or callback out.
    if (m_reconciling)
        return;
    m_reconciling = true;
    // The order within a round matters: colliders dirty the bodies they join or leave, and bodies
    // entering the world queue the joints. Later rounds take what the body and joint passes
    // queued. The limit of four stops proxies that keep queuing each other; whatever is left stays
    // queued for the next call.
    for (int round = 0; round < 4; ++round) {
        if (m_colliderQueue.empty() && m_bodyQueue.empty() && m_jointQueue.empty())
            break;
        // Taken one at a time from the live queue, so a collider queued during this loop is still
        // handled in it.
        while (!m_colliderQueue.empty()) {
            ColliderProxy* cp = m_colliderQueue.front();
            m_colliderQueue.erase(m_colliderQueue.begin());
            // Cleared before the work, so that a change made during it can queue the collider
            // again.
            cp->queued = false;
            ReconcileCollider(*cp);
        }
        // Swapped with kept scratch lists, so both keep their memory from step to step.
        std::vector<BodyProxy*>& bodies = m_bodyBatch;
        bodies.clear();
        bodies.swap(m_bodyQueue);
        // All flags are cleared before the first body is worked on. A body dirtied by a later one
        // then lands in the fresh queue, instead of being ignored or growing the list being
        // walked.
        for (BodyProxy* bp : bodies)
            bp->queued = false;
        for (BodyProxy* bp : bodies)
            ReconcileBody(*bp);
        std::vector<JointProxy*>& joints = m_jointBatch;
        joints.clear();
        joints.swap(m_jointQueue);
        for (JointProxy* jp : joints)
            jp->queued = false;
        for (JointProxy* jp : joints)
            ReconcileJoint(*jp);
    }
    m_reconciling = false;
}

// ---- colliders ------------------------------------------------------------------

void Core::AddCollider(Collider& c) {
    if (c.m_link.get())
        return;
    auto cp = std::make_unique<ColliderProxy>();
    cp->core = this;
    cp->collider = &c;
    cp->object = std::make_unique<btCollisionObject>();
    // Bullet stores a void pointer, which forgets the type. Converting to the base first makes the
    // address right when it is read back as a ProxyTag.
    cp->object->setUserPointer(static_cast<ProxyTag*>(cp.get()));
    c.m_link.Set(cp.get());
    Queue(*cp);
    // Moving the owner leaves the proxy at the same address, so the pointers already in the link
    // and the queue hold.
    m_colliders.push_back(std::move(cp));
}

void Core::RemoveCollider(ColliderProxy& cp, bool announce) {
    if (announce)
        AnnounceExits(cp);
    // Whatever is left unannounced (a world being torn down) is dropped quietly.
    for (auto it = m_overlaps.begin(); it != m_overlaps.end();) {
        if (it->second.first == &cp || it->second.second == &cp)
            it = m_overlaps.erase(it);
        else
            ++it;
    }
    if (cp.inWorld) {
        m_world->removeCollisionObject(cp.object.get());
        cp.inWorld = false;
    }
    if (BodyProxy* body = cp.body) {
        // The collider leaves the body's list before the rebuild below, so the new compound cannot
        // pick it up again.
        std::erase(body->colliders, &cp);
        cp.body = nullptr;
        // The compound points at this collider's shape, which goes with it.
        if (cp.childIndex >= 0) {
            // Rebuilt now rather than queued, because the shape is freed at the end of this
            // function. A trigger or a collider not yet in the compound has index -1 and needs no
            // rebuild.
            cp.childIndex = -1;
            RebuildBody(*body);
        }
    }
    Unqueue(m_colliderQueue, cp);
    cp.collider->m_link.Set(nullptr);
    // Frees the proxy, so the reference passed in is dead from here on.
    std::erase_if(m_colliders, [&](const std::unique_ptr<ColliderProxy>& p) { return p.get() == &cp; });
}

void Core::ColliderShapeChanged(ColliderProxy& cp) {
    cp.shapeDirty = true;
    Queue(cp);
}

void Core::ColliderStateChanged(ColliderProxy& cp) {
    const Collider& c = *cp.collider;
    // Leaving takes effect at once, so the exits are queued in the order things happened.
    if (!c.enabled() || !c.gameObject().activeInHierarchy())
        TakeOut(cp);
    Queue(cp);
}

BodyProxy* Core::FindBody(GameObject& go) const {
    // The nearest Rigidbody, starting at the object itself, decides. If that one has no proxy in
    // this core the answer is null; the search does not go on to a body further up.
    for (Transform* t = &go.transform(); t; t = t->parent()) {
        if (auto* rb = t->gameObject().GetComponent<Rigidbody>()) {
            BodyProxy* bp = rb->m_link.get();
            return bp && bp->core == this ? bp : nullptr;
        }
    }
    return nullptr;
}

void Core::SetBody(ColliderProxy& cp, BodyProxy* body) {
    if (cp.body == body)
        return;
    if (BodyProxy* old = cp.body) {
        std::erase(old->colliders, &cp);
        // The old body needs a rebuild only if this collider was one of its compound's children.
        // Until that rebuild the compound still points at the shape, which the proxy keeps alive.
        if (cp.childIndex >= 0) {
            old->compoundDirty = true;
            Queue(*old);
        }
    }
    cp.body = body;
    // -1 means not in a compound; RebuildBody hands out the real index.
    cp.childIndex = -1;
    if (body) {
        body->colliders.push_back(&cp);
        body->compoundDirty = true;
        Queue(*body);
    }
}

void Core::TakeOut(ColliderProxy& cp) {
    if (cp.inWorld) {
        m_world->removeCollisionObject(cp.object.get());
        cp.inWorld = false;
    }
    // Runs after the object has left Bullet and queues exits for the pairs that were still open.
    // The proxy itself stays linked, so the collider can come back at a later reconcile.
    EndOverlaps(cp);
    SetBody(cp, nullptr);
}

void Core::AddObject(ColliderProxy& cp, bool solidStatic, int layer) {
    btCollisionObject* obj = cp.object.get();
    obj->setCollisionShape(cp.shape.get());
    // The object is static even when its collider belongs to a moving body: solid contact is then
    // the compound's work, and this object stays out of pairing with group and mask 0.
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (!solidStatic)
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (cp.shape.mesh)
        flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;  // SmoothMeshEdges
    obj->setCollisionFlags(flags);
    const int group = solidStatic ? LayerBit(layer) : 0;
    const int mask = solidStatic ? static_cast<int>(m_layerMasks[layer]) : 0;
    m_world->addCollisionObject(obj, group, mask);
    // Moved by hand (see setForceUpdateAllAabbs above).
    obj->setActivationState(ISLAND_SLEEPING);
    cp.inWorld = true;
    // What was applied is remembered, so ReconcileCollider can tell whether the object must be
    // added again or just moved.
    cp.solidStatic = solidStatic;
    cp.trigger = cp.collider->isTrigger();
    cp.layer = layer;
}

void Core::ReconcileCollider(ColliderProxy& cp) {
    Collider& c = *cp.collider;
    GameObject& go = c.gameObject();
    // Whatever happens to it below, its body places its colliders afresh after the next step.
    if (cp.body)
        cp.body->collidersPlaced = false;
    if (!c.enabled() || !go.activeInHierarchy()) {
        TakeOut(cp);
        return;
    }
    Transform& t = go.transform();
    const Vector3 position = t.position();
    const Quaternion rotation = t.rotation();
    const Vector3 scale = t.lossyScale();
    cp.syncedVersion = t.version();
    BodyProxy* body = FindBody(go);
    if (body)
        body->collidersPlaced = false;
    if (!Finite(position) || !Finite(rotation) || !Finite(scale)) {
        // Keep the last good pose; a collider never seen whole stays out. A
        // body's collider is reported by the body.
        if (!body)
            LogRefusal(c.m_refusals, Refusal::Position, c, "a non-finite pose");
        return;
    }

    // The scale is built into the shape, so a rescale needs a new one while a move or turn does
    // not.
    if (cp.shapeDirty || !cp.shape || !(cp.shape.scale == scale) || MeshChanged(c, cp.shape)) {
        BuiltShape old = std::move(cp.shape);  // Bullet may point at it until the swap is done
        cp.shape = BuildShape(c, scale, m_meshCache);
        cp.shapeDirty = false;
        if (cp.inWorld) {
            // Removal drops the pairs Bullet holds for the old shape. With inWorld false, the last
            // test of this function adds the object again.
            m_world->removeCollisionObject(cp.object.get());
            cp.inWorld = false;
        }
        if (cp.body && cp.childIndex >= 0) {
            // With inWorld already false, this rebuild leaves the collider out, so the compound
            // lets go of the old shape before it is freed. The index of -1 then makes the child
            // test below ask for a second rebuild with the new shape.
            cp.childIndex = -1;
            RebuildBody(*cp.body);
        }
    }
    if (!cp.shape) {
        TakeOut(cp);
        return;
    }

    SetBody(cp, body);
    // The centre is scaled, then turned, then moved. At position (10, 0, 0) with scale (2, 1, 1),
    // no rotation and centre (0.5, 0, 0), the pose sits at (11, 0, 0).
    const btTransform pose = MakeTransform(position + rotation * Vector3::Scale(scale, c.center()), rotation);
    if (body) {
        const btTransform inBody = RigidPose(body->rb->transform()).inverse() * pose;
        const bool wantChild = !c.isTrigger();
        // The pose is compared in the body's frame, so a collider that merely travels with its
        // body causes no rebuild. The second test catches a switched trigger setting and a child
        // lost to a new shape.
        if (!SamePose(inBody, cp.inBody) || wantChild != (cp.childIndex >= 0)) {
            cp.inBody = inBody;
            body->compoundDirty = true;
            Queue(*body);
        }
    }
    cp.object->setWorldTransform(pose);
    const bool solidStatic = !body && !c.isTrigger();
    const int layer = ClampLayer(go.layer);
    // Bullet takes group and mask when an object is added, so a change in any of these means
    // removing and adding it again.
    if (!cp.inWorld || solidStatic != cp.solidStatic || layer != cp.layer || c.isTrigger() != cp.trigger) {
        if (cp.inWorld)
            m_world->removeCollisionObject(cp.object.get());
        AddObject(cp, solidStatic, layer);
    } else {
        // Bullet does not refresh the bounds of sleeping objects here, so without this call rays
        // and pairs would still find the collider at its old place.
        m_world->updateSingleAabb(cp.object.get());
    }
}

// ---- trigger pairs that end outside a step ---------------------------------------

void Core::EndOverlaps(ColliderProxy& cp) {
    for (auto it = m_overlaps.begin(); it != m_overlaps.end();) {
        const OverlapPair& pair = it->second;
        if (pair.first == &cp || pair.second == &cp) {
            // An exit that is not yet delivered. It holds references to the colliders rather than
            // proxies, since a proxy may be freed before the events are dispatched.
            m_events.push_back(
                {false, false, Ref<Collider>(pair.first->collider), Ref<Collider>(pair.second->collider)});
            it = m_overlaps.erase(it);
        } else {
            ++it;
        }
    }
}

void Core::AnnounceExits(ColliderProxy& cp) {
    Collider* self = cp.collider;
    std::vector<std::pair<Ref<Collider>, Ref<Collider>>> exits;
    // Exits still queued (say, from a deactivation this frame) cannot wait for
    // the next dispatch: the collider will be gone by then.
    for (TriggerEvent& e : m_events) {
        if (e.done || (e.first.get() != self && e.second.get() != self))
            continue;
        // Enter events are marked too but not collected, so an enter still waiting for this
        // collider is never delivered. Marking instead of erasing leaves the other events where
        // they are.
        e.done = true;
        if (!e.enter)
            exits.emplace_back(e.first, e.second);
    }
    for (auto it = m_overlaps.begin(); it != m_overlaps.end();) {
        const OverlapPair& pair = it->second;
        if (pair.first == &cp || pair.second == &cp) {
            // Pairs are gathered first and dispatched after the loop, because a handler may change
            // the overlaps while they are being walked.
            exits.emplace_back(Ref<Collider>(pair.first->collider), Ref<Collider>(pair.second->collider));
            it = m_overlaps.erase(it);
        } else {
            ++it;
        }
    }
    if (exits.empty())
        return;
    World& world = self->gameObject().world();
    // The world skips the side that is being destroyed.
    for (auto& [first, second] : exits) {
        if (first && second)
            world.DispatchTriggerExit(first->gameObject(), *second);
        // Tested again because the first handler may have destroyed either collider.
        if (first && second)
            world.DispatchTriggerExit(second->gameObject(), *first);
    }
}

// ---- bodies ---------------------------------------------------------------------

void Core::AddBody(Rigidbody& rb) {
    if (rb.m_link.get())
        return;
    auto bp = std::make_unique<BodyProxy>();
    bp->core = this;
    bp->rb = &rb;
    const btTransform pose = RigidPose(rb.transform());
    // Set before the body is made, because Bullet reads the starting pose from the motion state in
    // the constructor.
    bp->motion.target = IsFinite(pose) ? pose : btTransform::getIdentity();
    btRigidBody::btRigidBodyConstructionInfo info(rb.m_isKinematic ? 0.0f : rb.m_mass, &bp->motion,
                                                  &bp->emptyShape, bp->unitInertia * rb.m_mass);
    bp->body = std::make_unique<btRigidBody>(info);
    bp->body->setUserPointer(static_cast<ProxyTag*>(bp.get()));
    bp->body->setSleepingThresholds(0.1f, 0.1f);
    // Recorded now so that the first ApplyBodyProps sees no switch of kind, which would reset the
    // velocities given below to zero.
    bp->kinematic = rb.m_isKinematic;
    if (!rb.m_isKinematic) {
        bp->body->setLinearVelocity(ToBt(rb.m_velocity));
        // Degrees per second become radians per second: 180 turns into about 3.14.
        bp->body->setAngularVelocity(ToBt(rb.m_angularVelocity * Mathf::Deg2Rad));
    }
    rb.m_link.Set(bp.get());
    BodyProxy& ref = *bp;
    m_bodies.push_back(std::move(bp));
    Queue(ref);
    // Colliders on this object and below it may move with this body now.
    for (Collider* c : rb.gameObject().GetComponentsInChildren<Collider>(true))
        if (ColliderProxy* cp = c->m_link.get(); cp && cp->core == this)
            Queue(*cp);
}

void Core::RemoveBody(BodyProxy& bp) {
    // Also drops the joints and queues them again, so no constraint is left pointing at the body
    // being freed.
    RemoveBodyFromWorld(bp);
    // Its colliders become static or join a body further up; decided at the
    // next reconcile, when their objects are whole again.
    for (ColliderProxy* cp : bp.colliders) {
        cp->body = nullptr;
        cp->childIndex = -1;
        Queue(*cp);
    }
    bp.colliders.clear();
    Unqueue(m_bodyQueue, bp);
    bp.rb->m_link.Set(nullptr);
    std::erase_if(m_bodies, [&](const std::unique_ptr<BodyProxy>& p) { return p.get() == &bp; });
}

void Core::BodyStateChanged(BodyProxy& bp) {
    // Leaving is immediate; coming back waits for the reconcile, which takes the pose from the
    // transform.
    if (!bp.rb->gameObject().activeInHierarchy())
        RemoveBodyFromWorld(bp);
    bp.propsDirty = true;
    Queue(bp);
}

btRigidBody* Core::SimulatedBody(const BodyProxy& bp) const {
    return bp.body.get();
}

btTransform Core::ObjectPose(const BodyProxy& bp) const {
    // Bullet puts a body's origin at its centre of mass. With comLocal (0, 1, 0) and an unturned
    // body at height 5, the object is at height 4.
    return bp.body->getWorldTransform() * Translation(-bp.comLocal);
}

void Core::SetObjectPose(BodyProxy& bp, const btTransform& objectPose) {
    // The inverse of ObjectPose. Current pose, interpolation pose and motion target are all set,
    // so that nothing blends from or returns to the old place.
    const btTransform bodyPose = objectPose * Translation(bp.comLocal);
    bp.body->setWorldTransform(bodyPose);
    bp.body->setInterpolationWorldTransform(bodyPose);
    bp.motion.target = bodyPose;
}

void Core::RebuildBody(BodyProxy& bp) {
    bp.collidersPlaced = false;
    // Only data held here is used: this also runs while a world is being torn
    // down, when the objects around may be half gone.
    const btTransform objectPose = ObjectPose(bp);
    while (bp.compound.getNumChildShapes() > 0)
        bp.compound.removeChildShapeByIndex(bp.compound.getNumChildShapes() - 1);

    std::vector<ColliderProxy*>& solids = m_solidsScratch;
    solids.clear();
    for (ColliderProxy* cp : bp.colliders) {
        cp->childIndex = -1;
        // A collider that is not in the world yet is left out; its own reconcile dirties the body
        // once it has been added.
        if (cp->inWorld && cp->shape && !cp->collider->isTrigger())
            solids.push_back(cp);
    }
    const Rigidbody& rb = *bp.rb;
    float totalVolume = 0.0f;
    for (ColliderProxy* cp : solids)
        totalVolume += cp->shape.volume;
    Vector3 com{};
    if (rb.m_centerOfMassSet) {
        com = rb.m_centerOfMass;
    } else if (!solids.empty()) {
        for (ColliderProxy* cp : solids) {
            // Volume stands in for mass. Volumes 3 and 1 with origins at x = 0 and x = 4 give 0.75
            // * 0 + 0.25 * 4 = 1. If all volumes are zero the shapes count equally, which avoids
            // dividing by zero.
            const float w = totalVolume > 0.0f ? cp->shape.volume / totalVolume : 1.0f / solids.size();
            com += FromBt(cp->inBody.getOrigin()) * w;
        }
    }
    const Vector3 oldCom = bp.comLocal;
    bp.comLocal = com;

    // Inertia per kilogram: each shape's own, turned into the body's axes and
    // moved to the centre of mass; Bullet keeps the diagonal.
    btMatrix3x3 inertia(0, 0, 0, 0, 0, 0, 0, 0, 0);
    for (ColliderProxy* cp : solids) {
        const btTransform child = Translation(-com) * cp->inBody;
        bp.compound.addChildShape(child, cp->shape.get());
        cp->childIndex = bp.compound.getNumChildShapes() - 1;
        const float share = totalVolume > 0.0f ? cp->shape.volume / totalVolume : 1.0f / solids.size();
        const btVector3 local = cp->shape.LocalInertia(share);
        const btMatrix3x3& r = child.getBasis();
        btMatrix3x3 diag(local.x(), 0, 0, 0, local.y(), 0, 0, 0, local.z());
        // Turns the shape's diagonal inertia from its own axes into the body's.
        inertia += r * diag * r.transpose();
        const btVector3 d = child.getOrigin();
        const btScalar d2 = d.length2();
        // The parallel axis rule for a shape away from the centre of mass. A share of 0.5 at
        // offset (2, 0, 0) adds 0.5 * (4 - 4) = 0 about x and 0.5 * 4 = 2 about y and z.
        inertia += btMatrix3x3(share * (d2 - d.x() * d.x()), -share * d.x() * d.y(), -share * d.x() * d.z(),
                               -share * d.y() * d.x(), share * (d2 - d.y() * d.y()), -share * d.y() * d.z(),
                               -share * d.z() * d.x(), -share * d.z() * d.y(), share * (d2 - d.z() * d.z()));
    }
    bp.compound.recalculateLocalAabb();
    bp.hasSolid = !solids.empty();
    bp.unitInertia =
        bp.hasSolid ? btVector3(inertia[0][0], inertia[1][1], inertia[2][2]) : btVector3(0.1f, 0.1f, 0.1f);
    // Bullet reads an inertia of 0 as infinite, and the body could then not turn about that axis
    // at all.
    for (int i = 0; i < 3; ++i)
        bp.unitInertia[i] = std::max(bp.unitInertia[i], btScalar(1e-6f));
    bp.body->setCollisionShape(bp.hasSolid ? static_cast<btCollisionShape*>(&bp.compound) : &bp.emptyShape);
    // The object pose was read with the old centre of mass and is put back with the new one, so a
    // shifted centre moves Bullet's origin but not the object.
    SetObjectPose(bp, objectPose);

    // How fast this body may move before a step is swept (see SweepFastBodies).
    if (bp.hasSolid) {
        btVector3 lo, hi;
        bp.compound.getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 half = (hi - lo) * 0.5f;
        // The smallest half extent sets the limits. A 2 by 1 by 4 box has halves 1, 0.5 and 2,
        // giving a threshold of 0.25 and a radius of 0.45.
        const btScalar thin = std::min({half.x(), half.y(), half.z()});
        bp.sweepThreshold = thin * 0.5f;
        bp.sweepRadius = thin * 0.9f;
        bp.sweepCenter = (hi + lo) * 0.5f;
    } else {
        bp.sweepThreshold = 0.0f;
        bp.sweepRadius = 0.0f;
        bp.sweepCenter = btVector3(0.0f, 0.0f, 0.0f);
    }
    bp.compoundDirty = false;
    bp.propsDirty = true;
    // Constraint frames are measured from the body's origin, which has just moved with the centre
    // of mass, so the joints must be made again.
    if (!(oldCom == com))
        DropJoints(bp);
    // Adding again is needed because group and mask depend on whether the body has a solid shape.
    // Outside the world, ReconcileBody applies all this on entry.
    if (bp.inWorld) {
        ApplyBodyProps(bp);
        ReAddBody(bp);
    }
}

void Core::ApplyBodyProps(BodyProxy& bp) {
    Rigidbody& rb = *bp.rb;
    btRigidBody* body = bp.body.get();
    const bool wasKinematic = bp.kinematic;
    bp.kinematic = rb.m_isKinematic;
    int flags = body->getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (bp.kinematic) {
        // Setting mass 0 makes Bullet flag the body static, so the flags worked out above are
        // written afterwards to leave it kinematic only.
        body->setMassProps(0.0f, btVector3(0, 0, 0));
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        body->setCollisionFlags(flags);
        body->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        body->setCollisionFlags(flags);
        body->setMassProps(rb.m_mass, bp.unitInertia * rb.m_mass);
        body->updateInertiaTensor();
        // The plain setter refuses to leave DISABLE_DEACTIVATION, so a body that was kinematic or
        // barred from sleeping needs the forced one.
        body->forceActivationState(rb.m_canSleep ? ACTIVE_TAG : DISABLE_DEACTIVATION);
        body->setDeactivationTime(0.0f);
    }
    if (wasKinematic != bp.kinematic) {
        // Whichever way it switched, the body starts from rest.
        body->setLinearVelocity(btVector3(0, 0, 0));
        body->setAngularVelocity(btVector3(0, 0, 0));
        body->setInterpolationWorldTransform(body->getWorldTransform());
        bp.motion.target = body->getWorldTransform();
    }
    if (rb.m_useGravity) {
        body->setFlags(body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body->setGravity(ToBt(m_gravity));
    } else {
        // Without this flag Bullet would give the body the world's gravity again each time it is
        // added.
        body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body->setGravity(btVector3(0, 0, 0));
    }
    bp.propsDirty = false;
}

void Core::AddBodyToWorld(BodyProxy& bp) {
    bp.collidersPlaced = false;
    const int layer = bp.layer;
    m_world->addRigidBody(bp.body.get(), bp.hasSolid ? LayerBit(layer) : 0,
                          bp.hasSolid ? static_cast<int>(m_layerMasks[layer]) : 0);
    bp.inWorld = true;
    // Any joint may have been waiting for this body, so all are queued rather than searching for
    // the right ones.
    for (auto& jp : m_joints)
        Queue(*jp);
}

void Core::ReAddBody(BodyProxy& bp) {
    if (!bp.inWorld)
        return;
    // Velocities and constraints are kept; just Bullet's record of the body is made anew.
    // RemoveBodyFromWorld, by contrast, drops the joints.
    m_world->removeRigidBody(bp.body.get());
    bp.inWorld = false;
    AddBodyToWorld(bp);
}

void Core::RemoveBodyFromWorld(BodyProxy& bp) {
    DropJoints(bp);
    if (!bp.inWorld)
        return;
    m_world->removeRigidBody(bp.body.get());
    // Forces gathered before leaving must not act when the body comes back.
    bp.body->clearForces();
    bp.inWorld = false;
}

void Core::ReconcileBody(BodyProxy& bp) {
    Rigidbody& rb = *bp.rb;
    GameObject& go = rb.gameObject();
    if (!go.activeInHierarchy()) {
        RemoveBodyFromWorld(bp);
        return;
    }
    const bool entering = !bp.inWorld;
    const int layer = ClampLayer(go.layer);
    const bool layerChanged = layer != bp.layer;
    // Stored before any rebuild, because AddBodyToWorld reads the layer from the proxy.
    bp.layer = layer;
    // The transform sets the pose only on entry. If it is not finite, the body enters with the
    // pose it already had.
    if (entering) {
        Transform& t = go.transform();
        const btTransform pose = RigidPose(t);
        if (IsFinite(pose))
            SetObjectPose(bp, pose);
        else
            LogRefusal(rb.m_refusals, Refusal::Position, rb, "a non-finite pose");
        bp.syncedVersion = t.version();
    }
    if (bp.compoundDirty)
        RebuildBody(bp);  // applies the settings when in the world
    if (entering) {
        ApplyBodyProps(bp);
        AddBodyToWorld(bp);
    } else if (bp.propsDirty) {
        // Compared before ApplyBodyProps, which overwrites the old value.
        const bool kinematicChanged = bp.kinematic != rb.m_isKinematic;
        ApplyBodyProps(bp);
        // Bullet sorts bodies into static, kinematic and dynamic when they are added.
        if (kinematicChanged || layerChanged)
            ReAddBody(bp);
    } else if (layerChanged) {
        ReAddBody(bp);
    }
}

// ---- joints ---------------------------------------------------------------------

void Core::AddJoint(CharacterJoint& j) {
    if (j.m_link.get())
        return;
    auto jp = std::make_unique<JointProxy>();
    jp->core = this;
    jp->joint = &j;
    j.m_link.Set(jp.get());
    Queue(*jp);
    m_joints.push_back(std::move(jp));
}

void Core::RemoveJoint(JointProxy& jp) {
    DestroyConstraint(jp);
    Unqueue(m_jointQueue, jp);
    jp.joint->m_link.Set(nullptr);
    std::erase_if(m_joints, [&](const std::unique_ptr<JointProxy>& p) { return p.get() == &jp; });
}

void Core::JointChanged(JointProxy& jp, bool frames) {
    // Frames are marked for rebuilding only when the caller says they changed; other settings
    // leave them standing.
    if (frames)
        jp.framesBuilt = false;
    jp.changed = true;
    Queue(jp);
}

void Core::DestroyConstraint(JointProxy& jp) {
    if (!jp.constraint)
        return;
    // The world holds a bare pointer, so the constraint leaves it before being freed. The proxy
    // stays and can get a new constraint later.
    m_world->removeConstraint(jp.constraint.get());
    if (jp.a)
        std::erase(jp.a->joints, &jp);
    if (jp.b)
        std::erase(jp.b->joints, &jp);
    jp.constraint.reset();
    jp.a = nullptr;
    jp.b = nullptr;
}

void Core::DropJoints(BodyProxy& bp) {
    // A copy, because DestroyConstraint erases from the body's own list while this loop runs.
    const std::vector<JointProxy*> joints = bp.joints;
    for (JointProxy* jp : joints) {
        DestroyConstraint(*jp);
        // Queued so that the next joint pass can try to build the joint again.
        Queue(*jp);
    }
}

}  // namespace pl::physics
