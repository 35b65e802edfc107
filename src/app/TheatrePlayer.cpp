/*
 * Plays a recorded run by feeding its input to a headless GameSession. Step runs one recorded
 * frame, and Advance and SeekTo are loops over it; Restart builds the session at frame 0, since a
 * session cannot run backwards. Open refuses a replay whose version or first state hash differs.
 */
#include "app/TheatrePlayer.h"

#include <algorithm>
#include <cmath>

#include "app/ReplayStateHash.h"
#include "platform/Log.h"

namespace parkline {

int FramesThisShownFrame(float speed, float& carry) {
    // Written as a negated test so that NaN also runs nothing; the carry is kept for when play
    // resumes.
    if (!(speed > 0.0f)) return 0;
    carry += speed;
    // At 0.25 the carry goes 0.25, 0.5, 0.75, 1.0, so the fourth call returns 1. The small
    // tolerance lets a sum such as 0.99995 count as 1, and the max below then stops the carry from
    // going negative.
    const int n = static_cast<int>(std::floor(carry + 1e-4f));
    carry = std::max(0.0f, carry - static_cast<float>(n));
    return n;
}

std::optional<std::string> VersionMismatch(const ReplayHeader& header, const std::string& thisBuild) {
    if (header.version == thisBuild) return std::nullopt;
    return "This replay was recorded by version " + (header.version.empty() ? std::string("?") : header.version) +
           " of the game, this is " + thisBuild + ": it cannot be shown.";
}

TheatrePlayer::~TheatrePlayer() {
    // The session uses the profile's folder: it goes first.
    m_session.reset();
    // The session also holds a raw pointer to m_shifted, which is declared after it and would
    // otherwise be destroyed first.
    m_profile.reset();
}

bool TheatrePlayer::Open(const std::filesystem::path& file, const AppOptions& commandLine, std::string* problem) {
    ReplayData replay;
    const ReplayLoadResult loaded = LoadReplay(file, replay);
    if (!loaded.ok) {
        if (problem) *problem = "This replay cannot be read (" + loaded.error + ").";
        return false;
    }
    return Open(std::move(replay), commandLine, problem);
}

bool TheatrePlayer::Open(ReplayData replay, const AppOptions& commandLine, std::string* problem) {
    const auto fail = [&](std::string line) {
        if (problem) *problem = std::move(line);
        pl::Log::Warn("theatre: " + (problem ? *problem : std::string()));
        m_session.reset();
        return false;
    };
    if (auto mismatch = VersionMismatch(replay.header, PARKLINE_VERSION)) return fail(*mismatch);
    if (replay.hashes.empty() || replay.frames <= 0)
        return fail("This replay holds no checked frames: it cannot be shown.");
    m_replay = std::move(replay);
    m_profile = std::make_unique<ReplayProfile>();
    if (!m_profile->Create(m_replay.header)) return fail("This replay's profile cannot be set up (see the log).");
    m_options = OptionsForReplay(commandLine, m_replay, m_profile->dir());
    m_options.mode = AppMode::Headless;

    // The first hash tells whether this build rides the run as it was ridden:
    // a changed map or rule shows there, long before the player would see it.
    const ReplayHash& first = m_replay.hashes.front();
    // With a first hash at frame 60, frames 0 to 59 are run before the states are compared.
    SeekTo(first.frame);
    if (StateHash(world()) != first.value)
        return fail("This replay no longer matches the game's maps or rules: it cannot be shown.");
    SeekTo(0);
    return true;
}

void TheatrePlayer::Restart() {
    // The old session goes before m_script and m_shifted are replaced, because its engine still
    // points at them.
    m_session.reset();
    m_session = std::make_unique<GameSession>(m_options);
    m_script = m_replay.input;
    pl::Engine& engine = m_session->engine();
    m_shifted = std::make_unique<FrameOffsetInput>(
        &m_script, m_replay.header.launch ? m_replay.header.launch->startFrame : 0);
    engine.SetInputSource(m_shifted.get());
    engine.SetRenderer(&m_session->headlessGuiFrame());
    if (m_guiBackend) m_session->gui().SetBackend(m_guiBackend);
    StartReplayScene(*m_session, m_replay);
    m_frame = 0;
    m_carry = 0.0f;
}

void TheatrePlayer::SetGuiBackend(pl::GuiBackend* backend) {
    m_guiBackend = backend;
    if (m_session) m_session->gui().SetBackend(backend ? backend : &m_session->guiRecorder());
}

bool TheatrePlayer::Step() {
    if (!m_session || atEnd()) return false;
    const int f = m_frame;
    // The screen size and input reset recorded for frame f must be in place before that frame
    // runs.
    if (auto screen = m_replay.Screen(f)) m_session->gui().SetScreenSize(screen->first, screen->second);
    if (m_replay.resets.count(f)) world().input().Reset();
    m_session->engine().RunFrame(m_replay.FrameTime(f));
    ++m_frame;
    return true;
}

int TheatrePlayer::Advance(float speed) {
    int ran = 0;
    // Step ends the loop early at the end of the run: at 2x with one frame left, this returns 1.
    for (int n = FramesThisShownFrame(speed, m_carry); n > 0 && Step(); --n) ++ran;
    return ran;
}

void TheatrePlayer::SeekTo(int frame) {
    frame = std::clamp(frame, 0, m_replay.frames);
    // Forward from here when that is on the way; back means from the start.
    if (!m_session || frame < m_frame) Restart();
    // From frame 100, a seek to 130 runs 30 frames, while a seek to 40 restarts and runs 40.
    while (m_frame < frame && Step()) {
    }
}

}  // namespace parkline
