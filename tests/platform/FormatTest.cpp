/*
 * Checks the text that the number formatters produce and what ParseFloat accepts, mostly through
 * tables of a value and its exact expected text. Whole numbers, fractions, two-digit numbers and
 * floats each have their own test, and halves round to the even neighbour wherever rounding to
 * whole numbers is tested. ParseFloat is tried alone on good and bad text and then on
 * FormatFloat's output, which ties the two together. The last test covers font sizes computed from
 * a width and a fraction.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "platform/Format.h"

namespace {

// Shared by the two tests of whole numbers; the fraction and float tests need other value types
// and declare their own.
struct IntCase {
    int64_t value;
    const char* text;
};

// The smallest int64_t is here because its positive counterpart does not fit the type: negating it
// first and then printing the digits would overflow.
TEST(FormatN0, WholeNumbersGetThousandsSeparators) {
    const IntCase cases[] = {
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {1000, "1,000"},
        {1234567, "1,234,567"},
        {3900000, "3,900,000"},
        {100000, "100,000"},
        {-999, "-999"},
        {-1234, "-1,234"},
        {-1000000, "-1,000,000"},
        {std::numeric_limits<int64_t>::max(), "9,223,372,036,854,775,807"},
        {std::numeric_limits<int64_t>::min(), "-9,223,372,036,854,775,808"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pl::FormatN0(c.value), c.text) << c.value;
    const int points = 25000;  // the game's scores are plain ints
    EXPECT_EQ(pl::FormatN0(points), "25,000");
    // A float argument rounds as a double does: 2.5 lies halfway and goes to the even 2.
    EXPECT_EQ(pl::FormatN0(2.5f), "2");
}

TEST(FormatN0, FractionsRoundHalvesToEven) {
    struct Case {
        double value;
        const char* text;
    };
    // Halves go to the even side: 1234.5 down to 1,234 but 1235.5 up to 1,236. A negative value
    // that rounds to zero loses its sign. 1e21 is beyond the int64_t range, so its digits cannot
    // come from a cast to that type.
    const Case cases[] = {
        {2.5, "2"},
        {3.5, "4"},
        {-2.5, "-2"},
        {1234.5, "1,234"},
        {1235.5, "1,236"},
        {999.6, "1,000"},
        {-0.4, "0"},
        {-0.5, "0"},
        {0.49, "0"},
        {1e21, "1,000,000,000,000,000,000,000"},
        {std::nan(""), "NaN"},
        {INFINITY, "Infinity"},
        {-INFINITY, "-Infinity"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pl::FormatN0(c.value), c.text) << c.value;
}

TEST(Format00, AtLeastTwoDigits) {
    // The sign is not one of the two digits: -5 becomes -05. Longer numbers are not cut.
    const IntCase cases[] = {{0, "00"},  {5, "05"},    {9, "09"},   {10, "10"},
                             {59, "59"}, {123, "123"}, {-5, "-05"}, {-12, "-12"}};
    for (const auto& c : cases)
        EXPECT_EQ(pl::Format00(c.value), c.text) << c.value;
}

TEST(FormatFloat, GeneralFormWithSevenSignificantDigits) {
    // The aspect ratio of a 1920 x 1080 screen, computed in float as the layout code does.
    const float a = 1920.0f / 1080.0f;
    struct Case {
        float value;
        const char* text;
    };
    // Seven digits still fit in plain form (1234567), while eight are rounded and get an exponent.
    // On the small side 0.0001 stays plain and 0.00001 turns into 1E-05. Negative zero prints
    // without its sign.
    const Case cases[] = {
        {0.5f, "0.5"},
        {0.0f, "0"},
        {-0.0f, "0"},
        {1.0f, "1"},
        {0.02f, "0.02"},
        {0.35f, "0.35"},
        {0.1f, "0.1"},
        {1.0f - 0.3f * a, "0.4666666"},  // the stored default layout starts 0.02;0.4666666-0.75;0.3755555-
        {0.5f - 0.07f * a, "0.3755555"},
        {1.0f / 3.0f, "0.3333333"},
        {2.0f / 3.0f, "0.6666667"},
        {-0.25f, "-0.25"},
        {1234567.0f, "1234567"},
        {12345678.0f, "1.234568E+07"},
        {0.0001f, "0.0001"},
        {0.00001f, "1E-05"},
        {0.000012345f, "1.2345E-05"},
        {std::nanf(""), "NaN"},
        {INFINITY, "Infinity"},
        {-INFINITY, "-Infinity"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pl::FormatFloat(c.value), c.text) << c.text;
}

TEST(FormatParseFloat, ReadsWhatIsWrittenAndRefusesTheRest) {
    struct Good {
        const char* text;
        float value;
    };
    const Good good[] = {{"0.4666666", 0.4666666f},
                         {"1E-05", 1e-5f},
                         {"-0.25", -0.25f},
                         {" 0.5 ", 0.5f},
                         {"+1", 1.0f},
                         {"0", 0.0f},
                         {"12", 12.0f},
                         {"1.5e3", 1500.0f}};
    for (const auto& g : good) {
        // A value that none of the texts stand for, so a call that returned true without writing
        // would be noticed.
        float v = -7.0f;
        EXPECT_TRUE(pl::ParseFloat(g.text, v)) << g.text;
        EXPECT_FLOAT_EQ(v, g.value) << g.text;
    }
    // Refused are a decimal comma, trailing characters, doubled signs, an exponent without digits
    // and 1e40, which is beyond the float range. NaN and Infinity are refused as well, although
    // FormatFloat writes them, so those values do not round-trip.
    const char* bad[] = {"",         " ",    "abc",  "1,5", "nan", "NaN", "inf",
                         "Infinity", "1e40", "0.5x", "--1", "+-1", "1e",  "."};
    for (const char* b : bad) {
        float v = -7.0f;
        EXPECT_FALSE(pl::ParseFloat(b, v)) << b;
        // On failure the output must be left as it was, so a caller can keep a default in it.
        EXPECT_EQ(v, -7.0f) << b;
    }
}

TEST(FormatParseFloat, RoundTripsLayoutValuesToSevenDigits) {
    const float a = 1920.0f / 1080.0f;
    const float values[] = {0.02f, 1.0f - 0.3f * a, 0.75f, 0.5f - 0.07f * a, 0.85f, 0.6f + 0.07f * a,
                            0.0f,  1e-5f,           0.91f};
    for (float f : values) {
        float back = -1.0f;
        ASSERT_TRUE(pl::ParseFloat(pl::FormatFloat(f), back)) << f;
        // Not compared exactly, because seven digits do not always identify one float. The
        // allowance grows with the value, about 7.5e-7 for 0.75, and for 0 it is the fixed 1e-12.
        EXPECT_NEAR(back, f, std::fabs(f) * 1e-6f + 1e-12f) << f;
    }
}

TEST(FormatFontSize, ScreenFractionRoundedHalvesToEven) {
    struct Case {
        float width, fraction;
        int size;
    };
    // Other results go to the nearest whole number: 1280 x 0.035 is 44.8, giving 45, and 1280 x
    // 0.03 is 38.4, giving 38. Zero, negative and NaN widths give 0, and a huge width stops at
    // 10000 instead of overflowing the int.
    const Case cases[] = {
        {1300, 0.025f, 32},  // 32.5 -> 32: computed in float it is exactly a half
        {1100, 0.025f, 28},  // 27.5 -> 28
        {1000, 0.035f, 35}, {1280, 0.035f, 45},   {1280, 0.03f, 38},
        {1920, 0.025f, 48}, {1000, 0.04f, 40},    {0, 0.03f, 0},
        {-5, 0.03f, 0},     {1e30f, 1.0f, 10000}, {std::nanf(""), 0.03f, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pl::FontSizeFor(c.width, c.fraction), c.size) << c.width << " x " << c.fraction;
}

}  // namespace
