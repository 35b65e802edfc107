// Grinding the drop-in deck's coping (layer 12): the drop-down key drops
// him into the ramp, and losing balance towards the ramp does the same
// instead of a crash; away from it he falls.
#include "RiderGrindFixture.h"

namespace ridertest {
namespace {

using pl::Vector3;

class RiderGrindDropDown : public RiderGrind {
protected:
    pl::GameObject* coping = nullptr;

    void SetUp() override {
        RiderGrind::SetUp();
        pl::GameObject* deck = game.world.Find(parkline::kTestParkDropInDeck.object);
        ASSERT_NE(deck, nullptr);
        for (pl::Transform* child : deck->transform().children())
            if (child->gameObject().layer == 12)
                coping = &child->gameObject();
        ASSERT_NE(coping, nullptr) << "the drop-in deck has no layer-12 coping";
    }

    // Grinding along the coping on `grind` (the coping or a plain rail), its
    // ramp on his `rampSide` (+1 right, -1 left), locked in.
    void GrindingAlong(pl::GameObject* grind, int rampSide) {
        const pl::Transform& c = coping->transform();
        pl::Transform& root = rider->transform();
        // Along the coping's edge, so that his right (or left) is its forward.
        root.SetRotation(c.rotation() * pl::Quaternion::Euler(0.0f, rampSide == 1 ? -90.0f : 90.0f, 0.0f));
        root.SetPosition(c.position() + Vector3(0.0f, 0.4f, 0.0f));
        rider->gameObject().GetComponent<pl::Rigidbody>()->SetIsKinematic(true);
        rider->Sliding = grind;
        rider->SlidePos = root.position();
        rider->SlideDist = 10.0f;
        rider->Speed = 3.0f;
        rider->Grounded = false;
        rider->GroundLastFrame = false;
        rider->BalanceMeter->SetActive(true);
        ASSERT_EQ(root.right() * static_cast<float>(rampSide), c.forward());
    }
};

bool NoseDown(const pl::Transform& root) {
    return root.forward().y < -0.9f;
}

TEST_F(RiderGrindDropDown, TheDropDownKeyDropsHimIntoTheRamp) {
    GrindingAlong(coping, 1);
    game.Key(pl::KeyCode::Y, true);
    game.RunFrames(1);
    EXPECT_EQ(rider->Sliding, nullptr);
    EXPECT_TRUE(NoseDown(rider->transform()));
    EXPECT_FALSE(MeterShown());
    EXPECT_EQ(Falls(), 0);
}

TEST_F(RiderGrindDropDown, OnTouchANewTouchOnTheDropDownButtonDropsHimIn) {
    rider->OnPC = false;
    GrindingAlong(coping, 1);
    // The middle of HUD element 1, in pixels from the bottom-left.
    const float w = rider->_ScreenWidth, h = rider->_ScreenHeight;
    const pl::Vector2 pos = rider->GUIPositions[1], size = rider->GUISizes[1];
    const pl::Vector2 middle{w * pos.x + 0.5f * w * size.x, h - (h * pos.y + 0.5f * w * size.y)};
    // A touch elsewhere does nothing...
    game.TouchAt(0, pl::TouchPhase::Began, {middle.x - 0.5f * w * size.x - 20.0f, middle.y});
    game.RunFrames(1);
    ASSERT_EQ(rider->Sliding.get(), coping);
    game.TouchAt(0, pl::TouchPhase::Ended, {0.0f, 0.0f});
    game.RunFrames(1);
    ASSERT_EQ(rider->Sliding.get(), coping);
    // ...one that begins on the button drops him in.
    game.TouchAt(1, pl::TouchPhase::Began, middle);
    game.RunFrames(1);
    EXPECT_EQ(rider->Sliding, nullptr);
    EXPECT_TRUE(NoseDown(rider->transform()));
    EXPECT_EQ(Falls(), 0);
}

TEST_F(RiderGrindDropDown, TheDropDownKeyDoesNothingOnAPlainRail) {
    pl::GameObject* rail = RailA();
    ASSERT_EQ(rail->layer, 0);
    GrindingAlong(rail, 1);
    game.Key(pl::KeyCode::Y, true);
    game.RunFrames(1);
    EXPECT_EQ(rider->Sliding.get(), rail);
    EXPECT_FALSE(NoseDown(rider->transform()));
    EXPECT_EQ(Falls(), 0);
}

TEST_F(RiderGrindDropDown, LosingBalanceTowardsTheRampDropsHimIn) {
    GrindingAlong(coping, 1);
    rider->FallOffSlide(1);
    EXPECT_EQ(rider->Sliding, nullptr);
    EXPECT_TRUE(NoseDown(rider->transform()));
    EXPECT_EQ(Falls(), 0);
    EXPECT_FALSE(rider->Falling);
}

TEST_F(RiderGrindDropDown, LosingBalanceAwayFromTheRampIsAFall) {
    GrindingAlong(coping, 1);
    const Vector3 before = rider->transform().position();
    const Vector3 left = -rider->transform().right();
    rider->FallOffSlide(-1);
    EXPECT_EQ(rider->Sliding, nullptr);
    EXPECT_FALSE(NoseDown(rider->transform()));
    EXPECT_EQ(Falls(), 1);
    EXPECT_NEAR(Vector3::Dot(rider->transform().position() - before, left), 1.0f, 1e-4f);
}

}  // namespace
}  // namespace ridertest
