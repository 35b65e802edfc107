#pragma once
// The stored HUD layout, preference "GUIPositions": each element's top-left
// corner as "x;y" (screen fractions in the general 7-digit float form), the
// elements in element order joined by "-". The layout editor writes it; the
// menu and the run launcher read it over the default layout.
#include <string>
#include <vector>

#include "platform/Math.h"

namespace save {

// Reads a stored layout into the first entries of `positions`; entries it
// does not reach, and pairs that do not read as two numbers, keep their
// values (one log line names how many did not read). Returns the number of
// pairs read.
int ReadHudPositions(const std::string& stored, std::vector<pl::Vector2>& positions);

// The stored form of `positions`, with a point as decimal separator whatever
// the locale. A coordinate below 0.0001 (negative ones too) is written as 0:
// a minus sign, also an exponent's, would read as the separator and shift
// every later element. The reader takes ',' for the point as well, so a
// layout an older build wrote under a decimal-comma locale still reads.
std::string WriteHudPositions(const std::vector<pl::Vector2>& positions);

}  // namespace save
