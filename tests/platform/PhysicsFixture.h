/*
 * Gives each test a new world, engine and physics system, with shorthand for filling the world and
 * stepping it. The constructor installs physics into the world and hands it to the engine as the
 * fixed-step system, so a test places objects, runs frames and then reads back poses, ray hits or
 * logged lines. Recorders attached through Record share the fixture's one log, so callbacks from
 * several objects end up in a single list in the order they arrived.
 */
#pragma once
// A headless world with the physics world installed, run at a fixed 1/60 s
// like a headless game run, and a behaviour that writes down every trigger
// callback it receives.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Collider.h"
#include "platform/Engine.h"
#include "platform/Physics.h"
#include "platform/Rigidbody.h"
#include "platform/World.h"

namespace pltest {

class TriggerLog {
public:
    void Add(std::string line) { m_lines.push_back(std::move(line)); }
    const std::vector<std::string>& lines() const { return m_lines; }
    void Clear() { m_lines.clear(); }
    // Matches whole lines, so "A enter B" and "B enter A" are counted apart.
    int Count(const std::string& line) const {
        int n = 0;
        for (auto& l : m_lines)
            n += l == line;
        return n;
    }

private:
    std::vector<std::string> m_lines;
};

// Writes "<object> enter <other object>" and "<object> exit <other object>".
class TriggerRecorder : public pl::Behaviour {
    PL_COMPONENT(TriggerRecorder)
public:
    // Borrowed, not owned; while it is null, callbacks are dropped silently.
    TriggerLog* log = nullptr;

    void OnTriggerEnter(pl::Collider& other) override { Write("enter", other); }
    void OnTriggerExit(pl::Collider& other) override { Write("exit", other); }

private:
    void Write(const char* what, pl::Collider& other) {
        if (log)
            log->Add(gameObject().name + " " + what + " " + other.gameObject().name);
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    // Declared first, so it outlives the world's objects (as in the game).
    pl::PhysicsWorld physics;
    pl::World world;
    // Built from a reference to the world, so it has to stay declared below it.
    pl::Engine engine{world};
    TriggerLog log;

    PhysicsTest() {
        physics.Install(world);
        engine.SetFixedStepSystem(&physics);
    }

    void RunFrames(int n) {
        for (int i = 0; i < n; ++i)
            engine.RunFrame(kFrame);
    }
    // Adds a half before truncating, to round to the nearest frame: 0.5 s gives 30.5, hence 30
    // frames.
    void RunSeconds(float seconds) { RunFrames(static_cast<int>(seconds * 60.0f + 0.5f)); }

    pl::GameObject* Object(const std::string& name, pl::Vector3 position, int layer = 0) {
        pl::GameObject* o = world.CreateGameObject(name);
        o->transform().SetPosition(position);
        o->layer = layer;
        return o;
    }
    pl::BoxCollider* AddBox(pl::GameObject* o, pl::Vector3 size, bool trigger = false) {
        auto* box = o->AddComponent<pl::BoxCollider>();
        box->SetSize(size);
        box->SetIsTrigger(trigger);
        return box;
    }
    // Gets a collider but no Rigidbody, which is what makes it static.
    pl::GameObject* StaticBox(const std::string& name, pl::Vector3 position, pl::Vector3 size,
                              bool trigger = false, int layer = 0) {
        pl::GameObject* o = Object(name, position, layer);
        AddBox(o, size, trigger);
        return o;
    }
    pl::Rigidbody* AddBody(pl::GameObject* o, float mass = 1.0f, bool kinematic = false) {
        auto* rb = o->AddComponent<pl::Rigidbody>();
        rb->SetMass(mass);
        rb->SetIsKinematic(kinematic);
        return rb;
    }
    TriggerRecorder* Record(pl::GameObject* o) {
        auto* r = o->AddComponent<TriggerRecorder>();
        r->log = &log;
        return r;
    }

    // A flat square of two triangles facing up, `half` wide each way.
    static pl::MeshPtr Quad(float half) {
        auto mesh = std::make_shared<pl::Mesh>();
        mesh->name = "quad";
        // The side is twice `half`: with 1, x and z run from -1 to 1. Both triangles share the
        // diagonal from vertex 0 to vertex 2.
        mesh->vertices = {{-half, 0, -half}, {-half, 0, half}, {half, 0, half}, {half, 0, -half}};
        // Clockwise seen from above.
        mesh->indices = {0, 1, 2, 0, 2, 3};
        return mesh;
    }
    pl::GameObject* MeshFloor(const std::string& name, pl::MeshPtr mesh, pl::Vector3 position = {},
                              int layer = 0) {
        pl::GameObject* o = Object(name, position, layer);
        o->AddComponent<pl::MeshCollider>()->SetMesh(std::move(mesh));
        return o;
    }

    // The result says whether anything was hit; `hit` receives the details.
    bool Ray(pl::Vector3 origin, pl::Vector3 direction, pl::RaycastHit& hit, float length = 100.0f,
             int mask = pl::Physics::kAllLayers) {
        return pl::Physics::Raycast(world, origin, direction, hit, length, mask);
    }
};

}  // namespace pltest
