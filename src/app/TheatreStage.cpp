/*
 * Wires a world, GUI and engine together through raw pointers, with the recorder as backend and
 * input until SetOutput puts others in its place.
 */
#include "app/TheatreStage.h"

namespace parkline {

TheatreStage::TheatreStage(TheatreScreen& screen, float screenWidth, float screenHeight) {
    m_world = std::make_unique<pl::World>();
    m_gui = std::make_unique<pl::Gui>(*m_world);
    m_gui->SetBackend(&m_recorder);
    m_gui->SetScreenSize(screenWidth, screenHeight);
    m_world->SetService<pl::Gui>(m_gui.get());
    m_frame = std::make_unique<pl::GuiFrameRenderer>(*m_gui, nullptr);
    m_engine = std::make_unique<pl::Engine>(*m_world);
    m_engine->SetInputSource(&m_recorder);
    m_engine->SetRenderer(m_frame.get());
    pl::GameObject* o = m_world->CreateGameObject("Theatre");
    o->AddComponent<TheatreScreenDriver>()->screen = &screen;
}

void TheatreStage::SetOutput(pl::FrameRenderer* inner, pl::GuiBackend* backend, pl::InputSource* input) {
    // This frees the old frame renderer, so the engine must get the new one before it runs another
    // frame.
    m_frame = std::make_unique<pl::GuiFrameRenderer>(*m_gui, inner);
    m_engine->SetRenderer(m_frame.get());
    m_gui->SetBackend(backend ? backend : &m_recorder);
    m_engine->SetInputSource(input ? input : &m_recorder);
}

TheatreStage::~TheatreStage() {
    // Users go before what they use: the engine first, the world last.
    m_engine.reset();
    m_frame.reset();
    m_world->SetService<pl::Gui>(nullptr);
    m_gui.reset();
    m_world.reset();
}

}  // namespace parkline
