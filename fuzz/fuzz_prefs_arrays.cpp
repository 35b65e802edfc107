// Every decoder of the encoded preference arrays on the same stored text, as
// an old build, another tool or a damaged store might have left it. Whatever
// a decoder accepts must encode back and decode to the same values; the
// numeric kinds must even give back the very same text.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "FuzzCheck.h"
#include "platform/Log.h"
#include "save/PrefsArraysCodec.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    pl::Log::SetStderrEcho(false);
    return 0;
}

namespace {

// Bitwise, so NaN payloads and signed zeros count.
template <typename T>
bool SameBits(const std::vector<T>& a, const std::vector<T>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

template <typename T, typename Decode, typename Encode>
void CheckNumeric(std::string_view text, Decode decode, Encode encode) {
    auto values = decode("k", text);
    if (!values)
        return;
    const std::string again = encode(std::span<const T>(*values));
    FUZZ_CHECK(again == text);
    auto back = decode("k", again);
    FUZZ_CHECK(back.has_value());
    FUZZ_CHECK(SameBits(*back, *values));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    using namespace PrefsArraysCodec;

    CheckNumeric<float>(text, DecodeFloats, EncodeFloats);
    CheckNumeric<int>(text, DecodeInts, EncodeInts);
    CheckNumeric<pl::Vector2>(text, DecodeVector2s, EncodeVector2s);
    CheckNumeric<pl::Vector3>(text, DecodeVector3s, EncodeVector3s);
    CheckNumeric<pl::Quaternion>(text, DecodeQuaternions, EncodeQuaternions);
    CheckNumeric<pl::Color>(text, DecodeColors, EncodeColors);

    if (auto bools = DecodeBools("k", text)) {
        // Never more booleans than the decoded bytes hold bits: 8 per byte, 3 bytes per 4 characters.
        FUZZ_CHECK(bools->size() <= size * 6);
        auto back = DecodeBools("k", EncodeBools(*bools));
        FUZZ_CHECK(back.has_value() && *back == *bools);
    }

    if (auto strings = DecodeStrings("k", text)) {
        size_t total = 0;
        for (const std::string& s : *strings)
            total += s.size();
        FUZZ_CHECK(total <= size);
        auto encoded = EncodeStrings("k", *strings);
        FUZZ_CHECK(encoded.has_value());  // what decodes is valid UTF-8 of at most 255 units
        auto back = DecodeStrings("k", *encoded);
        FUZZ_CHECK(back.has_value() && *back == *strings);
    }

    if (auto tag = StoredTag("k", text))
        FUZZ_CHECK(!text.empty());
    return 0;
}
