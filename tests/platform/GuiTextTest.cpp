#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/GuiFont.h"
#include "platform/GuiText.h"

namespace {

// The fallback font has fixed advances (letters 0.6 em, digits 0.64 em,
// space 0.32 em), so widths here are plain arithmetic.
class GuiTextLayoutTest : public ::testing::Test {
protected:
    std::unique_ptr<pl::GuiFont> font = pl::GuiFont::Fallback();

    pl::GuiTextLayout Layout(std::string_view text, pl::Rect area,
                             pl::TextAnchor anchor = pl::TextAnchor::UpperLeft, bool wrap = false,
                             float size = 10.0f) {
        pl::GuiTextParams p;
        p.fontSize = size;
        p.alignment = anchor;
        p.wordWrap = wrap;
        return pl::LayoutGuiText(*font, text, area, p);
    }
    static std::vector<std::string> Lines(const pl::GuiTextLayout& l) {
        std::vector<std::string> lines(l.lineCount);
        for (const auto& s : l.spans)
            lines[s.line] += s.text;
        return lines;
    }
};

TEST_F(GuiTextLayoutTest, WrapsAtSpacesAndBreaksOverlongWords) {
    // "aaa" is 18 px wide at size 10 and a space 3.2: "aaa bbb" (39.2) fits in 40, "aaa bbb ccc" does not.
    EXPECT_EQ(Lines(Layout("aaa bbb ccc", {0, 0, 40, 100}, pl::TextAnchor::UpperLeft, true)),
              (std::vector<std::string>{"aaa bbb", "ccc"}));
    EXPECT_EQ(Lines(Layout("aaa bbb ccc", {0, 0, 40, 100}, pl::TextAnchor::UpperLeft, false)),
              (std::vector<std::string>{"aaa bbb ccc"}));
    // A word wider than the line is broken between letters (6 letters are 36 px).
    EXPECT_EQ(Lines(Layout("aaaaaaaaaa", {0, 0, 40, 100}, pl::TextAnchor::UpperLeft, true)),
              (std::vector<std::string>{"aaaaaa", "aaaa"}));
    // Explicit breaks in every form; "\r\n" is one break.
    EXPECT_EQ(Lines(Layout("a\r\nb\nc\rd", {0, 0, 400, 100})),
              (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(Layout("a\r\n\r\nb", {0, 0, 400, 100}).lineCount, 3);
}

TEST_F(GuiTextLayoutTest, NineAlignments) {
    const pl::Rect area{100, 50, 200, 80};
    const float lineHeight = font->LineHeight(10.0f);
    for (int anchor = 0; anchor < 9; ++anchor) {
        auto l = Layout("ab\nabcd", area, static_cast<pl::TextAnchor>(anchor));
        ASSERT_EQ(l.spans.size(), 2u);
        const int column = anchor % 3, row = anchor / 3;
        for (const auto& s : l.spans) {
            const float expectedX = column == 0   ? area.x
                                    : column == 1 ? area.x + (area.width - s.width) / 2
                                                  : area.xMax() - s.width;
            EXPECT_NEAR(s.position.x, expectedX, 1e-3f) << anchor;
        }
        const float top = row == 0   ? area.y
                          : row == 1 ? area.y + (area.height - 2 * lineHeight) / 2
                                     : area.yMax() - 2 * lineHeight;
        EXPECT_NEAR(l.spans[0].position.y, top, 1e-3f) << anchor;
        EXPECT_NEAR(l.spans[1].position.y, top + lineHeight, 1e-3f) << anchor;
    }
}

TEST_F(GuiTextLayoutTest, MarkupRunsShareTheLineAndBaseline) {
    auto l = Layout("Big <size=30>BIG</size> <color=red>red</color>", {0, 0, 1000, 100});
    ASSERT_EQ(l.spans.size(), 4u);
    EXPECT_EQ(l.lineCount, 1);
    EXPECT_EQ(l.spans[1].text, "BIG");
    EXPECT_EQ(l.spans[1].fontSize, 30.0f);
    EXPECT_EQ(l.spans[3].color, pl::Color(1, 0, 0, 1));
    for (const auto& s : l.spans)
        EXPECT_NEAR(s.position.y + font->Ascent(s.fontSize), font->Ascent(30.0f), 1e-3f);
    // Spans follow each other without gaps or overlaps.
    for (size_t i = 1; i < l.spans.size(); ++i)
        EXPECT_NEAR(l.spans[i].position.x, l.spans[i - 1].position.x + l.spans[i - 1].width, 1e-3f);
    EXPECT_NEAR(l.size.y, font->LineHeight(30.0f), 1e-3f);
}

TEST_F(GuiTextLayoutTest, EmptyAndDegenerateAreas) {
    EXPECT_TRUE(Layout("", {0, 0, 100, 100}).spans.empty());
    // No width to wrap in: one glyph a line rather than an endless loop.
    auto l = Layout("abc", {0, 0, 0, 0}, pl::TextAnchor::MiddleCenter, true);
    EXPECT_EQ(l.lineCount, 1);
    auto narrow = Layout("abc", {0, 0, 1, 0}, pl::TextAnchor::UpperLeft, true);
    EXPECT_EQ(narrow.lineCount, 3);
}

TEST(GuiFontMetrics, Utf8DecodesAndBadBytesDoNotStopIt) {
    std::string text =
        "a\xc3\xa9\xe2\x82\xac\xff"
        "b";  // a, e-acute, euro sign, a stray byte, b
    std::vector<char32_t> cps;
    size_t i = 0;
    while (i < text.size())
        cps.push_back(pl::NextCodepoint(text, i));
    EXPECT_EQ(cps, (std::vector<char32_t>{'a', 0xE9, 0x20AC, 0xFFFD, 'b'}));
    std::string truncated = "\xe2\x82";
    i = 0;
    EXPECT_EQ(pl::NextCodepoint(truncated, i), 0xFFFDu);
    EXPECT_EQ(i, 1u);
}

TEST(GuiFontMetrics, TheGameFontLoadsWhenInstalled) {
    const auto file = pl::GuiFont::FindFontFile();
    if (file.empty())
        GTEST_SKIP() << "no DejaVu Sans on this machine";
    auto font = pl::GuiFont::Load(file);
    ASSERT_TRUE(font);
    EXPECT_FALSE(font->isFallback());
    // Proportional: an "i" is narrower than an "M", digits share one width.
    EXPECT_LT(font->Advance('i', 40), font->Advance('M', 40));
    EXPECT_FLOAT_EQ(font->Advance('1', 40), font->Advance('8', 40));
    EXPECT_FLOAT_EQ(font->Width("ab", 20) * 2, font->Width("ab", 40));
    EXPECT_GT(font->ImGuiSize(40), 40.0f);  // ascent + descent exceed the em
    // The minus sign and the dashes are measured as themselves (the atlas
    // holds them); a code point beyond every range measures as '?'.
    EXPECT_NE(font->Advance(0x2212, 40), font->Advance('?', 40));
    EXPECT_GT(font->Advance(0x2014, 40), font->Advance(0x2013, 40));  // em dash wider than en dash
    EXPECT_FLOAT_EQ(font->Advance(0x4E00, 40), font->Advance('?', 40));
    EXPECT_FALSE(pl::GuiFont::Load("/nonexistent/font.ttf"));
}

}  // namespace
