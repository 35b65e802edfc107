// The headless input script comes from files players and bug reports hand us.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzCheck.h"
#include "platform/InputScript.h"
#include "platform/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (pl::Log::SetStderrEcho(false), true);
    (void)quiet;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    pl::InputScript script;
    if (!pl::InputScript::Parse(text, script).ok) return 0;
    // What parses must write back and parse to the same events.
    std::string written = script.Write();
    pl::InputScript again;
    FUZZ_CHECK(pl::InputScript::Parse(written, again).ok);
    FUZZ_CHECK(again.Write() == written);
    std::vector<pl::InputEvent> events;
    for (int f = 0; f <= script.lastFrame() && f < 64; ++f) script.Collect(f, events);
    return 0;
}
