#include "app/WindowFrontEnd.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <iostream>
#include <memory>
#include <ostream>
#include <thread>

#include "app/BenchAllocations.h"
#include "app/BenchReport.h"
#include "app/GameSession.h"
#include "app/ReplaySession.h"
#include "app/RunInput.h"
#include "app/RunRecorder.h"
#include "app/TheatreWindow.h"
#include "content/DemoScene.h"
#include "platform/DebugDraw.h"
#include "platform/FrameParts.h"
#include "platform/Gui.h"
#include "platform/AssetCache.h"
#include "platform/CacheFolder.h"
#include "platform/GuiFont.h"
#include "platform/GuiImGuiBackend.h"
#include "platform/InputScript.h"
#include "platform/Log.h"
#include "platform/RenderSettings.h"
#include "platform/Renderer.h"
#include "platform/Screenshot.h"
#include "platform/StartupPhases.h"
#include "platform/SdlInputSource.h"
#include "platform/Window.h"
#include "platform/render/ImGuiLayer.h"

namespace parkline {

namespace {

// The GUI draws pictures with the renderer's GL copies of them; both keep a
// texture's top row first, so nothing is flipped.
class RendererTextures : public pl::GuiTextureResolver {
public:
    explicit RendererTextures(pl::Renderer& renderer) : m_renderer(renderer) {}
    pl::GuiTextureRef Resolve(const pl::Texture& texture) override {
        uint32_t id = m_renderer.TextureId(texture);
        return {reinterpret_cast<void*>(static_cast<uintptr_t>(id)), false};
    }

private:
    pl::Renderer& m_renderer;
};

bool Save(pl::Renderer& renderer, const std::filesystem::path& file) {
    pl::Texture picture = renderer.ReadPixels();
    if (!pl::SavePng(picture, file))
        return false;
    pl::Log::Info(
        pl::Str("screenshot saved: ", file.string(), " (", picture.width(), "x", picture.height(), ")"));
    return true;
}

}  // namespace

int RunWindow(const AppOptions& commandLine, std::ostream& err) {
    const bool headless = commandLine.mode == AppMode::Headless;
    const bool replaying = commandLine.replayFile.has_value();
    const bool bench = commandLine.bench;
    using Clock = std::chrono::steady_clock;

    // A replay brings its own scene, input, frame times and profile.
    RunInput run;
    if (!LoadRunInput(commandLine, run, err))
        return 1;
    const ReplayData& replay = run.replay;
    const AppOptions& options = run.options;
    pl::InputScript& script = run.script;
    if (!replaying && !options.inputFile && bench)
        script = BenchRide(options.frames);
    // Scripted runs (headless screenshots, replays, benchmarks) take no input from the window.
    const bool scripted = headless || replaying || bench;

    ReplayRecording recording;
    if (options.recordFile && !recording.Open(*options.recordFile)) {
        err << "cannot write the replay file " << options.recordFile->string() << '\n';
        return 1;
    }

    pl::WindowOptions wo;
    wo.width = options.windowWidth;
    wo.height = options.windowHeight;
    wo.fullscreen = options.fullscreen;
    wo.hidden = headless;
    wo.preferOffscreenDriver = headless;
    // A benchmark measures the frame, not the display's refresh.
    if (bench)
        wo.vsync = false;
    // Declared first, so the GL objects below are released while its context lives.
    std::optional<pl::ScopedPhase> windowPhase(std::in_place, "window and OpenGL context");
    std::unique_ptr<pl::Window> window = pl::Window::Create(wo);
    windowPhase.reset();
    if (!window) {
        err << "parkline: no window could be opened (no display or no OpenGL 3.3); "
               "--headless runs without one\n";
        return 1;
    }
    pl::Renderer renderer;
    std::optional<pl::ScopedPhase> rendererPhase(std::in_place, "renderer and GUI context");
    if (!renderer.Init()) {
        err << "parkline: the renderer cannot start on this OpenGL driver (see the log)\n";
        return 1;
    }
    // The GUI context exists before the game does, so the GUI finds it from the first frame.
    pl::render::ImGuiLayer imgui;
    if (imgui.Init(pl::GuiFont::Default().path()))
        renderer.SetGui(&imgui);
    renderer.SetPacedByDisplay(wo.vsync && !wo.hidden);
    pl::DebugDraw debugDraw;
    renderer.SetDebugDraw(&debugDraw);
    rendererPhase.reset();
    // Pictures and sounds made in this window are kept for the next start,
    // keyed by this build and the font their texts are set in.
    pl::AssetCache::Enable(pl::CacheFolder(), pl::AssetCache::ProgramBuildKey(PARKLINE_VERSION) ^
                                                  pl::AssetCache::FileIdentity(pl::GuiFont::Default().path()));
    struct CacheOff {
        ~CacheOff() { pl::AssetCache::Disable(); }
    } cacheOff;
    pl::SdlInputSource input(options.touch);
    if (!scripted) {
        input.OpenAccelerometer();
        input.OpenGamepads();
    }

    // A launched run lays out the rider's HUD for the screen it is drawn on,
    // so the session starts with the size the GUI will have on its first frame
    // (a replay keeps the screen it was recorded on).
    AppOptions sessionOptions = options;
    if (!headless && !replaying && window->drawableWidth() > 0 && window->drawableHeight() > 0) {
        sessionOptions.windowWidth = window->drawableWidth();
        sessionOptions.windowHeight = window->drawableHeight();
    }
    Clock::time_point sessionStart = Clock::now();
    std::optional<pl::ScopedPhase> sessionPhase(std::in_place, "session set-up");
    GameSession session(sessionOptions);
    sessionPhase.reset();
    const double sessionMs = std::chrono::duration<double, std::milli>(Clock::now() - sessionStart).count();
    // A player hears the game; a headless screenshot stays silent like every headless run.
    if (!headless && !bench)
        session.OpenAudio();
    pl::World& world = session.world();
    pl::Engine& engine = session.engine();
    // Only a player's window hands links to the desktop; scripted runs record them.
    session.application().SetOpensLinks(!scripted);
    world.SetService<pl::Renderer>(&renderer);
    world.SetService<pl::DebugDraw>(&debugDraw);
    if (!scripted)
        world.SetService<pl::PadRumble>(&input);

    // The game's GUI draws through ImGui here. A session that brings its own
    // Gui keeps it (the same one a headless run records); else the window makes one.
    std::unique_ptr<pl::Gui> ownGui;
    pl::Gui* gui = world.service<pl::Gui>();
    if (!gui) {
        ownGui = std::make_unique<pl::Gui>(world);
        gui = ownGui.get();
        world.SetService<pl::Gui>(gui);
    }
    RendererTextures guiTextures(renderer);
    pl::GuiImGuiBackend guiBackend(&guiTextures, gui->font());
    pl::GuiBackend* previousBackend = gui->backend();
    gui->SetBackend(&guiBackend);
    pl::GuiFrameRenderer frameRenderer(*gui, &renderer);
    engine.SetRenderer(&frameRenderer);
    pl::InputSource* source = scripted ? static_cast<pl::InputSource*>(&script) : &input;
    std::unique_ptr<RecordingInput> recorder;
    if (options.recordFile) {
        recording.Start(options, world);
        recorder = std::make_unique<RecordingInput>(source, recording.writer());
        source = recorder.get();
    }
    // A launched run's replay names its frames from its own first one.
    FrameOffsetInput shiftedScript(source, replay.header.launch ? replay.header.launch->startFrame : 0);
    if (replaying)
        source = &shiftedScript;
    engine.SetInputSource(source);

    if (options.demo)
        world.RegisterScene(options.scene, BuildDemoScene);
    Clock::time_point loadStart = Clock::now();
    {
        pl::ScopedPhase phase("scene load");
        if (replaying)
            StartReplayScene(session, replay);
        else
            world.LoadSceneNow(options.scene);
    }
    const double loadMs = std::chrono::duration<double, std::milli>(Clock::now() - loadStart).count();
    // After the scene, which may pick its own level: the command line wins.
    if (options.quality)
        pl::QualitySettings::SetQualityLevel(*options.quality);
    if (options.renderScale)
        pl::QualitySettings::SetRenderScale(*options.renderScale);

    // The runs a player starts from the menu are kept for the theatre (not
    // those of replays, benchmarks or a recording asked for on the command line).
    std::unique_ptr<RunRecorder> runRecorder;
    if (!replaying && !bench && !options.recordFile) {
        runRecorder = std::make_unique<RunRecorder>(world, engine, session.dataDir(), options.touch);
        runRecorder->SetInner(source);
        engine.SetInputSource(runRecorder.get());
    }
    // The theatre takes over the window while it shows; the game's world waits.
    TheatreWindow theatre(renderer, guiTextures, scripted ? static_cast<pl::InputSource&>(script) : input,
                          session.dataDir() / "screenshots");
    bool theatreUp = false;
    std::optional<std::filesystem::path> watchRequest = options.theatreFile;
    if (runRecorder)
        runRecorder->onWatch = [&watchRequest](const std::filesystem::path& file) { watchRequest = file; };
    int shown = 0;

    ReplayVerifier verifier(replay);
    // A benchmark also keeps where each frame's time went, to name what makes the slow ones slow.
    pl::FrameParts parts;
    parts.finishEachPart = options.finishParts;
    if (bench)
        renderer.SetFrameParts(&parts);
    std::vector<pl::FramePartTimes> frameParts;
    std::vector<pl::SlowFrame> slowFrames;
    float lastScale = renderer.renderScale();
    std::vector<double> frameMs, frameAllocations;
    // Room made before the first frame, so keeping the figures allocates nothing inside one.
    if (bench) {
        const size_t frames = static_cast<size_t>(std::max(options.frames, 0));
        frameParts.reserve(frames);
        slowFrames.reserve(frames);
        frameMs.reserve(frames);
        frameAllocations.reserve(frames);
    }
    double firstFrameAt = 0.0, firstFrameMs = 0.0;
    uint64_t allocationsBefore = 0;
    auto last = Clock::now();
    int exitCode = 0;
    for (;;) {
        const int frame = engine.framesRun();
        if ((replaying || bench) && frame >= options.frames)
            break;
        Clock::time_point frameStart = Clock::now();
        parts.BeginFrame();
        allocationsBefore = AllocationCount();
        pl::WindowEvents events = window->PumpEvents(scripted ? nullptr : &input);
        if (events.quit)
            break;
        if (events.focusLost && !scripted) {
            world.input().Reset();
            if (options.recordFile)
                recording.writer().Reset(frame);
            if (runRecorder)
                runRecorder->NoteInputReset();
        }
        if (replaying && replay.resets.count(frame))
            world.input().Reset();
        if (headless)
            renderer.SetOutput(options.windowWidth, options.windowHeight, true);
        else
            renderer.SetOutput(window->drawableWidth(), window->drawableHeight(), false);
        gui->SetScreenSize(static_cast<float>(renderer.width()), static_cast<float>(renderer.height()));
        // The game sees the recorded screen, whatever size this window has.
        if (replaying)
            if (auto screen = replay.Screen(frame))
                gui->SetScreenSize(screen->first, screen->second);

        auto now = Clock::now();
        float realDt = std::chrono::duration<float>(now - last).count();
        last = now;
        float dt = headless || bench ? options.dt : realDt;
        if (watchRequest) {
            theatre.Open(*watchRequest, commandLine, static_cast<float>(renderer.width()),
                         static_cast<float>(renderer.height()));
            watchRequest.reset();
            theatreUp = true;
        }
        if (theatreUp) {
            theatre.Frame(dt, static_cast<float>(renderer.width()), static_cast<float>(renderer.height()));
            bool done = session.application().quitRequested();
            if (options.screenshotFile && shown == options.screenshotFrame) {
                if (!Save(renderer, *options.screenshotFile)) {
                    err << "parkline: the screenshot " << options.screenshotFile->string() << " could not be written\n";
                    exitCode = 1;
                }
                done = true;
            }
            ++shown;
            window->Swap();
            if (theatre.closeRequested()) {
                // Back where it was opened; nothing held there carries over.
                theatreUp = false;
                world.input().Reset();
                if (runRecorder)
                    runRecorder->NoteInputReset();
                last = Clock::now();
            }
            if (done)
                break;
            continue;
        }
        if (replaying)
            dt = replay.FrameTime(frame);
        if (options.recordFile)
            recording.writer().BeginFrame(frame, dt, gui->screenWidth(), gui->screenHeight());
        if (runRecorder)
            runRecorder->BeforeFrame(dt, gui->screenWidth(), gui->screenHeight());
        engine.RunFrame(dt);
        const int framesRun = frame + 1;
        if (options.recordFile)
            recording.AfterFrame(world, framesRun);
        if (runRecorder)
            runRecorder->AfterFrame();
        if (replaying && verifier.AfterFrame(world, framesRun) && commandLine.verify) {
            err << verifier.Report() << '\n';
            exitCode = 3;
            break;
        }

        bool done = session.application().quitRequested();
        if (options.screenshotFile && shown == options.screenshotFrame) {
            if (!Save(renderer, *options.screenshotFile)) {
                err << "parkline: the screenshot " << options.screenshotFile->string()
                    << " could not be written\n";
                exitCode = 1;
            }
            done = true;
        }
        if (events.screenshotRequested)
            Save(renderer, pl::TimestampedScreenshotPath(session.dataDir()));
        ++shown;
        parts.Mark(pl::FramePart::Update);
        window->Swap();
        parts.Mark(pl::FramePart::Swap);
        if (bench) {
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - frameStart).count();
            if (renderer.renderScale() != lastScale) {
                err << "frame " << frame << ": render scale " << lastScale << " -> " << renderer.renderScale() << '\n';
                lastScale = renderer.renderScale();
            }
            if (frame == 0) {
                firstFrameAt = SecondsSinceProgramStart();
                firstFrameMs = ms;
            }
            if (frame >= kBenchWarmUpFrames) {
                frameParts.push_back(parts.times());
                if (ms > kSlowFrameMs)
                    slowFrames.push_back({frame, ms, parts.times()});
                frameMs.push_back(ms);
                frameAllocations.push_back(static_cast<double>(AllocationCount() - allocationsBefore));
            }
        }
        // A replay in the window plays at the pace it was recorded at.
        if (replaying && !headless)
            std::this_thread::sleep_until(frameStart + std::chrono::duration<float>(dt));
        if (done)
            break;
    }
    if (runRecorder)
        runRecorder->Close();
    if (options.recordFile && !recording.Finish(world, engine.framesRun())) {
        err << "writing the replay file failed\n";
        if (exitCode == 0)
            exitCode = 1;
    }
    if (replaying && exitCode == 0 && (commandLine.verify || verifier.diverged()))
        err << verifier.Report() << '\n';
    if (replaying && exitCode == 0 && commandLine.verify && !verifier.passed())
        exitCode = 3;
    if (bench) {
        std::cout << "bench (window): scene " << options.scene << ", " << renderer.width() << "x" << renderer.height()
                  << ", quality " << pl::QualitySettings::GetQualityLevel() << ", " << engine.framesRun()
                  << " frames at " << options.dt << " s\n";
        std::cout << "  renderer: " << (renderer.softwareRasterizer() ? "software rasterizer" : "GPU")
                  << ", render scale at the end " << renderer.renderScale()
                  << (pl::QualitySettings::RenderScale() > 0.0f ? " (fixed)" : " (automatic)") << "\n";
        std::cout << "  start-up to the first frame shown: " << firstFrameAt * 1000.0 << " ms\n";
        std::cout << "  session set-up (profile, physics, audio, GUI, scene table): " << sessionMs << " ms\n";
        std::cout << "  scene load: " << loadMs << " ms\n";
        PrintStartupPhases(std::cout);
        PrintCacheUse(std::cout);
        std::cout << "  frame 1: " << firstFrameMs << " ms\n";
        PrintTiming(std::cout, "frame (update, render, GUI, swap)", frameMs);
        PrintFrameParts(std::cout, frameParts, slowFrames, frameMs.size());
        const pl::FramePartTimes usual = pl::MedianParts(frameParts);
        for (const pl::SlowFrame& slow : slowFrames)
            err << pl::DescribeSlowFrame(slow, usual) << '\n';
        PrintAllocations(std::cout, "allocations per frame", frameAllocations);
        std::cout << "  peak resident memory: " << PeakResidentMiB() << " MiB\n";
    }
    // The backend dies with this function; the session's Gui may not.
    gui->SetBackend(previousBackend);
    engine.SetRenderer(nullptr);
    world.SetService<pl::PadRumble>(nullptr);
    if (ownGui)
        world.SetService<pl::Gui>(nullptr);
    return exitCode;
}

}  // namespace parkline
