// Replay files come back to us in bug reports and from soak failures.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string_view>

#include "FuzzCheck.h"
#include "app/ReplayFile.h"
#include "platform/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (pl::Log::SetStderrEcho(false), true);
    (void)quiet;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    parkline::ReplayData replay;
    const parkline::ReplayLoadResult result = parkline::ParseReplay(text, replay);
    if (!result.ok) {
        FUZZ_CHECK(!result.error.empty());
        return 0;
    }
    // What is accepted writes back, frame by frame, into a file that reads
    // the same: header, frame times, screens, resets, input and hashes.
    std::ostringstream out;
    parkline::ReplayWriter writer(out);
    writer.Header(replay.header);
    std::vector<pl::InputEvent> events;
    size_t nextHash = 0;
    const int last = std::min(replay.frames, 2000);
    for (int f = 0; f < last; ++f) {
        const auto screen = replay.Screen(f).value_or(std::pair{1280.0f, 720.0f});
        writer.BeginFrame(f, replay.FrameTime(f), screen.first, screen.second);
        if (replay.resets.count(f))
            writer.Reset(f);
        events.clear();
        replay.input.Collect(f, events);
        for (const pl::InputEvent& e : events)
            writer.Input(f, e);
        while (nextHash < replay.hashes.size() && replay.hashes[nextHash].frame <= f + 1) {
            writer.Hash(replay.hashes[nextHash].frame, replay.hashes[nextHash].value);
            ++nextHash;
        }
    }
    writer.End(last);
    parkline::ReplayData again;
    const parkline::ReplayLoadResult reread = parkline::ParseReplay(out.str(), again);
    FUZZ_CHECK(reread.ok);
    FUZZ_CHECK(again.header.scene == replay.header.scene);
    FUZZ_CHECK(again.header.gameMode == replay.header.gameMode);
    FUZZ_CHECK(again.header.seed == replay.header.seed);
    FUZZ_CHECK(again.header.prefs.size() == replay.header.prefs.size());
    FUZZ_CHECK(again.frames == last);
    for (int f = 0; f < last; ++f)
        FUZZ_CHECK(again.FrameTime(f) == replay.FrameTime(f) ||
                   (again.FrameTime(f) != again.FrameTime(f) && replay.FrameTime(f) != replay.FrameTime(f)));
    return 0;
}
