#pragma once
// Where the ghost's score gap is drawn: a spot beside the clock (below it,
// above it, then beside the points) that overlaps none of the HUD's
// elements, the clock, the points and every touch control included, and
// lies wholly on screen. The HUD layout is the player's own, so no fixed
// place is safe; when no spot near the clock is free the screen is scanned
// for one. Rectangles in pixels from the top-left.
#include <optional>
#include <vector>

#include "platform/Math.h"

namespace ghostrules {

bool Overlaps(const pl::Rect& a, const pl::Rect& b);

// `elements` are the HUD's rectangles (empty ones are ignored); `size` is
// the gap label's. Nullopt when no free spot of that size exists.
std::optional<pl::Rect> GapLabelRect(const std::vector<pl::Rect>& elements, pl::Rect clock, pl::Rect points,
                                     pl::Vector2 size, float W, float H);

}  // namespace ghostrules
