#pragma once
// Everything one run of the program needs, set up the same way for the
// window and for headless runs: the world, its frame engine, the preference
// store, the engine services and the scene table.
#include <memory>

#include "app/CommandLine.h"
#include "content/SceneTable.h"
#include "platform/Engine.h"
#include "platform/PrefsStore.h"
#include "platform/World.h"

namespace parkline {

class GameSession {
public:
    explicit GameSession(const AppOptions& options);
    ~GameSession();

    pl::World& world() { return *m_world; }
    pl::Engine& engine() { return *m_engine; }
    const std::filesystem::path& dataDir() const { return m_dataDir; }
    LaunchSettings& launch() { return m_launch; }

private:
    std::filesystem::path m_dataDir;
    LaunchSettings m_launch;
    std::unique_ptr<pl::PrefsStore> m_prefs;
    // Services outlive the world's objects: the world is declared after them,
    // so it is torn down first.
    std::unique_ptr<pl::World> m_world;
    std::unique_ptr<pl::Engine> m_engine;
};

}  // namespace parkline
