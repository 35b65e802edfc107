#pragma once
// Turns its object about the world's up axis: something in the demo scene
// that moves, so smoothness and shadows can be judged in motion.
// Update only; touches nothing but its own transform.
#include "platform/Behaviour.h"

namespace parkline {

class DemoSpinner : public pl::Behaviour {
    PL_COMPONENT(DemoSpinner)
public:
    float degreesPerSecond = 40.0f;
    void Update() override;
};

}  // namespace parkline
