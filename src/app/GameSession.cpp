#include "app/GameSession.h"

#include <optional>

#include "content/RunManagerTemplate.h"
#include "platform/CacheFolder.h"
#include "platform/Log.h"
#include "platform/StartupPhases.h"
#include "rider/RideBindings.h"

namespace parkline {

GameSession::GameSession(const AppOptions& options)
    : m_dataDir(ResolveDataDir(options)), m_launch{options.scene, options.gameMode, options.touch} {
    std::optional<pl::ScopedPhase> prefsPhase(std::in_place, "profile store");
    std::string problem;
    m_prefs = pl::PrefsStore::Open(m_dataDir, &problem);
    if (!m_prefs) {
        // One line: what is wrong, and that this session saves nothing.
        pl::Log::Warn(problem + "; this session plays on an empty profile in memory and saves nothing");
        m_prefs = pl::PrefsStore::OpenInMemory();
    } else if (!problem.empty()) {
        pl::Log::Warn(problem);
    }
    prefsPhase.reset();
    m_world = std::make_unique<pl::World>();
    m_world->random().Seed(options.seed);
    m_world->SetPrefs(m_prefs.get());
    // A pad rides as the keyboard does: its controls hold the riding keys
    // (the player's, from the Controls screen).
    rider::ApplyRideBindings(m_world->input(), rider::LoadRideBindings(m_prefs.get()));
    m_world->SetService<LaunchSettings>(&m_launch);
    m_physics.Install(*m_world);
    // Mesh collider trees are read back from the cache folder rather than built at every scene load.
    m_physics.SetMeshCacheFolder(pl::CacheFolder());
    // Sound sources keep time without a device, so headless runs play the
    // same; only a window run opens the sound card (OpenAudio).
    m_world->SetService<pl::AudioSystem>(&m_audio);
    m_world->SetService<pl::Application>(&m_application);
    m_gui = std::make_unique<pl::Gui>(*m_world);
    m_gui->SetBackend(&m_guiRecorder);
    m_world->SetService<pl::Gui>(m_gui.get());
    // The screen the run is drawn on (the window's, or --size headless):
    // the launch below lays out the HUD for it.
    if (options.windowWidth > 0 && options.windowHeight > 0)
        m_gui->SetScreenSize(static_cast<float>(options.windowWidth),
                             static_cast<float>(options.windowHeight));
    m_headlessGuiFrame = std::make_unique<pl::GuiFrameRenderer>(*m_gui, nullptr);
    m_engine = std::make_unique<pl::Engine>(*m_world);
    m_engine->SetFixedStepSystem(&m_physics);
    pl::ScopedPhase phase("scene table and run manager");
    RegisterScenes(*m_world);
    // A map started from the command line (for testing) gets its run manager
    // before it loads, as the menu's "Play Map" would give it one.
    if (options.scene != 0 && !options.demo && m_world->IsLoadableScene(options.scene))
        LaunchRunManager(*m_world, m_launch);
}

GameSession::~GameSession() {
    m_engine.reset();
    m_headlessGuiFrame.reset();
    m_world->SetService<pl::Gui>(nullptr);
    m_gui.reset();
    m_world.reset();
}

void GameSession::OpenAudio() {
    m_audio.Open();
}

}  // namespace parkline
