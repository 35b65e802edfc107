#pragma once
// The soak's rider on a phone build (--soak --touch): fingers on the
// on-screen controls of the HUD layout instead of keys, which a touch build
// ignores, and the device tilted for steering. Pedal and brake, the jump
// button and the trick pad (the finger sliding over it), the special and flip
// buttons, manuals, the turn buttons. The same seed gives the same touches.
#include <cstdint>
#include <vector>

#include "platform/Input.h"
#include "platform/Math.h"

namespace parkline {

class SoakTouchBot {
public:
    // `rects`: the HUD elements' rectangles in GUI pixels (top-left origin),
    // indexed by element number; `screenHeight` turns them into touch positions.
    SoakTouchBot(uint64_t seed, std::vector<pl::Rect> rects, float screenHeight);

    // The touch and tilt events for `frame`, which lasts `dt` seconds; call once per frame, in order.
    void Step(int frame, float dt, std::vector<pl::InputEvent>& out);
    // Fingers down now (for tests and the log).
    int FingersDown() const;

    // The element numbers the bot presses, in the HUD layout's numbering.
    static constexpr int kPad = 0, kSpecial = 1, kFlipForward = 2, kFlipBack = 3, kForward = 4, kBack = 5,
                         kLeft = 6, kRight = 7, kManual = 9;

private:
    struct Finger {
        Finger(int element_, float pressesPerSecond_, float minHold_, float maxHold_, bool slides_)
            : element(element_), pressesPerSecond(pressesPerSecond_), minHold(minHold_), maxHold(maxHold_),
              slides(slides_) {}
        int element;
        float pressesPerSecond;  // while lifted
        float minHold, maxHold;  // seconds
        bool slides;             // moves over its button while held (the trick pad)
        bool down = false;
        int liftFrame = 0;
        pl::Vector2 at;
    };

    uint64_t NextBits();
    double Uniform();  // [0, 1)
    pl::Vector2 PointIn(const pl::Rect& r);

    uint64_t m_state;
    std::vector<pl::Rect> m_rects;
    float m_screenHeight;
    std::vector<Finger> m_fingers;
    int m_nextTiltFrame = 0;
};

}  // namespace parkline
