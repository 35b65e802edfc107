// The Base64 text service: the decoder on arbitrary text, and the encoder on
// arbitrary bytes. Decoding is strict, so any text it accepts is exactly what
// the encoder writes for the decoded bytes.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "FuzzCheck.h"
#include "platform/Base64.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto bytes = pl::Base64Decode(text))
        FUZZ_CHECK(pl::Base64Encode(*bytes) == text);

    const std::span<const std::uint8_t> raw(data, size);
    const std::string encoded = pl::Base64Encode(raw);
    auto back = pl::Base64Decode(encoded);
    FUZZ_CHECK(back.has_value());
    FUZZ_CHECK(back->size() == size && std::equal(back->begin(), back->end(), raw.begin()));
    return 0;
}
