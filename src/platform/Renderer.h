#pragma once
// Draws the world through its main camera with OpenGL 3.3: every active,
// enabled MeshRenderer on a layer the camera sees, lit by the first
// directional Light, under the scene's sky, ambient light and fog
// (RenderSettings), with a shadow map at the quality levels that have one.
// Then the GUI pass is drawn on top (ImGui, see render/ImGuiLayer.h).
//
// The world is left-handed and OpenGL is not: the camera's view matrix
// mirrors z (Camera::glViewMatrix), which turns the meshes' clockwise front
// faces into what GL sees as clockwise too, so the renderer culls with
// clockwise fronts (and flips that for objects whose scale mirrors them).
#include <cstdint>
#include <memory>

#include "platform/Engine.h"
#include "platform/FrameParts.h"
#include "platform/Texture.h"

namespace pl {

class DebugDraw;
namespace render {
class ImGuiLayer;
}

class Renderer : public FrameRenderer {
public:
    struct Stats {
        int drawn = 0;          // renderers drawn in the camera's view
        int culled = 0;         // left out: outside the view
        int shadowCasters = 0;  // drawn into the shadow map
        bool shadows = false;   // a shadow map was made this frame
        int debugLines = 0;
        bool camera = false;    // a camera was found
    };

    Renderer();
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Needs a current GL context; false (logged) when GL reports an error.
    // Shader programs are built when a frame first needs them; one that does
    // not build is logged, and frames draw without it (the full material
    // falls back to the cheap one).
    bool Init();
    // What is drawn into: the window's framebuffer of this size in pixels, or
    // (offscreen) an own target of that size that ReadPixels reads.
    void SetOutput(int width, int height, bool offscreen);
    void SetGui(render::ImGuiLayer* gui) { m_gui = gui; }
    void SetDebugDraw(DebugDraw* debugDraw) { m_debug = debugDraw; }
    // Frames wait for the display's refresh (vsync), which hides how quick
    // they could be: the automatic render scale then tries the next size up now and then.
    void SetPacedByDisplay(bool paced);
    // Marks the parts of each frame it draws (null: none).
    void SetFrameParts(FrameParts* parts) { m_parts = parts; }

    void Render(World& world, float interpolation) override;
    void BeginGui(World& world) override;
    void EndGui(World& world) override;

    // The picture drawn so far this frame (after EndGui, with the GUI).
    Texture ReadPixels();
    int width() const { return m_width; }
    // The share of the output the scene was last drawn at (see QualitySettings::RenderScale).
    float renderScale() const;
    // Mesa's llvmpipe or another CPU renderer: the quality ladder drops multisampling.
    bool softwareRasterizer() const;
    int height() const { return m_height; }
    const Stats& stats() const { return m_stats; }

    // The GL texture name of a texture (an ImGui texture id for the GUI),
    // uploaded on first use and again after it changed.
    uint32_t TextureId(const Texture& texture);
    uint32_t TextureId(const TexturePtr& texture);

private:
    void UpdateRenderScale();
    // Copies the scene target to the window, scaled up when drawn smaller.
    void PresentScene(int drawWidth, int drawHeight);
    void MarkPart(FramePart part);

    struct Impl;
    std::unique_ptr<Impl> m_impl;
    render::ImGuiLayer* m_gui = nullptr;
    DebugDraw* m_debug = nullptr;
    FrameParts* m_parts = nullptr;
    int m_width = 1, m_height = 1;
    bool m_offscreen = false;
    Stats m_stats;
};

}  // namespace pl
