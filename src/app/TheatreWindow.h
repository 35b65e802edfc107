#pragma once
// The theatre in the game's window: the played run drawn by the window's
// renderer from the theatre's camera, its HUD and the theatre's controls by
// the window's GUI, the player's keys, pointer and touches as its input.
// The game's own world waits while it shows.
#include <filesystem>
#include <memory>

#include "app/CommandLine.h"
#include "app/TheatreScreen.h"
#include "app/TheatreStage.h"
#include "platform/GuiImGuiBackend.h"
#include "platform/Renderer.h"

namespace parkline {

class TheatreWindow : public pl::FrameRenderer {
public:
    // `pictures` is the folder saved frames go to.
    TheatreWindow(pl::Renderer& renderer, pl::GuiTextureResolver& textures, pl::InputSource& input,
                  std::filesystem::path pictures);
    ~TheatreWindow() override;
    void Open(const std::filesystem::path& replay, const AppOptions& commandLine, float width, float height);
    // One shown frame.
    void Frame(float realDt, float width, float height);
    bool closeRequested() const { return m_screen->closeRequested(); }
    TheatreScreen& screen() { return *m_screen; }

    // pl::FrameRenderer: the played world, then the picture when one was asked for.
    void Render(pl::World& stageWorld, float interpolation) override;
    void BeginGui(pl::World& world) override { m_renderer.BeginGui(world); }
    void EndGui(pl::World& world) override { m_renderer.EndGui(world); }

private:
    pl::Renderer& m_renderer;
    pl::GuiTextureResolver& m_textures;
    pl::InputSource& m_input;
    std::filesystem::path m_pictures;
    std::unique_ptr<TheatreScreen> m_screen;
    std::unique_ptr<TheatreStage> m_stage;
    std::unique_ptr<pl::GuiImGuiBackend> m_backend;
};

}  // namespace parkline
