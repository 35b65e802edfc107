#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

#include "camera/SmoothFollow.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/World.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

// Yaw of a camera position relative to the target, as seen from above.
float YawBehind(pl::Vector3 camera, pl::Vector3 target) {
    pl::Vector3 d = target - camera;
    return std::atan2(d.x, d.z) * pl::Mathf::Rad2Deg;
}

struct EaseCase {
    float current, wanted, factor, expected;
};
void PrintTo(const EaseCase& c, std::ostream* os) {
    *os << c.current << " -> " << c.wanted << " by " << c.factor;
}

class SmoothFollowEaseTest : public ::testing::TestWithParam<EaseCase> {};

TEST_P(SmoothFollowEaseTest, TakesTheShortWayAndNeverOvershoots) {
    const EaseCase c = GetParam();
    EXPECT_NEAR(SmoothFollow::EaseYaw(c.current, c.wanted, c.factor), c.expected, 1e-3f)
        << "from " << c.current << " to " << c.wanted << " by " << c.factor;
}

INSTANTIATE_TEST_SUITE_P(, SmoothFollowEaseTest,
                         ::testing::Values(EaseCase{10, 350, 0.5f, 0},     // through north, not round
                                           EaseCase{350, 10, 0.5f, 360},   // and back the other way
                                           EaseCase{0, 190, 1, -170},      // 190 is eased as -170
                                           EaseCase{0, -190, 1, 170},      // -190 as +170
                                           EaseCase{20, 200, 1, 200},      // exactly half a turn: +180
                                           EaseCase{100, 130, 2.5f, 130},  // factor above 1: no further
                                           EaseCase{100, 130, -1, 100},    // factor below 0: stays
                                           EaseCase{0, 730, 0.5f, 5}));    // whole turns are dropped

class SmoothFollowTest : public ::testing::Test {
protected:
    pl::World world;
    pl::Engine engine{world};
    pl::GameObject* cameraObject = world.CreateGameObject("Main Camera");
    SmoothFollow* follow = cameraObject->AddComponent<SmoothFollow>();
    pl::GameObject* rider = world.CreateGameObject("Rider");

    void Run(int frames) {
        for (int i = 0; i < frames; ++i)
            engine.RunFrame(kDt);
    }
    pl::Transform& cam() { return cameraObject->transform(); }
};

TEST_F(SmoothFollowTest, SwingsBehindTheRiderThroughNorthWhenHeTurnsPastIt) {
    follow->target = &rider->transform();
    rider->transform().SetEulerAngles({0, 10, 0});
    Run(200);  // settled behind him at yaw 10
    ASSERT_NEAR(cam().eulerAngles().y, 10.0f, 0.01f);

    rider->transform().SetEulerAngles({0, 350, 0});
    float last = 10.0f;
    for (int i = 0; i < 200; ++i) {
        Run(1);
        // Signed yaw in (-180, 180]: the short way stays within -10..10.
        const float yaw = pl::Mathf::DeltaAngle(0.0f, cam().eulerAngles().y);
        ASSERT_LE(yaw, last + 1e-3f) << "frame " << i << " turned back";
        ASSERT_GE(yaw, -10.0f - 1e-3f) << "frame " << i << " overshot";
        // The camera is placed by the eased yaw and looks where it stands.
        EXPECT_NEAR(YawBehind(cam().position(), rider->transform().position()), yaw, 0.05f);
        last = yaw;
    }
    EXPECT_NEAR(last, -10.0f, 0.01f);
}

TEST_F(SmoothFollowTest, KeepsTheDistanceAndEasesTheHeightAtItsRate) {
    follow->target = &rider->transform();
    follow->distance = 2.9f;
    follow->height = 0.96f;
    follow->heightDamping = 3.0f;
    rider->transform().SetPosition({4, 1, -2});
    rider->transform().SetEulerAngles({0, 90, 0});  // facing +x
    cam().SetPosition({0, 10, 0});

    Run(1);
    // One step: 3/60 of the way from 10 to 1.96.
    const float expectedHeight = 10.0f + (1.96f - 10.0f) * 3.0f * kDt;
    EXPECT_NEAR(cam().position().y, expectedHeight, 1e-4f);

    Run(600);
    const pl::Vector3 p = cam().position();
    EXPECT_NEAR(p.x, 4.0f - 2.9f, 1e-3f);
    EXPECT_NEAR(p.y, 1.96f, 1e-3f);
    EXPECT_NEAR(p.z, -2.0f, 1e-3f);
    // It looks at the target with the world's up as up: no roll.
    const pl::Vector3 toTarget = (rider->transform().position() - p).normalized();
    EXPECT_NEAR(pl::Vector3::Distance(cam().forward(), toTarget), 0.0f, 1e-4f);
    EXPECT_NEAR(cam().right().y, 0.0f, 1e-4f);
}

TEST_F(SmoothFollowTest, DampingAboveOneStepTakesExactlyTheWantedPose) {
    follow->target = &rider->transform();
    follow->distance = 3.0f;
    follow->height = 1.0f;
    follow->heightDamping = 120.0f;  // 2 per frame at 60 frames per second
    follow->rotationDamping = 120.0f;
    rider->transform().SetPosition({0, 2, 0});
    rider->transform().SetEulerAngles({0, 135, 0});
    cam().SetPosition({0, 8, -3});

    Run(1);
    EXPECT_NEAR(cam().position().y, 3.0f, 1e-4f);
    EXPECT_NEAR(cam().eulerAngles().y, 135.0f, 0.01f);
    const float s = std::sin(135.0f * pl::Mathf::Deg2Rad), c = std::cos(135.0f * pl::Mathf::Deg2Rad);
    EXPECT_NEAR(cam().position().x, -s * 3.0f, 1e-3f);
    EXPECT_NEAR(cam().position().z, -c * 3.0f, 1e-3f);
}

TEST_F(SmoothFollowTest, FollowsWhereTheRiderEndsTheFrameNotWhereHeStartedIt) {
    // A mover created after the camera runs its Update after the camera's
    // behaviour would have; the camera still sees the final position.
    struct Mover : pl::Behaviour {
        PL_COMPONENT(Mover)
    public:
        void Update() override { transform().Translate({0, 0, 0.5f}, pl::Space::World); }
    };
    follow->target = &rider->transform();
    follow->distance = 2.0f;
    rider->AddComponent<Mover>();
    Run(30);
    EXPECT_NEAR(cam().position().z, rider->transform().position().z - 2.0f, 1e-4f);
}

TEST_F(SmoothFollowTest, StandsStillWithoutATarget) {
    cam().SetPosition({1, 2, 3});
    cam().SetEulerAngles({10, 20, 0});
    Run(10);
    EXPECT_EQ(cam().position(), pl::Vector3(1, 2, 3));

    // A target that is destroyed reads as empty: the camera stays where it was.
    follow->target = &rider->transform();
    Run(10);
    world.Destroy(rider);
    Run(1);  // the rider goes at the end of this frame
    EXPECT_FALSE(follow->target);
    const pl::Vector3 before = cam().position();
    Run(10);
    EXPECT_EQ(cam().position(), before);
}

}  // namespace
