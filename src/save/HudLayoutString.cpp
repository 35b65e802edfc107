#include "save/HudLayoutString.h"

#include "platform/Format.h"
#include "platform/Log.h"

namespace save {

namespace {

// A build that wrote under a locale with a decimal comma left "0,02;0,4666666":
// the comma is never a separator of this string, so it reads as the point.
std::string PointDecimal(std::string text) {
    for (char& c : text)
        if (c == ',')
            c = '.';
    return text;
}

// Written with a point and never in exponent form: an exponent's minus sign
// would read as the element separator. Anything below 0.0001 is 0 on screen.
std::string Coordinate(float v) {
    return pl::FormatFloat(v < 0.0001f ? 0.0f : v);
}

}  // namespace

int ReadHudPositions(const std::string& stored, std::vector<pl::Vector2>& positions) {
    if (stored.empty())
        return 0;
    int read = 0;
    size_t index = 0, start = 0;
    while (start <= stored.size() && index < positions.size()) {
        size_t end = stored.find('-', start);
        if (end == std::string::npos)
            end = stored.size();
        const std::string part = stored.substr(start, end - start);
        const size_t semi = part.find(';');
        float x = 0.0f, y = 0.0f;
        if (semi != std::string::npos) {
            const size_t semi2 = part.find(';', semi + 1);
            const std::string ys =
                part.substr(semi + 1, semi2 == std::string::npos ? std::string::npos : semi2 - semi - 1);
            if (pl::ParseFloat(PointDecimal(part.substr(0, semi)), x) && pl::ParseFloat(PointDecimal(ys), y)) {
                positions[index] = {x, y};
                ++read;
            }
        }
        ++index;
        start = end + 1;
    }
    if (read < static_cast<int>(index))
        pl::Log::Warn(pl::Str("the stored HUD layout has ", index - static_cast<size_t>(read),
                              " unreadable positions; those keep the default"));
    return read;
}

std::string WriteHudPositions(const std::vector<pl::Vector2>& positions) {
    std::string out;
    for (size_t k = 0; k < positions.size(); ++k) {
        if (k > 0)
            out += '-';
        out += Coordinate(positions[k].x);
        out += ';';
        out += Coordinate(positions[k].y);
    }
    return out;
}

}  // namespace save
