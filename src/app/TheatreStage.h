#pragma once
// The small world the theatre's controls live in: its own frame engine,
// input and GUI, so the theatre runs while the game's own world waits
// (a run at its results, or the menu). Headless its GUI draws to a recorder,
// which is also its input source, so tests press the theatre's buttons.
#include <memory>

#include "app/TheatreScreen.h"
#include "platform/Engine.h"
#include "platform/Gui.h"
#include "platform/GuiRecorder.h"
#include "platform/World.h"

namespace parkline {

class TheatreStage {
public:
    TheatreStage(TheatreScreen& screen, float screenWidth, float screenHeight);
    ~TheatreStage();

    pl::World& world() { return *m_world; }
    pl::Engine& engine() { return *m_engine; }
    pl::Gui& gui() { return *m_gui; }
    pl::GuiRecorder& recorder() { return m_recorder; }
    // In a window: the played world drawn by `inner`, the controls by `backend`, the player's input.
    void SetOutput(pl::FrameRenderer* inner, pl::GuiBackend* backend, pl::InputSource* input);
    // A headless frame: the controls drawn to the recorder.
    void RunFrame(float dt) { m_engine->RunFrame(dt); }

private:
    std::unique_ptr<pl::World> m_world;
    pl::GuiRecorder m_recorder;
    std::unique_ptr<pl::Gui> m_gui;
    std::unique_ptr<pl::GuiFrameRenderer> m_frame;
    std::unique_ptr<pl::Engine> m_engine;
};

}  // namespace parkline
