/*
 * Keeps replays of runs launched from the menu, and lists and opens the kept ones. AfterFrame
 * starts a recording when scene 0 gives way to a map, and the per-frame calls add lines to a
 * buffer in memory. The run's end, a scene change, a request to watch it or Close leads to Finish,
 * which writes the files. The buffer is needed because the header comes first in the file but
 * holds a summary known only at the end. Frames are numbered from the run's first, not by the
 * world's count.
 */
#include "app/RunRecorder.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <fstream>

#include "app/ReplayStateHash.h"
#include "platform/Log.h"
#include "run/MenuToMap.h"
#include "save/AtomicFile.h"

namespace parkline {

namespace {

constexpr int kFirstMap = 1, kLastMap = 10;
// A replay's header is a few kilobytes; the list reads no further than this.
constexpr size_t kMaxHeaderBytes = 1 << 20;

MenuToMap* RunManager(const pl::World& world) {
    pl::GameObject* o = FindSceneObject(world, kRunManagerObjectName);
    return o ? o->GetComponent<MenuToMap>() : nullptr;
}

run::RunChoices ChoicesOf(const MenuToMap& m, int scene) {
    run::RunChoices c;
    c.itemNames = m.ItemNamesEnabled;
    c.challengeBoard = m.ChallengeBoard;
    c.scene = scene;
    c.gameMode = m.GameMode;
    c.guiPositions = m.GUIPositions;
    c.guiSizes = m.GUISizes;
    c.guiColor = m.GUIColor;
    return c;
}

// The header lines of a replay file: what the list shows, without reading
// the frames of a whole run.
std::optional<ReplayHeader> ReadHeader(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text, line;
    // Stopping early still gives a text that parses, because a replay without its closing frame
    // count is accepted. The limit is tested on what was gathered before the current line.
    while (std::getline(in, line) && text.size() < kMaxHeaderBytes) {
        if (line.rfind("frame-time", 0) == 0 || line.rfind("screen", 0) == 0 || line.rfind("input", 0) == 0 ||
            line.rfind("hash", 0) == 0)
            break;
        text += line;
        // getline strips the newline; without it the records would run together.
        text += '\n';
    }
    ReplayData data;
    if (!ParseReplay(text, data).ok) return std::nullopt;
    return data.header;
}

}  // namespace

std::filesystem::path LastRunReplayPath(const std::filesystem::path& dataDir, int scene) {
    return dataDir / pl::Str("LastRun", scene, ".replay");
}

std::filesystem::path BestRunReplayPath(const std::filesystem::path& dataDir, int scene) {
    return dataDir / pl::Str("BestRunReplay", scene, ".replay");
}

bool KeepsReplaysOf(int scene) { return scene >= kFirstMap && scene <= kLastMap; }

RunRecorder::RunRecorder(pl::World& world, pl::Engine& engine, std::filesystem::path dataDir, bool touch)
    : m_world(world), m_engine(engine), m_dataDir(std::move(dataDir)), m_touch(touch) {
    // The scene already up counts as seen, so only a later change can start a recording.
    m_lastScene = world.activeScene();
    m_world.SetService<run::ReplayPort>(this);
}

RunRecorder::~RunRecorder() {
    // Saves a run still in progress while the world can still be used.
    Close();
    // Another port may have been registered since; only this recorder's own entry is cleared.
    if (m_world.service<run::ReplayPort>() == this) m_world.SetService<run::ReplayPort>(nullptr);
}

void RunRecorder::Close() {
    if (m_active) Finish();
}

void RunRecorder::Collect(int frame, std::vector<pl::InputEvent>& out) {
    const size_t first = out.size();
    if (m_inner) m_inner->Collect(frame, out);
    if (!m_active) return;
    for (size_t i = first; i < out.size(); ++i)
        m_writer->Input(frame - m_header.launch->startFrame, out[i]);
}

void RunRecorder::BeforeFrame(float frameTime, float screenWidth, float screenHeight) {
    // m_frames counts the finished frames, which makes it also the index of the one about to run.
    if (m_active) m_writer->BeginFrame(m_frames, frameTime, screenWidth, screenHeight);
}

void RunRecorder::NoteInputReset() {
    if (m_active) m_writer->Reset(m_frames);
}

void RunRecorder::AfterFrame() {
    const int scene = m_world.activeScene();
    if (m_active) {
        if (scene != m_header.scene) {
            // The frame that loaded another scene is no part of the run: it
            // is left out, so the replay ends on the map.
            Finish();
        } else {
            ++m_frames;
            // Hashed after each frame, not only at the interval, because Finish may run when the
            // world has moved on and still needs the value of the last whole frame.
            m_lastValue = StateHash(m_world);
            if (m_frames % kHashInterval == 0) {
                ReplayWriter(m_body).Hash(m_frames, m_lastValue);
                m_lastHash = m_frames;
            }
            // What lies in the buffer up to here belongs to whole frames. If this is 4000 and the
            // next frame loads another scene, Finish drops that frame's lines beyond byte 4000.
            m_committed = static_cast<size_t>(m_body.tellp());
            if (MenuToMap* manager = RunManager(m_world)) {
                // Points are followed frame by frame so that an abandoned run has a score too;
                // after RunFinished the score it reported stands.
                if (!m_finished) m_score = manager->PointsEarned;
            }
            // RunFinished only sets a flag, so the frame in which the run ended is counted and
            // hashed before the replay is closed.
            if (m_finished) Finish();
        }
    }
    if (scene != m_lastScene) {
        if (m_lastScene == 0 && KeepsReplaysOf(scene) && RunManager(m_world)) Start();
        // On another scene the last run can no longer be opened through WatchThisRun. This follows
        // the Finish above, which may just have set the path; the file itself stays and is still
        // listed.
        if (!m_active && scene != m_header.scene) m_lastWritten.reset();
        m_lastScene = scene;
    }
}

void RunRecorder::Start() {
    MenuToMap* manager = RunManager(m_world);
    const int scene = m_world.activeScene();
    // Keys held through the loading screen would be held in the run but not
    // in its replay, which starts with nothing held: the run starts released.
    m_world.input().Reset();
    // The generator's own state is not recorded, so the live run is reseeded with a number that
    // the header can hold and playback can seed again.
    const uint64_t seed = static_cast<uint64_t>(m_world.random().Range(1, INT_MAX));
    m_world.random().Seed(seed);

    m_header = ReplayHeader{};
    m_header.version = PARKLINE_VERSION;
    m_header.scene = scene;
    m_header.gameMode = manager->GameMode;
    m_header.seed = seed;
    m_header.touch = m_touch;
    if (m_world.prefs()) m_header.prefs = m_world.prefs()->List();
    ReplayLaunch launch;
    launch.startFrame = m_world.time().frameCount();
    launch.startTime = m_world.time().monotonicTime();
    launch.accumulator = m_engine.physicsCarry();
    launch.choices = ChoicesOf(*manager, scene);
    m_header.launch = std::move(launch);

    m_body.str("");
    m_committed = 0;
    // A new writer remembers no frame time or screen size, so the first frame writes both even if
    // they equal those of the run before.
    m_writer.emplace(m_body);
    // The tilt is state the fresh world of a replay does not have.
    const pl::Vector3 tilt = m_world.input().acceleration();
    if (tilt != pl::Input::kFlatAcceleration) m_writer->Input(0, pl::TiltEvent{tilt});
    m_frames = m_lastHash = 0;
    m_lastValue = 0;
    m_finished = m_beatRecord = false;
    m_score = 0;
    m_active = true;
    m_lastWritten.reset();
    pl::Log::Info(pl::Str("recording the run on scene ", scene, " in mode ", m_header.gameMode));
}

void RunRecorder::Finish() {
    m_active = false;
    m_writer.reset();
    // A run left before its first whole frame writes nothing, and the replay kept from an earlier
    // run stays.
    if (m_frames <= 0) return;
    ReplaySummary summary;
    summary.score = m_score;
    summary.record = m_beatRecord && m_header.gameMode == 0;
    summary.recordedAt = std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
    m_header.summary = summary;
    std::ostringstream out;
    ReplayWriter writer(out);
    writer.Header(m_header);
    // Only whole frames of the run: lines of a frame it did not finish on the map are cut.
    const std::string body = m_body.str();
    // A failed stream reports position -1, which is huge as a size_t; the smaller of the two sizes
    // keeps the write inside the body.
    out.write(body.data(), static_cast<std::streamsize>(std::min(m_committed, body.size())));
    // For 130 frames the body already has hashes at 60 and 120, and the value kept for 130 is
    // added here. It is not computed now, since the world may show another scene.
    if (m_lastHash != m_frames) writer.Hash(m_frames, m_lastValue);
    writer.End(m_frames);
    const std::string text = out.str();
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const std::span<const std::uint8_t> span(bytes, text.size());
    std::error_code ec;
    std::filesystem::create_directories(m_dataDir, ec);
    std::string error;
    const std::filesystem::path last = LastRunReplayPath(m_dataDir, m_header.scene);
    if (WriteFileAtomically(last, span, &error)) {
        // A record run replaces this path with the best run's below. If both writes fail it stays
        // empty, as Start left it, and there is nothing to watch.
        m_lastWritten = last;
        pl::Log::Info(pl::Str("replay of the run kept: ", last.filename().string(), " (", m_frames, " frames)"));
    } else {
        pl::Log::Warn(pl::Str("the run's replay could not be kept: ", error));
    }
    // The best run is replaced only by a run that beat the record, and only
    // once the new file is whole.
    if (summary.record) {
        const std::filesystem::path best = BestRunReplayPath(m_dataDir, m_header.scene);
        if (WriteFileAtomically(best, span, &error)) {
            m_lastWritten = best;
            pl::Log::Info("the record run's replay is kept as " + best.filename().string());
        } else {
            pl::Log::Warn(pl::Str("the record run's replay could not be kept: ", error));
        }
    }
    m_body.str("");
}

void RunRecorder::RunFinished(int scene, int gameMode, int score, bool beatRecord) {
    // A report for another scene, or one that comes when nothing is being recorded, is ignored.
    if (!m_active || scene != m_header.scene) return;
    m_finished = true;
    m_beatRecord = beatRecord && gameMode == 0;
    m_score = score;
}

void RunRecorder::WatchThisRun() {
    if (m_active) {
        // This frame is not over: the replay ends with the frame before.
        Finish();
    }
    // Nothing happens when the run left no file or no handler is set.
    if (m_lastWritten && onWatch) onWatch(*m_lastWritten);
}

std::vector<run::ReplayListing> RunRecorder::Replays() {
    std::vector<run::ReplayListing> list;
    for (int scene = kFirstMap; scene <= kLastMap; ++scene) {
        // For a given map the best run is listed before the last one.
        for (const bool best : {true, false}) {
            const std::filesystem::path file =
                best ? BestRunReplayPath(m_dataDir, scene) : LastRunReplayPath(m_dataDir, scene);
            std::error_code ec;
            // A map without a replay is ordinary and passed over silently; a file that exists but
            // does not parse is logged.
            if (!std::filesystem::is_regular_file(file, ec)) continue;
            std::optional<ReplayHeader> header = ReadHeader(file);
            if (!header) {
                pl::Log::Warn("the replay " + file.filename().string() + " cannot be read; it is not listed");
                continue;
            }
            run::ReplayListing entry;
            entry.id = file.string();
            entry.scene = scene;
            entry.gameMode = header->gameMode;
            entry.best = best;
            // Without a summary the replay is still listed, with the entry's default score and
            // time.
            if (header->summary) {
                entry.score = header->summary->score;
                entry.recordedAt = header->summary->recordedAt;
            }
            list.push_back(std::move(entry));
        }
    }
    return list;
}

// The id is the path text Replays put in the entry. The folder is read again here, so a replay
// deleted since it was listed ends in the warning.
void RunRecorder::Watch(const std::string& id) {
    // Only the files this recorder keeps can be opened from the list.
    for (const run::ReplayListing& entry : Replays())
        if (entry.id == id) {
            if (onWatch) onWatch(std::filesystem::path(id));
            return;
        }
    pl::Log::Warn("no kept replay is named " + id);
}

}  // namespace parkline
