#pragma once
// The input script of headless runs, replays and bug reports: per-frame key,
// touch, tilt and pointer events in a small text format, one event a line:
//
//   <frame> key down|up <KeyName>
//   <frame> touch <id> began|moved|stationary|ended|canceled <x> <y>
//   <frame> tilt <x> <y> <z>
//   <frame> pointer down|up|move <x> <y>
//   <frame> pad button down|up <Button>        (A, B, X, Y, Start, DpadUp, ...)
//   <frame> pad axis <Axis> <value>            (LeftX, LeftY, RightX, RightY,
//                                               TriggerLeft, TriggerRight; -1..1)
//   <frame> pad connected|disconnected
//
// '#' starts a comment that runs to the end of the line; blank lines are fine.
// Frames count from 0 and an event applies before that frame's update.
// Coordinates are pixels from the bottom-left. Key names are those of
// KeyFromName ("A", "7", "Alpha7", "Space", "LeftShift", ...). Words are
// case-sensitive. Lines may name frames in any order; events of one frame
// keep the order of the file.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Input.h"

namespace pl {

struct InputScriptParseResult {
    bool ok = false;
    std::string error;  // "line N: what is wrong", or why the file could not be read
};

class InputScript : public InputSource {
public:
    // The highest frame a script may name; keeps frame arithmetic far from overflow.
    static constexpr int kMaxFrame = 100'000'000;

    struct Entry {
        int frame = 0;
        InputEvent event;
    };

    // Replaces `out` with the parsed script. On an error `out` is left as it
    // was, the error names the first bad line and (unless `logError` is false,
    // for a caller that reports the error itself) one line is logged. Never throws.
    static InputScriptParseResult Parse(std::string_view text, InputScript& out, bool logError = true);
    // As Parse, from a file; an unreadable file is an error too.
    static InputScriptParseResult Load(const std::filesystem::path& file, InputScript& out);

    // Appends the events of exactly `frame`, in file order.
    void Collect(int frame, std::vector<InputEvent>& out) override;

    // Highest frame named, -1 when empty.
    int lastFrame() const;
    const std::vector<Entry>& entries() const { return m_entries; }
    bool empty() const { return m_entries.empty(); }

    // The events in the script format, ordered by frame; Parse reads back the same events.
    std::string Write() const;

    // Adds an event after those already held for `frame` (recording a
    // replay). Refuses, with false, what the format cannot hold: a frame
    // outside 0..kMaxFrame, no valid key, a negative finger id or a non-finite number.
    bool Add(int frame, InputEvent e);

private:
    std::vector<Entry> m_entries;  // sorted by frame, stable within a frame
};

}  // namespace pl
