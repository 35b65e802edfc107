/*
 * Derives world poses on demand from two kinds of link, parent and followed transform, and caches
 * them. Setters write local values and call Touch, which raises the version and marks this
 * transform, its children and its followers dirty; the next read recomputes upwards through
 * Cached. A follower works the other way round: its world pose comes first and SyncLocal derives
 * the local values from it. Links must never form a loop, so StartFollowing and SetParent ask
 * DependsOn before they tie anything.
 */
#include "platform/Transform.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/Log.h"

namespace pl {

// A world that is being torn down frees objects in any order: each side of a
// following lets go of the other, whichever goes first. (Destroying objects
// in a running world hands the followers their pose before this.)
Transform::~Transform() {
    if (m_follow) std::erase(m_follow->m_followers, this);
    for (Transform* f : m_followers) f->m_follow = nullptr;
    if (m_follow || !m_followers.empty()) FollowChanged();
}

std::atomic<uint64_t> Transform::s_followChanges{1};

void Transform::SetPosition(Vector3 p) {
    // Ending the following first stores the current rotation in the local values; only then can
    // the position be replaced alone.
    if (m_follow) StopFollowing();
    m_localPosition = m_parent ? m_parent->worldToLocalMatrix().MultiplyPoint(p) : p;
    Touch();
}

void Transform::SetRotation(Quaternion q) {
    if (m_follow) StopFollowing();
    q = q.normalized();
    m_localRotation = m_parent ? (Quaternion::Inverse(m_parent->rotation()) * q).normalized() : q;
    Touch();
}

// Each value is computed exactly as a walk up the chain computes it, from the
// parent's cached values, so caching changes no float.
void Transform::Recompute() const {
    if (m_follow) {
        RecomputeFollower();
        return;
    }
    const Matrix4x4 local = Matrix4x4::TRS(m_localPosition, m_localRotation, m_localScale);
    if (m_parent) {
        const WorldCache& p = m_parent->Cached();
        m_cache.matrix = p.matrix * local;
        m_cache.rotation = (p.rotation * m_localRotation).normalized();
        m_cache.scale = Vector3::Scale(p.scale, m_localScale);
        // Summing versions makes a change anywhere above show here: own 3 and parent 5 give 8, and
        // touching the parent gives 9.
        m_cache.version = m_version + p.version;
    } else {
        m_cache.matrix = local;
        m_cache.rotation = m_localRotation;
        m_cache.scale = m_localScale;
        m_cache.version = m_version;
    }
    m_cacheValid = true;
    m_inverseValid = false;
}

// The offset is applied in the followed transform's world space, as a piece
// sits on its bone; the scale still comes from the own parent chain.
void Transform::RecomputeFollower() const {
    const WorldCache& target = m_follow->Cached();
    const Quaternion r = target.rotation;
    // Position is asked for through position(), because the cached one is filled only when the
    // target is itself a follower.
    m_cache.position = m_follow->position() + r * m_followPosition;
    m_cache.rotation = (r * m_followRotation).normalized();
    uint64_t version = m_version + target.version;
    if (m_parent) {
        const WorldCache& p = m_parent->Cached();
        m_cache.scale = Vector3::Scale(p.scale, m_localScale);
        version += p.version;
    } else {
        m_cache.scale = m_localScale;
    }
    m_cache.matrix = Matrix4x4::TRS(m_cache.position, m_cache.rotation, m_cache.scale);
    m_cache.version = version;
    m_cacheValid = true;
    m_inverseValid = false;
}

void Transform::SyncLocal() const {
    // For a parent at x = 10, without rotation or scaling, a follower at world x = 12 gets local x
    // = 2.
    const WorldCache& c = Cached();
    if (m_parent) {
        m_localPosition = m_parent->worldToLocalMatrix().MultiplyPoint(c.position);
        m_localRotation = (Quaternion::Inverse(m_parent->rotation()) * c.rotation).normalized();
    } else {
        m_localPosition = c.position;
        m_localRotation = c.rotation;
    }
    m_localStale = false;
}

// A clean follower has a clean target (its recompute cleans it), so a target
// that turns dirty reaches every clean follower, as a parent reaches its
// children.
void Transform::Invalidate() {
    if (!m_cacheValid) return;  // its children and followers are dirty already
    m_cacheValid = false;
    m_inverseValid = false;
    // The world pose may have moved, so the local values no longer match it until SyncLocal runs.
    if (m_follow) m_localStale = true;
    for (Transform* child : m_children) child->Invalidate();
    for (Transform* follower : m_followers) follower->Invalidate();
}

// Searches both kinds of link upwards and counts a transform as depending on itself. It ends
// because no tie that would close a loop is accepted.
bool Transform::DependsOn(const Transform& other) const {
    if (this == &other) return true;
    return (m_parent && m_parent->DependsOn(other)) || (m_follow && m_follow->DependsOn(other));
}

void Transform::StartFollowing(Transform& target, Vector3 offsetPosition, Quaternion offsetRotation) {
    if (target.DependsOn(*this)) {
        Log::Warn(Str("\"", gameObject().name, "\" cannot follow \"", target.gameObject().name,
                      "\", whose pose depends on its own"));
        return;
    }
    // A transform stands in at most one follower list, so it leaves the old target's before
    // joining the new one.
    if (m_follow) std::erase(m_follow->m_followers, this);
    m_follow = &target;
    target.m_followers.push_back(this);
    m_followPosition = offsetPosition;
    m_followRotation = offsetRotation;
    // Set here because Invalidate returns early on a dirty cache and would then leave the old
    // local values looking current.
    m_localStale = true;
    FollowChanged();
    Touch();
}

void Transform::StopFollowing() {
    if (!m_follow) return;
    // Must come before m_follow is cleared: afterwards a dirty cache would be recomputed from the
    // stale local values, and the pose would jump.
    if (m_localStale) SyncLocal();
    std::erase(m_follow->m_followers, this);
    m_follow = nullptr;
    FollowChanged();
    Touch();
}

// StopFollowing removes the follower from this very list, so the loop takes the last one until
// none is left instead of iterating over it.
void Transform::ReleaseFollowers() {
    while (!m_followers.empty()) m_followers.back()->StopFollowing();
}

const Matrix4x4& Transform::worldToLocalMatrix() const {
    const WorldCache& c = Cached();
    // The inverse is worked out apart from the other world values, so poses that are only read
    // forwards never pay for it.
    if (!m_inverseValid) {
        m_cache.inverse = c.matrix.inverse();
        m_inverseValid = true;
    }
    return m_cache.inverse;
}

void Transform::SetLocalPosition(Vector3 p) {
    if (m_follow) StopFollowing();
    m_localPosition = p;
    Touch();
}

void Transform::SetLocalRotation(Quaternion q) {
    if (m_follow) StopFollowing();
    m_localRotation = q.normalized();
    Touch();
}

// Does not end a following, since a follower takes only position and rotation from its target.
void Transform::SetLocalScale(Vector3 s) {
    m_localScale = s;
    Touch();
}

void Transform::Translate(Vector3 delta, Space space) {
    // A Self step is turned by the rotation but not stretched by the scale, so its length stays
    // that of delta.
    SetPosition(position() + (space == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(Vector3 eulerDeg, Space space) {
    Quaternion e = Quaternion::Euler(eulerDeg);
    // Multiplying on the right turns about the transform's own axes, on the left about the
    // world's.
    if (space == Space::Self)
        SetLocalRotation(localRotation() * e);
    else
        SetRotation(e * rotation());
}

void Transform::Rotate(Vector3 axis, float angleDeg, Space space) {
    Quaternion q = Quaternion::AngleAxis(angleDeg, axis);
    if (space == Space::Self)
        SetRotation(rotation() * q);
    else
        SetRotation(q * rotation());
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float angleDeg) {
    Quaternion q = Quaternion::AngleAxis(angleDeg, axis);
    // The offset from the point is turned, then added back: 180 degrees about the y axis through x
    // = 1 takes x = 3 to x = -1.
    SetPosition(point + q * (position() - point));
    SetRotation(q * rotation());
}

void Transform::LookAt(Vector3 target, Vector3 worldUp) {
    Vector3 dir = target - position();
    // Closer than about 1e-6 units there is no usable direction, so the rotation stays as it is.
    if (dir.sqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(dir, worldUp));
}

Vector3 Transform::TransformPoint(Vector3 p) const { return localToWorldMatrix().MultiplyPoint(p); }

Vector3 Transform::InverseTransformPoint(Vector3 p) const { return worldToLocalMatrix().MultiplyPoint(p); }

Vector3 Transform::TransformVector(Vector3 v) const { return localToWorldMatrix().MultiplyVector(v); }

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    // Giving the present parent again is a no-op, and even a following goes on.
    if (parent == m_parent) return;
    // Not under its own child, nor under something whose pose follows its own.
    if (parent && parent->DependsOn(*this)) {
        Log::Warn(Str("cannot parent \"", gameObject().name, "\" under \"", parent->gameObject().name,
                      "\", whose pose depends on its own"));
        return;
    }
    // Fixes a follower's pose in local values under the old parent, so that both modes below start
    // from valid ones.
    StopFollowing();
    // Activity and world pose are read before the links change; afterwards they would come from
    // the new parent.
    const bool wasActive = gameObject().activeInHierarchy();
    const Vector3 worldPos = position();
    const Quaternion worldRot = rotation();
    const Vector3 worldScale = lossyScale();

    if (m_parent) std::erase(m_parent->m_children, this);
    m_parent = parent;
    if (m_parent) m_parent->m_children.push_back(this);
    GameObject::HierarchyChanged();

    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        Vector3 ps = m_parent ? m_parent->lossyScale() : Vector3::one();
        auto safeDiv = [](float a, float b) { return std::fabs(b) < 1e-8f ? a : a / b; };
        // World scale 2 under a parent scale of 4 gives local 0.5. On an axis where the parent's
        // scale is almost zero, the world value is kept instead of dividing.
        m_localScale = {safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y), safeDiv(worldScale.z, ps.z)};
    }
    // Covers the scale written directly above, and is the only invalidation when the local values
    // are kept.
    Touch();
    gameObject().NotifyActiveChanged(wasActive);
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->m_parent) t = t->m_parent;
    return *t;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return m_children[static_cast<size_t>(index)];
}

// Empty parts are skipped, so "a//b" equals "a/b", and a path without any names gives null. The
// first live child that matches is taken for good: if it lacks the next part, a later sibling of
// the same name is not tried.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty()) continue;
        const Transform* next = nullptr;
        for (Transform* child : current->m_children) {
            if (child->gameObject().name == part && !child->gameObject().pendingDestroy()) {
                next = child;
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
    }
    return current == this ? nullptr : const_cast<Transform*>(current);
}

// True for the transform itself too; followed transforms do not count.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->m_parent)
        if (t == &other) return true;
    return false;
}

int Transform::GetSiblingIndex() const {
    if (!m_parent) return 0;
    auto it = std::find(m_parent->m_children.begin(), m_parent->m_children.end(), this);
    return static_cast<int>(it - m_parent->m_children.begin());
}

}  // namespace pl
