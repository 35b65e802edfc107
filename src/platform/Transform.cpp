#include "platform/Transform.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/Log.h"

namespace pl {

Transform::~Transform() = default;

void Transform::SetPosition(Vector3 p) {
    m_localPosition = m_parent ? m_parent->worldToLocalMatrix().MultiplyPoint(p) : p;
    Touch();
}

void Transform::SetRotation(Quaternion q) {
    q = q.normalized();
    m_localRotation = m_parent ? (Quaternion::Inverse(m_parent->rotation()) * q).normalized() : q;
    Touch();
}

// Each value is computed exactly as a walk up the chain computes it, from the
// parent's cached values, so caching changes no float.
void Transform::Recompute() const {
    const Matrix4x4 local = Matrix4x4::TRS(m_localPosition, m_localRotation, m_localScale);
    if (m_parent) {
        const WorldCache& p = m_parent->Cached();
        m_cache.matrix = p.matrix * local;
        m_cache.rotation = (p.rotation * m_localRotation).normalized();
        m_cache.scale = Vector3::Scale(p.scale, m_localScale);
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

void Transform::Invalidate() {
    if (!m_cacheValid) return;  // its children are dirty already
    m_cacheValid = false;
    m_inverseValid = false;
    for (Transform* child : m_children) child->Invalidate();
}

const Matrix4x4& Transform::worldToLocalMatrix() const {
    const WorldCache& c = Cached();
    if (!m_inverseValid) {
        m_cache.inverse = c.matrix.inverse();
        m_inverseValid = true;
    }
    return m_cache.inverse;
}

void Transform::SetLocalPosition(Vector3 p) {
    m_localPosition = p;
    Touch();
}

void Transform::SetLocalRotation(Quaternion q) {
    m_localRotation = q.normalized();
    Touch();
}

void Transform::SetLocalScale(Vector3 s) {
    m_localScale = s;
    Touch();
}

void Transform::Translate(Vector3 delta, Space space) {
    SetPosition(position() + (space == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(Vector3 eulerDeg, Space space) {
    Quaternion e = Quaternion::Euler(eulerDeg);
    if (space == Space::Self)
        SetLocalRotation(m_localRotation * e);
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
    SetPosition(point + q * (position() - point));
    SetRotation(q * rotation());
}

void Transform::LookAt(Vector3 target, Vector3 worldUp) {
    Vector3 dir = target - position();
    if (dir.sqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(dir, worldUp));
}

Vector3 Transform::TransformPoint(Vector3 p) const { return localToWorldMatrix().MultiplyPoint(p); }

Vector3 Transform::InverseTransformPoint(Vector3 p) const { return worldToLocalMatrix().MultiplyPoint(p); }

Vector3 Transform::TransformVector(Vector3 v) const { return localToWorldMatrix().MultiplyVector(v); }

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == m_parent) return;
    if (parent && (parent == this || parent->IsChildOf(*this))) {
        Log::Warn(Str("cannot parent \"", gameObject().name, "\" under its own child \"",
                      parent->gameObject().name, "\""));
        return;
    }
    const bool wasActive = gameObject().activeInHierarchy();
    const Vector3 worldPos = position();
    const Quaternion worldRot = rotation();
    const Vector3 worldScale = lossyScale();

    if (m_parent) std::erase(m_parent->m_children, this);
    m_parent = parent;
    if (m_parent) m_parent->m_children.push_back(this);

    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        Vector3 ps = m_parent ? m_parent->lossyScale() : Vector3::one();
        auto safeDiv = [](float a, float b) { return std::fabs(b) < 1e-8f ? a : a / b; };
        m_localScale = {safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y), safeDiv(worldScale.z, ps.z)};
    }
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
