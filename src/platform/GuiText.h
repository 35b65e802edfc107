#pragma once
// Lays out one GUI text in a rectangle: the mark-up runs, line breaks
// ("\r\n", "\n" or "\r"), word wrap at spaces (a word wider than the
// rectangle is broken between characters), and the nine alignments, each
// line aligned on its own. Both GUI backends draw the spans this produces.
#include <string>
#include <string_view>
#include <vector>

#include "platform/GuiFont.h"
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

GuiTextLayout LayoutGuiText(const GuiFont& font, std::string_view text, const Rect& area,
                            const GuiTextParams& params);

}  // namespace pl
