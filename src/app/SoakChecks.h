#pragma once
// What a soak run checks after every frame, on any world:
// - no transform (position, rotation, scale) and no rigid body (velocity,
//   angular velocity) holds a NaN or an infinite value;
// - the rider is never farther than a margin outside the map's bounds for
//   longer than a respawn takes (the bounds are the box around the scene's
//   renderers and solid colliders, the rider, rag doll and camera left out);
// - the number of objects stays bounded (twice the count the scene started
//   with, plus some slack for labels, rag dolls and sounds in flight).
#include <cstddef>
#include <optional>
#include <string>

#include "platform/Mesh.h"
#include "platform/World.h"

namespace parkline {

struct SoakLimits {
    float boundsMargin = 5.0f;        // world units outside the map's box
    float outOfBoundsSeconds = 3.0f;  // game time the rider may spend out there (a respawn)
    size_t objectSlack = 256;         // objects allowed beyond twice the starting count
};

struct SoakFailure {
    int frame = 0;  // the frame after which the check failed, from 0
    std::string what;
};

class SoakMonitor {
public:
    explicit SoakMonitor(SoakLimits limits = {}) : m_limits(limits) {}

    // Takes the measure of the scene as it is now: the map's bounds and the object count.
    void Begin(pl::World& world);
    // After a frame. A new scene is measured afresh first.
    std::optional<SoakFailure> Check(pl::World& world);

    bool hasBounds() const { return m_hasBounds; }
    const pl::Bounds& bounds() const { return m_bounds; }
    size_t objectLimit() const { return m_objectLimit; }

private:
    std::optional<std::string> FindNonFinite(pl::World& world) const;
    std::optional<std::string> CheckRiderInBounds(pl::World& world);

    SoakLimits m_limits;
    int m_scene = -1;
    bool m_hasBounds = false;
    pl::Bounds m_bounds;
    size_t m_objectLimit = 0;
    float m_outsideFor = 0.0f;
};

}  // namespace parkline
