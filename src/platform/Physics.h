#pragma once
// The physics world: rigid bodies, colliders, ray casts, trigger volumes, the
// layer collision matrix and joints, simulated with Bullet (which stays behind
// this header).
//
// Set-up: own one PhysicsWorld next to the World (declare it first so it
// outlives the world's objects, though either order is safe), call
// Install(world) to register it as the world's physics service, and hand it to
// the Engine with SetFixedStepSystem. Colliders, bodies and joints register
// themselves when they are attached to a live object; those attached before
// Install are taken in by Install. If the physics world goes first, unregister
// it from the World and the Engine beforehand (SetService<PhysicsWorld>(nullptr)).
//
// Each fixed step, in this order:
//   1. transforms that scripts moved are pushed into their bodies and static
//      colliders (kinematic bodies get them as targets, so they push what is
//      in their way);
//   2. the simulation steps with forces added since the last step;
//   3. dynamic bodies are written back to their transforms;
//   4. trigger overlaps are tested afresh and compared with the last step's:
//      enters and exits are queued.
// DispatchTriggers delivers the queue after the frame's steps, in a fixed
// order, to the behaviours of both objects of each pair: OnTriggerEnter and
// OnTriggerExit once per entry and per exit. A pair counts when at least one
// of its colliders is a trigger, at least one moves with a rigid body
// (dynamic or kinematic), they are not on the same body, and the layer matrix
// lets their layers collide. A collider that is disabled or whose object is
// deactivated leaves its volumes (exits at the next dispatch); one that is
// destroyed leaves them at once, while it still exists, and only the
// surviving side hears of it.
//
// Ray casts see the world as of the last step, plus every collider added,
// removed or reshaped since; call SyncTransforms first to also see transforms
// moved since the last step.
#include <filesystem>
#include <limits>
#include <memory>

#include "platform/Engine.h"
#include "platform/RaycastHit.h"

namespace pl {

namespace physics {
class Core;
}

class PhysicsWorld : public FixedStepSystem {
public:
    static constexpr int kLayerCount = 32;

    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Registers as `world`'s physics service and takes in what is already there.
    void Install(World& world);

    void FixedStep(World& world, float dt) override;
    void DispatchTriggers(World& world) override;

    Vector3 gravity() const;
    void SetGravity(Vector3 gravity);

    // The 32×32 layer collision matrix: layers that ignore each other neither
    // collide nor meet in trigger volumes. Ray casts use their own layer mask.
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;

    // Closest non-trigger collider on a layer of `layerMask` within
    // `maxDistance` of the ray's origin. A zero or non-finite ray hits nothing.
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask);
    // Pushes transforms moved since the last step, as the step itself would.
    void SyncTransforms();
    // A scene has just been built (the World calls this): mesh collider
    // shapes are made now, so the scene's load pays for them.
    void SceneBuilt();
    // Where mesh collider trees are kept between runs (the cache folder);
    // empty, the default: they are built every time and kept nowhere.
    void SetMeshCacheFolder(const std::filesystem::path& folder);

    // For tests and diagnostics.
    int colliderCount() const;
    int bodyCount() const;
    int jointCount() const;
    int overlapCount() const;

    physics::Core& core() { return *m_core; }

private:
    std::unique_ptr<physics::Core> m_core;
};

// Shorthands for game code, which reaches the physics world through its World.
// Without a physics world every ray misses.
namespace Physics {

inline constexpr float kInfinity = std::numeric_limits<float>::infinity();
// Objects on this layer are skipped by rays cast with the default mask.
inline constexpr int kIgnoreRaycastLayer = 2;
inline constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);
inline constexpr int kAllLayers = ~0;

bool Raycast(World& world, Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = kInfinity,
             int layerMask = kDefaultRaycastLayers);
bool Raycast(World& world, Vector3 origin, Vector3 direction, float maxDistance = kInfinity,
             int layerMask = kDefaultRaycastLayers);
bool Raycast(World& world, const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
             int layerMask = kDefaultRaycastLayers);
bool Raycast(World& world, const Ray& ray, float maxDistance = kInfinity,
             int layerMask = kDefaultRaycastLayers);

void IgnoreLayerCollision(World& world, int layerA, int layerB, bool ignore = true);
bool GetIgnoreLayerCollision(World& world, int layerA, int layerB);
void SyncTransforms(World& world);
Vector3 gravity(World& world);

}  // namespace Physics

}  // namespace pl
