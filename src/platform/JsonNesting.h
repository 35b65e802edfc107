#pragma once
// The deepest nesting of arrays and objects in a JSON text, counted on the
// raw text before parsing, so that a hostile document is refused before it
// can run the parser or its value tree out of stack. Brackets inside strings
// do not count.
#include <string_view>

namespace pl {

int JsonNestingDepth(std::string_view text);

}  // namespace pl
