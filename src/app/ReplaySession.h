#pragma once
// What the front ends share to record a run and to play one back.
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "app/CommandLine.h"
#include "app/GameSession.h"
#include "app/ReplayFile.h"
#include "platform/Input.h"
#include "platform/World.h"

namespace parkline {

// Passes on what another input source reports and writes it into a replay.
class RecordingInput : public pl::InputSource {
public:
    RecordingInput(pl::InputSource* inner, ReplayWriter& writer) : m_inner(inner), m_writer(writer) {}
    void Collect(int frame, std::vector<pl::InputEvent>& out) override;
    // Events the replay format could not hold (the replay will not match from there).
    int refused() const { return m_refused; }

private:
    pl::InputSource* m_inner;
    ReplayWriter& m_writer;
    int m_refused = 0;
};

// A replay being written to a file as the run goes.
// The file appears under its name only once its header is complete, so a
// kill at any moment leaves either no recording or one that plays.
class ReplayRecording {
public:
    // Opens "<file>.part"; false (and one log line) when it cannot be written.
    bool Open(const std::filesystem::path& file);
    // Writes the header (the build, the run's options and the profile as the
    // run starts), then gives the file its name.
    void Start(const AppOptions& options, pl::World& world);
    ReplayWriter& writer() { return *m_writer; }
    // After each frame: a hash every kHashInterval frames.
    void AfterFrame(pl::World& world, int framesRun);
    // The end: the last hash (unless it was just taken) and the frame count.
    // False when the file could not be written completely.
    bool Finish(pl::World& world, int framesRun);

private:
    std::ofstream m_file;
    std::filesystem::path m_path, m_partPath;
    std::unique_ptr<ReplayWriter> m_writer;
    int m_lastHashFrame = 0;
};

// The profile a replay starts from, in a fresh folder of its own, so the
// player's profile neither changes the replay nor is changed by it.
class ReplayProfile {
public:
    ReplayProfile() = default;
    ~ReplayProfile();
    ReplayProfile(const ReplayProfile&) = delete;
    ReplayProfile& operator=(const ReplayProfile&) = delete;
    // False (and one log line) when the folder or its store cannot be made.
    bool Create(const ReplayHeader& header);
    const std::filesystem::path& dir() const { return m_dir; }

private:
    std::filesystem::path m_dir;
};

// The options of a run that plays `replay`: its scene, mode, seed and touch
// flag, the profile folder, and what the command line asked of the playback.
AppOptions OptionsForReplay(const AppOptions& commandLine, const ReplayData& replay,
                            const std::filesystem::path& profileDir);

// A launched run's replay counts frames from its first, while the world that
// plays it counts on from where the recording world stood: this shifts the
// frame a source is asked for back to the replay's count.
class FrameOffsetInput : public pl::InputSource {
public:
    FrameOffsetInput(pl::InputSource* inner, int offset) : m_inner(inner), m_offset(offset) {}
    void Collect(int frame, std::vector<pl::InputEvent>& out) override {
        if (m_inner && frame >= m_offset) m_inner->Collect(frame - m_offset, out);
    }

private:
    pl::InputSource* m_inner;
    int m_offset;
};

// Loads the replay's scene in `session` (made with OptionsForReplay) as the
// recording found it: for a run the menu launched, with the hand-off it was
// given, its start-up begun a frame before, and the clocks and physics carry
// of that moment. Returns the frame count the replay's frame 0 has (0 for a
// replay recorded from a fresh start): what FrameOffsetInput shifts by.
int StartReplayScene(GameSession& session, const ReplayData& replay);

// Compares the hashes of a playback with the recorded ones, in frame order.
class ReplayVerifier {
public:
    explicit ReplayVerifier(const ReplayData& replay) : m_replay(replay) {}
    // After each frame; the first difference is kept and reported (true).
    // So is, on the last frame, a playback that checked no hash at all: a
    // verification that checked nothing has not verified anything.
    bool AfterFrame(pl::World& world, int framesRun);
    bool diverged() const { return m_divergedAt.has_value(); }
    // Every recorded hash was checked and matched, and there was at least one.
    bool passed() const { return !diverged() && m_checked > 0 && m_next == m_replay.hashes.size(); }
    std::string Report() const;
    int checked() const { return m_checked; }

private:
    const ReplayData& m_replay;
    size_t m_next = 0;
    int m_checked = 0;
    std::optional<int> m_divergedAt;
    uint64_t m_expected = 0, m_got = 0;
};

}  // namespace parkline
