// A touch build ridden through its on-screen buttons in a running world:
// the layout the launcher hands over, the touches the engine delivers, the
// rider's reading of them and the GUI pass showing which button is held.
#include <gtest/gtest.h>

#include "RiderScenarioFixture.h"
#include "content/rider/HudPictures.h"
#include "save/PrefKeys.h"

namespace {

using ridertest::RiderWorld;

class RiderHudTouch : public ::testing::Test {
protected:
    RiderWorld w;
    PlayerScript* rider = nullptr;

    void Launch(int controlWith) {
        w.launch.touch = true;
        w.prefs->SetInt(PrefKeys::ControlWith, controlWith);
        rider = &w.LaunchOnFloor();
        parkline::AssignHudPictures(*rider);
        w.RunFrames(3);  // the start sequence
        ASSERT_FALSE(rider->OnPC);
        ASSERT_TRUE(rider->Grounded);
    }
    // The centre of HUD element k in touch pixels (from the bottom-left).
    pl::Vector2 Centre(int k) const {
        const pl::Vector2 p = rider->GUIPositions[static_cast<size_t>(k)];
        const pl::Vector2 s = rider->GUISizes[static_cast<size_t>(k)];
        const float sw = rider->_ScreenWidth, sh = rider->_ScreenHeight;
        return {sw * p.x + sw * s.x * 0.5f, sh - (sh * p.y + sw * s.y * 0.5f)};
    }
    const pl::GuiItem* Drawn(const char* picture) const { return w.recorder.FindTexture(picture); }
    // The highlight is drawn in the rectangle of element k.
    bool HighlightOn(int k) const {
        const pl::Vector2 c = Centre(k);
        const pl::Vector2 gui{c.x, rider->_ScreenHeight - c.y};
        for (const pl::GuiItem* item : w.recorder.FindAll(pl::GuiControlKind::Texture))
            if (item->textureName == "HudSelect" && item->rect.Contains(gui))
                return true;
        return false;
    }
};

TEST_F(RiderHudTouch, PedalAndBrakeButtonsDriveTheRiderAndLightUp) {
    Launch(1);
    ASSERT_NE(Drawn("HudPedal"), nullptr);
    EXPECT_FALSE(HighlightOn(4));

    const float before = rider->Speed;
    w.TouchAt(0, pl::TouchPhase::Began, Centre(4));
    w.RunFrames(60);
    EXPECT_EQ(rider->VerInp, 1.0f);
    EXPECT_EQ(rider->FingerOnSpeed, 1);
    EXPECT_GT(rider->Speed, before + 3.0f) << "a second of pedalling";
    EXPECT_TRUE(HighlightOn(4));
    EXPECT_FALSE(HighlightOn(5));

    // Sliding the finger onto the brake.
    const float fast = rider->Speed;
    w.TouchAt(0, pl::TouchPhase::Moved, Centre(5));
    w.RunFrames(30);
    EXPECT_EQ(rider->VerInp, -0.2f);
    EXPECT_EQ(rider->FingerOnSpeed, 2);
    EXPECT_LT(rider->Speed, fast);
    EXPECT_TRUE(HighlightOn(5));

    w.TouchAt(0, pl::TouchPhase::Ended, Centre(5));
    w.RunFrames(2);
    EXPECT_EQ(rider->VerInp, 0.0f);
    EXPECT_EQ(rider->FingerOnSpeed, 0);
    EXPECT_FALSE(HighlightOn(5));
}

TEST_F(RiderHudTouch, ATouchOnPedalAndBrakeAtOnceBrakes) {
    Launch(1);
    // A layout with the brake dragged over the pedal.
    rider->GUIPositions[5] = rider->GUIPositions[4];
    const float before = rider->Speed;
    w.TouchAt(0, pl::TouchPhase::Began, Centre(4));
    w.RunFrames(10);
    EXPECT_EQ(rider->VerInp, -0.2f);
    EXPECT_EQ(rider->FingerOnSpeed, 2);
    EXPECT_LE(rider->Speed, before);
}

TEST_F(RiderHudTouch, TwoFingersPedalAndSteerAtOnce) {
    Launch(1);
    const float heading = ridertest::Heading(rider->transform());
    w.TouchAt(0, pl::TouchPhase::Began, Centre(4));
    w.TouchAt(1, pl::TouchPhase::Began, Centre(7));
    w.RunFrames(40);
    EXPECT_EQ(rider->VerInp, 1.0f);
    EXPECT_GT(rider->HorInp, 0.5f);
    EXPECT_EQ(rider->FingerOnTurn, 2);
    const float turned = pl::Mathf::DeltaAngle(heading, ridertest::Heading(rider->transform()));
    EXPECT_GT(turned, 5.0f) << "steering right turns the heading clockwise from above";
    EXPECT_TRUE(HighlightOn(4));
    EXPECT_TRUE(HighlightOn(7));

    // Lifting the steering finger snaps the steering back; the pedal stays held.
    w.TouchAt(1, pl::TouchPhase::Ended, Centre(7));
    w.RunFrames(2);
    EXPECT_EQ(rider->HorInp, 0.0f);
    EXPECT_EQ(rider->VerInp, 1.0f);
}

TEST_F(RiderHudTouch, TiltSteeringShowsNoTurnButtonsAndSteersByTheDevice) {
    Launch(0);
    EXPECT_EQ(Drawn("HudTurnLeft"), nullptr);
    EXPECT_EQ(Drawn("HudTurnRight"), nullptr);
    // With tilt steering the pedal keeps its own place (0.85, 0.3).
    EXPECT_NEAR(rider->GUIPositions[4].x, 0.85f, 1e-6f);
    EXPECT_NEAR(rider->GUIPositions[4].y, 0.3f, 1e-6f);

    w.input.Add(w.frame(), pl::TiltEvent{{0.4f, 0.0f, -0.9f}});
    w.TouchAt(0, pl::TouchPhase::Began, Centre(4));
    w.RunFrames(40);
    EXPECT_GT(rider->HorInp, 0.9f);
    EXPECT_EQ(rider->VerInp, 1.0f);
}

}  // namespace
