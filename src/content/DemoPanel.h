#pragma once
// The demo scene's on-screen panel: what it shows, and the two graphics
// quality levels the game offers, switchable while watching.
// OnGUI only; changes nothing but the global quality level.
#include "platform/Behaviour.h"

namespace parkline {

class DemoPanel : public pl::Behaviour {
    PL_COMPONENT(DemoPanel)
public:
    void OnGUI() override;
};

}  // namespace parkline
