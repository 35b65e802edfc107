/*
 * Puts a thin front on the simulation core, so users of the header never see the core's own types.
 * PhysicsWorld forwards its calls to the core it owns, and Install makes it reachable as a service
 * of the world. The free functions in Physics look that service up on each call and fall back to a
 * harmless answer when there is none, so they work before Install too.
 */
#include "platform/Physics.h"

#include "platform/Collider.h"
#include "platform/GameObject.h"
#include "platform/StartupPhases.h"
#include "platform/World.h"
#include "platform/physics/PhysicsCore.h"

namespace pl {

PhysicsWorld::PhysicsWorld() : m_core(std::make_unique<physics::Core>()) {}

// Defined here because the header only declares Core, and unique_ptr needs the complete type to
// delete it.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::Install(World& world) {
    // The Physics functions below find this object through this entry; until it is set they act as
    // if there were no physics.
    world.SetService<PhysicsWorld>(this);
    m_core->Adopt(world);
}

void PhysicsWorld::SceneBuilt() {
    // The phase lasts until the end of the scope, so it covers the prebuild below.
    ScopedPhase phase("mesh colliders");
    m_core->PrebuildMeshShapes();
}

void PhysicsWorld::SetMeshCacheFolder(const std::filesystem::path& folder) {
    m_core->meshCache().SetDiskFolder(folder);
}

void PhysicsWorld::FixedStep(World&, float dt) {
    m_core->Step(dt);
}

void PhysicsWorld::DispatchTriggers(World& world) {
    m_core->Dispatch(world);
}

Vector3 PhysicsWorld::gravity() const {
    return m_core->gravity();
}

void PhysicsWorld::SetGravity(Vector3 gravity) {
    m_core->SetGravity(gravity);
}

void PhysicsWorld::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    m_core->IgnoreLayerCollision(layerA, layerB, ignore);
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layerA, int layerB) const {
    return m_core->GetIgnoreLayerCollision(layerA, layerB);
}

bool PhysicsWorld::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
    return m_core->Raycast(ray, hit, maxDistance, layerMask);
}

void PhysicsWorld::SyncTransforms() {
    m_core->SyncTransforms();
}

int PhysicsWorld::colliderCount() const {
    return m_core->colliderCount();
}
int PhysicsWorld::bodyCount() const {
    return m_core->bodyCount();
}
int PhysicsWorld::jointCount() const {
    return m_core->jointCount();
}
int PhysicsWorld::overlapCount() const {
    return m_core->overlapCount();
}

GameObject* RaycastHit::gameObject() const {
    // Read once and tested, so a hit without a collider gives null instead of being dereferenced.
    Collider* c = collider.get();
    return c ? &c->gameObject() : nullptr;
}

Transform* RaycastHit::transform() const {
    Collider* c = collider.get();
    return c ? &c->transform() : nullptr;
}

namespace Physics {

bool Raycast(World& world, Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
             int layerMask) {
    return Raycast(world, Ray(origin, direction), hit, maxDistance, layerMask);
}

bool Raycast(World& world, Vector3 origin, Vector3 direction, float maxDistance, int layerMask) {
    // The query has to write its hit somewhere; this overload's caller only wants to know whether
    // there was one.
    RaycastHit ignored;
    return Raycast(world, Ray(origin, direction), ignored, maxDistance, layerMask);
}

bool Raycast(World& world, const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
    PhysicsWorld* physics = world.service<PhysicsWorld>();
    // Without a service this is false and `hit` keeps whatever the caller had in it.
    return physics && physics->Raycast(ray, hit, maxDistance, layerMask);
}

bool Raycast(World& world, const Ray& ray, float maxDistance, int layerMask) {
    RaycastHit ignored;
    return Raycast(world, ray, ignored, maxDistance, layerMask);
}

void IgnoreLayerCollision(World& world, int layerA, int layerB, bool ignore) {
    // Without a service the request is dropped, not remembered, so layer rules must be set after
    // Install.
    if (PhysicsWorld* physics = world.service<PhysicsWorld>())
        physics->IgnoreLayerCollision(layerA, layerB, ignore);
}

bool GetIgnoreLayerCollision(World& world, int layerA, int layerB) {
    PhysicsWorld* physics = world.service<PhysicsWorld>();
    // With no service, no pair of layers counts as ignored.
    return physics && physics->GetIgnoreLayerCollision(layerA, layerB);
}

void SyncTransforms(World& world) {
    if (PhysicsWorld* physics = world.service<PhysicsWorld>())
        physics->SyncTransforms();
}

Vector3 gravity(World& world) {
    PhysicsWorld* physics = world.service<PhysicsWorld>();
    // The fallback is ordinary Earth gravity along negative y, so callers that compute with it
    // still get a usable vector.
    return physics ? physics->gravity() : Vector3{0.0f, -9.81f, 0.0f};
}

}  // namespace Physics

}  // namespace pl
