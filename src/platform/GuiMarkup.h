#pragma once
// The small mark-up of GUI texts: <color=VALUE>...</color> and
// <size=N>...</size>, nested in any order. VALUE is #rrggbb, #rrggbbaa or a
// colour name (aqua, black, blue, brown, cyan, darkblue, fuchsia, green,
// grey, lightblue, lime, magenta, maroon, navy, olive, orange, purple, red,
// silver, teal, white, yellow), optionally in quotes; N is a size in pixels.
// Tag names are case-insensitive.
//
// A text whose tags do not pair up (a closing tag that closes nothing or
// the wrong tag, a tag left open) is shown exactly as written, tags and all:
// a player never sees half-applied mark-up. Anything else in angle brackets
// that is not one of these tags is plain text.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"

namespace pl {

struct GuiTextRun {
    std::string text;            // UTF-8, may hold line breaks
    std::optional<Color> color;  // none: the style's text colour
    int size = 0;                // 0: the style's font size
    bool operator==(const GuiTextRun&) const = default;
};

// The text split into runs of one colour and size; never empty runs. A text
// without mark-up is one run (none at all for an empty text).
std::vector<GuiTextRun> ParseGuiMarkup(std::string_view text);
// The same into `runs`, reusing the storage it already holds.
void ParseGuiMarkupInto(std::string_view text, std::vector<GuiTextRun>& runs);

// A mark-up colour value (see above). False, leaving `out` alone, otherwise.
bool ParseGuiColor(std::string_view value, Color& out);

// The text without its tags, as it reads on screen (or the text itself when
// its mark-up is malformed).
std::string StripGuiMarkup(std::string_view text);

}  // namespace pl
