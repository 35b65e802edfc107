#pragma once
// Everything one run of the program needs, set up the same way for the
// window and for headless runs: the world, its frame engine, the preference
// store, the engine services and the scene table; for any scene but the
// menu, the run manager that the menu would have launched it with.
#include <memory>

#include "app/CommandLine.h"
#include "content/SceneTable.h"
#include "platform/Application.h"
#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/Gui.h"
#include "platform/GuiRecorder.h"
#include "platform/Physics.h"
#include "platform/PrefsStore.h"
#include "platform/World.h"

namespace parkline {

class GameSession {
public:
    explicit GameSession(const AppOptions& options);
    ~GameSession();

    pl::World& world() { return *m_world; }
    pl::PhysicsWorld& physics() { return m_physics; }
    pl::AudioSystem& audio() { return m_audio; }
    // Quit requests, links and screen sleep: the front end acts on them.
    pl::Application& application() { return m_application; }
    pl::Gui& gui() { return *m_gui; }
    // What the GUI pass drew when no window backend is installed (headless runs).
    pl::GuiRecorder& guiRecorder() { return m_guiRecorder; }
    // Brackets the GUI pass when nothing draws: headless runs hand it to the engine.
    pl::FrameRenderer& headlessGuiFrame() { return *m_headlessGuiFrame; }
    pl::Engine& engine() { return *m_engine; }
    const std::filesystem::path& dataDir() const { return m_dataDir; }
    LaunchSettings& launch() { return m_launch; }
    // Opens the sound device (silent, with one log line, when there is none).
    void OpenAudio();

private:
    std::filesystem::path m_dataDir;
    LaunchSettings m_launch;
    std::unique_ptr<pl::PrefsStore> m_prefs;
    pl::PhysicsWorld m_physics;
    pl::AudioSystem m_audio;
    pl::Application m_application;
    // Services outlive the world's objects: the world is declared after them,
    // so it is torn down first.
    std::unique_ptr<pl::World> m_world;
    pl::GuiRecorder m_guiRecorder;
    std::unique_ptr<pl::Gui> m_gui;
    std::unique_ptr<pl::GuiFrameRenderer> m_headlessGuiFrame;
    std::unique_ptr<pl::Engine> m_engine;
};

}  // namespace parkline
