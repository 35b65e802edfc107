#pragma once
// Records every run the player starts from the menu, from the first frame of
// its map, with what that run depends on (the profile, the menu's hand-off,
// the clocks and the physics carry of that moment), so it plays again frame
// for frame. Per map it keeps the last run and, when a timed run sets the
// record, the best run, each written whole or not at all. It is also the
// port through which the run's results screen and the menu's replay list
// reach those files.
//
// The front end calls, per frame: BeforeFrame (after the input source was
// wrapped with input()), then the engine's frame, then AfterFrame.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/ReplayFile.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/World.h"
#include "run/ReplayPort.h"

namespace parkline {

// The files of one map's kept runs in the data folder.
std::filesystem::path LastRunReplayPath(const std::filesystem::path& dataDir, int scene);
std::filesystem::path BestRunReplayPath(const std::filesystem::path& dataDir, int scene);

// The scenes whose runs are kept: the maps (the custom park is built from
// the editor's own objects, which a replay does not carry).
bool KeepsReplaysOf(int scene);

class RunRecorder : public run::ReplayPort, public pl::InputSource {
public:
    RunRecorder(pl::World& world, pl::Engine& engine, std::filesystem::path dataDir, bool touch);
    ~RunRecorder() override;

    // Wrap the front end's input source: events pass through and are recorded.
    void SetInner(pl::InputSource* inner) { m_inner = inner; }
    void Collect(int frame, std::vector<pl::InputEvent>& out) override;

    void BeforeFrame(float frameTime, float screenWidth, float screenHeight);
    void AfterFrame();
    // A focus loss released every key without telling the game.
    void NoteInputReset();
    // Writes what is being recorded (the window closes mid-run).
    void Close();

    bool recording() const { return m_active; }
    // Called with a replay file when the player asks to watch one.
    std::function<void(const std::filesystem::path&)> onWatch;

    // run::ReplayPort
    void RunFinished(int scene, int gameMode, int score, bool beatRecord) override;
    bool CanWatchThisRun() const override { return m_active || m_lastWritten.has_value(); }
    void WatchThisRun() override;
    std::vector<run::ReplayListing> Replays() override;
    void Watch(const std::string& id) override;

private:
    void Start();
    void Finish();

    pl::World& m_world;
    pl::Engine& m_engine;
    std::filesystem::path m_dataDir;
    bool m_touch = false;
    pl::InputSource* m_inner = nullptr;
    int m_lastScene = -1;

    bool m_active = false;
    ReplayHeader m_header;
    std::ostringstream m_body;  // the frames of the run so far, and the one now running
    size_t m_committed = 0;     // where the frames the run finished on its map end in m_body
    uint64_t m_lastValue = 0;      // the state hash after the last frame of the run
    std::optional<ReplayWriter> m_writer;
    int m_frames = 0;       // frames run since the map's first
    int m_lastHash = 0;
    bool m_finished = false, m_beatRecord = false;
    int m_score = 0;
    // The file of the run that was just written (it can still be watched from its results).
    std::optional<std::filesystem::path> m_lastWritten;
};

}  // namespace parkline
