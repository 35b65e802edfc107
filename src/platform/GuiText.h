#pragma once
// Lays out one GUI text in a rectangle: the mark-up runs, line breaks
// ("\r\n", "\n" or "\r"), word wrap at spaces (a word wider than the
// rectangle is broken between characters), and the nine alignments, each
// line aligned on its own. Both GUI backends draw the spans this produces.
#include <string>
#include <string_view>
#include <vector>

#include "platform/GuiFont.h"
#include "platform/GuiMarkup.h"
#include "platform/GuiSkin.h"
#include "platform/Math.h"

namespace pl {

struct GuiTextSpan {
    std::string text;  // UTF-8, one line's piece of one run, no line breaks
    Vector2 position;  // top-left of the glyph box (baseline - ascent), pixels from the top-left
    float fontSize = 0.0f;
    Color color;
    float width = 0.0f;
    int line = 0;
    bool styleColor = true;  // coloured by the style, not by a <color> run
};

struct GuiTextParams {
    float fontSize = 16.0f;
    Color color = Color::white();  // of text outside <color> runs
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wordWrap = false;
    bool richText = true;
};

struct GuiTextLayout {
    std::vector<GuiTextSpan> spans;
    Vector2 size;  // of the whole block: widest line, sum of line heights
    int lineCount = 0;
};

// Working lists of a layout, kept by a caller that lays out every frame so
// the lists keep their storage.
struct GuiTextScratch {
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
    std::vector<GuiTextRun> runs;
    std::vector<Glyph> glyphs;
    std::vector<Line> lines;
};

GuiTextLayout LayoutGuiText(const GuiFont& font, std::string_view text, const Rect& area,
                            const GuiTextParams& params);
// The same into `out`, reusing the storage of `out` and `scratch`: a text
// laid out again in place touches the heap only where it grew.
void LayoutGuiTextInto(const GuiFont& font, std::string_view text, const Rect& area, const GuiTextParams& params,
                       GuiTextLayout& out, GuiTextScratch& scratch);

}  // namespace pl
