#include <gtest/gtest.h>

#include "camera/UnsmoothFollow.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/World.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

void ExpectNear(pl::Vector3 a, pl::Vector3 b, const char* what) {
    EXPECT_LT(pl::Vector3::Distance(a, b), 1e-4f) << what << ": " << a << " vs " << b;
}

TEST(UnsmoothFollowTest, SticksToTheFollowedObjectInItsOwnAxesEveryFrame) {
    pl::World world;
    pl::Engine engine{world};
    pl::GameObject* bike = world.CreateGameObject("Bike");
    auto* follower = world.CreateGameObject("Shadow")->AddComponent<UnsmoothFollow>();
    follower->Follow = &bike->transform();
    follower->PosOffset = {2, 3, 7};  // 2 forward, 3 right; z is not applied

    pl::Transform& b = bike->transform();
    pl::Transform& f = follower->transform();
    for (float yaw : {0.0f, 90.0f, 215.0f}) {
        b.SetPosition({5, 1, -4});
        b.SetEulerAngles({20, yaw, 0});
        engine.RunFrame(kDt);
        ExpectNear(f.position(), b.position() + b.forward() * 2.0f + b.right() * 3.0f, "position");
        // Same heading, rolled a positive quarter turn about its own forward
        // axis, which takes its up to the followed object's left.
        ExpectNear(f.forward(), b.forward(), "forward");
        ExpectNear(f.up(), -b.right(), "up");
    }

    // Moves with no lag at all: the same frame.
    b.SetPosition({-3, 0, 9});
    engine.RunFrame(kDt);
    ExpectNear(f.position(), b.position() + b.forward() * 2.0f + b.right() * 3.0f, "after a move");
}

TEST(UnsmoothFollowTest, AnEmptyFollowLeavesTheObjectAlone) {
    pl::World world;
    pl::Engine engine{world};
    auto* follower = world.CreateGameObject("Shadow")->AddComponent<UnsmoothFollow>();
    follower->PosOffset = {2, 3, 0};
    follower->transform().SetPosition({1, 2, 3});
    engine.RunFrame(kDt);
    EXPECT_EQ(follower->transform().position(), pl::Vector3(1, 2, 3));
}

}  // namespace
