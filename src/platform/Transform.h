#pragma once
// Position, rotation and scale of a game object, relative to its parent.
// World values are derived from the parent chain and cached: a change marks
// this transform and everything below it dirty, and the next read recomputes
// the chain once, so moving a parent still moves its children at once while
// reading a deep child's pose costs one lookup. The cached values are the
// very floats the chain would give when recomputed, so results (and replays)
// do not depend on when a value was read.
//
// A transform can also follow another one that is not its parent (a piece of
// the rider's model on its bone): its world pose is then the target's world
// pose times a fixed offset, worked out only when something reads it, so a
// frame in which nothing looks at the piece (a headless one) costs nothing
// for it. Its local values are derived from that pose when read. Setting any
// of its position or rotation, or giving it a new parent, ends the following
// and keeps the pose it had.
#include <atomic>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

namespace pl {

enum class Space { Self, World };

class Transform : public Component {
    PL_COMPONENT(Transform)
public:
    Transform() = default;
    Transform(const Transform& o)
        : Component(o), m_localPosition(o.localPosition()), m_localRotation(o.localRotation()),
          m_localScale(o.m_localScale) {}
    Transform& operator=(const Transform&) = delete;
    ~Transform() override;

    // World space.
    Vector3 position() const {
        if (m_follow) return Cached().position;
        return m_parent ? m_parent->Cached().matrix.MultiplyPoint(m_localPosition) : m_localPosition;
    }
    void SetPosition(Vector3 p);
    Quaternion rotation() const { return m_parent || m_follow ? Cached().rotation : m_localRotation; }
    void SetRotation(Quaternion q);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
    Vector3 lossyScale() const { return m_parent ? Cached().scale : m_localScale; }

    // Parent space.
    Vector3 localPosition() const {
        if (m_localStale) SyncLocal();
        return m_localPosition;
    }
    void SetLocalPosition(Vector3 p);
    Quaternion localRotation() const {
        if (m_localStale) SyncLocal();
        return m_localRotation;
    }
    void SetLocalRotation(Quaternion q);
    Vector3 localEulerAngles() const { return localRotation().eulerAngles(); }
    void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }
    Vector3 localScale() const { return m_localScale; }
    void SetLocalScale(Vector3 s);

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }

    void Translate(Vector3 delta, Space space = Space::Self);
    void Rotate(Vector3 eulerDeg, Space space = Space::Self);
    void Rotate(Vector3 axis, float angleDeg, Space space = Space::Self);
    void RotateAround(Vector3 point, Vector3 axis, float angleDeg);
    void LookAt(Vector3 target, Vector3 worldUp = Vector3::up());

    Vector3 TransformPoint(Vector3 p) const;
    Vector3 InverseTransformPoint(Vector3 p) const;
    Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(rotation()) * d; }
    Vector3 TransformVector(Vector3 v) const;
    const Matrix4x4& localToWorldMatrix() const { return Cached().matrix; }
    const Matrix4x4& worldToLocalMatrix() const;

    Transform* parent() const { return m_parent; }
    // worldPositionStays keeps the world pose; otherwise the local values are kept.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform& root();
    int childCount() const { return static_cast<int>(m_children.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return m_children; }
    // Child by path "a/b/c", inactive children included; null when missing.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& other) const;
    int GetSiblingIndex() const;

    // Bumped by every change of this transform or of any parent, so the
    // physics layer can tell which bodies a script moved.
    uint64_t version() const { return Cached().version; }

    // From now on this transform's world position is target's position plus
    // target's rotation times offsetPosition, and its world rotation target's
    // rotation times offsetRotation. Refused (with a log line) when target
    // depends on this transform's own pose. Following the same target with
    // the same offsets again changes nothing.
    void Follow(Transform& target, Vector3 offsetPosition = {}, Quaternion offsetRotation = Quaternion::identity()) {
        // Inline: the rider ties every piece again each frame, and almost always to where it is tied.
        if (m_follow == &target && m_followPosition.x == offsetPosition.x && m_followPosition.y == offsetPosition.y &&
            m_followPosition.z == offsetPosition.z && m_followRotation.x == offsetRotation.x &&
            m_followRotation.y == offsetRotation.y && m_followRotation.z == offsetRotation.z &&
            m_followRotation.w == offsetRotation.w)
            return;
        StartFollowing(target, offsetPosition, offsetRotation);
    }
    // Ends the following; the transform stays where it is.
    void StopFollowing();
    Transform* followed() const { return m_follow; }
    // Bumped whenever any transform starts or stops following one, so a
    // keeper of many ties can tell that all of them still hold as it made them.
    static uint64_t followChanges() { return s_followChanges.load(std::memory_order_relaxed); }

private:
    // World values of this transform, valid while m_cacheValid holds. A clean
    // transform has clean parents (a read cleans the chain from the top), so
    // a dirty one has only dirty children and invalidation stops there.
    struct WorldCache {
        Matrix4x4 matrix;
        Matrix4x4 inverse;  // valid while m_inverseValid holds as well
        Quaternion rotation;
        Vector3 scale{1, 1, 1};
        Vector3 position;      // kept for a follower only; the others derive it from the parent
        uint64_t version = 0;  // the sum of the chain's own versions (and the followed one's)
    };
    const WorldCache& Cached() const {
        if (!m_cacheValid) Recompute();
        return m_cache;
    }
    void Recompute() const;
    void RecomputeFollower() const;
    void StartFollowing(Transform& target, Vector3 offsetPosition, Quaternion offsetRotation);
    // A follower's local values, from its world pose and its parent.
    void SyncLocal() const;
    // Whether this transform's world pose is worked out from `other`'s.
    bool DependsOn(const Transform& other) const;
    // Hands every follower the pose it has now and lets it go (before this
    // transform is destroyed).
    void ReleaseFollowers();
    // This transform, every one below it and every follower must recompute
    // their world values.
    void Invalidate();
    void Touch() {
        ++m_version;
        Invalidate();
    }

    mutable Vector3 m_localPosition{};     // a follower's lags its world pose while m_localStale holds
    mutable Quaternion m_localRotation{};
    Vector3 m_localScale{1, 1, 1};
    Transform* m_parent = nullptr;
    std::vector<Transform*> m_children;
    uint64_t m_version = 0;
    mutable WorldCache m_cache;
    static std::atomic<uint64_t> s_followChanges;
    static void FollowChanged() { s_followChanges.fetch_add(1, std::memory_order_relaxed); }
    Transform* m_follow = nullptr;
    Vector3 m_followPosition{};
    Quaternion m_followRotation{};
    std::vector<Transform*> m_followers;
    mutable bool m_cacheValid = false;
    mutable bool m_inverseValid = false;
    mutable bool m_localStale = false;
    friend class GameObject;
    friend class World;
};

}  // namespace pl
