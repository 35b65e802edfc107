// Trick lines ridden on the test park: the rider dropped from above the
// runway does a grab on the way down and lands it, or is still in it when
// he touches down; the animation graph plays the states, and the labels,
// the points and the run manager's calls follow from what it played.
#include <algorithm>
#include <string>
#include <vector>

#include "RiderTricksFixture.h"

namespace ridertest {
namespace {

class RiderTricksScenario : public ::testing::Test {
protected:
    RiderWorld game;
    PlayerScript* rider = nullptr;
    RecordingRunManager* manager = nullptr;

    void SetUp() override {
        rider = &game.LoadTestPark();
        // In place before the rider's start looks for it.
        manager = game.world.CreateGameObject("MenuToMapPfb(Clone)")->AddComponent<RecordingRunManager>();
        game.RunFrames(3);
        ASSERT_TRUE(rider->MenToMap) << "the rider found the run manager";
    }

    // Above the runway, rolling forward, at rest otherwise.
    void DropFrom(float height) {
        pl::Transform& root = rider->transform();
        const pl::Vector3 spawn = parkline::kTestParkSpawn;
        root.SetPosition({spawn.x, height, spawn.z + 10.0f});
        root.SetRotation(pl::Quaternion::Euler(0.0f, parkline::kTestParkSpawnHeading, 0.0f));
        if (auto* body = root.gameObject().GetComponent<pl::Rigidbody>()) {
            body->SetVelocity(pl::Vector3::zero());
            body->SetAngularVelocity(pl::Vector3::zero());
        }
        rider->Speed = 4.0f;
    }
    // Runs until the rider is on the ground again (at most `limit` frames).
    int RunUntilGrounded(int limit) {
        int n = 0;
        while (n < limit) {
            game.RunFrames(1);
            ++n;
            if (rider->Grounded)
                break;
        }
        return n;
    }
    std::vector<std::string> LabelsShown() {
        std::vector<std::string> out;
        for (const pl::GameEvent* e : game.world.events().OfType("labelShown"))
            out.push_back(e->data["text"].get<std::string>());
        return out;
    }
};

TEST_F(RiderTricksScenario, AGrabHeldOnTheWayDownAndLetGoIsScoredOnLanding) {
    DropFrom(6.0f);
    game.RunFrames(2);
    ASSERT_FALSE(rider->Grounded);
    game.Key(pl::KeyCode::Alpha1, true);  // X-Up
    game.RunFrames(25);
    EXPECT_EQ(rider->CurrentTrick, 2) << "X-Up is playing";
    EXPECT_EQ(rider->CurTrickName, "X-Up");
    const int whileHeld = rider->TrickPointsThisFly;
    EXPECT_GT(whileHeld, 120) << "held, it earns on top of its entry";
    game.Key(pl::KeyCode::Alpha1, false);
    game.RunFrames(1);
    ASSERT_FALSE(rider->Grounded) << "the drop is long enough to let go in the air";

    RunUntilGrounded(240);
    ASSERT_TRUE(rider->Grounded);
    game.RunFrames(2);

    ASSERT_EQ(manager->points.size(), 1u) << "the landed line reaches the run manager";
    EXPECT_GE(manager->points[0].val, whileHeld);
    EXPECT_EQ(manager->points[0].trickline, 1);
    EXPECT_EQ(rider->TrickPointsThisFly, 0);
    EXPECT_EQ(rider->PointsLabel, nullptr);
    EXPECT_EQ(rider->CurrentPtsPrefab, nullptr) << "the trick name was released at the landing";
    EXPECT_TRUE(game.world.events().OfType("fallRequested").empty());
    const std::vector<std::string> shown = LabelsShown();
    EXPECT_NE(std::find(shown.begin(), shown.end(), "X-Up"), shown.end());
    EXPECT_FALSE(manager->challenges.empty()) << "a clean landing checks the challenges";
}

TEST_F(RiderTricksScenario, StillInTheGrabAtTouchDownTheLineIsLost) {
    DropFrom(4.0f);
    game.RunFrames(2);
    game.Key(pl::KeyCode::Alpha6, true);  // Tabletop, held into the ground
    RunUntilGrounded(240);
    ASSERT_TRUE(rider->Grounded);
    game.RunFrames(2);

    EXPECT_TRUE(manager->points.empty()) << "nothing is scored";
    EXPECT_FALSE(game.world.events().OfType("fallRequested").empty());
    const auto lines = game.world.events().OfType("trickLine");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back()->data["landed"], false);
    EXPECT_EQ(rider->TrickPointsThisFly, 0);
    game.Key(pl::KeyCode::Alpha6, false);
}

TEST_F(RiderTricksScenario, ADoubleFlipWithASpinAndAGrabReadsAsOneLabel) {
    // A long drop: a back flip, spinning right, an X-Up; the second flip
    // is taken as soon as the first allows it (the key stays held).
    DropFrom(16.0f);
    game.RunFrames(2);
    game.Key(pl::KeyCode::H, true);
    game.Key(pl::KeyCode::RightArrow, true);
    game.RunFrames(3);
    game.Key(pl::KeyCode::Alpha1, true);
    std::vector<std::string> texts;
    for (int i = 0; i < 75 && !rider->Grounded; ++i) {
        game.RunFrames(1);
        const std::string text = TrickRider::LabelText(rider->CurrentPtsPrefab);
        if (texts.empty() || texts.back() != text)
            texts.push_back(text);
    }
    ASSERT_FALSE(rider->Grounded);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front(), "Flip ") << "the flip opened the label";
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Flip X-Up"), texts.end());
    EXPECT_EQ(texts.back(), "360 Double Flip X-Up");
    EXPECT_EQ(rider->SaltoTimes, 2);
    EXPECT_EQ(rider->TricksInLine, 1) << "one label for the whole air";
    // Two flips, the grab's entry and what holding it earned, two half turns.
    EXPECT_GT(rider->TrickPointsThisFly, 2 * 250 + 120 + 2 * 100);
    game.Key(pl::KeyCode::Alpha1, false);
    game.Key(pl::KeyCode::H, false);
    game.Key(pl::KeyCode::RightArrow, false);
}

}  // namespace
}  // namespace ridertest
