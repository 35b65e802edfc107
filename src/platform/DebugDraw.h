#pragma once
// Lines and boxes drawn over the scene while developing. The window front end
// registers one as a world service; headless there is none and the static
// helpers do nothing, so game code may call them anywhere.
#include <cstddef>
#include <vector>

#include "platform/Math.h"
#include "platform/Mesh.h"

namespace pl {

class World;

class DebugDraw {
public:
    // Enough for every collider of a busy park; beyond it new lines are dropped
    // (and logged once), so a line drawn with a long duration every frame
    // cannot eat the memory.
    static constexpr size_t kMaxSegments = 200000;

    struct Segment {
        Vector3 a, b;
        Color color;
        float remaining = 0.0f;  // seconds; 0 means this frame only
    };

    bool enabled = true;

    void Line(Vector3 a, Vector3 b, Color color = Color::white(), float duration = 0.0f);
    void RayLine(Vector3 origin, Vector3 direction, Color color = Color::white(), float duration = 0.0f);
    // A box of `size` centred on `center`, turned by `rotation`.
    void Box(Vector3 center, Vector3 size, Quaternion rotation = Quaternion::identity(),
             Color color = Color::white(), float duration = 0.0f);
    void WireBounds(const Bounds& b, Color color = Color::white(), float duration = 0.0f);
    void Clear() { m_segments.clear(); }

    const std::vector<Segment>& segments() const { return m_segments; }
    // After a frame was drawn: lines whose time is up go.
    void EndFrame(float realDt);

    static void DrawLine(World& world, Vector3 a, Vector3 b, Color color = Color::white(), float duration = 0.0f);
    static void DrawRay(World& world, Vector3 origin, Vector3 direction, Color color = Color::white(),
                        float duration = 0.0f);
    static void DrawBox(World& world, Vector3 center, Vector3 size, Quaternion rotation = Quaternion::identity(),
                        Color color = Color::white(), float duration = 0.0f);

private:
    std::vector<Segment> m_segments;
    bool m_loggedFull = false;
};

}  // namespace pl
