#pragma once
// A game object: a name, a tag, a collision layer, an active flag, a
// transform and a list of components. Objects are created, copied and
// destroyed through the World, which owns them.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/Transform.h"

namespace pl {

class World;

class GameObject : public Object {
public:
    ~GameObject() override;
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;  // 0..31

    Transform& transform() { return m_transform; }
    const Transform& transform() const { return m_transform; }
    World& world() const { return *m_world; }

    bool activeSelf() const { return m_activeSelf; }
    bool activeInHierarchy() const {
        return m_activeSeen == s_activityVersion.load(std::memory_order_relaxed) ? m_activeCached
                                                                                 : ComputeActiveInHierarchy();
    }
    // Every change of an active flag or a parent link calls this, so each
    // object's remembered answer to activeInHierarchy is asked again: the
    // per-frame passes read it for every behaviour, and walking the parent
    // chain each time costs more than the rest of a quiet behaviour's frame.
    static void HierarchyChanged() { s_activityVersion.fetch_add(1, std::memory_order_relaxed); }
    void SetActive(bool active);
    bool CompareTag(std::string_view t) const { return tag == t; }
    // Templates are kept out of the scene: never found, updated, drawn or dumped.
    bool isTemplate() const { return m_isTemplate; }
    bool pendingDestroy() const { return m_pendingDestroy; }

    template <typename T, typename... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    Component* AddComponentCopy(const Component& original);

    template <typename T>
    T* GetComponent() const {
        if constexpr (std::is_same_v<T, Transform>) {
            return const_cast<Transform*>(&m_transform);
        } else {
            for (auto& c : m_components)
                if (auto* t = dynamic_cast<T*>(c.get()); t && !c->pendingDestroy()) return t;
            return nullptr;
        }
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->pendingDestroy()) out.push_back(t);
        return out;
    }
    // The first component of type T (in GetComponents order) that `accept` takes.
    template <typename T, typename Accept>
    T* FindComponent(Accept accept) const {
        for (auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->pendingDestroy() && accept(*t)) return t;
        return nullptr;
    }
    // This object first, then its children depth first.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* child : m_transform.children())
            if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }

private:
    GameObject(World& world, std::string name);
    void Attach(std::unique_ptr<Component> c);
    void NotifyActiveChanged(bool wasActive);
    template <typename T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (T* t : GetComponents<T>()) out.push_back(t);
        for (Transform* child : m_transform.children())
            child->gameObject().CollectInChildren<T>(out, includeInactive);
    }

    World* m_world;
    Transform m_transform;
    std::vector<std::unique_ptr<Component>> m_components;
    bool m_activeSelf = true;
    bool ComputeActiveInHierarchy() const;
    static std::atomic<uint64_t> s_activityVersion;
    mutable uint64_t m_activeSeen = 0;  // s_activityVersion when m_activeCached was worked out
    mutable bool m_activeCached = false;
    bool m_isTemplate = false;
    bool m_pendingDestroy = false;
    bool m_persistent = false;
    friend class World;
    friend class Transform;
};

}  // namespace pl
