/*
 * Records a run to a file and plays one back. Recording opens a ".part" file, writes the header,
 * renames the file, then adds state hashes as frames go by and a closing frame count. Playback
 * copies the recorded preferences into a temporary folder, takes its options from the header,
 * loads the scene and compares a fresh hash with each recorded one as its frame comes up. Open
 * must succeed before Start or a per-frame call, since they use the writer it makes.
 */
#include "app/ReplaySession.h"

#include <unistd.h>

#include <atomic>

#include "app/ReplayStateHash.h"
#include "platform/Gui.h"
#include "platform/Log.h"
#include "platform/PrefsStore.h"
#include "run/MenuToMap.h"

namespace parkline {

void RecordingInput::Collect(int frame, std::vector<pl::InputEvent>& out) {
    const size_t first = out.size();
    if (m_inner) m_inner->Collect(frame, out);
    // Only what this call appended is written; events that were already in `out` belong to another
    // source.
    for (size_t i = first; i < out.size(); ++i)
        if (!m_writer.Input(frame, out[i])) ++m_refused;
}

bool ReplayRecording::Open(const std::filesystem::path& file) {
    m_path = file;
    m_partPath = file;
    m_partPath += ".part";
    m_file.open(m_partPath, std::ios::out | std::ios::trunc | std::ios::binary);
    if (!m_file) {
        pl::Log::Warn("replay: cannot write " + file.string());
        return false;
    }
    m_writer = std::make_unique<ReplayWriter>(m_file);
    return true;
}

void ReplayRecording::Start(const AppOptions& options, pl::World& world) {
    ReplayHeader header;
    header.version = PARKLINE_VERSION;
    header.scene = options.scene;
    header.gameMode = options.gameMode;
    header.seed = options.seed;
    header.touch = options.touch;
    if (world.prefs()) header.prefs = world.prefs()->List();
    m_writer->Header(header);
    // The header must leave the stream's buffer before the rename, or the file could carry its
    // final name with half a header.
    m_file.flush();
    // The open file keeps being written under its new name.
    std::error_code ec;
    std::filesystem::rename(m_partPath, m_path, ec);
    if (ec) {
        pl::Log::Warn(pl::Str("replay: cannot name the recording ", m_path.string(), ": ", ec.message()));
        // Later output to a failed stream is dropped, and Finish then reports the recording as
        // incomplete.
        m_file.setstate(std::ios::failbit);
    }
}

void ReplayRecording::AfterFrame(pl::World& world, int framesRun) {
    if (framesRun % kHashInterval != 0) return;
    m_writer->Hash(framesRun, StateHash(world));
    m_lastHashFrame = framesRun;
}

// A run of 150 frames has hashes at 60 and 120 and gets one more at 150; a run of 120 gets none,
// as that one was just taken. A run of no frames has only its count written.
bool ReplayRecording::Finish(pl::World& world, int framesRun) {
    if (framesRun > 0 && m_lastHashFrame != framesRun) m_writer->Hash(framesRun, StateHash(world));
    m_writer->End(framesRun);
    return m_writer->good();
}

ReplayProfile::~ReplayProfile() {
    // The path is empty when no folder was made. The error code overload keeps a failed removal
    // from throwing out of the destructor.
    if (m_dir.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(m_dir, ec);
}

bool ReplayProfile::Create(const ReplayHeader& header) {
    static std::atomic<int> counter{0};
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) base = std::filesystem::current_path(ec);
    // The process id keeps running games apart, the counter the profiles within one game.
    m_dir = base / pl::Str("parkline-replay-", ::getpid(), "-", counter++);
    // create_directories returns false for a folder that already exists, so one left by an earlier
    // process with the same id has to go first.
    std::filesystem::remove_all(m_dir, ec);
    if (!std::filesystem::create_directories(m_dir, ec)) {
        pl::Log::Warn("replay: cannot make a profile folder for the playback");
        // With the path cleared the destructor removes nothing. The failures further down keep it,
        // so a half-filled folder is still removed.
        m_dir.clear();
        return false;
    }
    std::unique_ptr<pl::PrefsStore> store = pl::PrefsStore::Open(m_dir);
    if (!store) {
        pl::Log::Warn("replay: cannot make the playback's preference store");
        return false;
    }
    for (const pl::PrefEntry& p : header.prefs) {
        // Starting from false makes an entry whose type matches no case fail the whole profile
        // instead of being skipped.
        bool ok = false;
        switch (p.type) {
            case pl::PrefType::Int: ok = store->SetInt(p.key, p.intValue); break;
            case pl::PrefType::Float: ok = store->SetFloat(p.key, p.floatValue); break;
            case pl::PrefType::String: ok = store->SetString(p.key, p.stringValue); break;
        }
        if (!ok) {
            pl::Log::Warn("replay: cannot store the preference " + p.key);
            return false;
        }
    }
    return true;
}

AppOptions OptionsForReplay(const AppOptions& commandLine, const ReplayData& replay,
                            const std::filesystem::path& profileDir) {
    // Whatever is not overwritten below stays as the command line asked.
    AppOptions o = commandLine;
    o.scene = replay.header.scene;
    o.gameMode = replay.header.gameMode;
    o.seed = replay.header.seed;
    o.touch = replay.header.touch;
    o.frames = replay.frames;
    o.dataDir = profileDir;
    o.inputFile.reset();
    // Only a screen size recorded for frame 0 sets the window; if the first one comes later, the
    // command line's size stays. The cast drops a fraction, so 1280.5 becomes 1280.
    if (auto screen = replay.Screen(0)) {
        o.windowWidth = static_cast<int>(screen->first);
        o.windowHeight = static_cast<int>(screen->second);
    }
    return o;
}

int StartReplayScene(GameSession& session, const ReplayData& replay) {
    pl::World& world = session.world();
    const std::optional<ReplayLaunch>& launch = replay.header.launch;
    if (!launch) {
        world.LoadSceneNow(replay.header.scene);
        return 0;
    }
    pl::GameObject* runObject = FindSceneObject(world, kRunManagerObjectName);
    if (MenuToMap* manager = runObject ? runObject->GetComponent<MenuToMap>() : nullptr) {
        run::RunChoices choices = launch->choices;
        // The launch lines carry no scene of their own, so it is taken from the header before the
        // hand-off is filled.
        choices.scene = replay.header.scene;
        run::FillRunHandOff(*manager, choices);
        manager->GameMode = choices.gameMode;
    }
    // On the menu's last frame the run manager's start-up ran to its first
    // wait; the map was loaded at the end of that frame.
    world.time().Restore(launch->startFrame - 1, launch->startTime);
    // This has to come after the hand-off and before the map loads. With a start frame of 500 the
    // behaviours start at count 499, and the clock is then set to 500 for the map.
    world.StartNewBehaviours();
    world.time().Restore(launch->startFrame, launch->startTime);
    session.engine().SetPhysicsCarry(launch->accumulator);
    world.LoadSceneNow(replay.header.scene);
    // The recording reseeded the world once the map was built.
    world.random().Seed(replay.header.seed);
    return launch->startFrame;
}

// Once a difference is found the answer stays true and no more hashes are compared. Recorded
// hashes are met strictly in order: if the frame of the next one is passed over, none after it is
// compared, and passed() stays false.
bool ReplayVerifier::AfterFrame(pl::World& world, int framesRun) {
    if (m_divergedAt) return true;
    if (m_next >= m_replay.hashes.size() || m_replay.hashes[m_next].frame != framesRun)
        return framesRun >= m_replay.frames && m_checked == 0;
    const uint64_t got = StateHash(world);
    const uint64_t expected = m_replay.hashes[m_next].value;
    ++m_next;
    ++m_checked;
    if (got == expected) return false;
    m_divergedAt = framesRun;
    m_expected = expected;
    m_got = got;
    return true;
}

// The matching text counts the hashes checked so far, so it can also appear for a playback stopped
// early; passed() tells whether the recorded ones were all reached.
std::string ReplayVerifier::Report() const {
    if (m_divergedAt)
        return pl::Str("replay diverges at frame ", *m_divergedAt, ": state hash ", HashText(m_got),
                       ", recorded ", HashText(m_expected));
    if (m_checked == 0)
        return m_replay.hashes.empty() ? std::string("replay verifies nothing: it holds no state hash")
                                       : std::string("replay verifies nothing: no state hash was reached");
    return pl::Str("replay matches: ", m_checked, " state hashes checked");
}

}  // namespace parkline
