/*
 * These tests give strings to the markup parser and compare the runs that come back, where a run
 * is a stretch of text with one colour and one size. A tag takes effect only if it is known, has a
 * valid value and is closed in the right order; otherwise it stays in the text as written.
 * Stripping follows the same rule and returns just the visible text. Colour values are also read
 * on their own, and a last test checks random strings for rules that hold whatever the input.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/GuiMarkup.h"

namespace {

using pl::Color;
using pl::GuiTextRun;

// No colour and size 0 mean that the markup sets neither, so they are the defaults for plain text.
GuiTextRun TextRun(std::string text, std::optional<Color> color = std::nullopt, int size = 0) {
    return GuiTextRun{std::move(text), color, size};
}

TEST(GuiMarkup, ColourAndSizeRuns) {
    struct Case {
        const char* text;
        std::vector<GuiTextRun> runs;
    };
    const Color black(0, 0, 0, 1), red(1, 0, 0, 1);
    // Inner tags override outer ones and closing them brings the outer value back: "in" is black,
    // then "out" is red again. Tags with nothing between them leave no run. In an eight-digit
    // colour the last pair is the opacity, and hexadecimal 80 is 128 of 255.
    const std::vector<Case> cases = {
        {"Highscore: 1,200", {TextRun("Highscore: 1,200")}},
        {"<color=black>Highscore</color>", {TextRun("Highscore", black)}},
        {"a<color=#ff0000>b</color>c", {TextRun("a"), TextRun("b", red), TextRun("c")}},
        {"<color=#00ff0080>x</color>", {TextRun("x", Color(0, 1, 0, 128.0f / 255.0f))}},
        {"<size=20><color=red>x</color>y</size>", {TextRun("x", red, 20), TextRun("y", std::nullopt, 20)}},
        {"<color=red><color=black>in</color>out</color>", {TextRun("in", black), TextRun("out", red)}},
        {"<COLOR=RED>x</Color>", {TextRun("x", red)}},
        {"<color=\"red\">x</color>", {TextRun("x", red)}},
        {"<color=red></color>", {}},
        {"line1\r\n<color=red>line2</color>", {TextRun("line1\r\n"), TextRun("line2", red)}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pl::ParseGuiMarkup(c.text), c.runs) << c.text;
}

TEST(GuiMarkup, MalformedMarkupShowsAsWritten) {
    // One bad tag can spoil a good one around it: in the third case the wrong closing tag leaves
    // the colour without effect too, although its own closing tag follows.
    const char* cases[] = {
        "<color=red>never closed",
        "closes nothing</color>",
        "<color=red>x</size></color>",    // closes the wrong tag
        "<color=nosuchcolour>x</color>",  // unknown colour: the opening is text, the closing closes nothing
        "<size=0>x</size>",               // no such size
        "<size=12px>x</size>",
        "<color=#12345>x</color>",
        "<color=red>x</color",  // unterminated closing tag
    };
    for (const char* text : cases) {
        auto runs = pl::ParseGuiMarkup(text);
        // The text must come back as a single run, not cut at the failed tags. The check stops the
        // test here because runs[0] is read next.
        ASSERT_EQ(runs.size(), 1u) << text;
        EXPECT_EQ(runs[0].text, text);
        EXPECT_FALSE(runs[0].color.has_value()) << text;
        EXPECT_EQ(runs[0].size, 0) << text;
    }
}

TEST(GuiMarkup, OtherAngleBracketsArePlainText) {
    // Not tags of ours: they stay in the text, and do not spoil the tags around them.
    auto runs = pl::ParseGuiMarkup("1 < 2 > 0 <b>bold</b> <color=red>r</color>");
    // The unknown b tags join the text around them, so everything before the colour tag is one
    // run, including the space in front of it.
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].text, "1 < 2 > 0 <b>bold</b> ");
    EXPECT_EQ(runs[1].text, "r");
    EXPECT_EQ(pl::StripGuiMarkup("<color=red>a</color><size=30>b</size>"), "ab");
    // An opening tag without its closing one is not markup, so stripping leaves it in place.
    EXPECT_EQ(pl::StripGuiMarkup("<color=red>a"), "<color=red>a");
}

TEST(GuiMarkup, ColourValues) {
    struct Case {
        const char* text;
        bool ok;
        Color color;
    };
    const Case cases[] = {
        {"#00ff00", true, Color(0, 1, 0, 1)},
        {"#FF000080", true, Color(1, 0, 0, 128.0f / 255.0f)},
        {"grey", true, Color(128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1)},
        {"Orange", true, Color(1, 165 / 255.0f, 0, 1)},
        {"#0f0", false, {}},
        {"#gg0000", false, {}},
        {"", false, {}},
        {"#", false, {}},
        {"reddish", false, {}},
    };
    for (const auto& c : cases) {
        // The colour starts with values that no case expects, so a failed parse that wrote even
        // one channel would show. On failure the caller's colour must stay as it was.
        Color out(0.25f, 0.25f, 0.25f, 0.25f);
        EXPECT_EQ(pl::ParseGuiColor(c.text, out), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(out, c.color) << c.text;
        } else {
            EXPECT_EQ(out, Color(0.25f, 0.25f, 0.25f, 0.25f)) << c.text;
        }
    }
}

TEST(GuiMarkup, AnyBytesParseWithoutLosingText) {
    // Random mixes of tag fragments: never a crash, and the visible text is
    // always the input with at most whole tags removed.
    const std::vector<std::string> pieces = {"<color=red>", "</color>", "<size=12>", "</size>", "<",
                                             ">",           "=",        "color",     "abc",     "\xff",
                                             "\xe2\x82",    " ",        "\r\n",      "#ff00ff", "/"};
    // A fixed start value gives the same 2000 strings in every run, so a failure can be repeated.
    uint32_t state = 12345;
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        // Zero to eight pieces: 12345 % 9 is 6, so the first string has six.
        const int n = static_cast<int>(state % 9);
        for (int k = 0; k < n; ++k) {
            state = state * 1664525u + 1013904223u;
            // The upper bits choose the piece, because the low bits of a generator like this one,
            // which wraps at 32 bits, repeat after short periods.
            text += pieces[(state >> 16) % pieces.size()];
        }
        // This extra step keeps the sequence moving. With n at 0 the inner loop does not run, and
        // an unchanged state would make every later string empty as well.
        state = state * 1664525u + 1013904223u;
        std::string visible;
        for (const auto& run : pl::ParseGuiMarkup(text)) {
            EXPECT_FALSE(run.text.empty());
            visible += run.text;
        }
        EXPECT_LE(visible.size(), text.size());
        // Equal length means that no tag was taken out, so the visible text must match the input
        // byte for byte.
        if (visible.size() == text.size()) {
            EXPECT_EQ(visible, text);
        }
    }
}

}  // namespace
