// How a trick line reads on its label: repeat words, joined tricks, flips
// and spin in front, manuals on a label of their own, and what a state's
// place in the trick table does to the count and the points.
#include <string>
#include <vector>

#include "RiderTricksFixture.h"

namespace ridertest {
namespace {

TEST(RiderTricksNames, RepeatWordsCountFromNothingToFifteenTimes) {
    TrickRider t(false);
    const std::vector<std::string> words = {
        "",           "Double ",   "Triple ",     "Quadruple ",       "Quintuple ",
        "Sextuple ",  "Septuple ", "Octuple ",    "Nonuple ",         "Decuple ",
        "Undecuple ", "Duocuple ", "Tredecuple ", "Quattuordecuple ", "Quindecuple ",
    };
    for (int n = 0; n < static_cast<int>(words.size()); ++n)
        EXPECT_EQ(t.rider->GetStringForDouble(n), words[n]) << n;
    EXPECT_EQ(t.rider->GetStringForDouble(15), "");
    EXPECT_EQ(t.rider->GetStringForDouble(-1), "");
}

// One air's states in the order the animation plays them, and the label
// after each (the real graph passes through Fly between two tricks).
struct LabelStep {
    const char* state;
    const char* label;  // nullptr: the step's label is not checked
};
struct LabelCase {
    const char* what;
    std::vector<LabelStep> steps;
};

class RiderTricksLabelSequence : public ::testing::TestWithParam<LabelCase> {};

TEST_P(RiderTricksLabelSequence, ReadsAsTheTricksFollowOneAnother) {
    TrickRider t(false);
    for (const LabelStep& step : GetParam().steps) {
        t.Enter(step.state);
        if (step.label) {
            EXPECT_EQ(t.TrickLabel(), step.label) << "after " << step.state;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(, RiderTricksLabelSequence,
                         ::testing::Values(
                             // The alias state repeats, the partner state after it repeats again.
                             LabelCase{"AliasThenPartner",
                                       {{"Tailwhip", "Tailwhip"},
                                        {"TailwhipAgain", "Double Tailwhip"},
                                        {"Tailwhip", "Triple Tailwhip"},
                                        {"TailwhipAgain", "Quadruple Tailwhip"}}},
                             // A new trick joins with " to "; its repeat replaces only its own part.
                             LabelCase{"JoinedThenRepeated",
                                       {{"Tailwhip", nullptr},
                                        {"TailwhipAgain", nullptr},
                                        {"Tailwhip", "Triple Tailwhip"},
                                        {"Fly", nullptr},
                                        {"Barspin", "Triple Tailwhip to Barspin"},
                                        {"BarspinAgain", "Triple Tailwhip to Double Barspin"},
                                        {"Barspin", "Triple Tailwhip to Triple Barspin"}}},
                             // The same trick again after Fly is a new part of the line, not a repeat.
                             LabelCase{"SameTrickTwiceInOneAir",
                                       {{"XUp", "X-Up"}, {"Fly", nullptr}, {"XUp", "X-Up to X-Up"}}},
                             // Can Can's two repeat states alternate through its "Out" states,
                             // which are no tricks of their own.
                             LabelCase{"GrabRepeats",
                                       {{"CanCan", "Can Can"},
                                        {"CanCanOut", "Can Can"},
                                        {"CanCanAgain", "Double Can Can"},
                                        {"CanCanAgainOut", "Double Can Can"},
                                        {"CanCanThird", "Triple Can Can"}}},
                             // Heel Clicker and its repeat: a partner pair above the first states.
                             LabelCase{"PartnerPairAboveForty",
                                       {{"NacNac", "Nac Nac"},
                                        {"Fly", nullptr},
                                        {"HeelClicker", "Nac Nac to Heel Clicker"},
                                        {"HeelClickerAgain", "Nac Nac to Double Heel Clicker"},
                                        {"HeelClicker", "Nac Nac to Triple Heel Clicker"}}}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(RiderTricksNames, FlipsAndSpinGoInFrontOfTheTricks) {
    TrickRider t(false);
    PlayerScript& r = *t.rider;
    r.SaltoTimes = 2;
    r.FlippedTmp = 2.0f;  // two counted half turns
    t.Enter("XUp");
    EXPECT_EQ(t.TrickLabel(), "360 Double Flip X-Up");

    // A flip on an open label changes only the prefix.
    r.SaltoTimes = 1;
    r.FlippedTmp = 3.0f;
    r.ShowTrickName("Salto");
    EXPECT_EQ(t.TrickLabel(), "540 Flip X-Up");
}

TEST(RiderTricksNames, AFlipAloneOpensALabelWithJustTheFlip) {
    TrickRider t(false);
    t.rider->SaltoTimes = 1;
    t.rider->ShowTrickName("Salto");
    EXPECT_EQ(t.TrickLabel(), "Flip ");
    EXPECT_EQ(t.rider->CurTrickName, "");
    EXPECT_EQ(t.rider->TricksInLine, 1);
}

TEST(RiderTricksNames, AManualsLabelIsNeverExtended) {
    TrickRider t(false);
    PlayerScript& r = *t.rider;
    r.Manual = 1;  // as the manual input sets it
    t.Enter("Manual");
    ASSERT_EQ(t.TrickLabel(), "Manual");
    GuiTextScript* manualLabel = TrickRider::Label(r.CurrentPtsPrefab);
    ASSERT_NE(manualLabel, nullptr);

    t.Enter("XUp");
    EXPECT_EQ(t.TrickLabel(), "X-Up") << "the next trick opens a new label";
    EXPECT_NE(TrickRider::Label(r.CurrentPtsPrefab), manualLabel);
    EXPECT_EQ(manualLabel->Do, 1) << "the manual's label was released";
    EXPECT_EQ(r.TricksInLine, 2);
    EXPECT_EQ(r.TricksInLineText, "Trick Line: 2x");
}

TEST(RiderTricksNames, ALabelOpensWithTheHudColourAtThreePercentOfTheWidth) {
    TrickRider t(false);
    PlayerScript& r = *t.rider;
    r.GUIColor = pl::Color(0.2f, 0.4f, 0.6f, 1.0f);
    t.Enter("Tailwhip");
    GuiTextScript* label = TrickRider::Label(r.CurrentPtsPrefab);
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(SameColor(label->color, r.GUIColor));
    EXPECT_EQ(label->fontSize, pl::Mathf::Round(r._ScreenWidth * 0.03f));
    EXPECT_EQ(label->Position.x, r.GUIPositions[13].x);
    EXPECT_EQ(label->Position.y, 1.0f - r.GUIPositions[13].y);
    EXPECT_EQ(label->Do, 0) << "a trick-name label stays put while the line is open";
}

TEST(RiderTricksNames, ReleasingTheLabelSendsItsTextOnlyInSkateMode) {
    for (int mode : {0, 1, 2}) {
        TrickRider t(true, mode);
        t.rider->FlippedTmp = 1.0f;
        t.Enter("Barspin");
        ASSERT_EQ(t.TrickLabel(), "180 Barspin");
        GuiTextScript* label = TrickRider::Label(t.rider->CurrentPtsPrefab);
        t.rider->ReleaseTrickName();
        EXPECT_EQ(t.rider->CurrentPtsPrefab, nullptr);
        EXPECT_EQ(t.rider->FlippedTmp, 0.0f);
        EXPECT_EQ(label->Do, 1) << "drifts up and fades";
        if (mode == 1)
            EXPECT_EQ(t.manager->released, std::vector<std::string>{"180 Barspin"});
        else
            EXPECT_TRUE(t.manager->released.empty()) << "mode " << mode;
        // Nothing open: a second release does nothing.
        t.rider->ReleaseTrickName();
        EXPECT_LE(t.manager->released.size(), 1u);
    }
}

TEST(RiderTricksNames, IdleAndFlyClearTheTrickUnderWayAndItsRepeatCount) {
    TrickRider t(false);
    PlayerScript& r = *t.rider;
    for (const char* rest : {"Fly", "SitIdle", "BikeIdle"}) {
        t.Enter("Tailwhip");
        t.Enter("TailwhipAgain");
        ASSERT_EQ(r.Doubler, 1);
        t.Enter(rest);
        EXPECT_EQ(r.CurrentTrick, 0) << rest;
        EXPECT_EQ(r.Doubler, 0) << rest;
        EXPECT_EQ(r.CurrentTrickHeld, 0.0f) << rest;
    }
}

TEST(RiderTricksNames, AStateOutsideTheTableChangesNothing) {
    TrickRider t(false);
    PlayerScript& r = *t.rider;
    t.Enter("CanCan");
    const int points = r.TrickPointsThisFly;
    t.Enter("CanCanOut");
    EXPECT_EQ(r.CurrentTrick, 3) << "Can Can is still the trick under way";
    EXPECT_EQ(r.TrickPointsThisFly, points);
    t.Hold(30);
    EXPECT_EQ(r.TrickPointsThisFly, points) << "an unknown state earns nothing while held";
}

// ---- the index classes of the trick table ------------------------------------

TEST(RiderTricksNames, AGrindAfterJumpingOffARailAddsNoEntryPointsAndNoCount) {
    TrickRider t(false);
    PlayerScript& r = *t.rider;
    // The last grind's label was released when he jumped off it.
    r.JumpFrom = 1;
    r.TrickPointsThisFly = 300;
    r.TricksInLine = 1;
    t.Enter("GrindSmith");
    EXPECT_EQ(r.TrickPointsThisFly, 300);
    EXPECT_EQ(r.TricksInLine, 1);
    EXPECT_EQ(t.TrickLabel(), "Smith");
    EXPECT_EQ(r.CurrentTrick, 22);

    // From the ground the same grind pays its entry.
    TrickRider fresh(false);
    fresh.Enter("GrindSmith");
    EXPECT_EQ(fresh.rider->TrickPointsThisFly, 180);
    EXPECT_EQ(fresh.rider->TricksInLine, 1);
}

TEST(RiderTricksNames, EnteringAManualStateStartsTheManualAndShowsTheMeter) {
    TrickRider t(false);
    PlayerScript& r = *t.rider;
    ASSERT_TRUE(r.BalanceMeter);
    r.ChallengeManualedFor = 4.0f;
    t.Enter("NoseManual");
    EXPECT_EQ(r.Manual, 2);
    EXPECT_EQ(r.Anim->GetInteger("Manual"), 2);
    EXPECT_EQ(r.JumpFrom, 2);
    EXPECT_TRUE(r.BalanceMeter->activeSelf());
    EXPECT_EQ(r.BalanceMeter->transform().localPosition(), r.BalanceMeterPos[1]);
    EXPECT_EQ(r.ChallengeManualedFor, 0.0f);
    // The animation got there without the manual input: the manual counts
    // as coming out of one, so it gives no entry points.
    EXPECT_EQ(r.TrickPointsThisFly, 0);

    // Started by the input (Manual already set), the entry pays.
    TrickRider input(false);
    input.rider->Manual = 1;
    input.Enter("Manual");
    EXPECT_EQ(input.rider->TrickPointsThisFly, 120);
    EXPECT_EQ(input.rider->JumpFrom, 0);
}

TEST(RiderTricksNames, AStrayFlickInTheFirstStatesRepeatsStateZero) {
    // A table whose state 3 is a flick: entered straight from state 0 it
    // counts as a repeat of that trick.
    TrickRider t(false);
    PlayerScript& r = *t.rider;
    r.IsGrab[3] = false;
    t.Enter("Tailwhip");
    t.Enter("Turndown");
    EXPECT_EQ(r.Doubler, 1);
    EXPECT_EQ(t.TrickLabel(), "Tailwhip to Double Turndown");
    // As a grab it is a trick of its own.
    TrickRider grab(false);
    grab.Enter("Tailwhip");
    grab.Enter("Turndown");
    EXPECT_EQ(grab.rider->Doubler, 0);
    EXPECT_EQ(grab.TrickLabel(), "Tailwhip to Turndown");
}

}  // namespace
}  // namespace ridertest
