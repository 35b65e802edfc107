// The fixed step: push what scripts moved, simulate, write back, test the
// trigger volumes; then the dispatch of the trigger events.
#include <algorithm>
#include <cmath>

#include "platform/CharacterJoint.h"
#include "platform/Collider.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Rigidbody.h"
#include "platform/World.h"
#include "platform/physics/CoreHelpers.h"
#include "platform/physics/PhysicsCore.h"
#include "platform/physics/Refuse.h"

namespace pl::physics {

namespace {

// Drag as a rate per second (v scales by 1 / (1 + drag × dt) each step),
// turned into Bullet's damping, which scales by (1 − d) ^ dt.
btScalar BulletDamping(float drag, float dt) {
    if (!(drag > 0.0f))
        return 0.0f;
    const double perStep = 1.0 / (1.0 + static_cast<double>(drag) * dt);
    return static_cast<btScalar>(1.0 - std::pow(perStep, 1.0 / dt));
}

int Depth(const Transform& t) {
    int depth = 0;
    for (const Transform* p = t.parent(); p; p = p->parent())
        ++depth;
    return depth;
}

}  // namespace

// Collects the colliders that overlap one collider of a body. Only pairs that
// can matter reach the narrow phase: one of the two a trigger, not on the same
// body, on layers that meet.
struct OverlapCollector : btCollisionWorld::ContactResultCallback {
    OverlapCollector(Core& core, ColliderProxy& self, std::map<PairKey, OverlapPair>& out)
        : m_core(core), m_self(self), m_out(out) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        ColliderProxy* other = ColliderOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        if (!other || other == &m_self || !other->inWorld)
            return false;
        if (other->body && other->body == m_self.body)
            return false;
        if (!m_self.trigger && !other->trigger)
            return false;
        if (!(m_core.LayerMask(m_self.layer) & (1u << other->layer)))
            return false;
        return m_out.find(Key(*other)) == m_out.end();
    }

    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        if (point.getDistance() > 0.0f)
            return 0;
        const btCollisionObject* o0 = w0->getCollisionObject();
        const btCollisionObject* o1 = w1->getCollisionObject();
        ColliderProxy* other = ColliderOf(o0 == m_self.object.get() ? o1 : o0);
        if (!other || other == &m_self)
            return 0;
        const PairKey key = Key(*other);
        if (m_out.count(key))
            return 0;
        OverlapPair pair;
        // The trigger goes first; of two triggers, the older one.
        const bool selfFirst =
            m_self.trigger && (!other->trigger || m_self.collider->serial() < other->collider->serial());
        pair.first = selfFirst ? &m_self : other;
        pair.second = selfFirst ? other : &m_self;
        m_core.AddOverlap(m_out, key, pair);
        return 0;
    }

private:
    PairKey Key(const ColliderProxy& other) const {
        const uint64_t a = m_self.collider->serial(), b = other.collider->serial();
        return a < b ? PairKey{a, b} : PairKey{b, a};
    }

    Core& m_core;
    ColliderProxy& m_self;
    std::map<PairKey, OverlapPair>& m_out;
};

void Core::Step(float dt) {
    if (!(dt > 0.0f) || !std::isfinite(dt))
        return;
    PushChanges();
    for (auto& bp : m_bodies) {
        if (!bp->inWorld || bp->kinematic)
            continue;
        bp->body->setDamping(BulletDamping(bp->rb->m_drag, dt), BulletDamping(bp->rb->m_angularDrag, dt));
    }
    m_sweepStarts.clear();
    for (auto& bp : m_bodies)
        if (bp->inWorld && !bp->kinematic && bp->hasSolid)
            m_sweepStarts.emplace_back(bp.get(), bp->body->getWorldTransform().getOrigin());
    // One step of exactly dt (no sub-steps, no interpolation).
    m_world->stepSimulation(dt, 0, dt);
    SweepFastBodies(m_sweepStarts);
    ProjectJoints();
    WriteBack();
    FindOverlaps();
}

// What a fast body's sweep may stop at: solid things its layer collides
// with, apart from itself and the bodies jointed to it.
struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    SweepCallback(const Core& core, const BodyProxy& self, const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to), m_core(core), m_self(self) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        ProxyTag* t = TagOf(proxy);
        if (!t)
            return false;
        int layer = 0;
        if (t->kind == ProxyKind::Body) {
            const auto* b = static_cast<const BodyProxy*>(t);
            if (b == &m_self || !b->hasSolid || !b->inWorld)
                return false;
            if (!m_self.body->checkCollideWith(b->body.get()))
                return false;
            layer = b->layer;
        } else {
            const auto* c = static_cast<const ColliderProxy*>(t);
            if (!c->solidStatic || !c->inWorld)
                return false;
            layer = c->layer;
        }
        return (m_core.LayerMask(m_self.layer) & (1u << layer)) != 0;
    }

    const Core& m_core;
    const BodyProxy& m_self;
};

// Bullet's own sweep serves convex bodies only, and ours are compounds. So a
// body that moved further in the step than half its thickness is swept here
// as a sphere that fits inside it; when that sphere meets something on the
// way, the body is put back where it touched, and the contact of the next
// step stops it there instead of past a thin floor.
void Core::SweepFastBodies(const std::vector<std::pair<BodyProxy*, btVector3>>& starts) {
    for (const auto& [bp, from] : starts) {
        btTransform pose = bp->body->getWorldTransform();
        const btVector3 motion = pose.getOrigin() - from;
        if (!(bp->sweepRadius > 0.0f) || motion.length2() <= bp->sweepThreshold * bp->sweepThreshold)
            continue;
        btSphereShape sphere(bp->sweepRadius);
        // The sphere sits in the middle of the shapes: swept from the body's
        // origin it would stick out below a body whose centre of mass lies low,
        // and stop it above the floor it rests on.
        const btVector3 offset = pose.getBasis() * bp->sweepCenter;
        SweepCallback callback(*this, *bp, from + offset, pose.getOrigin() + offset);
        m_world->convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), from + offset),
                                 btTransform(btQuaternion::getIdentity(), pose.getOrigin() + offset), callback);
        // A sweep that starts in contact, or a surface it moves away from, is the solver's business.
        if (!callback.hasHit() || !(callback.m_closestHitFraction > 0.0f))
            continue;
        if (callback.m_hitNormalWorld.dot(motion) >= 0.0f)
            continue;
        pose.setOrigin(from + motion * callback.m_closestHitFraction);
        bp->body->setWorldTransform(pose);
        bp->body->setInterpolationWorldTransform(pose);
        m_world->updateSingleAabb(bp->body.get());
    }
}

void Core::SyncTransforms() {
    PushChanges();
    for (auto& bp : m_bodies)
        if (bp->inWorld)
            MoveBodyColliders(*bp);
}

void Core::PushChanges() {
    Reconcile();
    for (auto& bpPtr : m_bodies) {
        BodyProxy& bp = *bpPtr;
        if (!bp.inWorld)
            continue;
        Rigidbody& rb = *bp.rb;
        GameObject& go = rb.gameObject();
        if (ClampLayer(go.layer) != bp.layer)
            Queue(bp);
        Transform& t = go.transform();
        const uint64_t version = t.version();
        if (version == bp.syncedVersion)
            continue;
        bp.syncedVersion = version;
        const btTransform pose = RigidPose(t);
        if (!IsFinite(pose)) {
            LogRefusal(rb.m_refusals, Refusal::Position, rb, "a non-finite pose");
            continue;
        }
        const btTransform bodyPose = pose * Translation(bp.comLocal);
        if (bp.kinematic) {
            // A target: Bullet derives the velocity that pushes dynamic bodies.
            bp.motion.target = bodyPose;
            bp.body->setWorldTransform(bodyPose);
        } else {
            bp.body->setWorldTransform(bodyPose);
            bp.body->setInterpolationWorldTransform(bodyPose);
            bp.body->activate(true);
        }
        m_world->updateSingleAabb(bp.body.get());
    }
    for (auto& cpPtr : m_colliders) {
        ColliderProxy& cp = *cpPtr;
        const Collider& c = *cp.collider;
        if (cp.inWorld) {
            const GameObject& go = c.gameObject();
            if (go.transform().version() != cp.syncedVersion || ClampLayer(go.layer) != cp.layer ||
                MeshChanged(c, cp.shape))
                Queue(cp);
        } else if (!cp.shape && MeshChanged(c, cp.shape)) {
            Queue(cp);  // an unusable mesh may have been fixed
        }
    }
    Reconcile();
    m_prebuiltMeshes.clear();
    // Joints also follow a connected body set through the field list (a copied rag doll).
    for (auto& jp : m_joints)
        ReconcileJoint(*jp);
}

void Core::PrebuildMeshShapes() {
    for (ColliderProxy* cp : m_colliderQueue) {
        const Collider& c = *cp->collider;
        if (c.shapeType() != ColliderShape::Mesh || !c.enabled() || !c.gameObject().activeInHierarchy())
            continue;
        const MeshPtr& mesh = static_cast<const MeshCollider&>(c).mesh();
        const Vector3 scale = c.transform().lossyScale();
        if (!mesh || !Finite(scale))
            continue;
        if (auto built = m_meshCache.Get(mesh, scale))
            m_prebuiltMeshes.push_back(std::move(built));
    }
}

void Core::MoveBodyColliders(BodyProxy& bp) {
    const btTransform objectPose = ObjectPose(bp);
    for (ColliderProxy* cp : bp.colliders) {
        if (!cp->inWorld)
            continue;
        cp->object->setWorldTransform(objectPose * cp->inBody);
        m_world->updateSingleAabb(cp->object.get());
    }
    bp.placedPose = objectPose;
    bp.collidersPlaced = true;
}

namespace {

bool SameBits(const btTransform& a, const btTransform& b) {
    const btMatrix3x3& ra = a.getBasis();
    const btMatrix3x3& rb = b.getBasis();
    for (int i = 0; i < 3; ++i)
        if (!(ra[i] == rb[i]))
            return false;
    return a.getOrigin() == b.getOrigin();
}

}  // namespace

void Core::MoveBodyCollidersIfMoved(BodyProxy& bp) {
    if (bp.collidersPlaced && SameBits(ObjectPose(bp), bp.placedPose))
        return;
    MoveBodyColliders(bp);
}

void Core::WriteBack() {
    // Parents first: writing a parent moves its children, which are then set
    // to their own simulated pose.
    auto& moved = m_movedBodies;
    moved.clear();
    for (auto& bp : m_bodies)
        if (bp->inWorld && !bp->kinematic && bp->body->isActive())
            moved.emplace_back(Depth(bp->rb->transform()), bp.get());
    // A stable insertion sort: few bodies, mostly in order already, and
    // unlike std::stable_sort it needs no buffer from the heap.
    for (size_t i = 1; i < moved.size(); ++i)
        for (size_t j = i; j > 0 && moved[j].first < moved[j - 1].first; --j)
            std::swap(moved[j], moved[j - 1]);
    for (auto& [depth, bp] : moved) {
        const btTransform pose = ObjectPose(*bp);
        Transform& t = bp->rb->transform();
        if (!IsFinite(pose) || !IsFinite(bp->body->getLinearVelocity()) ||
            !IsFinite(bp->body->getAngularVelocity())) {
            // The solver blew up: put the body back where its transform is, at rest.
            LogRefusal(bp->rb->m_refusals, Refusal::Velocity, *bp->rb, "a non-finite simulation result");
            bp->body->setLinearVelocity(btVector3(0, 0, 0));
            bp->body->setAngularVelocity(btVector3(0, 0, 0));
            const btTransform last = RigidPose(t);
            if (IsFinite(last))
                SetObjectPose(*bp, last);
            continue;
        }
        t.SetPosition(FromBt(pose.getOrigin()));
        t.SetRotation(FromBt(pose.getRotation()));
    }
    for (auto& [depth, bp] : moved) {
        bp->syncedVersion = bp->rb->transform().version();
        for (ColliderProxy* cp : bp->colliders)
            cp->syncedVersion = cp->collider->transform().version();
    }
    for (auto& bp : m_bodies)
        if (bp->inWorld)
            MoveBodyCollidersIfMoved(*bp);
}

void Core::FindOverlaps() {
    std::map<PairKey, OverlapPair> now;
    // An overlap needs one touching point, not a clipped contact patch: the
    // quicker tests do (a trigger box lying on the ground meets many triangles).
    bool& sat = m_world->getDispatchInfo().m_enableSatConvex;
    const bool satBefore = sat;
    sat = false;
    for (auto& bp : m_bodies) {
        if (!bp->inWorld)
            continue;
        for (ColliderProxy* cp : bp->colliders) {
            if (!cp->inWorld)
                continue;
            OverlapCollector collector(*this, *cp, now);
            m_world->contactTest(cp->object.get(), collector);
        }
    }
    sat = satBefore;
    // Exits, then enters, each in pair order.
    for (auto& [key, pair] : m_overlaps)
        if (!now.count(key))
            m_events.push_back(
                {false, false, Ref<Collider>(pair.first->collider), Ref<Collider>(pair.second->collider)});
    for (auto& [key, pair] : now)
        if (!m_overlaps.count(key))
            m_events.push_back(
                {true, false, Ref<Collider>(pair.first->collider), Ref<Collider>(pair.second->collider)});
    m_overlaps.swap(now);
    while (!now.empty())
        m_spareOverlapNodes.push_back(now.extract(now.begin()));
}

void Core::AddOverlap(std::map<PairKey, OverlapPair>& out, const PairKey& key, const OverlapPair& pair) {
    if (m_spareOverlapNodes.empty()) {
        out.emplace(key, pair);
        return;
    }
    auto node = std::move(m_spareOverlapNodes.back());
    m_spareOverlapNodes.pop_back();
    node.key() = key;
    node.mapped() = pair;
    out.insert(std::move(node));
}

void Core::Dispatch(World& world) {
    // By index: a callback may deactivate something, which queues more exits
    // that are delivered in this same pass.
    for (size_t i = 0; i < m_events.size(); ++i) {
        if (m_events[i].done)
            continue;
        m_events[i].done = true;
        const TriggerEvent e = m_events[i];
        Collider* a = e.first.get();
        Collider* b = e.second.get();
        if (!a || !b)
            continue;
        if (e.enter)
            world.DispatchTriggerEnter(a->gameObject(), *b);
        else
            world.DispatchTriggerExit(a->gameObject(), *b);
        a = e.first.get();
        b = e.second.get();
        if (!a || !b)
            continue;
        if (e.enter)
            world.DispatchTriggerEnter(b->gameObject(), *a);
        else
            world.DispatchTriggerExit(b->gameObject(), *a);
    }
    m_events.clear();
}

void Core::SetGravity(Vector3 g) {
    if (!Finite(g)) {
        Log::Warn("physics: refused a non-finite gravity");
        return;
    }
    m_gravity = g;
    m_world->setGravity(ToBt(g));
    for (auto& bp : m_bodies)
        if (bp->rb->m_useGravity && !bp->kinematic) {
            bp->body->setGravity(ToBt(g));
            bp->body->activate(true);
        }
}

void Core::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        Log::Warn(Str("physics: there is no layer pair ", a, ", ", b, "; layers are 0 to 31"));
        return;
    }
    const uint32_t before = m_layerMasks[a];
    if (ignore) {
        m_layerMasks[a] &= ~(1u << b);
        m_layerMasks[b] &= ~(1u << a);
    } else {
        m_layerMasks[a] |= 1u << b;
        m_layerMasks[b] |= 1u << a;
    }
    if (before == m_layerMasks[a])
        return;
    // Bullet filters pairs when they are made: put the affected objects in
    // again so existing pairs are judged by the new matrix.
    for (auto& bp : m_bodies)
        if (bp->inWorld && (bp->layer == a || bp->layer == b))
            ReAddBody(*bp);
    for (auto& cp : m_colliders) {
        if (!cp->inWorld || !cp->solidStatic || (cp->layer != a && cp->layer != b))
            continue;
        m_world->removeCollisionObject(cp->object.get());
        AddObject(*cp, true, cp->layer);
    }
}

bool Core::GetIgnoreLayerCollision(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31)
        return false;
    return !(m_layerMasks[a] & (1u << b));
}

}  // namespace pl::physics
