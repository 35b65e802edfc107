#include "app/SoakTouchBot.h"

#include <algorithm>
#include <cmath>

namespace parkline {

SoakTouchBot::SoakTouchBot(uint64_t seed, std::vector<pl::Rect> rects, float screenHeight)
    : m_state(seed ^ 0x7f4a7c159e3779b9ull), m_rects(std::move(rects)), m_screenHeight(screenHeight) {
    // As the key bot: pedalling is pressed again soon after each release and
    // held long, so the rider reaches the ramps; the rest comes and goes.
    m_fingers.emplace_back(kForward, 4.0f, 1.0f, 6.0f, false);
    m_fingers.emplace_back(kBack, 0.15f, 0.1f, 0.8f, false);
    m_fingers.emplace_back(kPad, 0.6f, 0.05f, 1.2f, true);
    m_fingers.emplace_back(kSpecial, 0.3f, 0.2f, 1.5f, false);
    m_fingers.emplace_back(kFlipForward, 0.25f, 0.2f, 1.2f, false);
    m_fingers.emplace_back(kFlipBack, 0.25f, 0.2f, 1.2f, false);
    m_fingers.emplace_back(kManual, 0.25f, 0.2f, 2.0f, false);
    m_fingers.emplace_back(kLeft, 0.3f, 0.1f, 1.0f, false);
    m_fingers.emplace_back(kRight, 0.3f, 0.1f, 1.0f, false);
}

uint64_t SoakTouchBot::NextBits() {
    uint64_t z = (m_state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

double SoakTouchBot::Uniform() { return static_cast<double>(NextBits() >> 11) * (1.0 / 9007199254740992.0); }

// A point inside the rectangle (kept off its very edge), as a touch position
// in pixels from the bottom-left.
pl::Vector2 SoakTouchBot::PointIn(const pl::Rect& r) {
    const float u = 0.1f + 0.8f * static_cast<float>(Uniform());
    const float v = 0.1f + 0.8f * static_cast<float>(Uniform());
    return {r.x + u * r.width, m_screenHeight - (r.y + v * r.height)};
}

void SoakTouchBot::Step(int frame, float dt, std::vector<pl::InputEvent>& out) {
    for (size_t i = 0; i < m_fingers.size(); ++i) {
        Finger& f = m_fingers[i];
        if (f.element < 0 || f.element >= static_cast<int>(m_rects.size())) continue;
        const pl::Rect& rect = m_rects[static_cast<size_t>(f.element)];
        if (rect.width <= 0.0f || rect.height <= 0.0f) continue;
        const int id = static_cast<int>(i);
        if (f.down) {
            if (frame >= f.liftFrame) {
                out.push_back(pl::TouchEvent{id, pl::TouchPhase::Ended, f.at});
                f.down = false;
            } else if (f.slides && Uniform() < 1.0 - std::exp(-5.0 * dt)) {
                f.at = PointIn(rect);
                out.push_back(pl::TouchEvent{id, pl::TouchPhase::Moved, f.at});
            }
            continue;  // a finger lifted this frame is not put down again on the same frame
        }
        if (Uniform() >= 1.0 - std::exp(-static_cast<double>(f.pressesPerSecond) * dt)) continue;
        const double hold = f.minHold + (f.maxHold - f.minHold) * Uniform();
        f.liftFrame = frame + std::max(1, static_cast<int>(std::lround(hold / std::max(dt, 1e-4f))));
        f.at = PointIn(rect);
        f.down = true;
        out.push_back(pl::TouchEvent{id, pl::TouchPhase::Began, f.at});
    }
    // Tilt steering: the phone held at a new angle every so often.
    if (frame >= m_nextTiltFrame) {
        const float x = static_cast<float>(Uniform() * 1.4 - 0.7);
        out.push_back(pl::TiltEvent{{x, 0.0f, -std::sqrt(1.0f - x * x)}});
        const double wait = 0.3 + 2.0 * Uniform();
        m_nextTiltFrame = frame + std::max(1, static_cast<int>(std::lround(wait / std::max(dt, 1e-4f))));
    }
}

int SoakTouchBot::FingersDown() const {
    return static_cast<int>(std::count_if(m_fingers.begin(), m_fingers.end(), [](const Finger& f) { return f.down; }));
}

}  // namespace parkline
