// Colour text as a hand-edited or damaged store might hold it. A colour that
// reads must write back to text that reads as the same colour to three decimals.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzCheck.h"
#include "platform/Log.h"
#include "save/ColorString.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    pl::Log::SetStderrEcho(false);
    return 0;
}

namespace {
bool Close(float a, float b) {
    // Three decimals, plus the float's own rounding at large magnitudes.
    return std::fabs(a - b) <= 0.0005f + std::fabs(b) * 1e-6f;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto color = StringToColor(text);
    if (!color)
        return 0;
    FUZZ_CHECK(std::isfinite(color->r) && std::isfinite(color->g) && std::isfinite(color->b) &&
               std::isfinite(color->a));
    const std::string written = ColorToString(*color);
    auto back = StringToColor(written);
    FUZZ_CHECK(back.has_value());
    FUZZ_CHECK(Close(back->r, color->r) && Close(back->g, color->g) && Close(back->b, color->b) &&
               Close(back->a, color->a));
    FUZZ_CHECK(ColorToString(*back) == written);
    return 0;
}
