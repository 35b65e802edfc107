/*
 * Exercises the object world from the outside: transforms in a hierarchy, lookups, copying,
 * destruction, scene changes and the active flags. The tests build objects through the fixture's
 * world and call RunFrames where work is put off to the end of a frame, such as Destroy and
 * LoadScene. Recorder components write callbacks to the shared journal, from which the tests read
 * how often and in what order they ran. Ref handles are held across frames to see that they read
 * null once their target is gone. The last test compares the active state with an independent
 * calculation over a long random sequence.
 */
#include <gtest/gtest.h>

#include <random>

#include "WorldFixture.h"
#include "platform/GameObject.h"
#include "platform/World.h"

using namespace pl;
using pltest::Recorder;
using pltest::WorldTest;

namespace {

// Compares by component with a tolerance, because rotations built from sines and cosines leave
// small remainders where the exact answer is 0 or 1.
void ExpectNear(Vector3 a, Vector3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol) << a;
    EXPECT_NEAR(a.y, b.y, tol) << a;
    EXPECT_NEAR(a.z, b.z, tol) << a;
}

// A behaviour holding references, as the rider holds its model and labels.
class Holder : public Behaviour {
    PL_COMPONENT(Holder)
public:
    // In the copying test Model and Pivot point into the copied tree and must be redirected, while
    // Outside points elsewhere and must stay as it is.
    Ref<GameObject> Model;
    Ref<Transform> Pivot;
    Ref<GameObject> Outside;
    // Holds one inner and one outer reference in the test, so redirection has to be decided for
    // each element and not for the list as a whole.
    std::vector<Ref<GameObject>> Parts;
    float Speed = 1.0f;
    // Hands the fields to the visitor under their names: single references, a list of references
    // and a plain number, the kinds whose copies the Instantiate test checks.
    void Reflect(FieldVisitor& v) override {
        v.Field("Model", Model);
        v.Field("Pivot", Pivot);
        v.Field("Outside", Outside);
        v.Field("Parts", Parts);
        v.Field("Speed", Speed);
    }
};

}  // namespace

TEST_F(WorldTest, ChildrenFollowTheirParentInWorldSpace) {
    GameObject* root = world.CreateGameObject("root");
    GameObject* child = world.CreateGameObject("child", &root->transform());
    // The offset is set before the parent moves and turns, so the world position must follow the
    // parent's later state. A yaw of 90 takes (0, 0, 2) to (2, 0, 0), and the parent's (1, 0, 0)
    // makes it (3, 0, 0).
    child->transform().SetLocalPosition({0, 0, 2});
    root->transform().SetPosition({1, 0, 0});
    root->transform().SetEulerAngles({0, 90, 0});
    ExpectNear(child->transform().position(), {3, 0, 0});
    ExpectNear(child->transform().forward(), {1, 0, 0});

    // World values survive re-parenting by default; local ones when asked.
    GameObject* other = world.CreateGameObject("other");
    other->transform().SetPosition({0, 5, 0});
    child->transform().SetParent(&other->transform());
    ExpectNear(child->transform().position(), {3, 0, 0});
    // The new parent is unrotated at (0, 5, 0), so keeping the world position needs a local one of
    // (3, 0, 0) - (0, 5, 0) = (3, -5, 0).
    ExpectNear(child->transform().localPosition(), {3, -5, 0});
    child->transform().SetParent(&root->transform(), false);
    ExpectNear(child->transform().localPosition(), {3, -5, 0});

    // A parent cannot become its own child's child.
    root->transform().SetParent(&child->transform());
    // The request is refused and root stays at the top level. Accepting it would close a loop, and
    // a walk up the parents would never end.
    EXPECT_EQ(root->transform().parent(), nullptr);
}

TEST_F(WorldTest, TranslateRotateAndLookAtInOwnOrWorldSpace) {
    Transform& t = world.CreateGameObject("t")->transform();
    t.SetEulerAngles({0, 90, 0});
    t.Translate({0, 0, 1});  // own forward is world +x
    ExpectNear(t.position(), {1, 0, 0});
    // The yaw of 90 is ignored here: the step goes along world +z, from (1, 0, 0) to (1, 0, 1).
    t.Translate({0, 0, 1}, Space::World);
    ExpectNear(t.position(), {1, 0, 1});

    // Own-space pitch after a yaw tips the nose down along the new forward.
    t.Rotate({30, 0, 0});
    // Forward was +x; pitched down by 30 degrees it keeps cos 30 = 0.866 along x and drops by sin
    // 30 = 0.5.
    ExpectNear(t.forward(), {0.8660254f, -0.5f, 0});
    t.SetEulerAngles({0, 90, 0});
    // Turning about world z swings the forward axis from +x up to +y. About the object's own z it
    // would be a mere roll, and forward would not change.
    t.Rotate({0, 0, 90}, Space::World);  // about world z
    ExpectNear(t.forward(), {0, 1, 0});

    t.SetPosition({2, 0, 0});
    t.SetRotation(Quaternion::identity());
    // Both the place and the facing turn about the given point: (2, 0, 0) goes to (0, 0, -2), and
    // forward goes from +z to +x.
    t.RotateAround({0, 0, 0}, Vector3::up(), 90);
    ExpectNear(t.position(), {0, 0, -2});
    ExpectNear(t.forward(), {1, 0, 0});

    t.SetPosition({0, 0, 0});
    t.LookAt({0, 0, -5}, Vector3::up());
    ExpectNear(t.forward(), {0, 0, -1});
    ExpectNear(t.up(), {0, 1, 0});
    // The target lies in the xy plane, so world forward serves as the up hint; it is perpendicular
    // to the line of sight and leaves the roll well defined.
    t.LookAt({3, 3, 0}, Vector3::forward());
    ExpectNear(t.forward(), Vector3(1, 1, 0).normalized());
}

TEST_F(WorldTest, ChildLookupByPathAndFindByNameAndTag) {
    GameObject* rider = world.CreateGameObject("Rider");
    GameObject* salto = world.CreateGameObject("SaltoObj", &rider->transform());
    GameObject* bmx = world.CreateGameObject("NewBMX3", &salto->transform());
    // Switched off to tell the two lookups apart: a path search from a transform still reaches it,
    // while World::Find does not.
    bmx->SetActive(false);
    EXPECT_EQ(rider->transform().Find("SaltoObj/NewBMX3"), &bmx->transform());  // inactive too
    EXPECT_EQ(rider->transform().Find("SaltoObj/Missing"), nullptr);
    EXPECT_EQ(rider->transform().Find("NewBMX3"), nullptr);  // only by full path

    GameObject* hat1 = world.CreateGameObject("Hat");
    hat1->tag = "HatTag";
    GameObject* hat2 = world.CreateGameObject("Hat2");
    hat2->tag = "HatTag";
    GameObject* hidden = world.CreateGameObject("Hidden");
    hidden->tag = "HatTag";
    hidden->SetActive(false);
    EXPECT_EQ(world.Find("Rider"), rider);
    EXPECT_EQ(world.Find("NewBMX3"), nullptr);  // Find sees active objects only
    EXPECT_EQ(world.Find("Hidden"), nullptr);
    EXPECT_EQ(world.FindWithTag("HatTag"), hat1);
    // The result comes in creation order and leaves out the inactive object that carries the same
    // tag.
    EXPECT_EQ(world.FindGameObjectsWithTag("HatTag"), (std::vector<GameObject*>{hat1, hat2}));
    EXPECT_EQ(world.FindWithTag("MainCamera"), nullptr);

    // Templates are never found.
    world.CreateTemplate("Rider");
    // With the live Rider gone, only the template bears that name, so a search that included
    // templates would now return it. The frame that follows completes the destruction.
    world.Destroy(rider);
    RunFrames(1);
    EXPECT_EQ(world.Find("Rider"), nullptr);
}

TEST_F(WorldTest, InstantiateCopiesTheTreeAndPointsInnerReferencesAtTheCopy) {
    GameObject* outside = world.CreateGameObject("Outside");
    GameObject* tmpl = world.CreateTemplate("PlayerPfb");
    tmpl->tag = "Player";
    tmpl->layer = 9;
    // Parenting under the template's transform makes these objects part of its tree, so they are
    // copied along with it.
    GameObject* salto = world.CreateGameObject("SaltoObj", &tmpl->transform());
    GameObject* model = world.CreateGameObject("Model", &salto->transform());
    model->transform().SetLocalPosition({0, 1, 0});
    auto* h = tmpl->AddComponent<Holder>();
    h->Model = model;
    h->Pivot = &salto->transform();
    h->Outside = outside;
    h->Parts = {Ref<GameObject>(model), Ref<GameObject>(outside)};
    h->Speed = 7.5f;

    // The position and rotation given here apply to the root of the copy; the children keep their
    // local placement below it.
    GameObject* copy = world.Instantiate(*tmpl, {10, 0, 0}, Quaternion::Euler(0, 90, 0));
    EXPECT_EQ(copy->name, "PlayerPfb(Clone)");
    EXPECT_EQ(copy->tag, "Player");
    EXPECT_EQ(copy->layer, 9);
    EXPECT_FALSE(copy->isTemplate());
    EXPECT_EQ(world.Find("PlayerPfb(Clone)"), copy);
    Transform* copiedModel = copy->transform().Find("SaltoObj/Model");
    ASSERT_NE(copiedModel, nullptr);
    EXPECT_EQ(copiedModel->gameObject().name, "Model");  // only the root gets the suffix
    // The model sits 1 above the root, on the axis of the yaw, so the turn does not move it: (10,
    // 0, 0) + (0, 1, 0).
    ExpectNear(copiedModel->position(), {10, 1, 0});

    auto* ch = copy->GetComponent<Holder>();
    ASSERT_NE(ch, nullptr);
    EXPECT_NE(ch, h);
    EXPECT_EQ(ch->Speed, 7.5f);
    // The reference must lead to the copy's own model. Left pointing at the template, a change
    // made through the copy would alter the source of later copies.
    EXPECT_EQ(ch->Model.get(), &copiedModel->gameObject());
    EXPECT_EQ(ch->Pivot.get(), copy->transform().Find("SaltoObj"));
    EXPECT_EQ(ch->Outside.get(), outside);  // outside the copied tree: unchanged
    EXPECT_EQ(ch->Parts[0].get(), &copiedModel->gameObject());
    EXPECT_EQ(ch->Parts[1].get(), outside);
    // The template itself is untouched.
    EXPECT_EQ(h->Model.get(), model);

    // A live object can be copied as well as a template, and the suffix is added to whatever name
    // the source has.
    GameObject* second = world.Instantiate(*copy);
    EXPECT_EQ(second->name, "PlayerPfb(Clone)(Clone)");
}

TEST_F(WorldTest, DestroyWaitsForTheEndOfTheFrameAndRefsThenReadNull) {
    struct Destroyer : Behaviour {
        PL_COMPONENT(Destroyer)
    public:
        Ref<GameObject> target;
        bool sawTargetAfterDestroy = false;
        void Update() override {
            // The target reads null after the first frame's end, so a later Update does nothing.
            if (!target) return;
            world().Destroy(target.get());
            // Sampled straight after the call: the reference must still be valid while the search
            // by name already misses the object. The flag stays false if either half fails.
            sawTargetAfterDestroy = target != nullptr && world().Find("Label") == nullptr;
        }
    };
    GameObject* label = world.CreateGameObject("Label");
    GameObject* child = world.CreateGameObject("Child", &label->transform());
    AddRecorder(label, "label");
    AddRecorder(child, "child");
    auto* d = world.CreateGameObject("Destroyer")->AddComponent<Destroyer>();
    d->target = label;
    Ref<GameObject> labelRef = label;
    // References to a component and a transform of the child, neither of which is named in the
    // Destroy call; they must go null because the whole tree goes.
    Ref<Recorder> childRecorder = child->GetComponent<Recorder>();
    Ref<Transform> childTransform = &child->transform();

    RunFrames(1);
    // Destroyed during Update: still there (but no longer found) for the rest of the frame,
    // then gone together with its child, each told once.
    EXPECT_TRUE(d->sawTargetAfterDestroy);
    EXPECT_EQ(labelRef, nullptr);
    EXPECT_EQ(childRecorder, nullptr);
    EXPECT_EQ(childTransform, nullptr);
    EXPECT_EQ(journal.Count("label.OnDestroy"), 1);
    EXPECT_EQ(journal.Count("child.OnDestroy"), 1);
    EXPECT_EQ(world.Find("Child"), nullptr);
    // Destroy came after Update in the same frame: LateUpdate and OnGUI still ran.
    EXPECT_LT(journal.IndexOf("label.OnGUI"), journal.IndexOf("label.OnDestroy"));

    // The cast selects the GameObject form of Destroy, which is also called with components.
    world.Destroy(static_cast<GameObject*>(nullptr));  // harmless
    RunFrames(1);
}

TEST_F(WorldTest, ComponentsCanBeRemovedAtRunTime) {
    GameObject* o = world.CreateGameObject("o");
    auto* r = AddRecorder(o, "r");
    Ref<Recorder> ref = r;
    RunFrames(1);
    world.Destroy(r);
    EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);  // hidden at once
    RunFrames(1);
    EXPECT_EQ(ref, nullptr);
    EXPECT_EQ(journal.Count("r.OnDestroy"), 1);
    // The one Update comes from the frame before the removal. The second frame must not run the
    // component again, although its OnDestroy is still due.
    EXPECT_EQ(journal.Count("r.Update"), 1);
    // Unlike other components, the transform cannot be removed on its own, so the lookup below
    // must still return it.
    world.Destroy(&o->transform());  // refused, logged
    EXPECT_EQ(o->GetComponent<Transform>(), &o->transform());
}

TEST_F(WorldTest, SceneLoadsAtFrameEndAndKeepsSurvivors) {
    int builds1 = 0;
    world.RegisterScene(0, [](World& w) { w.CreateGameObject("Main Camera")->tag = "MainCamera"; });
    world.RegisterScene(1, [&](World& w) {
        ++builds1;
        w.CreateGameObject("SpawnPos");
    });
    world.LoadSceneNow(0);
    GameObject* manager = world.CreateGameObject("MenuToMapPfb(Clone)");
    GameObject* managerChild = world.CreateGameObject("Inner", &manager->transform());
    // The child is passed on purpose: marking any member must protect the root above it too, or
    // the manager would vanish with scene 0.
    world.DontDestroyOnLoad(managerChild);  // keeps the whole tree
    Ref<GameObject> camera = world.Find("Main Camera");
    ASSERT_TRUE(camera);

    struct Loader : Behaviour {
        PL_COMPONENT(Loader)
    public:
        bool sceneStillZero = false;
        void Update() override {
            // The loader itself survives into scene 1. Without this check it would ask for that
            // scene again on each later frame.
            if (world().activeScene() != 0) return;
            world().LoadScene(1);
            // LoadScene merely files a request, so for the rest of this Update the old scene
            // number and its camera must still be in place.
            sceneStillZero = world().activeScene() == 0 && world().Find("Main Camera") != nullptr;
        }
    };
    auto* loader = manager->AddComponent<Loader>();
    RunFrames(1);
    EXPECT_TRUE(loader->sceneStillZero);
    EXPECT_EQ(world.activeScene(), 1);
    EXPECT_EQ(camera, nullptr);
    EXPECT_NE(world.Find("SpawnPos"), nullptr);
    EXPECT_EQ(world.Find("MenuToMapPfb(Clone)"), manager);
    EXPECT_NE(world.Find("Inner"), nullptr);
    EXPECT_EQ(builds1, 1);
    // One event for scene 0 and one for scene 1. This is an ASSERT because the next line reads the
    // second entry.
    ASSERT_EQ(world.events().OfType("sceneLoaded").size(), 2u);
    EXPECT_EQ(world.events().OfType("sceneLoaded")[1]->data["scene"], 1);

    // Game time counts from the scene's start.
    EXPECT_EQ(world.time().time(), 0.0f);
    // Three frames of a sixtieth of a second each bring the restarted clock to 0.05 s.
    RunFrames(3);
    EXPECT_NEAR(world.time().time(), 3.0f / 60.0f, 1e-5f);

    // A scene without content starts empty; a number out of range is refused.
    world.LoadSceneNow(5);
    EXPECT_EQ(world.activeScene(), 5);
    EXPECT_EQ(world.Find("SpawnPos"), nullptr);
    world.LoadScene(12);
    // A deferred load would take effect at the end of this frame, so only after it does an
    // unchanged scene number prove the refusal.
    RunFrames(1);
    EXPECT_EQ(world.activeScene(), 5);
}

TEST_F(WorldTest, ActiveFlagsCombineDownTheTree) {
    GameObject* a = world.CreateGameObject("a");
    GameObject* b = world.CreateGameObject("b", &a->transform());
    auto* rb = AddRecorder(b, "b");
    RunFrames(1);
    a->SetActive(false);
    // Switching off the parent leaves the child's own flag alone; only the combined state changes.
    // That is why the child comes back by itself when the parent does.
    EXPECT_TRUE(b->activeSelf());
    EXPECT_FALSE(b->activeInHierarchy());
    RunFrames(2);
    EXPECT_EQ(rb->updates, 1);
    a->SetActive(true);
    // The object is active again but the component is off, so the count stays at 1. An update
    // needs both.
    rb->enabled = false;
    RunFrames(2);
    EXPECT_EQ(rb->updates, 1);
    rb->enabled = true;
    RunFrames(1);
    EXPECT_EQ(rb->updates, 2);
}

TEST_F(WorldTest, OnDestroyMayCreateObjectsAndAddComponents) {
    // A handler that spawns (a farewell label) or adds components while the
    // world is tearing objects down must not upset the teardown.
    struct Spawner : Behaviour {
        PL_COMPONENT(Spawner)
    public:
        void OnDestroy() override {
            // Fifty objects per call are enough to make a typical growing array reallocate, so a
            // teardown loop that held an iterator across this callback would break.
            for (int i = 0; i < 50; ++i) world().CreateGameObject("farewell")->AddComponent<Recorder>();
            // For a this adds to an object that is itself being destroyed; for b the object lives
            // on and only the Spawner goes.
            gameObject().AddComponent<Recorder>();
        }
    };
    GameObject* a = world.CreateGameObject("a");
    a->AddComponent<Spawner>();
    auto* lone = world.CreateGameObject("b")->AddComponent<Spawner>();
    RunFrames(1);
    world.Destroy(a);
    world.Destroy(lone);  // the component alone
    // The first frame ends with the teardown, and the second runs with the objects the handlers
    // left behind.
    RunFrames(2);
    EXPECT_EQ(world.Find("a"), nullptr);
    // Two Spawners make 50 objects each, and with b that gives 101. A handler run twice or a
    // surviving a would change the count.
    EXPECT_EQ(world.FindGameObjectsWithTag("Untagged").size(), 101u);  // b and the farewells
}

// The remembered answer of activeInHierarchy must be the walk up the parents
// after any sequence of switches, moves, copies and destroys.
TEST_F(WorldTest, ActiveInHierarchyAlwaysMatchesTheWalkUpTheParents) {
    // The fixed seed repeats the same sequence on every run, so a step number in a failure message
    // can be reached again.
    std::mt19937 rng(5);
    std::vector<Ref<GameObject>> objects;
    for (int i = 0; i < 20; ++i) {
        // Every fourth object becomes a root and the others hang under a random earlier one, which
        // gives several trees of varying depth.
        Transform* parent = objects.empty() || i % 4 == 0 ? nullptr : &objects[rng() % objects.size()]->transform();
        objects.emplace_back(world.CreateGameObject(std::to_string(i), parent));
    }
    // The reference answer, worked out afresh from the own flags alone: an object is active only
    // if it and all its ancestors are switched on.
    auto walk = [](const GameObject& o) {
        for (const Transform* t = &o.transform(); t; t = t->parent())
            if (!t->gameObject().activeSelf()) return false;
        return true;
    };
    for (int step = 0; step < 2000; ++step) {
        // Destroying an object takes its children along, so several handles may have gone null.
        // They are dropped before one is picked and dereferenced.
        std::erase_if(objects, [](const Ref<GameObject>& r) { return !r.get(); });
        // Keeps the list from running empty, which would make the modulo below a division by zero.
        if (objects.size() < 5) objects.emplace_back(world.CreateGameObject("late"));
        GameObject& o = *objects[rng() % objects.size()];
        switch (rng() % 6) {
            case 0:
            case 1: o.SetActive(!o.activeSelf()); break;
            case 2: {
                // This may be o itself or something below it, so moves that would form a loop are
                // part of the mix. One move in four detaches the object instead.
                GameObject& other = *objects[rng() % objects.size()];
                o.transform().SetParent(rng() % 4 ? &other.transform() : nullptr);
                break;
            }
            case 3:
                // Copies are made rarely because each one brings a whole subtree. Only the root of
                // the copy joins the list.
                if (rng() % 8 == 0) objects.emplace_back(world.Instantiate(o));
                break;
            case 4:
                // Destroyed at once and not at a frame's end, since this test runs no frames. The
                // reference o may be dangling from here on and is not used again in this step.
                if (rng() % 10 == 0) world.DestroyImmediate(&o);
                break;
            default: break;
        }
        for (const Ref<GameObject>& r : objects)
            if (GameObject* g = r.get()) {
                // Each surviving object in the list is checked after each step, not just the one
                // changed, because a switch or move high in a tree alters the answer for
                // everything beneath it.
                ASSERT_EQ(g->activeInHierarchy(), walk(*g)) << "step " << step;
            }
    }
}
