#pragma once
// The Dear ImGui context of the window and its OpenGL 3 backend. The GUI
// facade draws into ImGui's background draw list between BeginFrame and
// EndFrame and does its own hit-testing from the game's Input, so ImGui gets
// no input events: only the display size (in drawable pixels) and the time.
//
// The font atlas is built from the GUI's own font file (GuiFont), at a large
// size so labels scaled to any size stay sharp, and with exactly the glyphs
// GuiFont measures (U+0020..U+00FF), so what is laid out is what is drawn.
// It goes up as one channel read as white with that alpha (the backend's
// own upload would be four bytes a texel), and no CPU copy is kept.
#include <filesystem>
#include <memory>

namespace pl::render {

class ImGuiLayer {
public:
    static constexpr float kBaseFontSize = 64.0f;

    ImGuiLayer() = default;
    ~ImGuiLayer();
    ImGuiLayer(const ImGuiLayer&) = delete;
    ImGuiLayer& operator=(const ImGuiLayer&) = delete;

    // Needs a current GL context; false (logged) when the backend cannot
    // start. An empty or unreadable font file gives ImGui's own font, logged.
    bool Init(const std::filesystem::path& fontFile);
    void BeginFrame(int drawableWidth, int drawableHeight, float dt);
    void EndFrame();
    bool inFrame() const { return m_inFrame; }

private:
    bool m_context = false;
    bool m_backend = false;
    bool m_inFrame = false;
    unsigned int m_fontTexture = 0;  // our own, not the backend's
};

}  // namespace pl::render
