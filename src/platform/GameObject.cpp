/*
 * Keeps an object's components and its active state in the hierarchy. The state is cached against
 * a counter shared by all objects, so one change anywhere makes each object work out its answer
 * again when next asked. SetActive bumps that counter, then tells components down the tree if the
 * effective state changed.
 */
#include "platform/GameObject.h"

#include "platform/World.h"

namespace pl {

GameObject::GameObject(World& world, std::string objectName) : name(std::move(objectName)), m_world(&world) {
    m_transform.m_gameObject = this;
}

GameObject::~GameObject() = default;

// Starts at 1 while m_activeSeen starts at 0, so the first query computes.
std::atomic<uint64_t> GameObject::s_activityVersion{1};

bool GameObject::ComputeActiveInHierarchy() const {
    const uint64_t version = s_activityVersion.load(std::memory_order_relaxed);
    const Transform* parent = m_transform.parent();
    m_activeCached = m_activeSelf && (!parent || parent->gameObject().activeInHierarchy());
    m_activeSeen = version;
    return m_activeCached;
}

void GameObject::SetActive(bool active) {
    if (active == m_activeSelf) return;
    // Read before the flag changes, or the old state is lost.
    const bool wasActive = activeInHierarchy();
    m_activeSelf = active;
    HierarchyChanged();
    NotifyActiveChanged(wasActive);
}

void GameObject::NotifyActiveChanged(bool wasActive) {
    const bool isActive = activeInHierarchy();
    if (isActive == wasActive || m_isTemplate) return;
    for (auto& c : m_components) c->OnActiveInHierarchyChanged(isActive);
    // Children that are inactive themselves do not change.
    for (Transform* child : m_transform.children())
        if (child->gameObject().m_activeSelf) child->gameObject().NotifyActiveChanged(wasActive);
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->m_gameObject = this;
    raw->AssignSerial(m_world->NextSerial());
    m_components.push_back(std::move(c));
    // A template's component has its owner and serial by now, but is neither registered nor
    // notified here.
    if (m_isTemplate) return;
    if (auto* b = dynamic_cast<Behaviour*>(raw)) m_world->RegisterBehaviour(b);
    raw->OnAttached();
}

Component* GameObject::AddComponentCopy(const Component& original) {
    auto copy = original.Clone();
    Component* raw = copy.get();
    Attach(std::move(copy));
    return raw;
}

}  // namespace pl
