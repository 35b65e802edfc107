#include "platform/Format.h"

#include <cfenv>
#include <charconv>
#include <cmath>
#include <limits>

#include "platform/Math.h"

namespace pl {

namespace {

// Inserts ',' every three digits from the right of a run of digits.
std::string GroupThousands(std::string_view digits, bool negative) {
    std::string out;
    out.reserve(digits.size() + digits.size() / 3 + 1);
    if (negative)
        out.push_back('-');
    const size_t n = digits.size();
    for (size_t i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out.push_back(',');
        out.push_back(digits[i]);
    }
    return out;
}

bool AllZeros(std::string_view digits) {
    for (char c : digits)
        if (c != '0')
            return false;
    return true;
}

}  // namespace

std::string FormatN0(int64_t value) {
    // The magnitude in unsigned arithmetic, so the most negative value works too.
    const bool negative = value < 0;
    uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    char buf[24];
    auto res = std::to_chars(buf, buf + sizeof buf, magnitude);
    return GroupThousands(std::string_view(buf, static_cast<size_t>(res.ptr - buf)), negative);
}

std::string FormatN0(double value) {
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    const int saved = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(value);
    std::fesetround(saved);
    // Fixed notation without decimals prints the whole (already integral) value exactly.
    char buf[400];
    auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(rounded), std::chars_format::fixed, 0);
    std::string_view digits(buf, static_cast<size_t>(res.ptr - buf));
    return GroupThousands(digits, rounded < 0 && !AllZeros(digits));
}

std::string Format00(int64_t value) {
    const bool negative = value < 0;
    uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    char buf[24];
    auto res = std::to_chars(buf, buf + sizeof buf, magnitude);
    std::string digits(buf, static_cast<size_t>(res.ptr - buf));
    if (digits.size() < 2)
        digits.insert(0, 2 - digits.size(), '0');
    return negative ? "-" + digits : digits;
}

std::string FormatFloat(float value) {
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    if (value == 0.0f)
        return "0";
    // to_chars is locale-free; "general" with precision 7 rounds the exact
    // binary value to 7 significant digits, drops trailing zeros and switches
    // to exponent form exactly where the stored layout text does.
    char buf[48];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 7);
    std::string out(buf, static_cast<size_t>(res.ptr - buf));
    // The stored form writes the exponent with a capital E and its sign: 1E-05, 1E+07.
    for (char& c : out)
        if (c == 'e')
            c = 'E';
    return out;
}

bool ParseFloat(std::string_view text, float& out) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && (text.front() == '-' || text.front() == '+'))
            return false;
    }
    if (text.empty())
        return false;
    // from_chars would accept "nan" and "inf"; a layout coordinate is never either.
    for (char c : text)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == 'e' || c == 'E' || c == '+'))
            return false;
    float value = 0.0f;
    auto res = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (res.ec != std::errc() || res.ptr != text.data() + text.size())
        return false;
    if (!std::isfinite(value))
        return false;
    out = value;
    return true;
}

int FontSizeFor(float screenWidth, float fraction) {
    const float size = screenWidth * fraction;
    if (!(size > 0.0f))
        return 0;  // also NaN
    if (size > 10000.0f)
        return 10000;
    return Mathf::RoundToInt(size);
}

}  // namespace pl
