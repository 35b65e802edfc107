#pragma once
// A headless game world for the run manager's tests: physics, silent audio,
// the GUI on a recorder, an in-memory preference store and the scene table,
// stepped at a fixed 1/60 s with scripted keys. A run is launched as the
// command line launches it (the run manager first, then the map's scene);
// a bare run manager, with no scene around it, serves the points,
// challenge and XP rules.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "content/RunManagerTemplate.h"
#include "content/SceneTable.h"
#include "content/maps/TestPark.h"
#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/Gui.h"
#include "platform/GuiRecorder.h"
#include "platform/Input.h"
#include "platform/Physics.h"
#include "platform/PrefsStore.h"
#include "platform/World.h"
#include "rider/PlayerScript.h"
#include "rider/SoundScript.h"
#include "run/MenuToMap.h"

namespace runtest {

class ScriptedKeys : public pl::InputSource {
public:
    void Add(int frame, pl::InputEvent e) { m_events[frame].push_back(e); }
    void Collect(int frame, std::vector<pl::InputEvent>& out) override {
        auto it = m_events.find(frame);
        if (it == m_events.end())
            return;
        out.insert(out.end(), it->second.begin(), it->second.end());
        m_events.erase(it);
    }

private:
    std::map<int, std::vector<pl::InputEvent>> m_events;
};

class RunWorld {
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    pl::PhysicsWorld physics;
    pl::AudioSystem audio;
    std::unique_ptr<pl::PrefsStore> prefs = pl::PrefsStore::OpenInMemory();
    parkline::LaunchSettings launch;
    pl::World world;
    pl::GuiRecorder recorder;
    std::unique_ptr<pl::Gui> gui;
    ScriptedKeys input;
    std::unique_ptr<pl::GuiFrameRenderer> guiFrame;
    std::unique_ptr<pl::Engine> engine;

    RunWorld() {
        world.SetPrefs(prefs.get());
        world.SetService<parkline::LaunchSettings>(&launch);
        physics.Install(world);
        world.SetService<pl::AudioSystem>(&audio);
        gui = std::make_unique<pl::Gui>(world);
        gui->SetBackend(&recorder);
        world.SetService<pl::Gui>(gui.get());
        engine = std::make_unique<pl::Engine>(world);
        engine->SetFixedStepSystem(&physics);
        // Presses on drawn controls first, then the scripted keys.
        recorder.SetInner(&input);
        engine->SetInputSource(&recorder);
        // The GUI pass bracketed as a headless run brackets it.
        guiFrame = std::make_unique<pl::GuiFrameRenderer>(*gui, nullptr);
        engine->SetRenderer(guiFrame.get());
        parkline::RegisterScenes(world);
    }
    ~RunWorld() {
        engine.reset();
        guiFrame.reset();
        world.SetService<pl::Gui>(nullptr);
        gui.reset();
    }

    void RunFrames(int n) {
        for (int i = 0; i < n; ++i)
            engine->RunFrame(kFrame);
    }
    int frame() const { return world.time().frameCount(); }
    // Applied on the next frame run.
    void Key(pl::KeyCode key, bool down) { input.Add(frame(), pl::KeyEvent{key, down}); }
    void Tap(pl::KeyCode key) {
        Key(key, true);
        RunFrames(1);
        Key(key, false);
        RunFrames(1);
    }

    // Launches `scene` in `mode` as the command line does and runs the two
    // frames after which the start-up has spawned the rider.
    MenuToMap& LaunchRun(int scene, int mode) {
        launch.scene = scene;
        launch.gameMode = mode;
        MenuToMap* m = parkline::LaunchRunManager(world, launch);
        EXPECT_NE(m, nullptr);
        world.LoadSceneNow(scene);
        RunFrames(2);
        return *m;
    }

    // A run manager on its own, started: no scene, no rider; kept across
    // scene loads as a launched one is.
    MenuToMap& BareManager(int mode) {
        pl::GameObject* o = world.CreateGameObject("MenuToMapPfb(Clone)");
        world.DontDestroyOnLoad(o);
        auto* m = o->AddComponent<MenuToMap>();
        m->GameMode = mode;
        RunFrames(2);
        return *m;
    }

    PlayerScript* Rider() {
        pl::GameObject* o = world.Find("PlayerPfb(Clone)");
        return o ? o->GetComponent<PlayerScript>() : nullptr;
    }
    int CountNamed(std::string_view name) const {
        int n = 0;
        for (pl::GameObject* o : world.SceneObjects())
            n += o->name == name && !o->pendingDestroy();
        return n;
    }
    std::vector<const pl::GameEvent*> Events(std::string_view type) { return world.events().OfType(type); }
};

}  // namespace runtest
