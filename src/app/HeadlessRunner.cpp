/*
 * Runs the game for a set number of frames with input from a script or a replay and turns the
 * outcome into an exit code. The input and output files are opened first, so a bad path ends the
 * run before a session is built. Then the input source is wired to the engine, the scene is
 * checked and started, and the frame loop begins. Within a pass, frame time and screen size are
 * set before the engine runs, while hashing, verifying and dumping come after it and see the
 * finished frame.
 */
#include "app/HeadlessRunner.h"

#include <fstream>
#include <memory>
#include <ostream>

#include "app/GameSession.h"
#include "app/ReplaySession.h"
#include "app/RunInput.h"
#include "app/RunRecorder.h"
#include "platform/Engine.h"
#include "platform/InputScript.h"
#include "platform/Log.h"
#include "platform/StateDump.h"

namespace parkline {

namespace {

class DumpFile {
public:
    bool Open(const std::filesystem::path& path) {
        m_out.open(path, std::ios::out | std::ios::trunc);
        return m_out.is_open();
    }
    // One compact JSON document per line (JSON Lines), or one pretty document.
    bool Write(const nlohmann::json& dump, bool asLine) {
        // The compact form escapes newlines inside strings, so a dump stays on one line; the
        // pretty form is indented by two spaces.
        m_out << (asLine ? dump.dump() : dump.dump(2)) << '\n';
        // Flushing here makes a failed write show up in the result below, and hands finished lines
        // over even if the run stops later.
        m_out.flush();
        return static_cast<bool>(m_out);
    }

private:
    std::ofstream m_out;
};

}  // namespace

int RunHeadless(const AppOptions& commandLine, std::ostream& err) {
    // A replay brings its own scene, input and profile; the command line adds the dump.
    RunInput run;
    if (!LoadRunInput(commandLine, run, err))
        return 1;
    const ReplayData& replay = run.replay;
    // These are the settings LoadRunInput settled on; whether this is a replay and whether to
    // verify are still asked of the command line.
    const AppOptions& options = run.options;
    pl::InputScript& script = run.script;

    DumpFile dump;
    if (options.dumpFile && !dump.Open(*options.dumpFile)) {
        err << "cannot write the dump file " << options.dumpFile->string() << '\n';
        return 1;
    }
    ReplayRecording recording;
    if (options.recordFile && !recording.Open(*options.recordFile)) {
        err << "cannot write the replay file " << options.recordFile->string() << '\n';
        return 1;
    }

    GameSession session(options);
    pl::World& world = session.world();
    pl::Engine& engine = session.engine();
    std::unique_ptr<RecordingInput> recorder;
    if (options.recordFile) {
        recording.Start(options, world);
        recorder = std::make_unique<RecordingInput>(&script, recording.writer());
        engine.SetInputSource(recorder.get());
    } else {
        engine.SetInputSource(&script);
    }
    // A launched run's replay names its frames from its own first one.
    FrameOffsetInput shiftedScript(&script, replay.header.launch ? replay.header.launch->startFrame : 0);
    if (commandLine.replayFile) engine.SetInputSource(&shiftedScript);
    engine.SetRenderer(&session.headlessGuiFrame());
    if (!world.IsLoadableScene(options.scene)) {
        err << NoSceneMessage(options.scene) << '\n';
        return 2;
    }
    if (commandLine.replayFile)
        StartReplayScene(session, replay);
    else
        world.LoadSceneNow(options.scene);

    // Runs started from the menu are kept as a player's are (not in replays
    // or when the command line records the whole session itself).
    std::unique_ptr<RunRecorder> runRecorder;
    if (!commandLine.replayFile && !options.recordFile) {
        runRecorder = std::make_unique<RunRecorder>(world, engine, session.dataDir(), options.touch);
        runRecorder->SetInner(&script);
        engine.SetInputSource(runRecorder.get());
    }

    const bool lines = options.dumpEvery > 0;
    size_t firstEvent = 0;
    int lastDumpFrame = -1;
    // In line mode a dump starts at the first event the previous one did not cover: after a dump
    // taken with 10 events, the next starts at event 10. A single dump starts at 0 and covers the
    // whole list.
    auto writeDump = [&]() {
        pl::DumpOptions d;
        d.firstEvent = lines ? firstEvent : 0;
        bool ok = dump.Write(pl::DumpWorld(world, d), lines);
        firstEvent = world.events().size();
        lastDumpFrame = world.time().frameCount();
        return ok;
    };

    ReplayVerifier verifier(replay);
    for (int f = 0; f < options.frames; ++f) {
        float dt = options.dt;
        if (commandLine.replayFile) {
            dt = replay.FrameTime(f);
            // Before the first recorded size there is no value, and the GUI keeps the size it has.
            if (auto screen = replay.Screen(f))
                session.gui().SetScreenSize(screen->first, screen->second);
            if (replay.resets.count(f))
                world.input().Reset();
        }
        if (options.recordFile)
            recording.writer().BeginFrame(f, dt, session.gui().screenWidth(), session.gui().screenHeight());
        if (runRecorder)
            runRecorder->BeforeFrame(dt, session.gui().screenWidth(), session.gui().screenHeight());
        engine.RunFrame(dt);
        if (runRecorder)
            runRecorder->AfterFrame();
        // Hashes are named by frames completed, so the pass with f = 0 checks or records hash 1.
        const int framesRun = f + 1;
        if (options.recordFile)
            recording.AfterFrame(world, framesRun);
        // AfterFrame comes before the --verify test so that a plain replay is compared too and can
        // report a divergence at the end.
        if (commandLine.replayFile && verifier.AfterFrame(world, framesRun) && commandLine.verify) {
            err << verifier.Report() << '\n';
            return 3;
        }
        // "Exit Game" ends a headless run too, after the frame that asked.
        const bool quitting = session.application().quitRequested();
        // writeDump stands last so that it runs only when a dump is due. Quitting forces one off
        // the interval, since no later pass would write it.
        if (lines && (world.time().frameCount() % options.dumpEvery == 0 || quitting) && !writeDump()) {
            err << "writing the dump file failed\n";
            return 1;
        }
        if (quitting)
            break;
    }
    // Writes the single dump, or the tail in line mode: with dumpEvery 10 and a count that ends at
    // 25, the last line so far is from 20. If the final frame was already dumped, it is not
    // repeated.
    if (options.dumpFile && lastDumpFrame != world.time().frameCount() && !writeDump()) {
        err << "writing the dump file failed\n";
        return 1;
    }
    if (options.recordFile && !recording.Finish(world, options.frames)) {
        err << "writing the replay file failed\n";
        return 1;
    }
    if (commandLine.replayFile) {
        if (verifier.diverged()) {
            // Without --verify a divergence is news, not a failure.
            err << verifier.Report() << '\n';
        } else if (commandLine.verify) {
            err << verifier.Report() << '\n';
        }
        for (const auto& [frame, text] : replay.failures)
            err << "the recording noted at frame " << frame << ": " << text << '\n';
        // A mismatch found in the loop under --verify has already returned, so this catches a
        // check that ended without passing. It comes after the recorded failures so that they are
        // still printed.
        if (commandLine.verify && !verifier.passed()) return 3;
    }
    return 0;
}

}  // namespace parkline
