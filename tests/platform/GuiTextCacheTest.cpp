// The layout cache must give what a fresh layout gives, and must not hand
// back a layout for a different text, rectangle or style.
#include <gtest/gtest.h>

#include "platform/GuiFont.h"
#include "platform/GuiTextCache.h"

namespace {

// Floats are compared with EXPECT_EQ, with no tolerance, because a kept or recoloured layout has
// to equal a fresh one exactly. The span count is an ASSERT so that a mismatch leaves the helper
// before the loop indexes past the end of b.spans; the calling test still runs on.
void ExpectSameLayout(const pl::GuiTextLayout& a, const pl::GuiTextLayout& b) {
    ASSERT_EQ(a.spans.size(), b.spans.size());
    EXPECT_EQ(a.lineCount, b.lineCount);
    EXPECT_EQ(a.size.x, b.size.x);
    EXPECT_EQ(a.size.y, b.size.y);
    for (size_t i = 0; i < a.spans.size(); ++i) {
        EXPECT_EQ(a.spans[i].text, b.spans[i].text);
        EXPECT_EQ(a.spans[i].position.x, b.spans[i].position.x);
        EXPECT_EQ(a.spans[i].position.y, b.spans[i].position.y);
        EXPECT_EQ(a.spans[i].fontSize, b.spans[i].fontSize);
        EXPECT_EQ(a.spans[i].color.r, b.spans[i].color.r);
        EXPECT_EQ(a.spans[i].color.g, b.spans[i].color.g);
        EXPECT_EQ(a.spans[i].color.b, b.spans[i].color.b);
        EXPECT_EQ(a.spans[i].color.a, b.spans[i].color.a);
    }
}

}  // namespace

// The miss counter shows which path answered: it grows by one for a real layout and stays put for
// a kept one. Comparing with LayoutGuiText alone could not tell the two apart, since both should
// give the same spans.
TEST(GuiTextCache, FindsTheSameKeyAndLaysOutEveryDifferentOne) {
    std::unique_ptr<pl::GuiFont> font = pl::GuiFont::Fallback();
    // A second object of the same fallback kind. The last case expects a miss for it, so the font
    // object itself must be part of the key, not just the look of its text.
    std::unique_ptr<pl::GuiFont> other = pl::GuiFont::Fallback();
    pl::GuiTextCache cache;
    const pl::Rect area{10, 20, 200, 40};
    pl::GuiTextParams base;
    base.fontSize = 12;
    base.alignment = pl::TextAnchor::MiddleCenter;
    const char* text = "<color=red>360</color> Tailwhip";
    ExpectSameLayout(cache.Layout(*font, text, area, base), pl::LayoutGuiText(*font, text, area, base));
    EXPECT_EQ(cache.misses(), 1u);
    cache.Layout(*font, text, area, base);
    EXPECT_EQ(cache.misses(), 1u);

    struct Case {
        const char* what;
        const pl::GuiFont* font;
        std::string text;
        pl::Rect area;
        pl::GuiTextParams params;
    };
    // Each variant changes one field of base, so a missing miss points straight at the field that
    // the key left out.
    pl::GuiTextParams bigger = base, wrapped = base, plain = base, left = base;
    bigger.fontSize = 13;
    wrapped.wordWrap = true;
    plain.richText = false;
    left.alignment = pl::TextAnchor::UpperLeft;
    // Each row differs from the first call in one part of the key. 10.0001f is still a different
    // float from 10, as neighbouring floats there lie about 0.000001 apart, so a key that rounded
    // the rectangle would fail that row.
    const Case cases[] = {
        {"another text", font.get(), "360 Tailwhip", area, base},
        {"a rectangle moved by a hair", font.get(), text, {10.0001f, 20, 200, 40}, base},
        {"a wider rectangle", font.get(), text, {10, 20, 201, 40}, base},
        {"a font size", font.get(), text, area, bigger},
        {"word wrap", font.get(), text, area, wrapped},
        {"mark-up off", font.get(), text, area, plain},
        {"an alignment", font.get(), text, area, left},
        {"another font", other.get(), text, area, base},
    };
    for (const Case& c : cases) {
        // The count is read anew for each case because every earlier case has added its own miss:
        // 1 before the first row, 2 before the second.
        const uint64_t before = cache.misses();
        ExpectSameLayout(cache.Layout(*c.font, c.text, c.area, c.params),
                         pl::LayoutGuiText(*c.font, c.text, c.area, c.params));
        EXPECT_EQ(cache.misses(), before + 1) << c.what;
    }
}

// Colour is the one style field that must not cause a new layout. The text mixes tagged and
// untagged spans, because a recolouring has to treat each as a fresh layout would, including the
// tag that carries its own alpha.
TEST(GuiTextCache, AnotherStyleColourRecoloursTheKeptLayoutAsAFreshOneWouldBe) {
    std::unique_ptr<pl::GuiFont> font = pl::GuiFont::Fallback();
    pl::GuiTextCache cache;
    const pl::Rect area{0, 0, 300, 30};
    const char* text = "<color=red>360</color> Tailwhip <color=#00ff0080>x2</color>";
    pl::GuiTextParams p;
    cache.Layout(*font, text, area, p);
    // Taken after the first layout, so every later call in this test has to leave the count at
    // this value.
    const uint64_t misses = cache.misses();
    // A label fading out: the alpha steps down frame by frame, then back to the first colour.
    for (float alpha : {0.9f, 0.5f, 0.0f, 1.0f}) {
        // Alpha 0 comes just before 1. A recolouring that scaled the kept colours in place would
        // be stuck at 0 there and fail on the last step.
        p.color = pl::Color(0.2f, 0.4f, 0.6f, alpha);
        ExpectSameLayout(cache.Layout(*font, text, area, p), pl::LayoutGuiText(*font, text, area, p));
    }
    // White changes red, green and blue, which the loop held fixed.
    p.color = pl::Color::white();
    ExpectSameLayout(cache.Layout(*font, text, area, p), pl::LayoutGuiText(*font, text, area, p));
    EXPECT_EQ(cache.misses(), misses) << "a colour alone lays nothing out again";
    // One entry serves all the colours; an entry for each would fill the cache during a fade.
    EXPECT_EQ(cache.size(), 1u);
}

TEST(GuiTextCache, AFullCacheDropsTheLeastRecentlyUsedText) {
    std::unique_ptr<pl::GuiFont> font = pl::GuiFont::Fallback();
    pl::GuiTextCache cache;
    pl::GuiTextParams p;
    const pl::Rect area{0, 0, 100, 20};
    cache.Layout(*font, "kept", area, p);
    // With "kept" there are kCapacity + 11 different texts, so 11 must go. As "kept" is used again
    // after each insertion, those are "0" to "10".
    for (size_t i = 0; i < pl::GuiTextCache::kCapacity + 10; ++i) {
        cache.Layout(*font, std::to_string(i), area, p);
        cache.Layout(*font, "kept", area, p);  // used all along, so never the one dropped
    }
    EXPECT_EQ(cache.size(), pl::GuiTextCache::kCapacity);
    const uint64_t before = cache.misses();
    ExpectSameLayout(cache.Layout(*font, "kept", area, p), pl::LayoutGuiText(*font, "kept", area, p));
    EXPECT_EQ(cache.misses(), before);
    // This lookup comes last because it stores "0" again and pushes another text out.
    cache.Layout(*font, "0", area, p);  // long since dropped
    EXPECT_EQ(cache.misses(), before + 1);
}

// The quick path remembers where a text was found; once that entry holds
// another text it must not answer for the old one.
TEST(GuiTextCache, AnEntryReusedForAnotherTextNeverAnswersForTheOldOne) {
    std::unique_ptr<pl::GuiFont> font = pl::GuiFont::Fallback();
    pl::GuiTextCache cache;
    pl::GuiTextParams p;
    const pl::Rect area{0, 0, 160, 20};
    // Three times the capacity, so the first two thirds of the texts have been pushed out by the
    // time the loop ends.
    const size_t n = pl::GuiTextCache::kCapacity * 3;
    for (size_t i = 0; i < n; ++i) cache.Layout(*font, "line " + std::to_string(i), area, p);
    // The oldest texts were dropped long ago, their entries reused: each is laid out again, right.
    for (size_t i = 0; i < 8; ++i) {
        const std::string text = "line " + std::to_string(i);
        const uint64_t before = cache.misses();
        ExpectSameLayout(cache.Layout(*font, text, area, p), pl::LayoutGuiText(*font, text, area, p));
        EXPECT_EQ(cache.misses(), before + 1) << text;
    }
    // The newest are still kept and found without a layout.
    for (size_t i = n - 8; i < n; ++i) {
        // The loop above stored eight old texts again, each pushing out the oldest one left. The
        // newest eight outlast that as long as the cache holds at least 16 texts.
        const std::string text = "line " + std::to_string(i);
        const uint64_t before = cache.misses();
        ExpectSameLayout(cache.Layout(*font, text, area, p), pl::LayoutGuiText(*font, text, area, p));
        EXPECT_EQ(cache.misses(), before) << text;
    }
}
