/*
 * Checks how coroutine sequences started on a component advance with the world's frames. A test
 * starts one with StartSequence, which runs the body up to its first wait, then steps the world
 * with RunFrames and compares the lines the body has appended to the component's log. The cases
 * cover scaled time, pausing, nested sequences, a disabled or destroyed owner and an exception
 * thrown halfway.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "WorldFixture.h"
#include "platform/Log.h"

using namespace pl;
using pltest::WorldTest;

namespace {

// A suspended coroutine keeps its locals until its frame is destroyed, so the count dropping back
// shows that the frame was freed. The int must outlive the sequence.
struct Sentinel {
    int* alive;
    explicit Sentinel(int* a) : alive(a) { ++*alive; }
    ~Sentinel() { --*alive; }
};

class Announcer : public Behaviour {
    PL_COMPONENT(Announcer)
public:
    std::vector<std::string> log;
    int locals = 0;

    // The coroutine frame holds a pointer to this component, not a copy, so it must not be resumed
    // once the component is gone.
    Sequence Waits(float seconds) {
        log.push_back("begin");
        co_await WaitForSeconds{seconds};
        log.push_back("after wait @" + std::to_string(world().time().frameCount()));
        co_await NextFrame{};
        log.push_back("next frame @" + std::to_string(world().time().frameCount()));
    }
    Sequence Inner() {
        log.push_back("inner begin");
        co_await WaitForSeconds{0.06f};
        log.push_back("inner end");
    }
    Sequence Outer() {
        co_await Inner();
        log.push_back("outer after inner");
        co_await InstantInner();
        log.push_back("outer after instant");
    }
    Sequence InstantInner() {
        log.push_back("instant");
        // Without this the body would hold no coroutine keyword and would not be a coroutine at
        // all; it finishes without ever suspending.
        co_return;
    }
    Sequence Forever() {
        Sentinel s(&locals);
        for (;;) co_await NextFrame{};
    }
    Sequence Throws() {
        co_await NextFrame{};
        throw std::runtime_error("broken step");
    }
};

}  // namespace

TEST_F(WorldTest, SequenceRunsToItsFirstWaitAtOnceAndCountsGameTime) {
    auto* a = world.CreateGameObject("a")->AddComponent<Announcer>();
    a->StartSequence(a->Waits(0.09f));
    EXPECT_EQ(a->log, std::vector<std::string>{"begin"});
    // 0.09 s at 1/60 s a frame: the wait is over in the 6th frame (frame index 5).
    RunFrames(5);
    EXPECT_EQ(a->log.size(), 1u);
    RunFrames(1);
    ASSERT_EQ(a->log.size(), 2u);
    EXPECT_EQ(a->log[1], "after wait @5");
    RunFrames(1);
    ASSERT_EQ(a->log.size(), 3u);
    EXPECT_EQ(a->log[2], "next frame @6");
    EXPECT_EQ(a->runningSequences(), 0);
}

TEST_F(WorldTest, WaitStandsStillAtTimeScaleZeroAndResumesAfter) {
    auto* a = world.CreateGameObject("a")->AddComponent<Announcer>();
    a->StartSequence(a->Waits(0.5f));
    RunFrames(15);  // a quarter second
    world.time().SetTimeScale(0.0f);
    RunFrames(600);  // ten paused seconds
    EXPECT_EQ(a->log.size(), 1u);
    world.time().SetTimeScale(1.0f);
    RunFrames(13);  // 0.467 s of game time in all
    EXPECT_EQ(a->log.size(), 1u);
    // One frame beyond the 30 that make up 0.5 s, so rounding in the summed time cannot matter.
    // The second step may already have run by then, hence at least two entries.
    RunFrames(3);  // 0.517 s
    ASSERT_GE(a->log.size(), 2u);
    EXPECT_EQ(a->log[1].rfind("after wait", 0), 0u);
}

TEST_F(WorldTest, NextFrameRunsEvenWhilePaused) {
    struct Starter : Announcer {
        // Start runs inside the first frame, index 0, so the zero wait ends in frame 1 and not in
        // the frame that began it.
        void Start() override { StartSequence(Waits(0.0f)); }
    };
    auto* a = world.CreateGameObject("a")->AddComponent<Starter>();
    world.time().SetTimeScale(0.0f);
    RunFrames(1);
    EXPECT_EQ(a->log, std::vector<std::string>{"begin"});
    RunFrames(1);  // a zero wait lasts one frame
    ASSERT_EQ(a->log.size(), 2u);
    EXPECT_EQ(a->log[1], "after wait @1");
    RunFrames(1);
    ASSERT_EQ(a->log.size(), 3u);
    EXPECT_EQ(a->log[2], "next frame @2");
}

TEST_F(WorldTest, AwaitedSequenceRunsToItsEndFirst) {
    auto* a = world.CreateGameObject("a")->AddComponent<Announcer>();
    a->StartSequence(a->Outer());
    EXPECT_EQ(a->log, std::vector<std::string>{"inner begin"});
    RunFrames(3);
    EXPECT_EQ(a->log.size(), 1u);
    // 0.06 s is over in the 4th frame (4/60 = 0.067). The outer sequence goes on in that same
    // frame, and awaiting one that never suspends costs no frame either.
    RunFrames(1);
    const std::vector<std::string> expected = {"inner begin", "inner end", "outer after inner", "instant",
                                               "outer after instant"};
    EXPECT_EQ(a->log, expected);
}

TEST_F(WorldTest, SequencesEndWithTheirOwnerNotWhenDisabled) {
    GameObject* o = world.CreateGameObject("a");
    auto* a = o->AddComponent<Announcer>();
    int alive = 0;
    {
        // Locals live in the sequence's frame: count them from outside.
        struct Probe : Behaviour {
            PL_COMPONENT(Probe)
        public:
            int* counter = nullptr;
            Sequence Forever() {
                Sentinel s(counter);
                for (;;) co_await NextFrame{};
            }
        };
        auto* p = o->AddComponent<Probe>();
        // Must be set before the start, which runs the body at once and has Sentinel write through
        // this pointer.
        p->counter = &alive;
        p->StartSequence(p->Forever());
    }
    a->StartSequence(a->Waits(0.06f));
    a->enabled = false;
    RunFrames(4);
    EXPECT_EQ(a->log.size(), 2u);  // disabled, yet the wait went on
    EXPECT_EQ(alive, 1);
    world.Destroy(o);
    RunFrames(1);
    EXPECT_EQ(alive, 0);  // the sequence's frame was freed with its owner
}

TEST_F(WorldTest, ExceptionInASequenceIsLoggedAndEndsOnlyThatSequence) {
    auto* a = world.CreateGameObject("a")->AddComponent<Announcer>();
    // Drops earlier lines, so a match below can only come from this test.
    Log::ClearRecent();
    a->StartSequence(a->Throws());
    a->StartSequence(a->Waits(0.05f));
    // The 0.05 s wait is over by the 4th frame even if rounding delays it, which leaves the 5th
    // for the last entry.
    RunFrames(5);
    EXPECT_EQ(a->log.size(), 3u);
    bool logged = false;
    for (auto& line : Log::Recent())
        logged |= line.find("broken step") != std::string::npos;
    EXPECT_TRUE(logged);
    EXPECT_EQ(a->runningSequences(), 0);
}
