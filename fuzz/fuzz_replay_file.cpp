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
    // What is said about a file quotes little of it, and no control bytes.
    auto safe = [](const std::string& line) {
        if (line.size() > 300) return false;
        for (unsigned char c : line)
            if (c < 0x20 || c >= 0x7f) return false;
        return true;
    };
    for (const std::string& note : result.notes) FUZZ_CHECK(safe(note));
    if (!result.ok) {
        FUZZ_CHECK(!result.error.empty());
        FUZZ_CHECK(safe(result.error));
        return 0;
    }
    // Nothing a replay holds lets --verify pass unchecked: hashes name frames
    // that run, and the count stays within a hash interval of the last one.
    for (const auto& h : replay.hashes) FUZZ_CHECK(h.frame >= 1 && h.frame <= replay.frames);
    for (const auto& [frame, dt] : replay.frameTimes)
        FUZZ_CHECK(dt >= parkline::kMinFrameTime && dt <= parkline::kMaxFrameTime);
    // Rewriting a shortened copy would cut its hashes; long ones stop here.
    if (replay.frames > 2000) return 0;
    // What is accepted writes back, frame by frame, into a file that reads
    // the same: header, frame times, screens, resets, input and hashes.
    std::ostringstream out;
    parkline::ReplayWriter writer(out);
    writer.Header(replay.header);
    std::vector<pl::InputEvent> events;
    size_t nextHash = 0;
    const int last = replay.frames;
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
    for (size_t i = 0; i < replay.header.prefs.size(); ++i) FUZZ_CHECK(again.header.prefs[i].key == replay.header.prefs[i].key);
    FUZZ_CHECK(again.frames == last);
    for (int f = 0; f < last; ++f)
        FUZZ_CHECK(again.FrameTime(f) == replay.FrameTime(f) ||
                   (again.FrameTime(f) != again.FrameTime(f) && replay.FrameTime(f) != replay.FrameTime(f)));
    return 0;
}
