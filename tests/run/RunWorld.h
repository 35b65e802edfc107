#pragma once
// A headless game world for the run manager's tests: physics, silent audio,
// the GUI on a recorder, an in-memory preference store and the scene table,
// stepped at a fixed 1/60 s with scripted keys. A run is launched as the
// command line launches it (the run manager first, then the map's scene);
// a bare run manager, with no scene around it, serves the points,
// challenge and XP rules.
#include <gtest/gtest.h>

#include <memory>
#include <string_view>
#include <vector>

#include "content/RunManagerTemplate.h"
#include "platform/Gui.h"
#include "rider/RiderScenarioFixture.h"
#include "rider/SoundScript.h"
#include "run/MenuToMap.h"

namespace runtest {

// The rider tests' world, with the GUI pass bracketed as a headless run
// brackets it and presses on drawn controls taken before the scripted keys.
class RunWorld : public ridertest::RiderWorld {
public:
    std::unique_ptr<pl::GuiFrameRenderer> guiFrame;

    RunWorld() {
        recorder.SetInner(&input);
        engine->SetInputSource(&recorder);
        guiFrame = std::make_unique<pl::GuiFrameRenderer>(*gui, nullptr);
        engine->SetRenderer(guiFrame.get());
    }
    ~RunWorld() { engine->SetRenderer(nullptr); }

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

    // The spawned rider, or null (the run manager may not have spawned one).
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
