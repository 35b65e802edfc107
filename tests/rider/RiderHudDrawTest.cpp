// The rider's GUI pass: which control pictures it draws where, in which
// state, in which order, and the trick-line counter.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/RiderLauncher.h"
#include "content/rider/HudPictures.h"
#include "platform/Gui.h"
#include "platform/GuiRecorder.h"
#include "platform/World.h"
#include "rider/PlayerScript.h"

namespace {

// Drives one touch-screen rider through whole GUI passes and checks what the pass recorded: which
// pictures came out, in which order and at which rectangles. A test first picks a screen with
// UseScreen, then sets state fields on the rider, then calls Draw, and only then asks the recorder
// through Pictures, IndexOf or RectOf. Expected rectangles come from Element, which reads the same
// layout arrays and screen size the rider holds, so they follow the latest UseScreen. State stays
// on the rider between two Draws of one test, so whatever an earlier step set has to be cleared by
// hand.
class RiderHud : public ::testing::Test {
public:
    // Members are destroyed in reverse order, so the Gui goes first, while the recorder it draws
    // into and the world it was built on still exist. Keep it declared after both.
    pl::World world;
    pl::GuiRecorder recorder;
    std::unique_ptr<pl::Gui> gui;
    PlayerScript* rider = nullptr;
    pl::GameObject* rail = nullptr;

    // UseScreen comes last because it writes the layout into the rider, which has to exist by
    // then. OnPC is switched off because a keyboard rider gets no control pictures at all.
    void SetUp() override {
        gui = std::make_unique<pl::Gui>(world);
        gui->SetBackend(&recorder);
        world.SetService<pl::Gui>(gui.get());
        rider = world.CreateGameObject("Rider")->AddComponent<PlayerScript>();
        rider->OnPC = false;
        parkline::AssignHudPictures(*rider);
        rail = world.CreateGameObject("Rail");
        UseScreen(1280.0f, 720.0f, true);
    }
    // The world holds a bare pointer to the Gui, which is destroyed before the world is; clearing
    // the service first keeps that pointer from dangling.
    void TearDown() override { world.SetService<pl::Gui>(nullptr); }

    // The size goes to the Gui and to the rider's own copy, and both must agree or Element would
    // expect other pixels than the pass used. The layout depends on the aspect ratio and the
    // steering mode, so it is worked out anew for each screen.
    void UseScreen(float w, float h, bool buttonSteering) {
        gui->SetScreenSize(w, h);
        rider->_ScreenWidth = w;
        rider->_ScreenHeight = h;
        rider->ControlWith = buttonSteering ? 1 : 0;
        hud::DefaultLayout(w / h, buttonSteering, rider->GUIPositions, rider->GUISizes);
    }
    void Draw() {
        gui->BeginPass();
        gui->BeginScript();
        rider->OnGUI();
        gui->EndPass();
    }
    // The names of the pictures drawn, in drawing order.
    std::vector<std::string> Pictures() const {
        std::vector<std::string> names;
        for (const pl::GuiItem* item : recorder.FindAll(pl::GuiControlKind::Texture))
            names.push_back(item->textureName);
        return names;
    }
    // Because -1 is lower than any real index, a missing highlight would pass an "is drawn
    // earlier" check. The tests on highlights therefore prove first, with RectOf or ASSERT_NE,
    // that the highlight was drawn.
    int IndexOf(const std::string& name) const {
        const std::vector<std::string> names = Pictures();
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == name)
                return static_cast<int>(i);
        return -1;
    }
    // The rectangle a picture was drawn in; a failed check when it was not drawn.
    pl::Rect RectOf(const std::string& name) const {
        const pl::GuiItem* item = recorder.FindTexture(name);
        // EXPECT rather than ASSERT, since ASSERT can't be used in a function that returns a
        // value. The empty rectangle below lets the test carry on without touching a null item.
        EXPECT_NE(item, nullptr) << name << " not drawn";
        return item ? item->rect : pl::Rect{};
    }
    // Element k by the layout rule: positions from both sides, sizes from the width.
    pl::Rect Element(int k) const {
        // Height is taken from the screen width as well, which keeps a button square on any aspect
        // ratio. At 1920 x 1080 a position of (0.75, 0.3333) and a size of 0.08 give x 1440, y 360
        // and 153.6 both ways.
        const float w = rider->_ScreenWidth, h = rider->_ScreenHeight;
        const pl::Vector2 p = rider->GUIPositions[static_cast<size_t>(k)];
        const pl::Vector2 s = rider->GUISizes[static_cast<size_t>(k)];
        return {w * p.x, h * p.y, w * s.x, w * s.y};
    }
    // Grounded, Sliding and WallRiding together decide which controls show, so both helpers set
    // all three; a leftover rail or wall would otherwise change the next Draw.
    void Grounded() {
        rider->Grounded = true;
        rider->Sliding = nullptr;
        rider->WallRiding = false;
    }
    void InAir() {
        rider->Grounded = false;
        rider->Sliding = nullptr;
        rider->WallRiding = false;
    }
};

// The tolerance of a hundredth of a pixel absorbs rounded fractions in the expected values, such
// as 1080 x 0.333333 = 359.9996 for 360.
void ExpectRect(const pl::Rect& got, const pl::Rect& want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 0.01f) << what;
    EXPECT_NEAR(got.y, want.y, 0.01f) << what;
    EXPECT_NEAR(got.width, want.width, 0.01f) << what;
    EXPECT_NEAR(got.height, want.height, 0.01f) << what;
}

TEST_F(RiderHud, ButtonSteeringOnAWideScreenPutsPedalAndBrakeWhereTheFlipsAre) {
    UseScreen(1920.0f, 1080.0f, true);
    EXPECT_NEAR(rider->GUIPositions[4].x, 0.75f, 1e-6f);
    // The offset is a share of the width turned into a share of the height: 0.15 x 1920 = 288
    // pixels, which is 0.2667 of 1080. The pedal's top is thus 648 - 288 = 360, and the brake's
    // 648 + 134.4 = 782.4.
    EXPECT_NEAR(rider->GUIPositions[4].y, 0.6f - 0.15f * 16.0f / 9.0f, 1e-5f);  // 0.33
    EXPECT_NEAR(rider->GUIPositions[5].y, 0.6f + 0.07f * 16.0f / 9.0f, 1e-5f);  // 0.72
    EXPECT_NEAR(rider->GUIPositions[5].x, 0.75f, 1e-6f);

    Grounded();
    Draw();
    ExpectRect(RectOf("HudPedal"), {1440.0f, 1080.0f * 0.333333f, 153.6f, 153.6f}, "pedal");
    ExpectRect(RectOf("HudBrake"), {1440.0f, 1080.0f * 0.724444f, 153.6f, 153.6f}, "brake");
    // The turn buttons sit in the gap between the other two: the pedal ends at 513.6, they run
    // from 572.4 to 726, and the brake starts at 782.4.
    ExpectRect(RectOf("HudTurnLeft"), {0.65f * 1920.0f, 0.53f * 1080.0f, 153.6f, 153.6f}, "left");
    ExpectRect(RectOf("HudTurnRight"), {0.85f * 1920.0f, 0.53f * 1080.0f, 153.6f, 153.6f}, "right");
    ExpectRect(RectOf("HudJump"), Element(0), "jump");
    ExpectRect(RectOf("HudManual"), Element(9), "manual");
    // On the ground nothing of the air controls.
    EXPECT_EQ(IndexOf("HudSpecial"), -1);
    EXPECT_EQ(IndexOf("HudFlipForward"), -1);
    EXPECT_EQ(IndexOf("HudPad0"), -1);

    InAir();
    Draw();
    // The flips take the same places in the air.
    ExpectRect(RectOf("HudFlipForward"), Element(4), "flip forward");
    ExpectRect(RectOf("HudFlipBack"), Element(5), "flip back");
    EXPECT_EQ(IndexOf("HudPedal"), -1);
    EXPECT_EQ(IndexOf("HudJump"), -1);
}

TEST_F(RiderHud, TiltSteeringDrawsNoTurnButtons) {
    UseScreen(1280.0f, 720.0f, false);
    for (int finger : {0, 1, 2}) {
        // 0 is no finger, 1 the left button and 2 the right one. A value left over from button
        // steering must not light a place where no button is drawn.
        rider->FingerOnTurn = finger;
        Grounded();
        Draw();
        EXPECT_EQ(IndexOf("HudTurnLeft"), -1);
        EXPECT_EQ(IndexOf("HudTurnRight"), -1);
        EXPECT_EQ(IndexOf("HudSelect"), -1) << "no highlight either, finger " << finger;
        InAir();
        Draw();
        EXPECT_EQ(IndexOf("HudTurnLeft"), -1);
    }
    // The counter-check: with only the steering mode changed back the buttons return, so it was
    // tilt steering that hid them and not the flight.
    UseScreen(1280.0f, 720.0f, true);
    InAir();
    Draw();
    EXPECT_NE(IndexOf("HudTurnLeft"), -1) << "button steering shows them in the air too";
}

TEST_F(RiderHud, HighlightsLieUnderTheButtonTheyMark) {
    struct Case {
        const char* what;
        std::function<void(PlayerScript&)> set;
        pl::Rect (*where)(const RiderHud&);
        const char* select;
        const char* button;
    };
    // The brake case is ordered against HudPedal and the right turn against HudTurnLeft, so a
    // highlight has to come before that picture of the pair and not merely before its own button.
    const std::vector<Case> cases = {
        {"pedal", [](PlayerScript& r) { r.FingerOnSpeed = 1; },
         [](const RiderHud& t) { return t.Element(4); }, "HudSelect", "HudPedal"},
        {"brake", [](PlayerScript& r) { r.FingerOnSpeed = 2; },
         [](const RiderHud& t) { return t.Element(5); }, "HudSelect", "HudPedal"},
        {"left", [](PlayerScript& r) { r.FingerOnTurn = 1; }, [](const RiderHud& t) { return t.Element(6); },
         "HudSelect", "HudTurnLeft"},
        {"right", [](PlayerScript& r) { r.FingerOnTurn = 2; }, [](const RiderHud& t) { return t.Element(7); },
         "HudSelect", "HudTurnLeft"},
        {"manual", [](PlayerScript& r) { r.Manual = 1; },
         [](const RiderHud& t) {
             // Manual 1 lights the lower half and 2 the upper half. For an element at y 600 that
             // is 100 tall, the first is 650 to 700 and the second 600 to 650.
             const pl::Rect e = t.Element(9);
             return pl::Rect{e.x, e.y + e.height * 0.5f, e.width, e.height * 0.5f};
         },
         "HudSelect", "HudManual"},
        {"nose manual", [](PlayerScript& r) { r.Manual = 2; },
         [](const RiderHud& t) {
             const pl::Rect e = t.Element(9);
             return pl::Rect{e.x, e.y, e.width, e.height * 0.5f};
         },
         "HudSelect", "HudManual"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one rider, so the inputs of the previous one are cleared; a leftover
        // would add a second highlight and break the count below.
        rider->FingerOnSpeed = rider->FingerOnTurn = rider->Manual = 0;
        Grounded();
        c.set(*rider);
        Draw();
        ExpectRect(RectOf(c.select), c.where(*this), c.what);
        EXPECT_LT(IndexOf(c.select), IndexOf(c.button));
        // One highlight only.
        int selects = 0;
        // RectOf looks at a single item of that name, so a further highlight somewhere else would
        // only show up in this count.
        for (const std::string& n : Pictures())
            selects += n == "HudSelect";
        EXPECT_EQ(selects, 1);
    }
}

TEST_F(RiderHud, PadDrawsTheHighlightOfItsDirectionUnderTheModifiersPicture) {
    InAir();
    for (int special = 0; special <= 2; ++special) {
        // Valid tricks are 1 to 24, three rounds of the eight directions; 0, 25 and 26 test both
        // sides of that range. Each trick is paired with each modifier, which shows that the pad
        // picture follows PressingSpecial alone and the highlight PressingTrick alone.
        for (int t = 0; t <= 26; ++t) {
            SCOPED_TRACE(testing::Message() << "special " << special << " trick " << t);
            rider->PressingSpecial = special;
            rider->PressingTrick = t;
            Draw();
            const std::string pad = "HudPad" + std::to_string(special);
            const int padAt = IndexOf(pad);
            ASSERT_NE(padAt, -1);
            ExpectRect(RectOf(pad), Element(0), "pad");
            int highlights = 0;
            for (const std::string& n : Pictures())
                highlights += n.rfind("HudPadHighlight", 0) == 0;
            if (t < 1 || t > 24) {
                EXPECT_EQ(highlights, 0);
                continue;
            }
            EXPECT_EQ(highlights, 1);
            // The direction repeats every eight tricks: 8 gives 8, 9 gives 1 and 24 gives 8. Trick
            // 0 would give the name ending in 0, one reason it has to leave the loop body earlier.
            const std::string h = "HudPadHighlight" + std::to_string((t - 1) % 8 + 1);
            ASSERT_NE(IndexOf(h), -1);
            EXPECT_LT(IndexOf(h), padAt) << "drawn first, under the pad";
            ExpectRect(RectOf(h), Element(0), "highlight");
        }
    }
    // The special button's halves light with it.
    rider->PressingTrick = 0;
    // Here 1 is the upper half and 2 the lower, the reverse of the numbering Manual uses.
    rider->PressingSpecial = 1;
    Draw();
    const pl::Rect s = Element(1);
    ExpectRect(RectOf("HudSpecialSelect"), {s.x, s.y, s.width, s.height * 0.5f}, "upper half");
    EXPECT_LT(IndexOf("HudSpecialSelect"), IndexOf("HudSpecial"));
    rider->PressingSpecial = 2;
    Draw();
    ExpectRect(RectOf("HudSpecialSelect"), {s.x, s.y + s.height * 0.5f, s.width, s.height * 0.5f},
               "lower half");
}

TEST_F(RiderHud, AShortHighlightListDrawsNothingRatherThanReadPastIt) {
    InAir();
    // Six entries leave indices 0 to 5, while trick 8 needs index 7. Only the highlight may drop
    // out; the pad itself must still be drawn.
    rider->CircleHighLight.resize(6);
    rider->PressingTrick = 8;  // the eighth picture is missing
    Draw();
    for (const std::string& n : Pictures())
        EXPECT_NE(n, "HudPadHighlight8");
    EXPECT_NE(IndexOf("HudPad0"), -1);
}

TEST_F(RiderHud, FlipHighlightsFollowTheirInputs) {
    InAir();
    rider->PressingFlipForw = true;
    Draw();
    // The highlights are checked against elements 2 and 3, while the first test finds the flip
    // pictures at 4 and 5. Both hold for a highlight under its button because the two pairs
    // coincide on a 16:9 layout with button steering.
    ExpectRect(RectOf("HudSelect"), Element(2), "forward");
    EXPECT_LT(IndexOf("HudSelect"), IndexOf("HudFlipForward"));
    rider->PressingFlipForw = false;
    rider->PressingFlipBack = true;
    Draw();
    ExpectRect(RectOf("HudSelect"), Element(3), "back");
}

TEST_F(RiderHud, OnARailOnlyTheJumpButtonAndOnADropDownRailItsButton) {
    rider->Grounded = false;
    rider->Sliding = rail;
    rail->layer = 0;
    Draw();
    // Comparing the whole list checks presence, absence and order at once. The turn buttons belong
    // to it because SetUp chose button steering.
    EXPECT_EQ(Pictures(), std::vector<std::string>({"HudTurnLeft", "HudTurnRight", "HudJump"}));

    // The same rail object only changes its layer, so the drop-down button has to be decided from
    // the rail's current layer at each draw.
    rail->layer = 12;
    Draw();
    EXPECT_EQ(Pictures(),
              std::vector<std::string>({"HudTurnLeft", "HudTurnRight", "HudJump", "HudDropDown"}));
    ExpectRect(RectOf("HudDropDown"), Element(1), "drop down");

    // Riding a wall is like the ground for the jump, with pedal and brake.
    rider->Sliding = nullptr;
    // Grounded is still false and the rail has been let go, so the jump button and the pedal can
    // only come from this flag.
    rider->WallRiding = true;
    Draw();
    EXPECT_NE(IndexOf("HudJump"), -1);
    EXPECT_NE(IndexOf("HudPedal"), -1);
    EXPECT_EQ(IndexOf("HudSpecial"), -1);
}

TEST_F(RiderHud, ChargeRingGrowsAroundTheButtonsCentre) {
    Grounded();
    rider->JumpCharge = 1.0f;
    Draw();
    EXPECT_EQ(IndexOf("HudJumpCharge"), -1) << "no ring at rest";

    const pl::Rect pad = Element(0);
    // JumpCharge runs downwards, from 1 at rest to 0.45 fully crouched. The side is 1.45 minus the
    // charge, in pad widths: 0.46 at 0.99, 0.725 at 0.725 and 1 at 0.45.
    for (float charge : {0.99f, 0.725f, 0.45f}) {
        SCOPED_TRACE(charge);
        rider->JumpCharge = charge;
        Draw();
        const pl::Rect ring = RectOf("HudJumpCharge");
        const float side = (1.45f - charge) * pad.width;
        EXPECT_NEAR(ring.width, side, 0.01f);
        EXPECT_NEAR(ring.height, side, 0.01f);
        EXPECT_NEAR(ring.center().x, pad.center().x, 0.01f);
        EXPECT_NEAR(ring.center().y, pad.center().y, 0.01f);
        EXPECT_GT(IndexOf("HudJumpCharge"), IndexOf("HudJump")) << "over the button";
    }
    // Fully crouched the ring is the whole button.
    ExpectRect(RectOf("HudJumpCharge"), pad, "full charge");
}

TEST_F(RiderHud, TrickLineCounterFromTheSecondLabelOn) {
    rider->GUIColor = {0.2f, 0.8f, 1.0f, 1.0f};
    rider->TricksInLineText = "Trick Line: 1x";
    rider->TricksInLine = 1;
    Draw();
    // The text is already set, so its absence shows that the count, not an empty text, holds the
    // label back.
    EXPECT_TRUE(recorder.Texts(pl::GuiControlKind::Label).empty());

    rider->TricksInLine = 2;
    rider->TricksInLineText = "Trick Line: 2x";
    // Deliberately different from the UpperLeft the counter uses; with equal values the check that
    // the style is restored would prove nothing.
    gui->skin().label.alignment = pl::TextAnchor::MiddleCenter;
    Draw();
    const pl::GuiItem* label = recorder.Find(pl::GuiControlKind::Label, "Trick Line: 2x");
    ASSERT_NE(label, nullptr);
    ExpectRect(label->rect, {1280.0f * 0.35f, 720.0f * 0.65f, 1280.0f * 0.25f, 720.0f * 0.08f}, "counter");
    EXPECT_EQ(label->fontSize, 32);  // 1280 x 0.025
    EXPECT_EQ(label->alignment, pl::TextAnchor::UpperLeft);
    EXPECT_EQ(label->color, rider->GUIColor);
    // The style is left as the pass found it, at the pass's own font size;
    // the pictures after the counter are not tinted.
    EXPECT_EQ(gui->skin().label.alignment, pl::TextAnchor::MiddleCenter);
    EXPECT_EQ(gui->skin().label.fontSize, 45);  // 1280 x 0.035 = 44.8
    EXPECT_EQ(recorder.FindTexture("HudPad0")->color, pl::Color::white());
}

TEST_F(RiderHud, AKeyboardRiderSeesTheCounterButNoTouchControls) {
    rider->OnPC = true;
    rider->TricksInLine = 3;
    rider->TricksInLineText = "Trick Line: 3x";
    // On a touch screen this state would show the jump button, pedal and brake, so an empty list
    // really is down to OnPC.
    Grounded();
    Draw();
    EXPECT_TRUE(Pictures().empty());
    EXPECT_NE(recorder.Find(pl::GuiControlKind::Label, "Trick Line: 3x"), nullptr);
}

TEST_F(RiderHud, ElementsScaleWithTheScreen) {
    auto drawnAt = [&](float w, float h) {
        UseScreen(w, h, true);
        Grounded();
        // A partly charged jump and a second trick bring the ring and the counter into the
        // comparison, along with the six ground controls: eight items in all.
        rider->JumpCharge = 0.6f;
        rider->TricksInLine = 2;
        rider->TricksInLineText = "Trick Line: 2x";
        Draw();
        // Copied out, because the next Draw records a new pass and the two results are compared
        // side by side.
        std::vector<pl::GuiItem> items = recorder.items();
        return items;
    };
    const std::vector<pl::GuiItem> small = drawnAt(960.0f, 540.0f);
    const std::vector<pl::GuiItem> large = drawnAt(1920.0f, 1080.0f);
    // Fatal, because the loop indexes both lists with one counter.
    ASSERT_EQ(small.size(), large.size());
    ASSERT_GE(small.size(), 8u);
    for (size_t i = 0; i < small.size(); ++i) {
        SCOPED_TRACE(large[i].textureName + large[i].text);
        EXPECT_NEAR(large[i].rect.x, 2.0f * small[i].rect.x, 0.02f);
        EXPECT_NEAR(large[i].rect.y, 2.0f * small[i].rect.y, 0.02f);
        EXPECT_NEAR(large[i].rect.width, 2.0f * small[i].rect.width, 0.02f);
        EXPECT_NEAR(large[i].rect.height, 2.0f * small[i].rect.height, 0.02f);
    }

    // On a 4:3 screen the buttons stay round and the pad sits on the bottom edge.
    drawnAt(1024.0f, 768.0f);
    for (const char* name : {"HudPedal", "HudBrake", "HudTurnLeft", "HudJump", "HudManual"}) {
        const pl::Rect r = RectOf(name);
        EXPECT_NEAR(r.width, r.height, 0.01f) << name;
        EXPECT_LE(r.yMax(), 768.0f + 0.01f) << name;
        EXPECT_LE(r.xMax(), 1024.0f + 0.01f) << name;
    }
    // A picture 0.3 of the width tall is 307.2 pixels here, or 0.4 of the height, so its top must
    // lie at 0.6 to touch the edge. On 16:9 the same picture needs another fraction, hence the
    // layout's dependence on the aspect ratio.
    EXPECT_NEAR(RectOf("HudJump").yMax(), 768.0f, 0.05f);
    EXPECT_NEAR(RectOf("HudManual").yMax(), 768.0f, 0.05f);
}

}  // namespace
