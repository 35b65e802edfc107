/*
 * Turns a string into positioned, coloured spans in four passes: text to runs, runs to one flat
 * glyph list, glyphs to line ranges, and line ranges to spans. Each pass reads what the one before
 * left in the scratch lists, so their order is fixed. A glyph remembers its run and its bytes
 * there, which lets the last pass cut the text back out of the run. LayoutGuiText takes the same
 * path with lists of its own that it throws away.
 */
#include "platform/GuiText.h"

#include <algorithm>

#include "platform/GuiMarkup.h"

namespace pl {

using Glyph = GuiTextScratch::Glyph;
using Line = GuiTextScratch::Line;

GuiTextLayout LayoutGuiText(const GuiFont& font, std::string_view text, const Rect& area,
                            const GuiTextParams& params) {
    GuiTextLayout layout;
    GuiTextScratch scratch;
    LayoutGuiTextInto(font, text, area, params, layout, scratch);
    return layout;
}

void LayoutGuiTextInto(const GuiFont& font, std::string_view text, const Rect& area, const GuiTextParams& params,
                       GuiTextLayout& layout, GuiTextScratch& scratch) {
    layout.size = {};
    layout.lineCount = 0;
    size_t spanCount = 0;
    std::vector<GuiTextRun>& runs = scratch.runs;
    if (params.richText) {
        ParseGuiMarkupInto(text, runs);
    } else if (!text.empty()) {
        // The element may be left from an earlier text, so each field used below is set again; an
        // old colour or size would otherwise leak into this one.
        runs.resize(1);
        runs[0].text.assign(text);
        runs[0].color.reset();
        runs[0].size = 0;
    } else {
        runs.clear();
    }
    // Never 0, because the line pass reads an em of 0 as "no glyph on this line".
    const float baseEm = params.fontSize > 0.0f ? params.fontSize : 1.0f;

    std::vector<Glyph>& glyphs = scratch.glyphs;
    glyphs.clear();
    for (size_t r = 0; r < runs.size(); ++r) {
        const std::string& t = runs[r].text;
        const float em = runs[r].size > 0 ? static_cast<float>(runs[r].size) : baseEm;
        size_t i = 0;
        while (i < t.size()) {
            const size_t start = i;
            char32_t cp = NextCodepoint(t, i);
            if (cp == '\r') {
                if (i < t.size() && t[i] == '\n')
                    ++i;  // "\r\n" is one break
                cp = '\n';
            }
            // A break has no width but keeps its em, which gives an empty line its height. Its
            // byte range covers both bytes of "\r\n".
            Glyph g{cp, static_cast<int>(r), start, i - start, cp == '\n' ? 0.0f : font.Advance(cp, em), em};
            glyphs.push_back(g);
        }
    }

    // Break into lines.
    const bool wrap = params.wordWrap && area.width > 0.0f;
    std::vector<Line>& lines = scratch.lines;
    lines.clear();
    size_t lineStart = 0;
    float lineWidth = 0.0f;
    size_t lastSpace = SIZE_MAX;
    // Closes the line before glyph `end` and opens the next at `nextStart`. A glyph between the
    // two, a break or a swallowed space, belongs to no line and is neither measured nor drawn.
    auto endLine = [&](size_t end, size_t nextStart) {
        lines.push_back(Line{lineStart, end, 0.0f, 0.0f});
        lineStart = nextStart;
        lineWidth = 0.0f;
        lastSpace = SIZE_MAX;
    };
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const Glyph& g = glyphs[i];
        if (g.cp == '\n') {
            endLine(i, i + 1);
            continue;
        }
        // The test on lineStart keeps at least one glyph on a line: in an area narrower than a
        // character, each character gets its own line instead of an empty line coming first.
        if (wrap && i > lineStart && lineWidth + g.advance > area.width) {
            if (g.cp == ' ') {  // the break falls on a space: it vanishes
                endLine(i, i + 1);
                continue;
            }
            // Go back to the last space and carry the glyphs after it over. With advances of 10
            // and a width of 50, "aaa bbb" overflows at glyph 5: the line becomes glyphs 0 to 2,
            // the space at 3 vanishes, and glyph 4 is counted again, so the new line stands at 10
            // before glyph 5 is added.
            if (lastSpace != SIZE_MAX) {
                const size_t next = lastSpace + 1;
                endLine(lastSpace, next);
                for (size_t k = next; k < i; ++k)
                    lineWidth += glyphs[k].advance;
            } else {
                endLine(i, i);
            }
        }
        lineWidth += g.advance;
        if (g.cp == ' ')
            lastSpace = i;
    }
    // The last line has no break to close it. It is added even when empty, so "a\n" makes two
    // lines.
    lines.push_back(Line{lineStart, glyphs.size(), 0.0f, 0.0f});
    // Empty text reports no lines and no size, and has to leave here: glyphs.size() - 1 below
    // would wrap round.
    if (glyphs.empty()) {
        layout.spans.clear();
        return;
    }

    // Line sizes. An empty line takes the size of the text at its place.
    float blockHeight = 0.0f;
    for (Line& line : lines) {
        for (size_t k = line.begin; k < line.end; ++k) {
            line.em = std::max(line.em, glyphs[k].em);
            line.width += glyphs[k].advance;
        }
        if (line.em == 0.0f) {
            // Inside the text this is the line's own break. After a final break, begin lies one
            // past the end, so the break itself is taken: for "a\n", glyph 1.
            const size_t at = std::min(line.begin, glyphs.size() - 1);
            line.em = glyphs[at].em;
        }
        blockHeight += font.LineHeight(line.em);
        layout.size.x = std::max(layout.size.x, line.width);
    }
    layout.size.y = blockHeight;
    layout.lineCount = static_cast<int>(lines.size());

    // Relies on TextAnchor counting row by row, three to a row: 5 gives column 2 and row 1, the
    // middle right.
    const int anchor = static_cast<int>(params.alignment);
    const int column = anchor % 3;  // 0 left, 1 centre, 2 right
    const int row = anchor / 3;     // 0 upper, 1 middle, 2 lower
    float y = area.y;
    // A block taller than the area gets a negative offset: 60 in 40 starts 10 above it and ends 10
    // below.
    if (row == 1)
        y += (area.height - blockHeight) * 0.5f;
    if (row == 2)
        y += area.height - blockHeight;

    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& line = lines[li];
        float x = area.x;
        if (column == 1)
            x += (area.width - line.width) * 0.5f;
        if (column == 2)
            x += area.width - line.width;
        const float baseline = y + font.Ascent(line.em);
        size_t k = line.begin;
        while (k < line.end) {
            const int run = glyphs[k].run;
            if (spanCount == layout.spans.size())
                layout.spans.emplace_back();
            GuiTextSpan& span = layout.spans[spanCount++];
            span.text.clear();
            span.width = 0.0f;
            span.fontSize = glyphs[k].em;
            span.color = runs[run].color.value_or(params.color);
            span.styleColor = !runs[run].color.has_value();
            // Spans of different sizes share the line's baseline: with ascents of 16 for the line
            // and 8 for the span, the span starts 8 below the line's top.
            span.position = {x, baseline - font.Ascent(span.fontSize)};
            span.line = static_cast<int>(li);
            while (k < line.end && glyphs[k].run == run) {
                span.text.append(runs[run].text, glyphs[k].byteStart, glyphs[k].byteLength);
                span.width += glyphs[k].advance;
                ++k;
            }
            x += span.width;
        }
        y += font.LineHeight(line.em);
    }
    // Drops the spans left over from a longer earlier layout.
    layout.spans.resize(spanCount);
}

}  // namespace pl
