#pragma once
// The world: every live game object and template, the numbered scenes, the
// clocks, input, the event log and the engine services (physics, renderer,
// GUI, audio, preference store) that later layers register here.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/EventLog.h"
#include "platform/GameObject.h"
#include "platform/GameTime.h"
#include "platform/Input.h"
#include "platform/Random.h"
#include "platform/Sequence.h"

namespace pl {

class Animator;
class Light;
class MeshRenderer;
class PrefsStore;

class World : public SequenceClock {
public:
    static constexpr int kSceneCount = 12;       // 0 menu, 1..10 maps, 11 custom park
    static constexpr int kMaxSceneNumber = 999;  // numbers above 11: development and test scenes
    using SceneBuilder = std::function<void(World&)>;

    World();
    ~World() override;
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // ---- objects ----
    GameObject* CreateGameObject(std::string name, Transform* parent = nullptr);
    // A template: an object tree kept out of the scene, to be copied by Instantiate.
    // A scene's templates go with the scene, like its objects, unless kept
    // with DontDestroyOnLoad (scene builders make their templates afresh).
    GameObject* CreateTemplate(std::string name, Transform* parent = nullptr);
    // Deep copy of `original` and its children with all components; behaviours copy
    // their fields, and references into the copied tree are pointed at the copies.
    // The copy of a root is named "Name(Clone)"; it is a live scene object even
    // when the original is a template.
    GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
    GameObject* Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                            Transform* parent = nullptr);
    // Deferred to the end of the frame; children go with their parent.
    void Destroy(GameObject* object);
    void Destroy(Component* component);
    // At once; for scene teardown and tests. Not from inside a behaviour callback.
    void DestroyImmediate(GameObject* object);
    void DontDestroyOnLoad(GameObject* object);

    // Active scene objects only, in creation order.
    GameObject* Find(std::string_view name) const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    template <typename T>
    T* FindObjectOfType() const {
        for (auto& o : m_objects)
            if (IsLive(*o) && o->activeInHierarchy())
                if (T* t = o->GetComponent<T>())
                    return t;
        return nullptr;
    }
    // Every scene object (not templates), active or not, in creation order.
    std::vector<GameObject*> SceneObjects() const;
    // The first scene object, active or not, in creation order that `accept`
    // takes; null when none does. Makes no list, so a frame may call it.
    template <typename Accept>
    GameObject* FirstSceneObject(Accept accept) const {
        for (auto& o : m_objects)
            if (IsLive(*o) && accept(*o))
                return o.get();
        return nullptr;
    }
    size_t objectCount() const { return m_objects.size(); }

    // ---- scenes ----
    void RegisterScene(int number, SceneBuilder builder);
    bool HasScene(int number) const;
    // Forgets scene `number` (a build without it, as tests need one).
    void UnregisterScene(int number);
    // The builder registered for `number`; empty when there is none.
    SceneBuilder sceneBuilder(int number) const;
    bool IsLoadableScene(int number) const;
    // Takes effect at the end of the frame: every scene object not kept with
    // DontDestroyOnLoad is destroyed, then the new scene is built. The game's
    // scenes are 0..11; higher numbers up to kMaxSceneNumber must be registered.
    void LoadScene(int number);
    // Loads at once (start-up, tests).
    void LoadSceneNow(int number);
    int activeScene() const { return m_activeScene; }
    std::optional<int> pendingScene() const { return m_pendingScene; }

    // ---- services ----
    GameTime& time() { return m_time; }
    const GameTime& time() const { return m_time; }
    Input& input() { return m_input; }
    EventLog& events() { return m_events; }
    Random& random() { return m_random; }
    PrefsStore* prefs() const { return m_prefs; }
    void SetPrefs(PrefsStore* prefs) { m_prefs = prefs; }
    // Engine services are registered by type and owned elsewhere.
    template <typename S>
    void SetService(S* service) {
        m_services[std::type_index(typeid(S))] = service;
    }
    template <typename S>
    S* service() const {
        auto it = m_services.find(std::type_index(typeid(S)));
        return it == m_services.end() ? nullptr : static_cast<S*>(it->second);
    }

    // ---- frame steps, called by the engine in its order ----
    void StartNewBehaviours();
    void UpdateBehaviours();
    void ResumeSequences();
    void LateUpdateBehaviours();
    void GuiPass();
    void DispatchTriggerEnter(GameObject& target, Collider& other);
    void DispatchTriggerExit(GameObject& target, Collider& other);
    void FlushDestroys();
    void ApplyPendingSceneLoad();

    // SequenceClock
    double SequenceTime() const override { return m_time.monotonicTime(); }
    int FrameNumber() const override { return m_time.frameCount(); }

    // Every animator attached to an object (templates' too), in the order
    // they were added: the animation pass walks these, never the whole scene.
    const std::vector<Animator*>& animators() const { return m_animators; }
    // Mesh renderers and lights on live objects, in the order they were
    // attached: the renderer walks these, never the whole scene.
    const std::vector<MeshRenderer*>& meshRenderers() const { return m_meshRenderers; }
    const std::vector<Light*>& lights() const { return m_lights; }
    // Called by MeshRenderer and Light as they are attached and detached.
    void Register(MeshRenderer* r) { m_meshRenderers.push_back(r); }
    void Unregister(MeshRenderer* r);
    void Register(Light* l) { m_lights.push_back(l); }
    void Unregister(Light* l);

    // Called by components and objects; not for game code.
    void RegisterBehaviour(Behaviour* b);
    uint64_t NextSerial() { return ++m_serial; }

private:
    bool IsLive(const GameObject& o) const { return !o.m_isTemplate && !o.m_pendingDestroy; }
    GameObject* NewObject(std::string name, Transform* parent, bool isTemplate);
    GameObject* CopyTree(const GameObject& original, Transform* parent,
                         std::unordered_map<LifeToken*, std::shared_ptr<LifeToken>>& remap);
    void MarkForDestroy(GameObject& o);
    void DestroyNow(GameObject& o);
    void NotifyDestroy(GameObject& o);
    // `skip`: the Behaviour::kLacks* flag of the pass, or 0.
    template <typename Fn>
    void ForEachRunnableBehaviour(uint8_t skip, Fn&& fn);

    std::vector<std::unique_ptr<GameObject>> m_objects;  // creation order, children included
    std::vector<Behaviour*> m_behaviours;                // creation order
    std::vector<Animator*> m_animators;                  // creation order
    std::vector<MeshRenderer*> m_meshRenderers;          // attach order
    std::vector<Light*> m_lights;                        // attach order
    std::map<int, SceneBuilder> m_scenes;
    std::optional<int> m_pendingScene;
    int m_activeScene = -1;
    bool m_destroysPending = false;
    GameTime m_time;
    Input m_input;
    EventLog m_events;
    Random m_random;
    PrefsStore* m_prefs = nullptr;
    std::unordered_map<std::type_index, void*> m_services;
    uint64_t m_serial = 0;
};

}  // namespace pl
