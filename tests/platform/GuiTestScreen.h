// What GUI tests share: a screen whose OnGUI draws what the test hands it,
// and a world that runs GUI passes into a recorder, with no window.
#pragma once

#include <functional>

#include "platform/Behaviour.h"
#include "platform/Engine.h"
#include "platform/Gui.h"
#include "platform/GuiRecorder.h"
#include "platform/World.h"

namespace guitest {

class DrawnScreen : public pl::Behaviour {
    PL_COMPONENT(DrawnScreen)
public:
    std::function<void(pl::Gui&)> draw;
    void OnGUI() override { draw(*world().service<pl::Gui>()); }
};

struct GuiWorld {
    pl::World world;
    pl::Engine engine{world};
    pl::Gui gui{world};
    pl::GuiRecorder recorder;
    pl::GuiFrameRenderer frame{gui, nullptr};
};

}  // namespace guitest
