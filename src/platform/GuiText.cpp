#include "platform/GuiText.h"

#include <algorithm>

#include "platform/GuiMarkup.h"

namespace pl {

namespace {

struct Glyph {
    char32_t cp = 0;  // '\n' marks a line break
    int run = 0;
    size_t byteStart = 0;  // in the run's text
    size_t byteLength = 0;
    float advance = 0.0f;
    float em = 0.0f;
};

struct Line {
    size_t begin = 0, end = 0;  // glyph range, without the break that ended it
    float em = 0.0f;            // largest font size on the line
    float width = 0.0f;
};

}  // namespace

GuiTextLayout LayoutGuiText(const GuiFont& font, std::string_view text, const Rect& area,
                            const GuiTextParams& params) {
    GuiTextLayout layout;
    std::vector<GuiTextRun> runs;
    if (params.richText)
        runs = ParseGuiMarkup(text);
    else if (!text.empty())
        runs.push_back(GuiTextRun{std::string(text), std::nullopt, 0});
    const float baseEm = params.fontSize > 0.0f ? params.fontSize : 1.0f;

    std::vector<Glyph> glyphs;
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
            Glyph g{cp, static_cast<int>(r), start, i - start, cp == '\n' ? 0.0f : font.Advance(cp, em), em};
            glyphs.push_back(g);
        }
    }

    // Break into lines.
    const bool wrap = params.wordWrap && area.width > 0.0f;
    std::vector<Line> lines;
    size_t lineStart = 0;
    float lineWidth = 0.0f;
    size_t lastSpace = SIZE_MAX;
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
        if (wrap && i > lineStart && lineWidth + g.advance > area.width) {
            if (g.cp == ' ') {  // the break falls on a space: it vanishes
                endLine(i, i + 1);
                continue;
            }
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
    lines.push_back(Line{lineStart, glyphs.size(), 0.0f, 0.0f});
    if (glyphs.empty())
        return layout;

    // Line sizes. An empty line takes the size of the text at its place.
    float blockHeight = 0.0f;
    for (Line& line : lines) {
        for (size_t k = line.begin; k < line.end; ++k) {
            line.em = std::max(line.em, glyphs[k].em);
            line.width += glyphs[k].advance;
        }
        if (line.em == 0.0f) {
            const size_t at = std::min(line.begin, glyphs.size() - 1);
            line.em = glyphs[at].em;
        }
        blockHeight += font.LineHeight(line.em);
        layout.size.x = std::max(layout.size.x, line.width);
    }
    layout.size.y = blockHeight;
    layout.lineCount = static_cast<int>(lines.size());

    const int anchor = static_cast<int>(params.alignment);
    const int column = anchor % 3;  // 0 left, 1 centre, 2 right
    const int row = anchor / 3;     // 0 upper, 1 middle, 2 lower
    float y = area.y;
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
            GuiTextSpan span;
            span.fontSize = glyphs[k].em;
            span.color = runs[run].color.value_or(params.color);
            span.position = {x, baseline - font.Ascent(span.fontSize)};
            span.line = static_cast<int>(li);
            while (k < line.end && glyphs[k].run == run) {
                span.text.append(runs[run].text, glyphs[k].byteStart, glyphs[k].byteLength);
                span.width += glyphs[k].advance;
                ++k;
            }
            x += span.width;
            layout.spans.push_back(std::move(span));
        }
        y += font.LineHeight(line.em);
    }
    return layout;
}

}  // namespace pl
