#pragma once
// A headless game world as a run sets it up (physics, silent audio, the GUI
// on a recorder, an in-memory preference store, the scene table), stepped at
// a fixed 1/60 s with input scripted frame by frame, and helpers to load
// the test park with the rider in it and to place him in front of a feature.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "content/RiderLauncher.h"
#include "content/SceneTable.h"
#include "content/maps/TestPark.h"
#include "platform/Audio.h"
#include "platform/Collider.h"
#include "platform/Engine.h"
#include "platform/Gui.h"
#include "platform/GuiRecorder.h"
#include "platform/Input.h"
#include "platform/Physics.h"
#include "platform/PrefsStore.h"
#include "platform/World.h"
#include "rider/PlayerScript.h"

namespace ridertest {

// Events handed to the engine on the frame they are queued for.
class ScriptedInput : public pl::InputSource {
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

class RiderWorld {
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    // Services first: they outlive the world's objects.
    pl::PhysicsWorld physics;
    pl::AudioSystem audio;
    std::unique_ptr<pl::PrefsStore> prefs = pl::PrefsStore::OpenInMemory();
    parkline::LaunchSettings launch;
    pl::World world;
    pl::GuiRecorder recorder;
    std::unique_ptr<pl::Gui> gui;
    ScriptedInput input;
    std::unique_ptr<pl::Engine> engine;

    RiderWorld() {
        world.SetPrefs(prefs.get());
        world.SetService<parkline::LaunchSettings>(&launch);
        physics.Install(world);
        world.SetService<pl::AudioSystem>(&audio);
        gui = std::make_unique<pl::Gui>(world);
        gui->SetBackend(&recorder);
        world.SetService<pl::Gui>(gui.get());
        engine = std::make_unique<pl::Engine>(world);
        engine->SetFixedStepSystem(&physics);
        engine->SetInputSource(&input);
        parkline::RegisterScenes(world);
    }
    ~RiderWorld() {
        engine.reset();
        world.SetService<pl::Gui>(nullptr);
        gui.reset();
    }

    void RunFrames(int n) {
        for (int i = 0; i < n; ++i)
            engine->RunFrame(kFrame);
    }
    int frame() const { return world.time().frameCount(); }

    // Input applied on the next frame run.
    void Key(pl::KeyCode key, bool down) { input.Add(frame(), pl::KeyEvent{key, down}); }
    void TouchAt(int finger, pl::TouchPhase phase, pl::Vector2 bottomLeftPixels) {
        input.Add(frame(), pl::TouchEvent{finger, phase, bottomLeftPixels});
    }

    // The test park with the rider at SpawnPos (not yet started: no frame has run).
    PlayerScript& LoadTestPark() {
        world.LoadSceneNow(parkline::kTestParkScene);
        return Rider();
    }
    PlayerScript& Rider() {
        pl::GameObject* o = world.Find("PlayerPfb(Clone)");
        EXPECT_NE(o, nullptr) << "no rider in the scene";
        PlayerScript* p = o ? o->GetComponent<PlayerScript>() : nullptr;
        EXPECT_NE(p, nullptr);
        return *p;
    }

    // A bare scene instead of the park: a flat floor (top y = 0) and
    // "SpawnPos" at (0, 0.675, 0) facing +z, with the rider launched there.
    PlayerScript& LaunchOnFloor() {
        pl::GameObject* floor = world.CreateGameObject("Floor");
        floor->transform().SetPosition({0.0f, -0.5f, 0.0f});
        floor->AddComponent<pl::BoxCollider>()->SetSize({200.0f, 1.0f, 200.0f});
        pl::GameObject* spawn = world.CreateGameObject("SpawnPos");
        spawn->transform().SetPosition({0.0f, 0.675f, 0.0f});
        launched = parkline::LaunchRiderAtSpawn(world);
        EXPECT_TRUE(launched.ok());
        return Rider();
    }
    parkline::RiderLaunch launched;

    // Puts the rider on the park floor (top y = 0) at ride height, heading
    // `heading` degrees (0 along +z, 90 along +x), at rest.
    void PlaceRider(pl::Vector3 at, float heading) {
        pl::Transform& root = Rider().transform();
        root.SetPosition({at.x, 0.675f, at.z});
        root.SetRotation(pl::Quaternion::Euler(0.0f, heading, 0.0f));
        if (auto* body = root.gameObject().GetComponent<pl::Rigidbody>()) {
            body->SetVelocity(pl::Vector3::zero());
            body->SetAngularVelocity(pl::Vector3::zero());
        }
    }

    // How far ahead of `f`'s approach point, along its heading and at knee
    // height, the feature's surface is; fails the test when something else
    // (or nothing) is met first, as the park's layout promises otherwise.
    float DistanceAhead(const parkline::TestParkFeature& f) {
        const pl::Vector3 dir = pl::Quaternion::Euler(0.0f, f.heading, 0.0f) * pl::Vector3::forward();
        pl::RaycastHit hit;
        // The rider's own mask: he may stand in the way himself.
        const bool found = pl::Physics::Raycast(world, {f.approach.x, 0.4f, f.approach.z}, dir, hit, 100.0f,
                                                Rider().GroundMask);
        pl::GameObject* o = found ? hit.gameObject() : nullptr;
        const std::string name = o ? o->transform().root().gameObject().name : std::string("nothing");
        EXPECT_EQ(name, f.object) << "the test park's layout does not match its approach points";
        return found ? hit.distance : f.distance;
    }

    int EventCount(std::string_view type) const {
        return static_cast<int>(const_cast<pl::World&>(world).events().OfType(type).size());
    }
};

// The heading of a transform's forward axis in degrees (0 along +z, 90 along +x).
inline float Heading(const pl::Transform& t) {
    const pl::Vector3 f = t.forward();
    return pl::Mathf::Repeat(std::atan2(f.x, f.z) * pl::Mathf::Rad2Deg, 360.0f);
}

}  // namespace ridertest
