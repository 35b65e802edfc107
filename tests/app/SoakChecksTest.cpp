// The soak checks on a small world made for them: each planted fault is
// caught, at the frame it shows, and a healthy world passes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "app/SoakChecks.h"
#include "platform/Camera.h"
#include "platform/Collider.h"
#include "platform/Engine.h"
#include "platform/MeshRenderer.h"
#include "platform/Rigidbody.h"

using namespace parkline;
using pl::Vector3;

namespace {

constexpr float kDt = 1.0f / 60.0f;

pl::MeshPtr Quad(float half) {
    auto mesh = std::make_shared<pl::Mesh>();
    mesh->vertices = {{-half, 0, -half}, {-half, 0, half}, {half, 0, half}, {half, 0, -half}};
    mesh->indices = {0, 1, 2, 0, 2, 3};
    return mesh;
}

// A 20 × 20 ground at y 0, a wall along its far edge (up to y 4, z 12.5), a
// respawn trigger far below, the rider with a rigid body and a shadow mesh
// far away, and a camera with a sky quad far away: the map is the ground and
// the wall only.
class SoakWorld : public ::testing::Test {
protected:
    pl::World world;
    pl::Engine engine{world};
    pl::GameObject* rider = nullptr;
    pl::GameObject* wall = nullptr;

    void SetUp() override {
        world.RegisterScene(20, [this](pl::World& w) { Build(w, 1.0f); });
        world.RegisterScene(21, [this](pl::World& w) { Build(w, 10.0f); });
        world.LoadSceneNow(20);
    }
    void Build(pl::World& w, float scale) {
        pl::GameObject* ground = w.CreateGameObject("Ground");
        ground->AddComponent<pl::MeshRenderer>(Quad(10.0f * scale), nullptr);
        wall = w.CreateGameObject("Wall");
        wall->transform().SetPosition({0, 2, 12});
        wall->AddComponent<pl::BoxCollider>()->SetSize({20, 4, 1});
        pl::GameObject* respawn = w.CreateGameObject("Respawn");
        respawn->transform().SetPosition({0, -50, 0});
        auto* trigger = respawn->AddComponent<pl::BoxCollider>();
        trigger->SetSize({10, 10, 10});
        trigger->SetIsTrigger(true);
        rider = w.CreateGameObject("PlayerPfb(Clone)");
        rider->AddComponent<pl::Rigidbody>();
        pl::GameObject* shadow = w.CreateGameObject("Shadow", &rider->transform());
        shadow->transform().SetLocalPosition({0, 0, 300});
        shadow->AddComponent<pl::MeshRenderer>(Quad(1), nullptr);
        pl::GameObject* cam = w.CreateGameObject("Main Camera");
        cam->tag = "MainCamera";
        cam->AddComponent<pl::Camera>();
        pl::GameObject* sky = w.CreateGameObject("Sky", &cam->transform());
        sky->transform().SetLocalPosition({0, 400, 0});
        sky->AddComponent<pl::MeshRenderer>(Quad(500), nullptr);
    }
    // Runs frames until the monitor reports, at most `frames`.
    std::optional<SoakFailure> RunFrames(SoakMonitor& monitor, int frames) {
        for (int i = 0; i < frames; ++i) {
            engine.RunFrame(kDt);
            if (auto failure = monitor.Check(world)) return failure;
        }
        return std::nullopt;
    }
    std::optional<SoakFailure> HoldRiderAt(SoakMonitor& monitor, Vector3 p, float seconds) {
        rider->transform().SetPosition(p);
        return RunFrames(monitor, static_cast<int>(std::lround(seconds / kDt)));
    }
};

void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

}  // namespace

TEST_F(SoakWorld, TheMapIsItsRenderersAndSolidCollidersWithoutRiderOrCamera) {
    SoakMonitor monitor;
    monitor.Begin(world);
    ASSERT_TRUE(monitor.hasBounds());
    ExpectNear(monitor.bounds().min, {-10, 0, -10});
    ExpectNear(monitor.bounds().max, {10, 4, 12.5f});
    EXPECT_EQ(monitor.objectLimit(), 2 * world.objectCount() + SoakLimits{}.objectSlack);
    EXPECT_FALSE(RunFrames(monitor, 600).has_value());
}

TEST_F(SoakWorld, ANonFiniteTransformIsCaughtOnTheFrameItAppears) {
    struct Case {
        const char* object;
        void (*plant)(pl::Transform&);
        const char* says;
    } cases[] = {
        {"Wall", [](pl::Transform& t) { t.SetLocalPosition({0, std::nanf(""), 0}); }, "non-finite position"},
        {"Shadow", [](pl::Transform& t) { t.SetLocalPosition({std::numeric_limits<float>::infinity(), 0, 0}); },
         "non-finite position"},
        {"Ground", [](pl::Transform& t) { t.SetLocalScale({1, std::nanf(""), 1}); }, "non-finite scale"},
    };
    for (const Case& c : cases) {
        world.LoadSceneNow(20);
        SoakMonitor monitor;
        monitor.Begin(world);
        ASSERT_FALSE(RunFrames(monitor, 10).has_value());
        pl::GameObject* target = nullptr;
        for (pl::GameObject* o : world.SceneObjects())
            if (o->name == c.object) target = o;
        ASSERT_NE(target, nullptr) << c.object;
        c.plant(target->transform());
        const int frame = world.time().frameCount();
        auto failure = RunFrames(monitor, 1);
        ASSERT_TRUE(failure.has_value()) << c.object;
        EXPECT_EQ(failure->frame, frame);
        EXPECT_NE(failure->what.find(std::string("\"") + c.object + "\""), std::string::npos) << failure->what;
        EXPECT_NE(failure->what.find(c.says), std::string::npos) << failure->what;
    }
}

TEST_F(SoakWorld, TheRiderMayLeaveTheMapOnlyForAsLongAsARespawnTakes) {
    struct Case {
        Vector3 at;
        float seconds;
        bool fails;
    } cases[] = {
        {{0, 1, 0}, 10.0f, false},         // on the map
        {{14.9f, 1, 0}, 10.0f, false},     // 4.9 out: within the margin
        {{16.0f, 1, 0}, 2.9f, false},      // 6 out, shorter than a respawn
        {{16.0f, 1, 0}, 3.2f, true},       // 6 out, longer
        {{0, -6.0f, 0}, 3.2f, true},       // fallen through the floor
        {{13, 7, 15.5f}, 3.2f, true},      // 3 out on each axis: 5.2 out along the diagonal
    };
    for (const Case& c : cases) {
        world.LoadSceneNow(20);
        SoakMonitor monitor;
        monitor.Begin(world);
        auto failure = HoldRiderAt(monitor, c.at, c.seconds);
        EXPECT_EQ(failure.has_value(), c.fails) << c.at.x << " " << c.at.y << " " << c.at.z << " for " << c.seconds;
        if (failure) {
            EXPECT_NE(failure->what.find("outside the map"), std::string::npos) << failure->what;
        }
    }
}

TEST_F(SoakWorld, ComingBackToTheMapRestartsTheClock) {
    SoakMonitor monitor;
    monitor.Begin(world);
    EXPECT_FALSE(HoldRiderAt(monitor, {16, 1, 0}, 2.5f).has_value());
    EXPECT_FALSE(HoldRiderAt(monitor, {0, 1, 0}, 0.1f).has_value());
    EXPECT_FALSE(HoldRiderAt(monitor, {16, 1, 0}, 2.5f).has_value());
    // While paused no game time passes, so a paused rider out there is no failure.
    world.time().SetTimeScale(0.0f);
    EXPECT_FALSE(HoldRiderAt(monitor, {16, 1, 0}, 10.0f).has_value());
}

TEST_F(SoakWorld, ARunawayObjectCountIsCaught) {
    SoakMonitor monitor(SoakLimits{5.0f, 3.0f, 10});
    monitor.Begin(world);
    const size_t limit = monitor.objectLimit();
    EXPECT_EQ(limit, 2 * world.objectCount() + 10);
    // Spawned and destroyed again: no growth, no failure.
    for (int i = 0; i < 100; ++i) {
        world.Destroy(world.CreateGameObject("label"));
        ASSERT_FALSE(RunFrames(monitor, 1).has_value());
    }
    // Spawned and never destroyed: caught once the count passes the limit.
    int spawned = 0;
    std::optional<SoakFailure> failure;
    while (!failure && spawned < 1000) {
        world.CreateGameObject("leak");
        ++spawned;
        failure = RunFrames(monitor, 1);
    }
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(world.objectCount(), limit + 1);
    EXPECT_NE(failure->what.find("objects"), std::string::npos) << failure->what;
}

TEST_F(SoakWorld, ANewSceneIsMeasuredAfresh) {
    SoakMonitor monitor;
    monitor.Begin(world);
    world.LoadScene(21);  // a ground ten times as wide
    EXPECT_FALSE(RunFrames(monitor, 1).has_value());
    ExpectNear(monitor.bounds().min, {-100, 0, -100});
    EXPECT_FALSE(HoldRiderAt(monitor, {60, 1, 0}, 5.0f).has_value());
}
