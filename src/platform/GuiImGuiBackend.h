#pragma once
// Draws the GUI with Dear ImGui, into the background draw list of the frame
// that the window front end opened (ImGui::NewFrame before the world's GUI
// pass, ImGui::Render after it). Texts use ImGui's default font, which must
// be built from GuiFont::Default().path() so the widths the GUI laid out
// are the widths ImGui draws. Without a current ImGui frame nothing is drawn.
#include <cstdint>

#include "platform/Gui.h"

namespace pl {

// How the front end hands ImGui a texture: the GL texture (uploaded, and
// re-uploaded when the texture's version changed) as an ImTextureID, and
// whether its first row is at the bottom. ImGui shows texture coordinate
// (0, 0) at the top-left of a rectangle; a Texture's rows run from the top.
struct GuiTextureRef {
    void* id = nullptr;  // null: not available; the picture is skipped
    bool flipVertical = false;
};

class GuiTextureResolver {
public:
    virtual ~GuiTextureResolver() = default;
    virtual GuiTextureRef Resolve(const Texture& texture) = 0;
};

class GuiImGuiBackend : public GuiBackend {
public:
    // `font` gives the ImGui sizes of em sizes (GuiFont::ImGuiSize).
    GuiImGuiBackend(GuiTextureResolver* textures, const GuiFont& font) : m_textures(textures), m_font(font) {}

    void BeginPass(float screenWidth, float screenHeight) override;
    void EndPass() override;
    void FillRect(const Rect& rect, Color color, float cornerRadius) override;
    void DrawImage(const Rect& rect, const Texture& texture, Color tint) override;
    void DrawText(const GuiTextSpan& span) override;
    void PushClip(const Rect& rect) override;
    void PopClip() override;

private:
    GuiTextureResolver* m_textures;
    const GuiFont& m_font;
    bool m_drawing = false;  // an ImGui frame is open
    int m_clipDepth = 0;
    float m_scale = 1.0f;  // ImGui display units per GUI pixel
};

}  // namespace pl
