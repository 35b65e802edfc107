/*
 * Writes a colour as text with three decimals per component and reads such text back. Reading
 * first strips the wrapper, then walks the remainder comma by comma and hands each piece to a
 * strict number parser. One bad piece rejects the whole colour, so a caller gets four parsed
 * numbers or nullopt, never a mixture.
 */
#include "save/ColorString.h"

#include <cctype>
#include <charconv>
#include <string>

#include "platform/Log.h"

namespace {

// std::to_chars and std::from_chars ignore the locale, unlike printf and streams.
void AppendFixed3(std::string& out, float v) {
    // The largest float has 39 digits before the point; with a sign, the point and three decimals
    // that is 44 characters, so 64 always suffice.
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 3);
    if (ec == std::errc{})
        out.append(buf, end);
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::optional<float> ParseComponent(std::string_view part) {
    size_t i = 0;
    while (i < part.size() && IsBlank(part[i]))
        ++i;
    part.remove_prefix(i);
    while (!part.empty() && IsBlank(part.back()))
        part.remove_suffix(1);
    // from_chars takes no leading plus, so it is dropped here. Without the check that follows,
    // "+-1" would then read as -1.
    if (!part.empty() && part[0] == '+') {
        part.remove_prefix(1);
        if (!part.empty() && part[0] == '-')
            return std::nullopt;
    }
    const size_t digitAt = !part.empty() && part[0] == '-' ? 1 : 0;
    // from_chars would also take "inf" and "nan", which are not decimal numbers.
    if (digitAt >= part.size() ||
        !(std::isdigit(static_cast<unsigned char>(part[digitAt])) || part[digitAt] == '.'))
        return std::nullopt;
    float value = 0.0f;
    auto [end, ec] =
        std::from_chars(part.data(), part.data() + part.size(), value, std::chars_format::general);
    // A number must fill its part: "0.5x" parses as 0.5 but stops before the x, so it is rejected.
    if (ec != std::errc{} || end != part.data() + part.size())
        return std::nullopt;
    return value;
}

std::string RemoveAll(std::string_view text, std::string_view what) {
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    // `what` must not be empty: an empty one is found at pos itself, and the loop would never
    // advance.
    for (size_t hit; (hit = text.find(what, pos)) != std::string_view::npos; pos = hit + what.size())
        out.append(text.substr(pos, hit - pos));
    out.append(text.substr(pos));
    return out;
}

}  // namespace

std::string ColorToString(pl::Color c) {
    std::string out = "RGBA(";
    AppendFixed3(out, c.r);
    out += ", ";
    AppendFixed3(out, c.g);
    out += ", ";
    AppendFixed3(out, c.b);
    out += ", ";
    AppendFixed3(out, c.a);
    out += ')';
    return out;
}

std::optional<pl::Color> StringToColor(std::string_view val) {
    const std::string inner = RemoveAll(RemoveAll(val, "RGBA("), ")");
    float parts[4] = {};
    std::string_view rest = inner;
    bool ok = true;
    for (int i = 0; i < 4 && ok; ++i) {
        const size_t comma = rest.find(',');
        // The first three parts must each end at a comma; what follows the fourth is ignored.
        if (i < 3 && comma == std::string_view::npos)
            ok = false;
        // With no comma left, npos makes substr take the whole remainder, which is how a fourth
        // part without a trailing comma is read.
        auto value = ParseComponent(rest.substr(0, comma));
        if (!value)
            ok = false;
        if (ok) {
            parts[i] = *value;
            rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
        }
    }
    if (!ok) {
        constexpr size_t kShown = 80;
        pl::Log::Warn(
            pl::Str("Unreadable colour \"", val.substr(0, kShown), val.size() > kShown ? "..." : "", "\""));
        return std::nullopt;
    }
    return pl::Color{parts[0], parts[1], parts[2], parts[3]};
}
