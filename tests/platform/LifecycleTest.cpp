#include <gtest/gtest.h>

#include "WorldFixture.h"
#include "platform/Log.h"

using namespace pl;
using pltest::Journal;
using pltest::Recorder;
using pltest::WorldTest;

namespace {

// Counts fixed steps and records them in the journal, to check the frame order.
class StepCounter : public FixedStepSystem {
public:
    Journal* journal = nullptr;
    int steps = 0;
    int dispatches = 0;
    void FixedStep(World&, float dt) override {
        ++steps;
        EXPECT_FLOAT_EQ(dt, 0.02f);
        if (journal) journal->Add("physics.Step");
    }
    void DispatchTriggers(World&) override {
        ++dispatches;
        if (journal) journal->Add("physics.Triggers");
    }
};

class Spawner : public Behaviour {
    PL_COMPONENT(Spawner)
public:
    Journal* journal = nullptr;
    bool spawned = false;
    void Update() override {
        if (spawned) return;
        spawned = true;
        auto* r = world().CreateGameObject("late")->AddComponent<Recorder>();
        r->journal = journal;
        r->label = "late";
    }
};

}  // namespace

TEST_F(WorldTest, StartRunsOnceBeforeTheFirstUpdateInCreationOrder) {
    AddRecorder(world.CreateGameObject("a"), "a");
    AddRecorder(world.CreateGameObject("b"), "b");
    RunFrames(2);
    const std::vector<std::string> expected = {
        "a.Start",  "b.Start",      "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate",
        "a.OnGUI",  "b.OnGUI",      "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate",
        "a.OnGUI",  "b.OnGUI"};
    EXPECT_EQ(journal.lines(), expected);
}

TEST_F(WorldTest, BehavioursCreatedDuringAFrameStartOnTheNext) {
    auto* s = world.CreateGameObject("spawner")->AddComponent<Spawner>();
    s->journal = &journal;
    RunFrames(1);
    EXPECT_EQ(journal.Count("late.Start"), 0);
    EXPECT_EQ(journal.Count("late.Update"), 0);
    RunFrames(1);
    EXPECT_EQ(journal.IndexOf("late.Start"), 0);
    EXPECT_EQ(journal.IndexOf("late.Update"), 1);
}

TEST_F(WorldTest, ADisabledBehaviourStartsWhenFirstEnabled) {
    auto* r = AddRecorder(world.CreateGameObject("a"), "a");
    r->enabled = false;
    RunFrames(3);
    EXPECT_TRUE(journal.lines().empty());
    r->enabled = true;
    RunFrames(1);
    EXPECT_EQ(journal.IndexOf("a.Start"), 0);
    EXPECT_EQ(journal.Count("a.Update"), 1);
}

TEST_F(WorldTest, FrameRunsPhysicsBeforeBehavioursAtAFixedStep) {
    StepCounter physics;
    physics.journal = &journal;
    engine.SetFixedStepSystem(&physics);
    AddRecorder(world.CreateGameObject("a"), "a");
    RunFrames(2);  // 2/60 s: one step so far
    EXPECT_EQ(physics.steps, 1);
    // The step of the second frame comes before its Update; triggers are dispatched after the steps.
    EXPECT_EQ(journal.lines()[0], "physics.Triggers");
    EXPECT_EQ(journal.lines()[1], "a.Start");
    const int stepIndex = journal.IndexOf("physics.Step");
    EXPECT_EQ(journal.lines()[static_cast<size_t>(stepIndex) + 1], "physics.Triggers");
    EXPECT_EQ(journal.lines()[static_cast<size_t>(stepIndex) + 2], "a.Update");

    RunFrames(58);  // one second in all: 50 steps of 0.02 s
    EXPECT_EQ(physics.steps, 50);
    EXPECT_EQ(physics.dispatches, 60);

    // At time scale 0 no step runs and game time stands still.
    world.time().SetTimeScale(0.0f);
    float before = world.time().time();
    RunFrames(30);
    EXPECT_EQ(physics.steps, 50);
    EXPECT_EQ(world.time().time(), before);
    EXPECT_EQ(world.time().deltaTime(), 0.0f);
    EXPECT_GT(world.time().unscaledDeltaTime(), 0.0f);

    // A long frame is cut to 0.1 s: five steps, not fifty.
    world.time().SetTimeScale(1.0f);
    physics.steps = 0;
    engine.RunFrame(1.0f);
    EXPECT_EQ(physics.steps, 5);
    EXPECT_FLOAT_EQ(world.time().deltaTime(), 0.1f);
}

TEST_F(WorldTest, InputIsSampledBeforeUpdate) {
    struct KeyWatcher : Behaviour {
        PL_COMPONENT(KeyWatcher)
    public:
        std::vector<int> downFrames;
        void Update() override {
            if (world().input().GetKeyDown(KeyCode::Space)) downFrames.push_back(world().time().frameCount());
        }
    };
    struct Script : InputSource {
        void Collect(int frame, std::vector<InputEvent>& out) override {
            if (frame == 3) out.push_back(KeyEvent{KeyCode::Space, true});
            if (frame == 5) out.push_back(KeyEvent{KeyCode::Space, false});
        }
    } script;
    engine.SetInputSource(&script);
    auto* w = world.CreateGameObject("w")->AddComponent<KeyWatcher>();
    RunFrames(8);
    EXPECT_EQ(w->downFrames, std::vector<int>{3});
}

namespace {

// Each overrides one of the three per-frame callbacks and counts its calls.
class OnlyUpdate : public Behaviour {
    PL_COMPONENT(OnlyUpdate)
public:
    int calls = 0;
    void Update() override { ++calls; }
};
class OnlyLateUpdate : public Behaviour {
    PL_COMPONENT(OnlyLateUpdate)
public:
    int calls = 0;
    void LateUpdate() override { ++calls; }
};
class OnlyGui : public Behaviour {
    PL_COMPONENT(OnlyGui)
public:
    int calls = 0;
    void OnGUI() override { ++calls; }
};
// Overrides none: the passes learn that and pass it by.
class Quiet : public Behaviour {
    PL_COMPONENT(Quiet)
};

}  // namespace

// The passes skip what a behaviour lacks, never what it has, whichever order
// they sit in and however often they are switched off and on.
TEST_F(WorldTest, EachPassCallsEveryBehaviourThatHasItsCallbackEveryFrame) {
    GameObject* o = world.CreateGameObject("o");
    o->AddComponent<Quiet>();
    auto* u = o->AddComponent<OnlyUpdate>();
    o->AddComponent<Quiet>();
    auto* l = o->AddComponent<OnlyLateUpdate>();
    auto* g = o->AddComponent<OnlyGui>();
    RunFrames(5);
    EXPECT_EQ(u->calls, 5);
    EXPECT_EQ(l->calls, 5);
    EXPECT_EQ(g->calls, 5);
    o->SetActive(false);
    RunFrames(2);
    o->SetActive(true);
    u->enabled = false;
    RunFrames(3);
    u->enabled = true;
    RunFrames(2);
    EXPECT_EQ(u->calls, 7);
    EXPECT_EQ(l->calls, 10);
    EXPECT_EQ(g->calls, 10);
    // A copy has the same callbacks as its original.
    GameObject* copy = world.Instantiate(*o);
    RunFrames(2);
    EXPECT_EQ(copy->GetComponent<OnlyUpdate>()->calls, 9);
    EXPECT_EQ(copy->GetComponent<OnlyGui>()->calls, 12);
}
