#pragma once
// Number texts shown to the player and stored in the preference store. They
// never depend on the machine's locale: the decimal point is always '.', the
// thousands separator always ','.
#include <cstdint>
#include <string>
#include <string_view>

namespace pl {

// "n0": a whole number with thousands separators: 1234567 -> "1,234,567",
// -1234 -> "-1,234".
std::string FormatN0(int64_t value);
// "n0" of a fractional value: rounded to a whole number with halves to even
// (the game's one rounding rule: 2.5 -> "2", 3.5 -> "4"); a value that
// rounds to zero is "0", never "-0". NaN is "NaN", infinities "Infinity" and
// "-Infinity".
std::string FormatN0(double value);
// Scores and XP are ints; without this, an int would fit both overloads equally well.
inline std::string FormatN0(int value) {
    return FormatN0(static_cast<int64_t>(value));
}

// "00": at least two digits: 5 -> "05", 123 -> "123", -5 -> "-05".
std::string Format00(int64_t value);

// The general text form of a float with at most 7 significant digits, as in
// the stored HUD layout: 0.5 -> "0.5", 0 -> "0", 1 - 0.3 * 16/9 ->
// "0.4666666". Exponent form below 0.0001 and from 10^7 on: "1E-05",
// "1.234568E+08". Negative zero is "0"; NaN is "NaN", infinities "Infinity"
// and "-Infinity".
std::string FormatFloat(float value);

// Reads a float in the forms FormatFloat writes (and any other plain decimal
// or exponent form, with an optional leading '+'). The whole text must be the
// number; surrounding spaces are allowed. Returns false, leaving `out` alone,
// for anything else, for "NaN"/"Infinity" and for values out of float range.
bool ParseFloat(std::string_view text, float& out);

// A font size given as a fraction of the screen width, in pixels: the
// product is taken in float, as the screens compute it, and rounded with
// halves to even (1300 * 0.025 is 32.5 and gives 32). Clamped to 0..10000 so
// a broken screen size cannot overflow.
int FontSizeFor(float screenWidth, float fraction);

}  // namespace pl
