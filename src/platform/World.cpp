/*
 * Creates, copies and destroys game objects, switches scenes and runs the per-frame passes over
 * behaviours. m_objects owns the objects, while the behaviour, animator, renderer and light lists
 * hold raw pointers that must be dropped before their targets are freed. Destroy only marks, and
 * FlushDestroys later notifies and frees. LoadScene likewise only records a number, which
 * ApplyPendingSceneLoad hands to LoadSceneNow. StartNewBehaviours has to come before the update,
 * late update and GUI passes, because those skip a behaviour that has not been started.
 */
#include "platform/World.h"

#include <algorithm>
#include <unordered_set>

#include "platform/Animator.h"
#include "platform/Gui.h"
#include "platform/Log.h"
#include "platform/Physics.h"

namespace pl {

namespace {

// Points references that lead into a copied tree at the copies.
class RefRemapper : public FieldVisitorBase {
public:
    // Keeps a reference to the map, not a copy, so the map must outlive the visitor.
    explicit RefRemapper(const std::unordered_map<LifeToken*, std::shared_ptr<LifeToken>>& map)
        : m_map(map) {}
    using FieldVisitorBase::Field;
    void Field(const char*, RefBase& r) override { Remap(r); }
    void Field(const char*, std::vector<RefBase*>& refs) override {
        for (RefBase* r : refs)
            Remap(*r);
    }

private:
    // Looks the target up by its token's address. A target outside the copied tree has no entry,
    // so such a reference goes on pointing at the same object as in the original.
    void Remap(RefBase& r) {
        if (!r.token())
            return;
        auto it = m_map.find(r.token().get());
        if (it != m_map.end())
            r.SetToken(it->second);
    }
    const std::unordered_map<LifeToken*, std::shared_ptr<LifeToken>>& m_map;
};

// Appends a parent before its children, and children in sibling order. Instantiate relies on this
// fixed order to pair originals with copies by index.
void CollectSubtree(GameObject& o, std::vector<GameObject*>& out) {
    out.push_back(&o);
    for (Transform* child : o.transform().children())
        CollectSubtree(child->gameObject(), out);
}

}  // namespace

World::World() = default;

World::~World() {
    // Tear down in reverse creation order so children and late objects go first;
    // no callbacks run: the world itself is ending.
    m_behaviours.clear();
    m_animators.clear();
    m_meshRenderers.clear();
    m_lights.clear();
    // Popping from the back fixes the order as last created, first destroyed; clearing the vector
    // in one call would leave the order to the library.
    while (!m_objects.empty())
        m_objects.pop_back();
}

// ---- objects ----------------------------------------------------------------

GameObject* World::NewObject(std::string name, Transform* parent, bool isTemplate) {
    auto obj = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
    GameObject* raw = obj.get();
    // The object and its transform each draw their own serial, object first: if the counter stands
    // at 40, they get 41 and 42.
    raw->AssignSerial(NextSerial());
    raw->m_transform.AssignSerial(NextSerial());
    // Being a template is inherited, so even CreateGameObject yields a template when its parent is
    // one.
    raw->m_isTemplate = isTemplate || (parent && parent->gameObject().isTemplate());
    m_objects.push_back(std::move(obj));
    if (parent) {
        // Both directions of the link are set here, and appending to the parent's list keeps
        // siblings in creation order.
        raw->m_transform.m_parent = parent;
        parent->m_children.push_back(&raw->m_transform);
    }
    return raw;
}

GameObject* World::CreateGameObject(std::string name, Transform* parent) {
    return NewObject(std::move(name), parent, false);
}

GameObject* World::CreateTemplate(std::string name, Transform* parent) {
    return NewObject(std::move(name), parent, true);
}

// Copies objects, transforms and plain settings recursively but no components; Instantiate adds
// those afterwards. Each original object and transform token is entered in `remap` with its copy's
// token, so references to either can be redirected later.
GameObject* World::CopyTree(const GameObject& original, Transform* parent,
                            std::unordered_map<LifeToken*, std::shared_ptr<LifeToken>>& remap) {
    GameObject* copy = NewObject(original.name, parent, false);
    copy->tag = original.tag;
    copy->layer = original.layer;
    copy->m_activeSelf = original.m_activeSelf;
    const Transform& ot = original.transform();
    copy->m_transform.m_localPosition = ot.localPosition();
    copy->m_transform.m_localRotation = ot.localRotation();
    copy->m_transform.m_localScale = ot.m_localScale;
    remap[original.lifeToken().get()] = copy->lifeToken();
    remap[ot.lifeToken().get()] = copy->m_transform.lifeToken();
    for (Transform* child : ot.children()) {
        // Instantiate drops pending objects from its list of originals as well; the two filters
        // have to agree or the index pairing would shift.
        if (child->gameObject().pendingDestroy())
            continue;
        CopyTree(child->gameObject(), &copy->m_transform, remap);
    }
    return copy;
}

GameObject* World::Instantiate(const GameObject& original, Transform* parent) {
    const Transform& ot = original.transform();
    return Instantiate(original, ot.localPosition(), ot.localRotation(), parent);
}

GameObject* World::Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                               Transform* parent) {
    std::unordered_map<LifeToken*, std::shared_ptr<LifeToken>> remap;
    // Objects first, so every component sees its final tree and pose when it is attached.
    GameObject* root = CopyTree(original, parent, remap);
    root->name = original.name + "(Clone)";
    if (parent) {
        root->m_transform.SetPosition(position);
        root->m_transform.SetRotation(rotation);
    } else {
        root->m_transform.SetLocalPosition(position);
        root->m_transform.SetLocalRotation(rotation);
    }

    // Both lists are taken before any component is attached, so objects that an attach might
    // create cannot disturb the pairing.
    std::vector<GameObject*> originals, copies;
    CollectSubtree(const_cast<GameObject&>(original), originals);
    CollectSubtree(*root, copies);
    std::vector<Component*> newComponents;
    // The two lists walk the same tree shape, skipping objects pending destruction.
    std::erase_if(originals, [](GameObject* o) { return o->pendingDestroy(); });
    // Index i names the same node in both lists. For a root A with children B and C, both read A,
    // B, C; if B is pending destruction, CopyTree made no copy of it and the filter above removed
    // it, so C sits at index 1 in both.
    for (size_t i = 0; i < originals.size() && i < copies.size(); ++i) {
        for (auto& c : originals[i]->m_components) {
            if (c->pendingDestroy())
                continue;
            auto clone = c->Clone();
            remap[c->lifeToken().get()] = clone->lifeToken();
            // The raw pointer has to be taken before the move below, which leaves `clone` null.
            newComponents.push_back(clone.get());
            copies[i]->Attach(std::move(clone));
        }
    }
    // Remapping waits until every clone is in the map, because a component on the root may refer
    // to one on a child that is cloned later. While Attach runs, the references have therefore not
    // been redirected yet.
    RefRemapper remapper(remap);
    for (Component* c : newComponents)
        c->Reflect(remapper);
    return root;
}

// Marks the whole subtree at once, so lookups and frame passes skip the children from this moment
// although the memory stays until FlushDestroys.
void World::MarkForDestroy(GameObject& o) {
    std::vector<GameObject*> subtree;
    CollectSubtree(o, subtree);
    for (GameObject* g : subtree)
        g->m_pendingDestroy = true;
    m_destroysPending = true;
}

void World::Destroy(GameObject* object) {
    if (!object || object->m_pendingDestroy)
        return;
    MarkForDestroy(*object);
}

void World::Destroy(Component* component) {
    if (!component)
        return;
    // Every object holds its transform as a member rather than in its component list, so it can
    // only go together with the object.
    if (component == &component->gameObject().transform()) {
        Log::Warn("a transform cannot be removed; destroy its object instead");
        return;
    }
    // The component stays attached until FlushDestroys; until then the frame passes skip it by
    // this flag.
    component->m_pendingDestroy = true;
    m_destroysPending = true;
}

// Runs OnDestroy on all the object's behaviours before OnDetaching on any component, so a handler
// still finds its sibling components attached. Templates get neither call.
void World::NotifyDestroy(GameObject& o) {
    if (o.m_isTemplate)
        return;
    // A snapshot: a handler may add components to the object it is told about.
    std::vector<Component*> components;
    for (auto& c : o.m_components)
        components.push_back(c.get());
    for (Component* c : components) {
        // The flag is set before the call, so OnDestroy runs at most once per behaviour. Whether
        // Start ever ran makes no difference.
        if (auto* b = dynamic_cast<Behaviour*>(c); b && !b->m_destroyNotified) {
            b->m_destroyNotified = true;
            b->OnDestroy();
        }
    }
    for (Component* c : components)
        c->OnDetaching();
}

// Frees a subtree at once, in a strict order: mark, notify, stop sequences, release followers,
// unlink from the parent, drop list entries, free. Each step still reads objects that the last one
// deletes.
void World::DestroyNow(GameObject& o) {
    std::vector<GameObject*> subtree;
    CollectSubtree(o, subtree);
    // Marking comes before the callbacks, so a handler that calls Destroy on an object in this
    // subtree returns without effect, and Find no longer returns them.
    for (GameObject* g : subtree)
        g->m_pendingDestroy = true;
    for (GameObject* g : subtree)
        NotifyDestroy(*g);
    // Sequences end with their owner: free them before anything they point at goes.
    for (GameObject* g : subtree)
        for (auto& c : g->m_components)
            if (auto* b = dynamic_cast<Behaviour*>(c.get()))
                b->StopAllSequences();
    // Followers keep the pose they have; the subtree's own ones go with it.
    for (GameObject* g : subtree) {
        g->m_transform.StopFollowing();
        g->m_transform.ReleaseFollowers();
    }
    // Only the top of the subtree has a parent that survives; without this the parent would keep a
    // pointer to a freed child.
    if (Transform* p = o.m_transform.m_parent) {
        std::erase(p->m_children, &o.m_transform);
        o.m_transform.m_parent = nullptr;
        GameObject::HierarchyChanged();
        o.m_transform.Invalidate();
    }
    std::unordered_set<GameObject*> doomed(subtree.begin(), subtree.end());
    // These predicates read each behaviour's object, so they must run before the objects are
    // erased from m_objects.
    std::erase_if(m_behaviours, [&](Behaviour* b) { return doomed.count(&b->gameObject()) > 0; });
    std::erase_if(m_animators, [&](Animator* a) { return doomed.count(&a->gameObject()) > 0; });
    // Detach the subtree's parent links so no destructor walks into freed objects.
    for (GameObject* g : subtree)
        g->m_transform.m_children.clear();
    std::erase_if(m_objects, [&](const std::unique_ptr<GameObject>& p) { return doomed.count(p.get()) > 0; });
}

// Unlike Destroy, this does not skip an object that is already marked: it is freed now instead of
// at the next flush.
void World::DestroyImmediate(GameObject* object) {
    if (object)
        DestroyNow(*object);
}

void World::DontDestroyOnLoad(GameObject* object) {
    if (!object)
        return;
    // Only whole trees survive: keep the root of the object's tree.
    object->transform().root().gameObject().m_persistent = true;
}

void World::FlushDestroys() {
    // OnDestroy may destroy more; a few rounds settle it, the cap guards a loop.
    for (int round = 0; round < 16 && m_destroysPending; ++round) {
        // Cleared before the work, so a Destroy made from a callback sets it again and earns
        // another round. If the flag is still set after 16 rounds, the remaining objects wait for
        // the next call.
        m_destroysPending = false;
        std::vector<GameObject*> roots;
        for (auto& o : m_objects) {
            if (!o->m_pendingDestroy)
                continue;
            Transform* p = o->m_transform.m_parent;
            // Collects only the top of each marked tree: with A marked and its child B marked
            // along with it, A is listed and B is freed as part of A's subtree.
            if (!p || !p->gameObject().m_pendingDestroy)
                roots.push_back(o.get());
        }
        // Each root's token lets us skip roots already freed with an earlier one.
        std::vector<std::shared_ptr<LifeToken>> tokens;
        for (GameObject* r : roots)
            tokens.push_back(r->lifeToken());
        for (auto& t : tokens)
            if (t->object)
                DestroyNow(*static_cast<GameObject*>(t->object));

        // OnDestroy and OnDetaching may create objects or add components:
        // walk snapshots so those lists can grow underneath.
        std::vector<GameObject*> objects;
        objects.reserve(m_objects.size());
        for (auto& o : m_objects)
            objects.push_back(o.get());
        for (GameObject* o : objects) {
            std::vector<Component*> doomed;
            for (auto& c : o->m_components)
                if (c->m_pendingDestroy)
                    doomed.push_back(c.get());
            if (doomed.empty())
                continue;
            for (Component* c : doomed) {
                if (auto* b = dynamic_cast<Behaviour*>(c)) {
                    if (!b->m_destroyNotified && !o->m_isTemplate) {
                        b->m_destroyNotified = true;
                        b->OnDestroy();
                    }
                    b->StopAllSequences();
                    // The raw pointers leave both lists before the component itself is freed
                    // below.
                    std::erase(m_behaviours, b);
                    if (auto* a = dynamic_cast<Animator*>(b))
                        std::erase(m_animators, a);
                }
                if (!o->m_isTemplate)
                    c->OnDetaching();
            }
            std::erase_if(o->m_components,
                          [](const std::unique_ptr<Component>& c) { return c->m_pendingDestroy; });
        }
    }
}

// Inactive objects are passed over. When several share the name, the one created first wins.
GameObject* World::Find(std::string_view name) const {
    for (auto& o : m_objects)
        if (IsLive(*o) && o->name == name && o->activeInHierarchy())
            return o.get();
    return nullptr;
}

GameObject* World::FindWithTag(std::string_view tag) const {
    for (auto& o : m_objects)
        if (IsLive(*o) && o->tag == tag && o->activeInHierarchy())
            return o.get();
    return nullptr;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (auto& o : m_objects)
        if (IsLive(*o) && o->tag == tag && o->activeInHierarchy())
            out.push_back(o.get());
    return out;
}

std::vector<GameObject*> World::SceneObjects() const {
    std::vector<GameObject*> out;
    for (auto& o : m_objects)
        if (IsLive(*o))
            out.push_back(o.get());
    return out;
}

// ---- scenes -------------------------------------------------------------------

void World::RegisterScene(int number, SceneBuilder builder) {
    // Registering a number again replaces its builder.
    m_scenes[number] = std::move(builder);
}

bool World::HasScene(int number) const {
    return m_scenes.count(number) > 0;
}

void World::UnregisterScene(int number) {
    m_scenes.erase(number);
}

// Returns a copy. Test the result before calling it, since calling an empty std::function throws.
World::SceneBuilder World::sceneBuilder(int number) const {
    auto it = m_scenes.find(number);
    return it == m_scenes.end() ? SceneBuilder() : it->second;
}

// Numbers 0 to 11 pass even with no builder; 12 to 999 pass only when registered. So 11 is
// accepted, 12 depends on HasScene, and -1 and 1000 are refused.
bool World::IsLoadableScene(int number) const {
    if (number >= 0 && number < kSceneCount)
        return true;
    return number >= kSceneCount && number <= kMaxSceneNumber && HasScene(number);
}

void World::LoadScene(int number) {
    if (!IsLoadableScene(number)) {
        Log::Error(Str("there is no scene ", number));
        return;
    }
    // A later request before the switch replaces this one; a refused number leaves an earlier
    // request in place.
    m_pendingScene = number;
}

void World::ApplyPendingSceneLoad() {
    if (!m_pendingScene)
        return;
    int n = *m_pendingScene;
    // Emptied before loading, so a LoadScene call made by the new scene's builder stays pending
    // for the next time instead of being wiped.
    m_pendingScene.reset();
    LoadSceneNow(n);
}

void World::LoadSceneNow(int number) {
    // Checked again because a scene may have been unregistered since LoadScene accepted it.
    if (!IsLoadableScene(number)) {
        Log::Error(Str("there is no scene ", number));
        return;
    }
    FlushDestroys();
    // Holds tokens rather than pointers, because a destroy callback may free another root before
    // its turn. Templates are not filtered out, so they go too unless persistent.
    std::vector<std::shared_ptr<LifeToken>> roots;
    for (auto& o : m_objects)
        if (!o->m_transform.m_parent && !o->m_persistent)
            roots.push_back(o->lifeToken());
    for (auto& t : roots)
        if (t->object)
            DestroyNow(*static_cast<GameObject*>(t->object));
    // A second flush removes what the OnDestroy handlers of the old scene marked.
    FlushDestroys();

    // Set only after the teardown, so those handlers still see the old scene's number.
    m_activeScene = number;
    m_time.ResetSceneTime();
    // The log's clock is set after the scene time is reset and before the event is added, so
    // sceneLoaded is logged against the new scene's time.
    m_events.SetClock(m_time.frameCount(), m_time.time());
    m_events.Add("sceneLoaded", {{"scene", number}});
    auto it = m_scenes.find(number);
    if (it == m_scenes.end()) {
        Log::Warn(Str("scene ", number, " has no content; it starts empty"));
        return;
    }
    it->second(*this);
    if (auto* physics = service<PhysicsWorld>())
        physics->SceneBuilt();
}

// ---- frame steps ----------------------------------------------------------------

void World::Unregister(MeshRenderer* r) {
    std::erase(m_meshRenderers, r);
}

void World::Unregister(Light* l) {
    std::erase(m_lights, l);
}

// An animator is a behaviour too and goes into both lists, so removal has to clear both.
void World::RegisterBehaviour(Behaviour* b) {
    m_behaviours.push_back(b);
    if (auto* a = dynamic_cast<Animator*>(b))
        m_animators.push_back(a);
}

template <typename Fn>
void World::ForEachRunnableBehaviour(uint8_t skip, Fn&& fn) {
    // Behaviours added during the loop wait for the next frame.
    const size_t count = m_behaviours.size();
    // Walks by index because a callback may append to m_behaviours and reallocate it, which would
    // invalidate iterators. With 5 entries at the start and 3 added on the way, the loop still
    // ends after 5; the second bound covers a list that shrank.
    for (size_t i = 0; i < count && i < m_behaviours.size(); ++i) {
        Behaviour* b = m_behaviours[i];
        // A behaviour is passed over when its m_lacks has the bit of this pass. A `skip` of 0
        // matches no bit and so filters nobody out here.
        if ((b->m_lacks & skip) || !b->enabled || b->m_pendingDestroy)
            continue;
        GameObject& o = b->gameObject();
        if (o.m_pendingDestroy || o.m_isTemplate || !o.activeInHierarchy())
            continue;
        fn(*b);
    }
}

void World::StartNewBehaviours() {
    m_events.SetClock(m_time.frameCount(), m_time.time());
    // Passes 0 because Start is due even to behaviours that lack the other callbacks. One that is
    // disabled or inactive now gets its Start in the first pass that finds it runnable.
    ForEachRunnableBehaviour(0, [](Behaviour& b) {
        if (b.m_started)
            return;
        // Set before the call, so Start cannot run twice even if the pass is re-entered from
        // inside it.
        b.m_started = true;
        b.Start();
    });
}

void World::UpdateBehaviours() {
    ForEachRunnableBehaviour(Behaviour::kLacksUpdate, [](Behaviour& b) {
        // A behaviour added or enabled after this frame's start pass waits here until Start has
        // run.
        if (b.m_started)
            b.Update();
    });
}

void World::ResumeSequences() {
    // Disabled owners keep their sequences going; only destruction ends them.
    const size_t count = m_behaviours.size();
    // Does not use the shared helper, which would leave out disabled behaviours and inactive
    // objects.
    for (size_t i = 0; i < count && i < m_behaviours.size(); ++i) {
        Behaviour* b = m_behaviours[i];
        if (b->m_sequences.empty() || b->m_pendingDestroy || b->gameObject().m_pendingDestroy)
            continue;
        b->TickSequences();
    }
}

void World::LateUpdateBehaviours() {
    ForEachRunnableBehaviour(Behaviour::kLacksLateUpdate, [](Behaviour& b) {
        if (b.m_started)
            b.LateUpdate();
    });
}

void World::GuiPass() {
    // May be null when no GUI service is registered; OnGUI still runs then, only the resets are
    // left out.
    Gui* gui = service<Gui>();
    ForEachRunnableBehaviour(Behaviour::kLacksGui, [gui](Behaviour& b) {
        if (!b.m_started)
            return;
        // Each script starts from the default skin, colour and enabled flag,
        // so one script's settings never tint the next one's controls.
        if (gui)
            gui->BeginScript();
        b.OnGUI();
    });
    // And the pass ends with them, as when the last script drawn was one without a GUI of its own.
    if (gui)
        gui->BeginScript();
}

void World::DispatchTriggerEnter(GameObject& target, Collider& other) {
    // Disabled behaviours hear triggers too, so a script can switch itself on from one.
    if (target.m_pendingDestroy || target.m_isTemplate || !target.activeInHierarchy())
        return;
    // There is no check for m_started, so a trigger can reach a script before its Start has run.
    for (Behaviour* b : target.GetComponents<Behaviour>())
        b->OnTriggerEnter(other);
}

void World::DispatchTriggerExit(GameObject& target, Collider& other) {
    // A deactivated object has left the volume, but it is not told: it is switched off.
    if (target.m_pendingDestroy || target.m_isTemplate || !target.activeInHierarchy())
        return;
    for (Behaviour* b : target.GetComponents<Behaviour>())
        b->OnTriggerExit(other);
}

}  // namespace pl
