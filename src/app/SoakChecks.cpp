/*
 * Measures a scene once, then tests the world against that measure after each frame. Begin builds
 * one axis-aligned box from the map's meshes and solid colliders and derives the object limit.
 * Check repeats Begin when the scene number changes, then looks for non-finite values, a rider out
 * of bounds and too many objects, and reports the first failure. The time the rider has spent
 * outside carries over between calls, so Check must run exactly once per frame.
 */
#include "app/SoakChecks.h"

#include <algorithm>
#include <cmath>

#include "app/ReplayStateHash.h"
#include "platform/Camera.h"
#include "platform/Collider.h"
#include "platform/Log.h"
#include "platform/MeshRenderer.h"
#include "platform/Rigidbody.h"

namespace parkline {

namespace {

// Compared with the whole root name, suffix included; without a match the rag doll would be
// measured as part of the map.
constexpr const char* kRagDollObjectName = "RagDollPfb(Clone)";

bool Finite(pl::Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(pl::Quaternion q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

const pl::Transform& RootOf(const pl::Transform& t) {
    const pl::Transform* at = &t;
    while (at->parent()) at = at->parent();
    return *at;
}

// The rider and what follows him move with the run; they are not the map.
bool FollowsTheRider(const pl::GameObject& object) {
    // Judging by the root leaves out whole hierarchies: a part deep under the rider, or any object
    // sharing a root with a camera, adds nothing to the box.
    const pl::GameObject& root = RootOf(object.transform()).gameObject();
    return root.name == kRiderObjectName || root.name == kRagDollObjectName || root.CompareTag("MainCamera") ||
           root.GetComponentInChildren<pl::Camera>(true) != nullptr;
}

void Grow(pl::Bounds& b, bool& any, pl::Vector3 p) {
    // An infinite point would stretch the box without end, and a NaN taken as the first point
    // would stay in it, since comparisons with NaN are false.
    if (!Finite(p)) return;
    if (!any) {
        b.min = b.max = p;
        any = true;
        return;
    }
    b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y), std::min(b.min.z, p.z)};
    b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y), std::max(b.max.z, p.z)};
}

// The eight corners of a local box, as placed in the world.
void GrowByBox(pl::Bounds& b, bool& any, const pl::Transform& t, pl::Vector3 min, pl::Vector3 max) {
    // The bits of i pick the corner: i = 5 (binary 101) takes max.x, min.y, max.z. All eight are
    // needed because a rotation can make any of them the outermost.
    for (int i = 0; i < 8; ++i)
        Grow(b, any, t.TransformPoint({i & 1 ? max.x : min.x, i & 2 ? max.y : min.y, i & 4 ? max.z : min.z}));
}

float DistanceOutside(const pl::Bounds& b, pl::Vector3 p) {
    // At most one difference per axis is positive, and between the faces the 0 wins. A point 3
    // beyond in x and 4 beyond in z is 5 units out; a point inside gives 0.
    const float dx = std::max({b.min.x - p.x, 0.0f, p.x - b.max.x});
    const float dy = std::max({b.min.y - p.y, 0.0f, p.y - b.max.y});
    const float dz = std::max({b.min.z - p.z, 0.0f, p.z - b.max.z});
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

std::string Describe(pl::Vector3 v) { return pl::Str("(", v.x, ", ", v.y, ", ", v.z, ")"); }

}  // namespace

void SoakMonitor::Begin(pl::World& world) {
    m_scene = world.activeScene();
    // Clearing the flag is enough: the next Grow overwrites both corners of the old box.
    m_hasBounds = false;
    m_outsideFor = 0.0f;
    for (pl::GameObject* o : world.SceneObjects()) {
        if (FollowsTheRider(*o)) continue;
        for (const auto& c : o->components()) {
            if (auto* renderer = dynamic_cast<pl::MeshRenderer*>(c.get()); renderer && renderer->mesh) {
                pl::Bounds wb = renderer->worldBounds();
                // World bounds already lie along the axes, so two opposite corners cover them.
                Grow(m_bounds, m_hasBounds, wb.min);
                Grow(m_bounds, m_hasBounds, wb.max);
            } else if (auto* collider = dynamic_cast<pl::Collider*>(c.get()); collider && !collider->isTrigger()) {
                const pl::Transform& t = o->transform();
                if (auto* box = dynamic_cast<pl::BoxCollider*>(collider)) {
                    const pl::Vector3 half = box->size() * 0.5f;
                    GrowByBox(m_bounds, m_hasBounds, t, box->center() - half, box->center() + half);
                } else if (auto* mesh = dynamic_cast<pl::MeshCollider*>(collider); mesh && mesh->mesh()) {
                    const pl::Bounds mb = mesh->mesh()->bounds();
                    GrowByBox(m_bounds, m_hasBounds, t, mb.min, mb.max);
                } else {
                    // Other shapes, and a mesh collider without a mesh, add just their centre.
                    Grow(m_bounds, m_hasBounds, t.TransformPoint(collider->center()));
                }
            }
        }
    }
    const size_t count = world.objectCount();
    // With 300 objects and a slack of 256 the limit is 856, and the 857th object fails the check.
    m_objectLimit = 2 * count + m_limits.objectSlack;
}

std::optional<SoakFailure> SoakMonitor::Check(pl::World& world) {
    if (world.activeScene() != m_scene) Begin(world);
    // The frame just run, counted from 0 like the frames of an input script.
    const int frame = world.time().frameCount() - 1;
    // Runs before the bounds check, so a broken number is reported by object and not as a
    // distance.
    if (auto what = FindNonFinite(world)) return SoakFailure{frame, *what};
    if (auto what = CheckRiderInBounds(world)) return SoakFailure{frame, *what};
    if (world.objectCount() > m_objectLimit)
        return SoakFailure{frame, pl::Str("the world holds ", world.objectCount(), " objects, more than the limit of ",
                                          m_objectLimit, " for this scene")};
    return std::nullopt;
}

std::optional<std::string> SoakMonitor::FindNonFinite(pl::World& world) const {
    for (pl::GameObject* o : world.SceneObjects()) {
        const pl::Transform& t = o->transform();
        // Local values point to the object that holds the bad number, not to children that inherit
        // it.
        if (!Finite(t.localPosition()))
            return pl::Str("\"", o->name, "\" has a non-finite position ", Describe(t.localPosition()));
        if (!Finite(t.localRotation())) return pl::Str("\"", o->name, "\" has a non-finite rotation");
        if (!Finite(t.localScale())) return pl::Str("\"", o->name, "\" has a non-finite scale");
        if (auto* body = o->GetComponent<pl::Rigidbody>()) {
            if (!Finite(body->velocity()))
                return pl::Str("\"", o->name, "\" has a non-finite velocity ", Describe(body->velocity()));
            if (!Finite(body->angularVelocity())) return pl::Str("\"", o->name, "\" has a non-finite angular velocity");
        }
    }
    return std::nullopt;
}

std::optional<std::string> SoakMonitor::CheckRiderInBounds(pl::World& world) {
    pl::GameObject* rider = m_hasBounds ? FindSceneObject(world, kRiderObjectName) : nullptr;
    if (!rider) {
        // Only an unbroken stay outside counts: a missing rider, or one frame back within the
        // margin, restarts the clock.
        m_outsideFor = 0.0f;
        return std::nullopt;
    }
    const pl::Vector3 p = rider->transform().position();
    const float outside = DistanceOutside(m_bounds, p);
    if (outside <= m_limits.boundsMargin) {
        m_outsideFor = 0.0f;
        return std::nullopt;
    }
    m_outsideFor += world.time().deltaTime();
    // The limit itself still passes: at 0.5 s a frame and 3 s allowed, the sixth frame outside
    // gives 3.0 and passes, the seventh gives 3.5 and fails.
    if (m_outsideFor <= m_limits.outOfBoundsSeconds) return std::nullopt;
    return pl::Str("the rider has been more than ", m_limits.boundsMargin, " units outside the map for ",
                   m_outsideFor, " s (at ", Describe(p), ", ", outside, " units out; map bounds ",
                   Describe(m_bounds.min), " to ", Describe(m_bounds.max), ")");
}

}  // namespace parkline
