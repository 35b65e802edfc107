// The run screens' and the S-K-A-T-E mode's pure rules, case by case.
#include <gtest/gtest.h>

#include "run/RunScreenRules.h"
#include "run/SkateRules.h"

namespace {

TEST(RunScreenRules, TrickListRectangles) {
    struct Case {
        float W, H;
        pl::Rect expected;
    };
    // The expected list is twice as wide as high, centred across the screen, with its middle at
    // 0.45 H. For 1920x1080: height 0.8 * 1080 = 864, width 1728, x = (1920 - 1728) / 2 = 96, y =
    // 486 - 432 = 54. On narrower screens the width of 0.96 W decides and the height is half of
    // it.
    const Case cases[] = {
        {1920, 1080, {96, 54, 1728, 864}},                          // 16:9: 0.8 H high
        {1600, 1000, {0, 50, 1600, 800}},                           // exactly 1.6 H wide still fits
        {1024, 768, {20.48f, 345.6f - 245.76f, 983.04f, 491.52f}},  // 4:3: 0.96 W wide
        {960, 540, {48, 27, 864, 432}},
        {2560, 1440, {128, 72, 2304, 1152}},
    };
    for (const Case& c : cases) {
        const pl::Rect r = runscreens::TrickListRect(c.W, c.H);
        EXPECT_NEAR(r.x, c.expected.x, 0.01f) << c.W << "x" << c.H;
        EXPECT_NEAR(r.y, c.expected.y, 0.01f) << c.W << "x" << c.H;
        EXPECT_NEAR(r.width, c.expected.width, 0.01f) << c.W << "x" << c.H;
        EXPECT_NEAR(r.height, c.expected.height, 0.01f) << c.W << "x" << c.H;
    }
}

TEST(RunScreenRules, ConfirmationQuestions) {
    EXPECT_EQ(runscreens::ConfirmationText(1), "Are you sure you want to exit the game?");
    EXPECT_EQ(runscreens::ConfirmationText(2), "Are you sure you want to set the Respawn position to here?");
    EXPECT_EQ(runscreens::ConfirmationText(3), "Are you sure you want to go to the Respawn position?");
    // 0 and 4 lie just outside the known questions 1 to 3 and give an empty text.
    EXPECT_EQ(runscreens::ConfirmationText(0), "");
    EXPECT_EQ(runscreens::ConfirmationText(4), "");
}

TEST(RunScreenRules, ClockAndXPBar) {
    // The limit of 10 seconds itself counts as red, and so does a clock that has run slightly
    // below zero.
    EXPECT_FALSE(runscreens::ClockIsRed(10.01f));
    EXPECT_TRUE(runscreens::ClockIsRed(10.0f));
    EXPECT_TRUE(runscreens::ClockIsRed(0.0f));
    EXPECT_TRUE(runscreens::ClockIsRed(-0.01f));
    // Level 1 (L = 0): 0 .. 14,000; half way is a quarter of the screen.
    EXPECT_FLOAT_EQ(runscreens::XPBarFill(1000, 0, 30, 0, 14000, 7000), 250.0f);
    EXPECT_FLOAT_EQ(runscreens::XPBarFill(1000, 0, 30, 0, 14000, 0), 0.0f);
    // A full bar is half the screen width. By the level's range 5 XP would be next to nothing, but
    // at the top level that range no longer counts.
    EXPECT_FLOAT_EQ(runscreens::XPBarFill(1000, 30, 30, 0, 14000, 5), 500.0f) << "full at the top level";
}

TEST(SkateRules, TrickTexts) {
    EXPECT_EQ(skate::TrickText({"Tailwhip", "", ""}), "Tailwhip");
    EXPECT_EQ(skate::TrickText({"A", "B", ""}), "A\r\nB");
    EXPECT_EQ(skate::TrickText({"A", "", "C"}), "A\r\nC") << "an empty middle entry is skipped";
    EXPECT_EQ(skate::TrickText({"A", "B", "C"}), "A\r\nB\r\nC");
    // The first entry gets no line break before it; later ones are joined with one.
    EXPECT_EQ(skate::AppendReleased("", "X-Up"), "X-Up");
    EXPECT_EQ(skate::AppendReleased("X-Up", "Manual"), "X-Up\r\nManual");
}

TEST(SkateRules, ScoresRecordsFallsAndLetters) {
    EXPECT_EQ(skate::Score(0, 0), 0);
    // Each finished spot counts five tricks: 1 * 5 + 2 = 7, and the last trick of spot 3 gives 3 *
    // 5 + 5 = 20.
    EXPECT_EQ(skate::Score(1, 2), 7);
    EXPECT_EQ(skate::Score(3, 5), 20);
    EXPECT_TRUE(skate::Record(0, 1).beaten);
    // A record must be exceeded; an equal score does not beat it.
    EXPECT_FALSE(skate::Record(0, 0).beaten);
    EXPECT_EQ(skate::Record(9, 9).text, "Your best S-K-A-T-E score is 9/20");
    EXPECT_FALSE(skate::FallSendsBack({0, 0, 0}, {0, 0, 18.0f}));
    EXPECT_TRUE(skate::FallSendsBack({0, 0, 0}, {0, 0, 18.01f}));
    // Neither 12 along nor 14 up is over the limit of 18, but together they are about 18.4.
    EXPECT_TRUE(skate::FallSendsBack({12, 0, 0}, {0, 14, 0})) << "straight-line distance, height included";
    // Opacity rises during the first second, holds for the next, falls during the third, and -1
    // marks the flash as over.
    const std::pair<float, float> flash[] = {{0.0f, 0.0f}, {0.5f, 0.5f}, {1.0f, 1.0f}, {1.5f, 1.0f},
                                             {2.0f, 1.0f}, {2.5f, 0.5f}, {3.0f, 0.0f}, {3.01f, -1.0f}};
    for (auto [d, a] : flash)
        EXPECT_FLOAT_EQ(skate::LetterFlashOpacity(d), a) << d;
    // Letters are numbered from 0, so with one collected letter 0 is held and letter 1 is not.
    EXPECT_TRUE(skate::LetterCollected(0, 1));
    EXPECT_FALSE(skate::LetterCollected(1, 1));
}

}  // namespace
