// A trick line's points: held scoring frame by frame, the points label, the
// cap, how a line ends (landed with its bonus or cut, or lost), the variety
// bonus and the challenge hand-over.
#include <cmath>
#include <string>
#include <vector>

#include "RiderTricksFixture.h"

namespace ridertest {
namespace {

// ---- ending a line ---------------------------------------------------------------

struct LandingCase {
    int points;
    int quality;  // 0 perfect, 1 ordinary, 2 sketchy
    // The points handed to the run manager, after the bonus or the cut.
    int added;
    const char* bonus;  // "" none
};

class RiderTricksLanding : public ::testing::TestWithParam<LandingCase> {};

TEST_P(RiderTricksLanding, HandsTheLineOverWithItsBonusOrCut) {
    const LandingCase c = GetParam();
    TrickRider t(true);
    PlayerScript& r = *t.rider;
    r.TrickPointsThisFly = c.points;
    r.TricksInLine = 3;
    // Opens the label before the line ends, as the label must already exist for EndTrickLine to
    // recolour and release it. Below 50 points there is none, and the landing has to work without
    // it.
    r.PointsLabelUpdate();
    GuiTextScript* label = TrickRider::Label(r.PointsLabel);
    ASSERT_EQ(label != nullptr, c.points >= 50);

    // The first argument says whether the line was landed and the last is the landing's quality.
    r.EndTrickLine(true, false, c.quality);

    ASSERT_EQ(t.manager->points.size(), 1u);
    EXPECT_EQ(t.manager->points[0].val, c.added);
    EXPECT_EQ(t.manager->points[0].trickline, 3);
    EXPECT_EQ(r.LastTrickPoints, static_cast<float>(c.added));
    EXPECT_EQ(r.TrickPointsThisFly, 0) << "the next line starts from nothing";
    EXPECT_EQ(r.TricksInLine, 0);
    EXPECT_EQ(r.PointsLabel, nullptr);
    // This pointer was taken before the call, because the rider drops its own reference on release
    // while the label itself lives on to fade.
    if (label) {
        EXPECT_EQ(label->text, std::to_string(c.added));
        EXPECT_TRUE(SameColor(label->color, kGreen));
        EXPECT_EQ(label->Do, 1) << "released: drifts up and fades";
    }
    // Both words are looked for in every case, so a wrong bonus label is caught as well as a
    // lacking one.
    for (const char* word : {"Perfect", "Sketchy"}) {
        const auto shown = t.LabelsReading(word);
        if (std::string(word) != c.bonus) {
            EXPECT_TRUE(shown.empty()) << word;
            continue;
        }
        ASSERT_EQ(shown.size(), 1u) << word;
        EXPECT_EQ(shown[0]->Do, 2) << "a bonus pops";
        EXPECT_TRUE(SameColor(shown[0]->color, std::string(word) == "Perfect" ? kGreen : kRed));
    }

    // A second call (a sketchy landing may make one) has nothing left to end.
    r.EndTrickLine(true, false, c.quality);
    // Still one entry: the first call cleared the line, so the repeat must not hand over a second
    // one with no points.
    EXPECT_EQ(t.manager->points.size(), 1u);
}

// A perfect landing adds a tenth only above 500 points, a sketchy one takes a tenth off at any
// size, and fractions are dropped. So 501 becomes 551.1 and then 551, 333 becomes 299.7 and then
// 299, while 30 gains nothing when perfect but falls to 27 when sketchy.
INSTANTIATE_TEST_SUITE_P(, RiderTricksLanding,
                         ::testing::Values(LandingCase{500, 0, 500, ""},           // not above 500
                                           LandingCase{501, 0, 551, "Perfect"},    // 551.1
                                           LandingCase{1000, 0, 1100, "Perfect"},  //
                                           LandingCase{1000, 1, 1000, ""},         // ordinary
                                           LandingCase{1000, 2, 900, "Sketchy"},   //
                                           LandingCase{333, 2, 299, "Sketchy"},    // 299.7
                                           LandingCase{30, 1, 30, ""},             // no label
                                           LandingCase{30, 0, 30, ""},             //
                                           LandingCase{30, 2, 27, "Sketchy"}),
                         [](const auto& info) {
                             // Points and quality together must differ between cases, or
                             // GoogleTest rejects the duplicate name.
                             return "Points" + std::to_string(info.param.points) + "Quality" +
                                    std::to_string(info.param.quality);
                         });

TEST(RiderTricksPoints, AFailedLineIsLostInRed) {
    TrickRider t(true);
    PlayerScript& r = *t.rider;
    r.TrickPointsThisFly = 700;
    r.TricksInLine = 2;
    r.PointsLabelUpdate();
    GuiTextScript* label = TrickRider::Label(r.PointsLabel);
    ASSERT_NE(label, nullptr);

    r.EndTrickLine(false, false, 1);
    EXPECT_TRUE(t.manager->points.empty());
    EXPECT_TRUE(SameColor(label->color, kRed));
    EXPECT_EQ(label->Do, 1);
    EXPECT_EQ(r.PointsLabel, nullptr);
    EXPECT_EQ(r.TrickPointsThisFly, 0);
    EXPECT_EQ(r.TricksInLine, 0);
    const auto lines = t.Events("trickLine");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->data["landed"], false);
    // The event carries the 700 points that were lost, although the rider's own count is already
    // 0, so the amount must be taken before the count is cleared.
    EXPECT_EQ(lines[0]->data["points"], 700);

    // Below the label's threshold a failed line is cleared just the same.
    r.TrickPointsThisFly = 30;
    r.EndTrickLine(false, false, 1);
    EXPECT_EQ(r.TrickPointsThisFly, 0);
    EXPECT_TRUE(t.manager->points.empty());
}

TEST(RiderTricksPoints, WithoutARunManagerTheLandedLineIsLoggedAsMissing) {
    // False leaves the run manager out, so a landed line has no one to receive it.
    TrickRider t(false);
    PlayerScript& r = *t.rider;
    r.TrickPointsThisFly = 640;
    r.TricksInLine = 2;
    r.EndTrickLine(true, false, 1);
    const auto missing = t.Events("runManagerMissing");
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing[0]->data["call"], "AddPoints");
    const auto lines = t.Events("trickLine");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->data["landed"], true);
    EXPECT_EQ(lines[0]->data["points"], 640);
    EXPECT_EQ(lines[0]->data["tricks"], 2);
    // The line is settled on the rider's side all the same: the total is remembered and the count
    // cleared.
    EXPECT_EQ(r.LastTrickPoints, 640.0f);
    EXPECT_EQ(r.TrickPointsThisFly, 0);
}

TEST(RiderTricksPoints, ThePointsLabelOpensAtFiftyInGreen) {
    TrickRider t(false);
    PlayerScript& r = *t.rider;
    // One point below the threshold, to pin down that 50 itself is the first total shown.
    r.TrickPointsThisFly = 49;
    r.PointsLabelUpdate();
    EXPECT_EQ(r.PointsLabel, nullptr);
    r.TrickPointsThisFly = 50;
    r.PointsLabelUpdate();
    GuiTextScript* label = TrickRider::Label(r.PointsLabel);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, "50");
    EXPECT_TRUE(SameColor(label->color, kGreen));
    EXPECT_EQ(label->fontSize, pl::Mathf::Round(r._ScreenWidth * 0.04f));
    EXPECT_EQ(label->Position.x, r.GUIPositions[12].x);
    // The layout counts y down from the top and the label counts it up from the bottom, hence 1
    // minus the value.
    EXPECT_EQ(label->Position.y, 1.0f - r.GUIPositions[12].y);
    // Later updates change the open label's text, they open no second one.
    r.TrickPointsThisFly = 1234;
    r.PointsLabelUpdate();
    // The same object as before, now with new text.
    EXPECT_EQ(TrickRider::Label(r.PointsLabel), label);
    EXPECT_EQ(label->text, "1234");
}

TEST(RiderTricksPoints, FifteenThousandIsKeptAndOneMoreThrowsTheRiderOff) {
    TrickRider t(true);
    PlayerScript& r = *t.rider;
    r.TrickPointsThisFly = 15000;
    r.PointsLabelUpdate();
    EXPECT_EQ(t.PointsText(), "15000");
    EXPECT_TRUE(t.Events("fallRequested").empty());

    // The limit is crossed inside PointsLabelUpdate itself, so a mere refresh of the label can end
    // the line and throw the rider off.
    r.TrickPointsThisFly = 15001;
    r.PointsLabelUpdate();
    const auto falls = t.Events("fallRequested");
    ASSERT_EQ(falls.size(), 1u);
    EXPECT_EQ(falls[0]->data["rag"], false) << "thrown off without a rag doll";
    EXPECT_TRUE(r.Falling);
    EXPECT_EQ(r.TrickPointsThisFly, 0) << "the line is lost";
    EXPECT_TRUE(t.manager->points.empty());
}

TEST(RiderTricksPoints, APerfectBonusOverTheCapLosesTheLineInsteadOfScoringNothing) {
    TrickRider t(true);
    PlayerScript& r = *t.rider;
    // The line is under the cap until the bonus is added: 14000 * 1.1 = 15400, above 15000. The
    // cap must therefore be tested on the total with its bonus, and the line then counts as lost
    // although the call said landed.
    r.TrickPointsThisFly = 14000;  // 15400 with the bonus
    r.TricksInLine = 4;
    r.EndTrickLine(true, false, 0);
    EXPECT_TRUE(t.manager->points.empty()) << "no empty line handed over as landed";
    EXPECT_EQ(t.Events("fallRequested").size(), 1u);
    EXPECT_EQ(r.TrickPointsThisFly, 0);
    EXPECT_EQ(r.TricksInLine, 0);
    EXPECT_EQ(r.LastTrickPoints, 0.0f);
}

TEST(RiderTricksPoints, ALineLostToTheCapHandsNoStaleComboToTheChallenges) {
    TrickRider t(true);
    PlayerScript& r = *t.rider;
    // A landed line first, so there is a previous value to go stale.
    r.TrickPointsThisFly = 800;
    r.TricksInLine = 2;
    r.EndTrickLine(true, false, 1);
    ASSERT_EQ(r.LastTrickPoints, 800.0f);
    r.Falling = false;

    r.TrickPointsThisFly = 14000;  // 15400 with the perfect bonus: over the cap
    r.TricksInLine = 4;
    r.EndTrickLine(true, false, 0);
    ASSERT_EQ(t.Events("fallRequested").size(), 1u);
    // Had the lost line left this field alone, it would still hold the 800 of the line before, and
    // ChallengeCheck would pass that on as the combo.
    EXPECT_EQ(r.LastTrickPoints, 0.0f) << "the lost line scored nothing";
    r.ChallengeCheck();
    ASSERT_EQ(t.manager->challenges.size(), 1u);
    EXPECT_EQ(t.manager->challenges[0].combo, 0.0f);
}

// ---- held scoring ---------------------------------------------------------------

// Totals of a grab held for a while at 60 frames a second, entry included,
// as the designer's trick page lists them.
struct HeldCase {
    const char* state;
    int frames;
    // Includes the entry points, which are given at once when the state is entered.
    int total;
};

class RiderTricksHeldGrab : public ::testing::TestWithParam<HeldCase> {};

TEST_P(RiderTricksHeldGrab, EarnsFasterTheLongerItIsHeld) {
    const HeldCase c = GetParam();
    TrickRider t(false);
    PlayerScript& r = *t.rider;
    // Held points depend on the frame time, so the totals below hold only for this step.
    ASSERT_FLOAT_EQ(t.game.world.time().deltaTime(), RiderWorld::kFrame);
    t.Enter(c.state);
    t.Hold(c.frames);
    EXPECT_EQ(r.TrickPointsThisFly, c.total);
    // The timers add up many float frame times, so they are compared with a small tolerance, while
    // the points are whole numbers and must match exactly.
    EXPECT_NEAR(r.ChallengeGrabbedFor, c.frames * RiderWorld::kFrame, 1e-4);
    EXPECT_NEAR(r.CurrentTrickHeld, c.frames * RiderWorld::kFrame, 1e-4);
    EXPECT_EQ(t.PointsText(), std::to_string(c.total));
}

// X-Up enters with 120. Thirty frames add 61 to make 181, and the next thirty add 91 to make 272,
// so the rate grows during the hold. A flat 120 a second would give 240 after sixty frames.
INSTANTIATE_TEST_SUITE_P(, RiderTricksHeldGrab,
                         ::testing::Values(HeldCase{"XUp", 30, 181}, HeldCase{"XUp", 60, 272},
                                           HeldCase{"XUp", 96, 423}, HeldCase{"CanCan", 132, 616},
                                           HeldCase{"Turndown", 60, 345}, HeldCase{"Superman", 96, 656},
                                           HeldCase{"IndianAir", 132, 1118},
                                           HeldCase{"TuckNoHander", 96, 891}),
                         [](const auto& info) {
                             return std::string(info.param.state) + std::to_string(info.param.frames) +
                                    "Frames";
                         });

TEST(RiderTricksPoints, GrindsAndManualsEarnAFlatRateAndCountTheirTime) {
    struct Case {
        const char* state;
        int manual;
        // A pointer to a member lets one loop check a different timer for each state.
        float PlayerScript::*timer;
    };
    for (const Case& c : {Case{"GrindDoublePeg", 0, &PlayerScript::ChallengeSlidedFor},
                          Case{"Manual", 1, &PlayerScript::ChallengeManualedFor}}) {
        TrickRider t(false);
        PlayerScript& r = *t.rider;
        // Set before the state is entered, as the manual input does. A manual state reached
        // without it gives no entry points, and the 120 asserted below would fail.
        r.Manual = c.manual;
        t.Enter(c.state);
        ASSERT_EQ(r.TrickPointsThisFly, 120) << c.state;
        t.Hold(60);
        // 120 a second, two a frame: no growth with the hold time.
        EXPECT_EQ(r.TrickPointsThisFly, 240) << c.state;
        EXPECT_NEAR(r.*c.timer, 1.0f, 1e-4) << c.state;
        EXPECT_EQ(r.ChallengeGrabbedFor, 0.0f) << c.state;
    }
}

TEST(RiderTricksPoints, AGainBelowOnePointAFrameIsLostEveryFrame) {
    TrickRider t(false);
    PlayerScript& r = *t.rider;
    // The same table value is both the entry and the rate per second. Each frame's gain is cut to
    // a whole number before it is added, so 0.98 becomes 0, and 120 frames add nothing instead of
    // about 118.
    r.TrickPoints[8] = 59;  // Double Peg at 59 a second: 0.98 a frame
    t.Enter("GrindDoublePeg");
    t.Hold(120);
    EXPECT_EQ(r.TrickPointsThisFly, 59) << "only the entry";
    EXPECT_NEAR(r.ChallengeSlidedFor, 2.0f, 1e-4) << "the time still counts";
}

TEST(RiderTricksPoints, AHeldFlickEarnsNothingMore) {
    TrickRider t(false);
    PlayerScript& r = *t.rider;
    t.Enter("Tailwhip");
    t.Hold(60);
    EXPECT_EQ(r.TrickPointsThisFly, 300);
    // The hold timer does not run for a flick either.
    EXPECT_EQ(r.CurrentTrickHeld, 0.0f);
}

// ---- the variety bonus ------------------------------------------------------------

void FiveDifferentTricks(TrickRider& t) {
    for (const char* s : {"XUp", "Turndown", "CanCan", "Superman", "Tabletop"}) {
        t.Enter(s);
        // Passing through Fly clears the trick under way, so the next state starts a new trick and
        // is not taken for a repeat.
        t.Enter("Fly");
    }
}

TEST(RiderTricksVariety, FiveDifferentTricksEarnTwoHundredInATimedRunOnly) {
    // The entry points of the five tricks in the order they are done, 720 in all. No frames are
    // held, so nothing else is earned.
    constexpr int kPlain = 120 + 150 + 120 + 180 + 150;
    for (int mode : {0, 1, 2}) {
        TrickRider t(true, mode);
        PlayerScript& r = *t.rider;
        FiveDifferentTricks(t);
        const bool bonus = mode == 0;
        EXPECT_EQ(r.TrickPointsThisFly, kPlain + (bonus ? 200 : 0)) << "mode " << mode;
        const auto variety = t.LabelsReading("Variety");
        EXPECT_EQ(variety.size(), bonus ? 1u : 0u) << "mode " << mode;
        if (bonus) {
            EXPECT_EQ(variety[0]->Do, 2);
            EXPECT_TRUE(SameColor(variety[0]->color, kGreen));
            // The ring of the last five tricks is emptied when the bonus is paid, so the same five
            // cannot pay again with the next trick.
            EXPECT_EQ(r.LastDoneTricks, std::vector<int>(5, 0)) << "the count starts over";
            EXPECT_EQ(r.DoneTricksCount, 0);
        } else {
            // Entries are the trick's place in the table plus one, so that 0 can mean an empty
            // slot. After five entries the write position is back at 0.
            EXPECT_EQ(r.LastDoneTricks, (std::vector<int>{2, 4, 3, 7, 8})) << "mode " << mode;
            EXPECT_EQ(r.DoneTricksCount, 0) << "the ring wrapped";
        }
    }
    // Without a run manager the mode reads as a timed run.
    TrickRider alone(false);
    FiveDifferentTricks(alone);
    EXPECT_EQ(alone.rider->TrickPointsThisFly, kPlain + 200);
}

TEST(RiderTricksVariety, ARepeatAmongTheFiveGivesNothingAndTheRingRollsOn) {
    TrickRider t(false);
    PlayerScript& r = *t.rider;
    // X-Up takes the first and the third slot, so the full ring holds four different tricks and
    // pays nothing.
    for (const char* s : {"XUp", "Turndown", "XUp", "Superman", "Tabletop"}) {
        t.Enter(s);
        t.Enter("Fly");
    }
    EXPECT_TRUE(t.LabelsReading("Variety").empty());
    // The sixth overwrites the first X-Up: the five are now all different.
    t.Enter("NoFooter");
    EXPECT_EQ(t.LabelsReading("Variety").size(), 1u);
    // Six entries make 870, and the bonus brings the total to 1070. The ring now holds No Footer,
    // Turndown, X-Up, Superman and Tabletop: the second X-Up remains, but it is the only one left.
    EXPECT_EQ(r.TrickPointsThisFly, 120 + 150 + 120 + 180 + 150 + 150 + 200);
}

TEST(RiderTricksVariety, RepeatsAreNotRecorded) {
    TrickRider t(false);
    PlayerScript& r = *t.rider;
    t.Enter("Tailwhip");
    t.Enter("TailwhipAgain");
    t.Enter("Tailwhip");
    // Tailwhip is the table's state 0 and is stored as 1. Its two repeats leave the other slots
    // empty and the write position at 1.
    EXPECT_EQ(r.LastDoneTricks, (std::vector<int>{1, 0, 0, 0, 0}));
    EXPECT_EQ(r.DoneTricksCount, 1);
}

// ---- challenges --------------------------------------------------------------------

TEST(RiderTricksChallenges, TheMeasuredValuesGoToTheRunManagerAndAreCleared) {
    TrickRider t(true);
    PlayerScript& r = *t.rider;
    r.ChallengeManualedFor = 5.5f;
    r.ChallengeSlidedFor = 2.25f;
    // Negative on purpose: the spin is signed by its direction, and the manager must receive the
    // size alone, 540.
    r.FlippedThisJump = -540.0f;
    r.ChallengeGrabbedFor = 1.5f;
    r.LastTrickPoints = 1200.0f;
    r.ChallengeCheck();
    ASSERT_EQ(t.manager->challenges.size(), 1u);
    const RecordingRunManager::Challenge& c = t.manager->challenges[0];
    EXPECT_EQ(c.man, 5.5f);
    EXPECT_EQ(c.slide, 2.25f);
    EXPECT_EQ(c.flip, 540.0f) << "a spin either way counts";
    EXPECT_EQ(c.grab, 1.5f);
    EXPECT_EQ(c.combo, 1200.0f);
    EXPECT_EQ(r.ChallengeManualedFor, 0.0f);
    EXPECT_EQ(r.ChallengeSlidedFor, 0.0f);
    EXPECT_EQ(r.ChallengeGrabbedFor, 0.0f);
    EXPECT_EQ(r.FlippedThisJump, 0.0f);
    // Unlike the four measured values this one is not used up by the check. It changes when a line
    // ends, not when the challenges are tried.
    EXPECT_EQ(r.LastTrickPoints, 1200.0f) << "the last line is kept";
}

TEST(RiderTricksChallenges, WithoutARunManagerTheyAreStillCleared) {
    TrickRider t(false);
    PlayerScript& r = *t.rider;
    r.ChallengeGrabbedFor = 1.5f;
    r.FlippedThisJump = 360.0f;
    r.ChallengeCheck();
    const auto missing = t.Events("runManagerMissing");
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing[0]->data["call"], "ChallengeTry");
    // The values are cleared even though nobody took them, so they cannot add to what is measured
    // for the next check.
    EXPECT_EQ(r.ChallengeGrabbedFor, 0.0f);
    EXPECT_EQ(r.FlippedThisJump, 0.0f);
}

}  // namespace
}  // namespace ridertest
