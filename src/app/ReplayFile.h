#pragma once
// A recorded run: what is needed to play it again frame for frame (the
// build's version, the scene, mode and seed, the profile's preferences, each
// frame's frame time, GUI screen size and input events) and, every
// kHashInterval frames, a hash of the simulation state to check a replay by.
//
// The file is text, one record a line, '#' starting a comment:
//
//   parkline-replay 1                  first line: the format and its version
//   version 0.1.0                      the build that recorded it
//   scene 100 | mode 0 | seed 1 | touch 0
//   pref <TAB> int|float|string <TAB> KEY <TAB> VALUE   the profile at the start
//   launch <frame count> <game seconds> <physics carry>   a run the menu launched (below)
//   launch-mode 0 | launch-board 1 0 2 0 0 | launch-color r g b a
//   launch-items <TAB> NAME <TAB> NAME ...                what the run was handed
//   launch-hud <element> <x> <y> <width> <height>
//   summary <score> <record 0|1> <unix seconds>          for the replay list
//   frame-time <frame> <seconds>       the frame time from that frame on
//   screen <frame> <width> <height>    the GUI screen size from that frame on
//   reset <frame>                      input released before that frame (focus lost)
//   input <frame> key down UpArrow     an input event, in the input script's words
//   hash <frame> <16 hex digits>       the state hash after that many frames
//   failure <frame> <text>             what a soak run found, for the reader
//   frames <count>                     how many frames the run had
//
// Header lines (version to pref) come before the first frame line. Numbers
// are written in their shortest exact form, so a replay reads back the very
// same floats. Frame times are 0.00001 to 0.1 s; hashes name frames from 1;
// "frames" is at most kHashInterval beyond the last hash. A recording that
// was cut short (no "frames" line) plays up to the last frame it names; a
// last line cut off mid-way (no newline) that does not read is dropped.
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/InputScript.h"
#include "platform/PrefsStore.h"
#include "run/RunHandOff.h"

namespace parkline {

inline constexpr int kReplayFormatVersion = 1;
// Frames between state hashes.
inline constexpr int kHashInterval = 60;
// Frame times a replay may hold: what the game honours as it is (it cuts
// longer frames to 0.1 s itself).
inline constexpr float kMinFrameTime = 1.0e-5f;
inline constexpr float kMaxFrameTime = 0.1f;
inline constexpr const char* kMinFrameTimeText = "0.00001";
inline constexpr const char* kMaxFrameTimeText = "0.1";
// Sides of the GUI screen a replay may name, in pixels.
inline constexpr float kMinScreenSide = 1.0f;
inline constexpr float kMaxScreenSide = 65536.0f;

// A run the menu launched is recorded from the first frame of its map, with
// what the live world had then that a fresh session would not: its clocks,
// the physics time carried into that frame and the hand-off the menu gave
// the run manager (whose start-up had already begun on the menu's last frame).
struct ReplayLaunch {
    int startFrame = 0;         // the world's frame count on the map's first frame
    double startTime = 0.0;     // game seconds since the game started, then
    double accumulator = 0.0;   // physics time not yet stepped, then
    run::RunChoices choices;    // scene = the header's scene
};

// What the replay list shows of a recorded run.
struct ReplaySummary {
    int score = 0;
    bool record = false;      // the run set the map's record
    int64_t recordedAt = 0;   // unix seconds when the run ended
};

struct ReplayHeader {
    std::string version;  // of the build that recorded it
    int scene = 0;
    int gameMode = 0;
    uint64_t seed = 1;
    bool touch = false;
    std::vector<pl::PrefEntry> prefs;
    std::optional<ReplayLaunch> launch;
    std::optional<ReplaySummary> summary;
};

struct ReplayHash {
    int frame = 0;  // frames run when it was taken
    uint64_t value = 0;
};

struct ReplayData {
    ReplayHeader header;
    std::map<int, float> frameTimes;                  // change points: frame -> seconds
    std::map<int, std::pair<float, float>> screens;   // change points: frame -> width, height
    std::set<int> resets;
    pl::InputScript input;
    std::vector<ReplayHash> hashes;  // in frame order
    std::vector<std::pair<int, std::string>> failures;
    int frames = 0;

    // The frame time of `frame`: the last change point at or before it (1/60 s before any).
    float FrameTime(int frame) const;
    // The screen size of `frame`, when the recording named one by then.
    std::optional<std::pair<float, float>> Screen(int frame) const;
};

struct ReplayLoadResult {
    bool ok = false;
    std::string error;  // "line N: what is wrong", or why the file could not be read
    std::vector<std::string> notes;  // what a replay that loads lacks (a cut-off last line)
};

// Parses a replay; `out` is untouched on an error. Never throws.
ReplayLoadResult ParseReplay(std::string_view text, ReplayData& out);
ReplayLoadResult LoadReplay(const std::filesystem::path& file, ReplayData& out);

// Writes a replay as the run goes, so a run that ends abruptly still leaves
// the frames it had. Lines go out in frame order; frame-time and screen
// lines only when they change.
class ReplayWriter {
public:
    explicit ReplayWriter(std::ostream& out) : m_out(out) {}

    void Header(const ReplayHeader& header);
    // Call once per frame, before the frame runs.
    void BeginFrame(int frame, float frameTime, float screenWidth, float screenHeight);
    void Reset(int frame);
    // False (and nothing written) for an event the input format cannot hold.
    bool Input(int frame, const pl::InputEvent& event);
    void Hash(int frame, uint64_t value);
    void Failure(int frame, const std::string& text);
    void End(int frames);
    // False once a write failed (disk full, closed pipe).
    bool good() const;

private:
    std::ostream& m_out;
    std::optional<float> m_frameTime;
    std::optional<std::pair<float, float>> m_screen;
};

// The state hash as the file writes it: 16 lower-case hex digits.
std::string HashText(uint64_t value);

}  // namespace parkline
