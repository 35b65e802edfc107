// The physics costs a frame of a run pays: the rider's ground probe, a step
// with the rider on a park, and a step with a rag doll's worth of jointed
// bodies. The park is a mesh of about 5,000 triangles, like a map's ground
// and ramps together.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/CharacterJoint.h"
#include "platform/Collider.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/Rigidbody.h"
#include "platform/World.h"

namespace {

using pl::Vector3;

constexpr float kStep = 0.02f;
constexpr int kCells = 50;  // 50 × 50 cells, two triangles each: 5,000 triangles
constexpr float kParkSize = 120.0f;

// Rolling ground with a few ramp-like bumps, so the tree is not a flat plane.
pl::MeshPtr ParkMesh() {
    auto mesh = std::make_shared<pl::Mesh>();
    mesh->name = "park";
    const float step = kParkSize / kCells;
    for (int z = 0; z <= kCells; ++z)
        for (int x = 0; x <= kCells; ++x) {
            const float px = -kParkSize / 2 + x * step, pz = -kParkSize / 2 + z * step;
            const float bump = 1.5f * std::max(0.0f, std::sin(px * 0.15f) * std::cos(pz * 0.11f));
            mesh->vertices.push_back({px, 0.2f * std::sin(px * 0.3f + pz * 0.2f) + bump, pz});
        }
    auto at = [](int x, int z) { return static_cast<uint32_t>(z * (kCells + 1) + x); };
    for (int z = 0; z < kCells; ++z)
        for (int x = 0; x < kCells; ++x) {
            mesh->indices.insert(mesh->indices.end(), {at(x, z), at(x, z + 1), at(x + 1, z + 1)});
            mesh->indices.insert(mesh->indices.end(), {at(x, z), at(x + 1, z + 1), at(x + 1, z)});
        }
    return mesh;
}

struct Park {
    pl::PhysicsWorld physics;
    pl::World world;

    Park() {
        physics.Install(world);
        pl::GameObject* ground = world.CreateGameObject("Ground");
        ground->AddComponent<pl::MeshCollider>()->SetMesh(ParkMesh());
        // Rail and coping trigger volumes spread over the park, as a map has them.
        for (int i = 0; i < 40; ++i) {
            pl::GameObject* rail = world.CreateGameObject("Rail");
            rail->transform().SetPosition({-50.0f + 2.5f * i, 1.0f, 10.0f * std::sin(i * 0.7f)});
            auto* box = rail->AddComponent<pl::BoxCollider>();
            box->SetSize({0.2f, 0.2f, 6.0f});
            box->SetIsTrigger(true);
        }
    }
    ~Park() { world.SetService<pl::PhysicsWorld>(nullptr); }
    void Step() {
        physics.FixedStep(world, kStep);
        physics.DispatchTriggers(world);
    }
};

// The ground probe: 0.85 long, straight down, from 0.675 above the ground.
void BM_GroundProbeRay(benchmark::State& state) {
    Park park;
    std::vector<Vector3> origins;
    for (int i = 0; i < 256; ++i) {
        const float x = -55.0f + 110.0f * ((i * 37) % 256) / 256.0f,
                    z = -55.0f + 110.0f * ((i * 91) % 256) / 256.0f;
        pl::RaycastHit ground;
        pl::Physics::Raycast(park.world, Vector3{x, 10, z}, Vector3{0, -1, 0}, ground, 20.0f);
        origins.push_back({x, ground.point.y + 0.675f, z});
    }
    size_t i = 0;
    int hits = 0;
    for (auto _ : state) {
        pl::RaycastHit hit;
        hits += pl::Physics::Raycast(park.world, origins[i], Vector3{0, -1, 0}, hit, 0.85f,
                                     pl::Physics::kAllLayers);
        benchmark::DoNotOptimize(hit.distance);
        i = (i + 1) % origins.size();
    }
    if (hits == 0)
        state.SkipWithError("the probe never hit the ground");
}
BENCHMARK(BM_GroundProbeRay);

// One step with the rider: a 60 kg body with its own collider and the
// "BikeRail" trigger box below it, awake, sliding over the park.
void BM_StepOneBody(benchmark::State& state) {
    Park park;
    pl::GameObject* rider = park.world.CreateGameObject("Rider");
    rider->transform().SetPosition({0, 3, 0});
    rider->AddComponent<pl::CapsuleCollider>()->SetHeight(1.4f);
    auto* rb = rider->AddComponent<pl::Rigidbody>();
    rb->SetMass(60.0f);
    rb->SetCanSleep(false);
    rb->SetCenterOfMass({0, -0.67f, 0});
    pl::GameObject* bikeRail = park.world.CreateGameObject("BikeRail", &rider->transform());
    bikeRail->transform().SetLocalPosition({0, -0.6f, 0.2f});
    auto* rail = bikeRail->AddComponent<pl::BoxCollider>();
    rail->SetSize({0.2f, 0.2f, 1.0f});
    rail->SetIsTrigger(true);
    for (int i = 0; i < 50; ++i)
        park.Step();
    int n = 0;
    for (auto _ : state) {
        if (n++ % 200 == 0) {  // back to the middle now and then, so it never leaves the park
            rider->transform().SetPosition({0, 3, 0});
            rb->SetVelocity({6, 0, 4});
        }
        park.Step();
    }
    benchmark::DoNotOptimize(rider->transform().position());
}
BENCHMARK(BM_StepOneBody);

// One step with 20 capsules jointed in a chain, lying on the park, awake:
// about what a rag doll costs while it tumbles.
void BM_StepJointedChain(benchmark::State& state) {
    Park park;
    pl::Rigidbody* previous = nullptr;
    for (int i = 0; i < 20; ++i) {
        pl::GameObject* link = park.world.CreateGameObject("Link");
        link->transform().SetPosition({-5.0f + 0.5f * i, 4.0f, 0});
        auto* capsule = link->AddComponent<pl::CapsuleCollider>();
        capsule->SetDirection(pl::CapsuleDirection::X);
        capsule->SetRadius(0.1f);
        capsule->SetHeight(0.5f);
        auto* rb = link->AddComponent<pl::Rigidbody>();
        rb->SetMass(3.0f);
        rb->SetCanSleep(false);
        if (previous) {
            auto* joint = link->AddComponent<pl::CharacterJoint>();
            joint->SetConnectedBody(previous);
            joint->SetAnchor({-0.25f, 0, 0});
            joint->SetSwingLimits(45, 45);
            joint->SetEnableProjection(true);
        }
        previous = rb;
    }
    for (int i = 0; i < 150; ++i)
        park.Step();  // fallen and lying on the ground
    if (park.physics.jointCount() != 19)
        state.SkipWithError("the chain is not jointed");
    for (auto _ : state)
        park.Step();
}
BENCHMARK(BM_StepJointedChain);

}  // namespace

BENCHMARK_MAIN();
