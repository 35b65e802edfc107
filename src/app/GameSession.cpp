#include "app/GameSession.h"

#include "platform/Log.h"

namespace parkline {

GameSession::GameSession(const AppOptions& options)
    : m_dataDir(ResolveDataDir(options)), m_launch{options.scene, options.gameMode, options.touch} {
    m_prefs = pl::PrefsStore::Open(m_dataDir);
    if (!m_prefs) {
        pl::Log::Warn("no preference store could be opened; this run keeps its settings in memory");
        m_prefs = pl::PrefsStore::OpenInMemory();
    }
    m_world = std::make_unique<pl::World>();
    m_world->random().Seed(options.seed);
    m_world->SetPrefs(m_prefs.get());
    m_world->SetService<LaunchSettings>(&m_launch);
    m_engine = std::make_unique<pl::Engine>(*m_world);
    RegisterScenes(*m_world);
}

GameSession::~GameSession() {
    m_engine.reset();
    m_world.reset();
}

}  // namespace parkline
