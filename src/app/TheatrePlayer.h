#pragma once
// The replay theatre's playback: a recorded run played again from its input
// (the simulation is deterministic, so playing is re-simulating), one frame
// at a time, at a chosen speed, and seeking to any frame by re-simulating
// headless from the start in a fresh session.
//
// A replay that this build cannot show faithfully is refused before it
// plays, with one line saying why: another build's version line, or a state
// hash that differs on the first check (the map or the rules changed since).
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/CommandLine.h"
#include "app/GameSession.h"
#include "app/ReplayFile.h"
#include "app/ReplaySession.h"
#include "platform/InputScript.h"

namespace parkline {

// Playback speeds the theatre offers.
inline constexpr float kTheatreSpeeds[] = {0.25f, 0.5f, 1.0f, 2.0f};

// How many simulation frames one shown frame runs at `speed`: the fraction
// left over is carried in `carry`, so 0.5x runs a frame every other time and
// the simulation keeps its recorded frame times at every speed.
int FramesThisShownFrame(float speed, float& carry);

// The line shown for a replay whose build differs, or nullopt when it matches.
std::optional<std::string> VersionMismatch(const ReplayHeader& header, const std::string& thisBuild);

class TheatrePlayer {
public:
    TheatrePlayer() = default;
    ~TheatrePlayer();
    TheatrePlayer(const TheatrePlayer&) = delete;
    TheatrePlayer& operator=(const TheatrePlayer&) = delete;

    // Takes `replay` and checks that it can be shown (its version line, then
    // its first state hash). False, with the one line in `problem`, when not.
    bool Open(ReplayData replay, const AppOptions& commandLine, std::string* problem);
    // The same from a file.
    bool Open(const std::filesystem::path& file, const AppOptions& commandLine, std::string* problem);

    // Frames run so far and in all.
    int frame() const { return m_frame; }
    int frames() const { return m_replay.frames; }
    bool atEnd() const { return m_frame >= m_replay.frames; }
    // Runs the next recorded frame; false (nothing run) at the end.
    bool Step();
    // Runs what one shown frame runs at `speed` (paused: nothing).
    int Advance(float speed);
    // Puts the playback at `frame` (clamped to the run): re-simulates from
    // the start in a fresh session, without rendering.
    void SeekTo(int frame);

    // Where the played run's GUI passes draw (the session's recorder when null);
    // kept across the fresh sessions that seeking makes.
    void SetGuiBackend(pl::GuiBackend* backend);

    GameSession& session() { return *m_session; }
    pl::World& world() { return m_session->world(); }
    const ReplayData& replay() const { return m_replay; }

private:
    void Restart();

    ReplayData m_replay;
    AppOptions m_options;
    std::unique_ptr<ReplayProfile> m_profile;
    std::unique_ptr<GameSession> m_session;
    pl::InputScript m_script;
    std::unique_ptr<FrameOffsetInput> m_shifted;
    pl::GuiBackend* m_guiBackend = nullptr;
    int m_frame = 0;
    float m_carry = 0.0f;
};

}  // namespace parkline
