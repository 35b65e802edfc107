#include "app/SoakBot.h"

#include <algorithm>
#include <cmath>

namespace parkline {

using pl::KeyCode;

SoakBot::SoakBot(uint64_t seed) : m_state(seed ^ 0x9e3779b97f4a7c15ull) {
    // Pedalling is pressed again soon after each release and held long, so
    // the rider mostly rides forward and reaches the ramps.
    m_controls.push_back({{KeyCode::UpArrow}, 4.0f, 1.0f, 6.0f});
    m_controls.push_back({{KeyCode::DownArrow}, 0.15f, 0.1f, 0.8f});
    m_controls.push_back({{KeyCode::LeftArrow, KeyCode::RightArrow}, 0.8f, 0.1f, 1.5f});
    // Jump: held to charge, the release jumps.
    m_controls.push_back({{KeyCode::Space}, 0.5f, 0.05f, 1.0f});
    // Grabs and spins on the digits and the shifts, flips, manuals.
    m_controls.push_back({{KeyCode::Alpha1, KeyCode::Alpha2, KeyCode::Alpha3, KeyCode::Alpha4, KeyCode::Alpha5,
                           KeyCode::Alpha6, KeyCode::Alpha7, KeyCode::Alpha8},
                          0.6f, 0.1f, 1.5f});
    m_controls.push_back({{KeyCode::LeftShift, KeyCode::RightShift}, 0.3f, 0.2f, 1.5f});
    m_controls.push_back({{KeyCode::H, KeyCode::Y}, 0.25f, 0.2f, 1.2f});
    m_controls.push_back({{KeyCode::Q, KeyCode::E}, 0.25f, 0.2f, 2.0f});
}

uint64_t SoakBot::NextBits() {
    // splitmix64: small, fast and the same everywhere.
    uint64_t z = (m_state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

double SoakBot::Uniform() { return static_cast<double>(NextBits() >> 11) * (1.0 / 9007199254740992.0); }

void SoakBot::Step(int frame, float dt, std::vector<pl::InputEvent>& out) {
    for (Control& c : m_controls) {
        if (c.heldKey >= 0) {
            if (frame < c.releaseFrame) continue;
            out.push_back(pl::KeyEvent{c.keys[static_cast<size_t>(c.heldKey)], false});
            c.heldKey = -1;
            continue;  // a key released this frame is not pressed again on the same frame
        }
        const double pressChance = 1.0 - std::exp(-static_cast<double>(c.pressesPerSecond) * dt);
        if (Uniform() >= pressChance) continue;
        c.heldKey = static_cast<int>(Uniform() * static_cast<double>(c.keys.size()));
        if (c.heldKey >= static_cast<int>(c.keys.size())) c.heldKey = static_cast<int>(c.keys.size()) - 1;
        const double hold = c.minHold + (c.maxHold - c.minHold) * Uniform();
        c.releaseFrame = frame + std::max(1, static_cast<int>(std::lround(hold / std::max(dt, 1e-4f))));
        out.push_back(pl::KeyEvent{c.keys[static_cast<size_t>(c.heldKey)], true});
    }
}

std::vector<pl::KeyCode> SoakBot::HeldKeys() const {
    std::vector<pl::KeyCode> held;
    for (const Control& c : m_controls)
        if (c.heldKey >= 0) held.push_back(c.keys[static_cast<size_t>(c.heldKey)]);
    return held;
}

}  // namespace parkline
