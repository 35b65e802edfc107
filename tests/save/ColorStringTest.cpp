/*
 * Checks the two functions that turn a colour into "RGBA(r, g, b, a)" text and back. The tests pin
 * the written text first, then reading, the round trip, looser spellings and refused text. A
 * refusal shows twice, as an empty result and as one line in the shared log, so those tests clear
 * the log before they read.
 */
#include "save/ColorString.h"

#include <gtest/gtest.h>

#include <clocale>
#include <locale>

#include "platform/Log.h"

namespace {

TEST(ColorString, WritesThreeDecimalsWithAPoint) {
    EXPECT_EQ(ColorToString({1, 0.5f, 0, 1}), "RGBA(1.000, 0.500, 0.000, 1.000)");
    EXPECT_EQ(ColorToString({0.2f, 0.4f, 0.6f, 1}), "RGBA(0.200, 0.400, 0.600, 1.000)");
    EXPECT_EQ(ColorToString({0.12345f, 0.9996f, 0.0004f, 2}), "RGBA(0.123, 1.000, 0.000, 2.000)");
    // 0.0625 is exact in binary and lies halfway between 0.062 and 0.063; the tie goes to the even
    // last digit, giving 0.062. Values are not clamped to 0..1 either: -0.25 and 10 are written as
    // they are.
    EXPECT_EQ(ColorToString({-0.25f, 10, 0.0625f, 0}), "RGBA(-0.250, 10.000, 0.062, 0.000)");
}

TEST(ColorString, ReadsTheWrittenForm) {
    auto c = StringToColor("RGBA(0.200, 0.400, 0.600, 1.000)");
    ASSERT_TRUE(c);
    EXPECT_FLOAT_EQ(c->r, 0.2f);
    EXPECT_FLOAT_EQ(c->g, 0.4f);
    EXPECT_FLOAT_EQ(c->b, 0.6f);
    EXPECT_FLOAT_EQ(c->a, 1.0f);
}

TEST(ColorString, WrittenAndReadBackKeepsThreeDecimals) {
    const pl::Color colors[] = {
        {0.123456f, 0.5f, 0.987654f, 0.3333f}, {0, 0, 0, 0}, {1, 1, 1, 1}, {0.0015f, 0.25f, 0.75f, 0.999f}};
    constexpr float kHalfStep = 0.0005f + 1e-6f;  // rounding to three decimals, plus float slack
    for (pl::Color c : colors) {
        // The first trip may lose up to half a step: 0.123456 is written as 0.123 and comes back
        // 0.000456 lower.
        auto back = StringToColor(ColorToString(c));
        ASSERT_TRUE(back);
        EXPECT_NEAR(back->r, c.r, kHalfStep);
        EXPECT_NEAR(back->g, c.g, kHalfStep);
        EXPECT_NEAR(back->b, c.b, kHalfStep);
        EXPECT_NEAR(back->a, c.a, kHalfStep);
        // And the text is stable from then on.
        EXPECT_EQ(ColorToString(*back), ColorToString(c));
    }
}

TEST(ColorString, ReadsLooserTextTheWayTheRuleSays) {
    // The wrapper text is dropped wherever it occurs, then the rest is split at commas and the
    // first four parts are used. So "RGBA(0,5, 0,5, 0,5, 1)" splits into 0, 5, 0, 5, 0, 5, 1 and
    // reads as (0, 5, 0, 5).
    const std::pair<const char*, pl::Color> cases[] = {
        {"RGBA(1, 0, 0, 1)", {1, 0, 0, 1}},
        {"0.5,0.25,1,0", {0.5f, 0.25f, 1, 0}},  // no wrapper at all
        {"RGBA(  .5,\t-0.5, +2, 1e-1)", {0.5f, -0.5f, 2, 0.1f}},
        {"RGBA(0.1, 0.2, 0.3, 0.4, 0.5)", {0.1f, 0.2f, 0.3f, 0.4f}},  // parts past the fourth are ignored
        {"RGBA(0.1, 0.2, 0.3, 0.4) ", {0.1f, 0.2f, 0.3f, 0.4f}},
        {"RGBA(0.1, RGBA(0.2, 0.3)), 0.4)", {0.1f, 0.2f, 0.3f, 0.4f}},  // every "RGBA(" and ")" goes
        {"RGBA(0,5, 0,5, 0,5, 1)", {0, 5, 0, 5}},  // decimal commas split like any other comma
    };
    for (const auto& [text, expected] : cases) {
        auto c = StringToColor(text);
        ASSERT_TRUE(c) << text;
        EXPECT_EQ(*c, expected) << text;
    }
}

TEST(ColorString, UnreadableTextGivesNothingAndOneLogLine) {
    const char* cases[] = {"",
                           "RGBA()",
                           "RGBA(1, 0, 0)",
                           "RGBA(1, 0, 0, )",
                           "RGBA(1,,0,1)",
                           "RGBA(1; 0; 0; 1)",
                           "RGBA(nan, 0, 0, 1)",
                           "RGBA(inf, 0, 0, 1)",
                           "RGBA(1e99, 0, 0, 1)",
                           "RGBA(0x1, 0, 0, 1)",
                           "RGBA(1 2, 0, 0, 1)",
                           "RGBA(+-1, 0, 0, 1)",
                           "RGBA(-, 0, 0, 1)"};
    for (const char* text : cases) {
        // Without this the lines of earlier cases would still be there and the count of one would
        // fail from the second case on.
        pl::Log::ClearRecent();
        EXPECT_FALSE(StringToColor(text)) << text;
        auto lines = pl::Log::Recent();
        ASSERT_EQ(lines.size(), 1u) << text;
        EXPECT_EQ(lines[0].rfind("[warn] Unreadable colour", 0), 0u) << lines[0];
    }
}

TEST(ColorString, LongUnreadableTextIsShortenedInTheLog) {
    pl::Log::ClearRecent();
    EXPECT_FALSE(StringToColor(std::string(10000, 'x')));
    auto lines = pl::Log::Recent();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_LT(lines[0].size(), 200u);
}

// A numeric punctuation that writes decimal commas, as many locales do.
struct CommaDecimals : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};

TEST(ColorString, IgnoresTheProcessLocale) {
    // The locale takes ownership of the new facet. A locale combined this way has no name, so
    // installing it need not change the C locale, which is therefore set separately below.
    const std::locale before = std::locale::global(std::locale(std::locale::classic(), new CommaDecimals));
    // A C locale with decimal commas as well, where the system has one.
    const std::string cBefore = std::setlocale(LC_NUMERIC, nullptr);
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE"}) {
        if (std::setlocale(LC_NUMERIC, name))
            break;
    }
    const std::string text = ColorToString({1, 0.5f, 0, 1});
    const auto back = StringToColor("RGBA(0.200, 0.400, 0.600, 1.000)");
    // Both locales go back before the checks, because a failing ASSERT_TRUE leaves the test at
    // once and later tests would then run with decimal commas.
    std::setlocale(LC_NUMERIC, cBefore.c_str());
    std::locale::global(before);

    EXPECT_EQ(text, "RGBA(1.000, 0.500, 0.000, 1.000)");
    ASSERT_TRUE(back);
    EXPECT_FLOAT_EQ(back->g, 0.4f);
}

}  // namespace
