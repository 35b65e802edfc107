#include "app/WindowFrontEnd.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <ostream>

#include "app/GameSession.h"
#include "content/DemoScene.h"
#include "platform/DebugDraw.h"
#include "platform/Gui.h"
#include "platform/GuiFont.h"
#include "platform/GuiImGuiBackend.h"
#include "platform/InputScript.h"
#include "platform/Log.h"
#include "platform/RenderSettings.h"
#include "platform/Renderer.h"
#include "platform/Screenshot.h"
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
    if (!pl::SavePng(picture, file)) return false;
    pl::Log::Info(pl::Str("screenshot saved: ", file.string(), " (", picture.width(), "x", picture.height(), ")"));
    return true;
}

}  // namespace

int RunWindow(const AppOptions& options, std::ostream& err) {
    const bool headless = options.mode == AppMode::Headless;

    pl::InputScript script;
    if (options.inputFile) {
        auto parsed = pl::InputScript::Load(*options.inputFile, script);
        if (!parsed.ok) {
            err << "input script " << options.inputFile->string() << ": " << parsed.error << '\n';
            return 1;
        }
    }

    pl::WindowOptions wo;
    wo.width = options.windowWidth;
    wo.height = options.windowHeight;
    wo.fullscreen = options.fullscreen;
    wo.hidden = headless;
    wo.preferOffscreenDriver = headless;
    // Declared first, so the GL objects below are released while its context lives.
    std::unique_ptr<pl::Window> window = pl::Window::Create(wo);
    if (!window) {
        err << "parkline: no window could be opened (no display or no OpenGL 3.3); "
               "--headless runs without one\n";
        return 1;
    }
    pl::Renderer renderer;
    if (!renderer.Init()) {
        err << "parkline: the renderer cannot start on this OpenGL driver (see the log)\n";
        return 1;
    }
    // The GUI context exists before the game does, so the GUI finds it from the first frame.
    pl::render::ImGuiLayer imgui;
    if (imgui.Init(pl::GuiFont::Default().path())) renderer.SetGui(&imgui);
    pl::DebugDraw debugDraw;
    renderer.SetDebugDraw(&debugDraw);
    pl::SdlInputSource input(options.touch);
    if (!headless) input.OpenAccelerometer();

    GameSession session(options);
    // A player hears the game; a headless screenshot stays silent like every headless run.
    if (!headless) session.OpenAudio();
    pl::World& world = session.world();
    pl::Engine& engine = session.engine();
    world.SetService<pl::Renderer>(&renderer);
    world.SetService<pl::DebugDraw>(&debugDraw);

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
    if (headless)
        engine.SetInputSource(&script);
    else
        engine.SetInputSource(&input);

    if (options.demo) world.RegisterScene(options.scene, BuildDemoScene);
    world.LoadSceneNow(options.scene);
    // After the scene, which may pick its own level: the command line wins.
    if (options.quality) pl::QualitySettings::SetQualityLevel(*options.quality);

    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    int exitCode = 0;
    for (;;) {
        pl::WindowEvents events = window->PumpEvents(headless ? nullptr : &input);
        if (events.quit) break;
        if (events.focusLost) world.input().Reset();
        if (headless)
            renderer.SetOutput(options.windowWidth, options.windowHeight, true);
        else
            renderer.SetOutput(window->drawableWidth(), window->drawableHeight(), false);
        gui->SetScreenSize(static_cast<float>(renderer.width()), static_cast<float>(renderer.height()));

        auto now = Clock::now();
        float realDt = std::chrono::duration<float>(now - last).count();
        last = now;
        const int frame = engine.framesRun();
        engine.RunFrame(headless ? options.dt : realDt);

        bool done = false;
        if (options.screenshotFile && frame == options.screenshotFrame) {
            if (!Save(renderer, *options.screenshotFile)) {
                err << "parkline: the screenshot " << options.screenshotFile->string() << " could not be written\n";
                exitCode = 1;
            }
            done = true;
        }
        if (events.screenshotRequested) Save(renderer, pl::TimestampedScreenshotPath(session.dataDir()));
        window->Swap();
        if (done) break;
    }
    // The backend dies with this function; the session's Gui may not.
    gui->SetBackend(previousBackend);
    engine.SetRenderer(nullptr);
    if (ownGui) world.SetService<pl::Gui>(nullptr);
    return exitCode;
}

}  // namespace parkline
