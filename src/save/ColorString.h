#pragma once
// Colours as the preference store keeps them: "RGBA(1.000, 0.500, 0.000, 1.000)",
// three decimals per component and always a point as the decimal separator,
// whatever the process locale says.
#include <optional>
#include <string>
#include <string_view>

#include "platform/Math.h"

std::string ColorToString(pl::Color color);

// Reads the colour text back: every "RGBA(" and ")" is dropped, the rest is
// split at "," and the first four parts are red, green, blue and alpha, each
// a decimal number, blanks around it allowed. Text that does not give four
// such numbers is nullopt, after one log line; the caller keeps the colour it had.
std::optional<pl::Color> StringToColor(std::string_view val);
