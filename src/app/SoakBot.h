#pragma once
// The soak's rider: presses random riding controls, each key held for a
// random time, mostly pedalling forward, with turns, brakes, jumps, grabs,
// flips and manuals mixed in. The same seed gives the same presses on every
// machine (its own generator, no library distributions).
#include <cstdint>
#include <vector>

#include "platform/Input.h"
#include "platform/KeyCode.h"

namespace parkline {

class SoakBot {
public:
    explicit SoakBot(uint64_t seed);

    // The key events for `frame`, which lasts `dt` seconds; call once per frame, in order.
    void Step(int frame, float dt, std::vector<pl::InputEvent>& out);
    // The keys held now (for tests and the log).
    std::vector<pl::KeyCode> HeldKeys() const;

private:
    struct Control {
        std::vector<pl::KeyCode> keys;  // one of them is pressed at a time
        float pressesPerSecond;         // while released
        float minHold, maxHold;         // seconds
        int heldKey = -1;               // index into keys, -1 released
        int releaseFrame = 0;
    };

    uint64_t NextBits();
    double Uniform();  // [0, 1)

    uint64_t m_state;
    std::vector<Control> m_controls;
};

}  // namespace parkline
