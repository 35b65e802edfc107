/*
 * Runs the theatre's stage inside a window frame. Open builds screen, stage and backend and makes
 * this object the stage's inner renderer; Frame then runs the stage's engine, and Render draws the
 * played world in place of the stage's. Open must come before Frame, which uses the stage
 * untested.
 */
#include "app/TheatreWindow.h"

#include "platform/Log.h"
#include "platform/Screenshot.h"

namespace parkline {

TheatreWindow::TheatreWindow(pl::Renderer& renderer, pl::GuiTextureResolver& textures, pl::InputSource& input,
                             std::filesystem::path pictures)
    : m_renderer(renderer), m_textures(textures), m_input(input), m_pictures(std::move(pictures)) {}

TheatreWindow::~TheatreWindow() {
    m_stage.reset();
    m_backend.reset();
    m_screen.reset();
}

void TheatreWindow::Open(const std::filesystem::path& replay, const AppOptions& commandLine, float width,
                         float height) {
    // The old stage points at the old screen and backend, so it goes before either is replaced.
    m_stage.reset();
    m_screen = std::make_unique<TheatreScreen>();
    AppOptions o = commandLine;
    // Cleared in the copy only; the caller's options keep both files.
    o.theatreFile.reset();
    o.screenshotFile.reset();
    m_screen->Open(replay, o);
    m_stage = std::make_unique<TheatreStage>(*m_screen, width, height);
    m_backend = std::make_unique<pl::GuiImGuiBackend>(&m_textures, m_stage->gui().font());
    m_stage->SetOutput(this, m_backend.get(), &m_input);
    pl::Log::Info("theatre: " + replay.filename().string() +
                  (m_screen->open() ? std::string(" opened") : " refused: " + m_screen->problem()));
}

void TheatreWindow::Frame(float realDt, float width, float height) {
    m_stage->gui().SetScreenSize(width, height);
    m_stage->RunFrame(realDt);
}

void TheatreWindow::Render(pl::World& stageWorld, float interpolation) {
    if (!m_screen->open()) {
        // Nothing to show behind the refusal but the sky of an empty world.
        m_renderer.Render(stageWorld, interpolation);
        return;
    }
    // The interpolation passed in belongs to the stage's world, so the played one is drawn at a
    // fixed 1.
    m_renderer.Render(m_screen->player().world(), 1.0f);
    if (!m_screen->TakePictureRequest()) return;
    std::error_code ec;
    // With an error code this does not throw; the result of the save decides what is noted.
    std::filesystem::create_directories(m_pictures, ec);
    const std::filesystem::path file = pl::TimestampedScreenshotPath(m_pictures);
    const pl::Texture picture = m_renderer.ReadPixels();
    const bool saved = pl::SavePng(picture, file);
    if (saved) pl::Log::Info("theatre: picture saved: " + file.string());
    m_screen->NotePicture(saved ? std::optional<std::filesystem::path>(file) : std::nullopt);
}

}  // namespace parkline
