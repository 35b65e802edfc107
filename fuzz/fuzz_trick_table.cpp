// The trick table is designer data read at start-up; a broken file must be
// refused with a line, never crash the game.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzCheck.h"
#include "content/TrickTable.h"
#include "platform/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (pl::Log::SetStderrEcho(false), true);
    (void)quiet;
    auto result = parkline::ParseTrickTable(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz");
    FUZZ_CHECK(result.ok() == result.error.empty());
    return 0;
}
