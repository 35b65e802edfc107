#pragma once
// A headless world with physics, the way a game run has it, for the map
// tests: maps are built into it and probed with the rider's ground mask.
#include <gtest/gtest.h>

#include <string>

#include "content/maps/MapLayers.h"
#include "content/maps/MapLoader.h"
#include "platform/Collider.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Physics.h"
#include "platform/World.h"

namespace map_test {

using pl::Vector3;

inline ::testing::AssertionResult Near(Vector3 a, Vector3 b, float tol) {
    if (Vector3::Distance(a, b) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a << " is " << Vector3::Distance(a, b) << " from " << b;
}

// The root of the piece a ray hit, or "" on a miss.
inline std::string RootNameOf(const pl::RaycastHit& hit) {
    pl::Transform* t = hit.transform();
    return t ? t->root().gameObject().name : std::string();
}

class MapWorld : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    // Declared first, so it outlives the world's objects (as in the game).
    pl::PhysicsWorld physics;
    pl::World world;
    pl::Engine engine{world};

    MapWorld() {
        physics.Install(world);
        engine.SetFixedStepSystem(&physics);
    }

    void RunFrames(int n) {
        for (int i = 0; i < n; ++i)
            engine.RunFrame(kFrame);
    }

    // Builds a map document from text into a fresh scene of its own number.
    parkline::MapBuildResult Build(const std::string& text, int scene = 500) {
        parkline::MapBuildResult result;
        world.RegisterScene(scene,
                            [&](pl::World& w) { result = parkline::BuildMapFromJson(w, text, "test.json"); });
        world.LoadSceneNow(scene);
        pl::Physics::SyncTransforms(world);
        return result;
    }

    bool Ray(Vector3 origin, Vector3 direction, pl::RaycastHit& hit, float length = 100.0f,
             int mask = parkline::kGroundMask) {
        return pl::Physics::Raycast(world, origin, direction, hit, length, mask);
    }
    pl::GameObject* Find(const std::string& path) {
        const size_t slash = path.find('/');
        pl::GameObject* root = world.Find(path.substr(0, slash));
        if (!root || slash == std::string::npos)
            return root;
        pl::Transform* t = root->transform().Find(path.substr(slash + 1));
        return t ? &t->gameObject() : nullptr;
    }
};

}  // namespace map_test
