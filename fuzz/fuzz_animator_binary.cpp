// The animation graph's binary form is read back from the cache folder at
// start-up; whatever bytes are there must give a refusal or a sound graph.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "FuzzCheck.h"
#include "platform/AnimatorBinary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto graph = pl::DecodeAnimatorGraph(std::span<const uint8_t>(data, size), &error);
    FUZZ_CHECK((graph == nullptr) != error.empty());
    if (graph) {
        // What it encodes to reads back, and is then stable (decoding may
        // only put blend motions in order).
        const auto again = pl::EncodeAnimatorGraph(*graph);
        auto reread = pl::DecodeAnimatorGraph(again);
        FUZZ_CHECK(reread != nullptr);
        FUZZ_CHECK(pl::EncodeAnimatorGraph(*reread) == again);
    }
    return 0;
}
