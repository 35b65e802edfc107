/*
 * Collects debug lines in one list, each with the seconds it has left. Rays, boxes and bounds are
 * all broken down into Line(), which does the filtering and enforces the limit. EndFrame() ages
 * the list and must run once per frame, or lines pile up until it is full. The static functions
 * look up the world's DebugDraw and do nothing when it has none.
 */
#include "platform/DebugDraw.h"

#include <algorithm>
#include <cmath>

#include "platform/Log.h"
#include "platform/World.h"

namespace pl {

namespace {
bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

void DebugDraw::Line(Vector3 a, Vector3 b, Color color, float duration) {
    if (!enabled || !Finite(a) || !Finite(b)) return;
    if (m_segments.size() >= kMaxSegments) {
        // Warns once per filling; EndFrame re-arms the warning.
        if (!m_loggedFull) Log::Warn("debug drawing is full; further lines are dropped");
        m_loggedFull = true;
        return;
    }
    // Zero, negative and non-finite durations become 0: the line lasts until the next EndFrame.
    float d = std::isfinite(duration) && duration > 0.0f ? duration : 0.0f;
    m_segments.push_back({a, b, color, d});
}

void DebugDraw::RayLine(Vector3 origin, Vector3 direction, Color color, float duration) {
    Line(origin, origin + direction, color, duration);
}

void DebugDraw::Box(Vector3 center, Vector3 size, Quaternion rotation, Color color, float duration) {
    Vector3 h = size * 0.5f;
    Vector3 c[8];
    // Bits 0, 1 and 2 of i pick the signs of x, y and z: corner 5 (binary 101) is +x, -y, +z.
    for (int i = 0; i < 8; ++i)
        c[i] = center + rotation * Vector3{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
    // Corners differing in one bit share an edge.
    for (int i = 0; i < 8; ++i)
        for (int bit = 1; bit < 8; bit <<= 1)
            if (!(i & bit)) Line(c[i], c[i | bit], color, duration);
}

void DebugDraw::WireBounds(const Bounds& b, Color color, float duration) {
    Box(b.center(), b.size(), Quaternion::identity(), color, duration);
}

void DebugDraw::EndFrame(float realDt) {
    float dt = std::isfinite(realDt) && realDt > 0.0f ? realDt : 0.0f;
    for (Segment& s : m_segments) s.remaining -= dt;
    // A line given 0.05 s at 0.016 s a frame goes at the fourth call. Those with duration 0 go
    // even when dt is 0, because the test is <=.
    m_segments.erase(std::remove_if(m_segments.begin(), m_segments.end(),
                                    [](const Segment& s) { return s.remaining <= 0.0f; }),
                     m_segments.end());
    // Waiting until the list is below half full stops a count hovering at the limit from warning
    // again and again.
    if (m_segments.size() < kMaxSegments / 2) m_loggedFull = false;
}

void DebugDraw::DrawLine(World& world, Vector3 a, Vector3 b, Color color, float duration) {
    if (DebugDraw* d = world.service<DebugDraw>()) d->Line(a, b, color, duration);
}

void DebugDraw::DrawRay(World& world, Vector3 origin, Vector3 direction, Color color, float duration) {
    if (DebugDraw* d = world.service<DebugDraw>()) d->RayLine(origin, direction, color, duration);
}

void DebugDraw::DrawBox(World& world, Vector3 center, Vector3 size, Quaternion rotation, Color color,
                        float duration) {
    if (DebugDraw* d = world.service<DebugDraw>()) d->Box(center, size, rotation, color, duration);
}

}  // namespace pl
