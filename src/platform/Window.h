#pragma once
// The game's window: SDL2 with an OpenGL 3.3 core context, resizable,
// high-DPI aware (the game draws and measures in drawable pixels), with a
// fullscreen toggle on F11 and Alt+Enter. Headless runs never create one, so
// they never touch SDL video.
#include <memory>
#include <string>

struct SDL_Window;

namespace pl {

class SdlInputSource;

struct WindowOptions {
    std::string title = "Parkline";
    int width = 1280;   // window size in screen units (pixels unless the screen scales)
    int height = 720;
    bool fullscreen = false;
    // Not shown: screenshots of headless runs. Such a window draws into an
    // offscreen target, so nothing depends on the window being visible.
    bool hidden = false;
    bool vsync = true;
    // The window's own framebuffer is single-sampled: the renderer
    // multisamples the scene in its own target where the quality level
    // wants it, so a software rasterizer never pays for it.
    int msaaSamples = 0;  // dropped if the driver refuses
    // Try SDL's offscreen driver first (headless screenshots: no display
    // needed); the usual driver when it cannot give a GL context. An
    // SDL_VIDEODRIVER set in the environment wins over both.
    bool preferOffscreenDriver = false;
};

// What happened to the window while its events were pumped.
struct WindowEvents {
    bool quit = false;
    bool focusLost = false;           // the input source was reset; reset the game's Input too
    bool screenshotRequested = false; // F12
    bool resized = false;
};

class Window {
public:
    // Null, with one log line, when there is no display or no GL 3.3 context.
    static std::unique_ptr<Window> Create(const WindowOptions& options);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Polls every pending SDL event: window events are handled here, input
    // events go to `input` (may be null).
    WindowEvents PumpEvents(SdlInputSource* input);
    void Swap();
    // Makes this window's GL context the current one (after another was used).
    void MakeCurrent();

    int drawableWidth() const { return m_drawableW; }
    int drawableHeight() const { return m_drawableH; }
    int windowWidth() const { return m_windowW; }
    int windowHeight() const { return m_windowH; }
    bool hidden() const { return m_hidden; }
    bool fullscreen() const { return m_fullscreen; }
    void SetFullscreen(bool on);
    // The video driver SDL chose ("x11", "wayland", "offscreen", ...).
    std::string videoDriver() const;
    // Screen orientation for tilt, refreshed by PumpEvents.
    int orientation() const { return m_orientation; }
    SDL_Window* handle() const { return m_window; }

private:
    Window() = default;
    static std::unique_ptr<Window> CreateWithDriver(const WindowOptions& options);
    void RefreshSizes(SdlInputSource* input);

    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;
    int m_drawableW = 0, m_drawableH = 0, m_windowW = 0, m_windowH = 0;
    bool m_hidden = false;
    bool m_fullscreen = false;
    int m_orientation = 0;
};

}  // namespace pl
