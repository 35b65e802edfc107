// S-K-A-T-E trick texts come from map files; the check that reads them as
// trick labels must answer for any text, never crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzCheck.h"
#include "content/TrickTable.h"
#include "content/maps/SkateTrickCheck.h"
#include "platform/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (pl::Log::SetStderrEcho(false), true);
    (void)quiet;
    static const parkline::TrickTableLoadResult table = parkline::LoadCheckedTrickTable();
    FUZZ_CHECK(table.ok());
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string why = parkline::WhyNoLabelReads(*table.table, text);
    // A label the check accepts names tricks only: it cannot be empty.
    FUZZ_CHECK(!why.empty() || !text.empty());
    return 0;
}
