/*
 * Opens an SDL window with an OpenGL 3.3 core context and turns its events into input and window
 * requests. Create chooses the video driver and CreateWithDriver does the opening, stepping down
 * from multisampling to a plain window if needed. The caller then runs PumpEvents, which keeps
 * sizes and orientation current, handles the window's own keys and passes other events to the
 * input source, and shows what was drawn with Swap. The destructor undoes the set-up in reverse.
 */
#include "platform/Window.h"

#include <SDL.h>

#include "platform/Log.h"
#include "platform/SdlInputSource.h"
#include "platform/render/Gl.h"

namespace pl {

namespace {

ScreenOrientation ToOrientation(SDL_DisplayOrientation o) {
    switch (o) {
        case SDL_ORIENTATION_PORTRAIT: return ScreenOrientation::Portrait;
        case SDL_ORIENTATION_PORTRAIT_FLIPPED: return ScreenOrientation::PortraitFlipped;
        case SDL_ORIENTATION_LANDSCAPE_FLIPPED: return ScreenOrientation::LandscapeFlipped;
        // Plain landscape and an unknown orientation both end here.
        default: return ScreenOrientation::Landscape;
    }
}

// SDL reads these when it creates the window and context, so they must be set before each attempt.
void SetGlAttributes(int samples) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 0 ? samples : 0);
}

}  // namespace

std::unique_ptr<Window> Window::Create(const WindowOptions& options) {
    // The game wants its own pointer and touch handling: no touches made up
    // from the mouse (the input source does that for touch builds), and the
    // desktop's compositor left alone.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    const char* forced = SDL_getenv("SDL_VIDEODRIVER");
    // A driver named in the environment wins over the preference for offscreen.
    if (options.preferOffscreenDriver && !(forced && *forced)) {
        // SDL picks its driver when video starts, so the hint has to precede CreateWithDriver.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        if (auto w = CreateWithDriver(options)) return w;
        Log::Info("the offscreen video driver gave no GL context; trying the display");
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "");
    }
    return CreateWithDriver(options);
}

std::unique_ptr<Window> Window::CreateWithDriver(const WindowOptions& options) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error(Str("no display for a window: ", SDL_GetError()));
        return nullptr;
    }
    // Without a display SDL falls back to drivers that show nothing; a window
    // nobody can see or close would run forever, so only a hidden one may
    // use them (or the player who asked for one by name).
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string name = driver ? driver : "";
    const char* forced = SDL_getenv("SDL_VIDEODRIVER");
    if (!options.hidden && (name == "offscreen" || name == "dummy" || name == "evdev") && !(forced && *forced)) {
        Log::Error(Str("no display for a window (only the \"", name, "\" video driver is available)"));
        // No Window exists yet whose destructor would do this, so the subsystems are released by
        // hand.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    // From here on an early return destroys the Window, and with it whatever has been opened so
    // far.
    std::unique_ptr<Window> w(new Window());
    w->m_hidden = options.hidden;
    // With high DPI allowed, the drawable can have more pixels than the window has units, hence
    // the two pairs of sizes.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : (SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
    if (options.fullscreen && !options.hidden) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    int width = options.width > 0 ? options.width : 1280;
    int height = options.height > 0 ? options.height : 720;

    // A hidden window draws into an offscreen target, so it needs no multisampling.
    int samples = options.hidden ? 0 : options.msaaSamples;
    // With 4 samples asked for, the first attempt uses 4 and the second 0; with 0 asked for, the
    // loop ends after one failure.
    for (int attempt = 0; attempt < 2 && !w->m_context; ++attempt) {
        SetGlAttributes(samples);
        w->m_window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                       height, flags);
        if (w->m_window) w->m_context = SDL_GL_CreateContext(w->m_window);
        if (!w->m_context) {
            // The pixel format belongs to the window, so a retry with other samples needs a new
            // one.
            if (w->m_window) SDL_DestroyWindow(w->m_window);
            w->m_window = nullptr;
            if (samples == 0) break;
            samples = 0;  // many drivers refuse multisampled windows; try plain
        }
    }
    if (!w->m_context) {
        Log::Error(Str("no OpenGL 3.3 core context: ", SDL_GetError()));
        // The destructor quits the video subsystem.
        return nullptr;
    }
    SDL_GL_MakeCurrent(w->m_window, w->m_context);
    // The version is major times ten plus minor, so 33 means 3.3. It can be asked only once the
    // context is current.
    if (epoxy_gl_version() < 33) {
        Log::Error(Str("OpenGL 3.3 is needed, the driver offers ", gl::Describe()));
        return nullptr;
    }
    // A hidden window shows nothing, so its swaps need not wait for a display.
    if (options.hidden || !options.vsync) {
        SDL_GL_SetSwapInterval(0);
    } else if (SDL_GL_SetSwapInterval(-1) != 0) {
        SDL_GL_SetSwapInterval(1);  // no adaptive vsync here; plain vsync then
    }
    w->m_fullscreen = (flags & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    // No input source is at hand yet; it gets the sizes from the first PumpEvents that is given
    // one.
    w->RefreshSizes(nullptr);
    Log::Info(Str("window ", w->m_windowW, "x", w->m_windowH, " (", w->m_drawableW, "x", w->m_drawableH,
                  " pixels) on ", w->videoDriver(), ", ", gl::Describe(),
                  samples > 0 ? Str(", ", samples, "x multisampling") : std::string()));
    return w;
}

// The context goes before its window and the subsystems last. Either handle may be null after a
// failed creation.
Window::~Window() {
    if (m_context) SDL_GL_DeleteContext(m_context);
    if (m_window) SDL_DestroyWindow(m_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

std::string Window::videoDriver() const {
    const char* d = SDL_GetCurrentVideoDriver();
    return d ? d : "?";
}

void Window::RefreshSizes(SdlInputSource* input) {
    SDL_GetWindowSize(m_window, &m_windowW, &m_windowH);
    SDL_GL_GetDrawableSize(m_window, &m_drawableW, &m_drawableH);
    // Falls back to one pixel per window unit when no drawable size is reported.
    if (m_drawableW <= 0 || m_drawableH <= 0) {
        m_drawableW = m_windowW;
        m_drawableH = m_windowH;
    }
    int display = SDL_GetWindowDisplayIndex(m_window);
    // A window on no known display counts as unknown, which becomes Landscape.
    ScreenOrientation o = ToOrientation(display >= 0 ? SDL_GetDisplayOrientation(display) : SDL_ORIENTATION_UNKNOWN);
    m_orientation = static_cast<int>(o);
    if (input) {
        input->SetSizes(m_windowW, m_windowH, m_drawableW, m_drawableH);
        input->SetOrientation(o);
    }
}

void Window::SetFullscreen(bool on) {
    // A hidden window stays as it is, since switching could bring it onto the screen.
    if (m_hidden || on == m_fullscreen) return;
    if (SDL_SetWindowFullscreen(m_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Warn(Str("cannot switch fullscreen ", on ? "on" : "off", ": ", SDL_GetError()));
        return;
    }
    // Recorded only after success, so after a failure the next toggle tries the same switch again.
    m_fullscreen = on;
}

WindowEvents Window::PumpEvents(SdlInputSource* input) {
    WindowEvents out;
    // Refreshed on each call, not just on resize events, so that a turned device is noticed and
    // input has current sizes before the events below.
    RefreshSizes(input);
    SDL_Event e;
    // Empties the whole queue; a quit request is noted and the remaining events are still handled.
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: out.quit = true; break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) out.quit = true;
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    // Keys and fingers held now will be released where we cannot see it.
                    out.focusLost = true;
                    if (input) input->Reset();
                }
                // SDL can send both events for one resize; refreshing twice does no harm.
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) {
                    out.resized = true;
                    RefreshSizes(input);
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                SDL_Scancode sc = e.key.keysym.scancode;
                bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
                bool enter = sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER;
                // Window keys belong to the window, not to the game.
                if (sc == SDL_SCANCODE_F11 || (enter && alt)) {
                    // Held keys repeat, and without this check fullscreen would flip back and
                    // forth. The release is swallowed as well.
                    if (e.type == SDL_KEYDOWN && !e.key.repeat) {
                        SetFullscreen(!m_fullscreen);
                        RefreshSizes(input);
                        // Reported whether or not the switch succeeded, so resized means that
                        // sizes should be read again, not that they differ.
                        out.resized = true;
                    }
                    break;
                }
                if (sc == SDL_SCANCODE_F12) {
                    if (e.type == SDL_KEYDOWN && !e.key.repeat) out.screenshotRequested = true;
                    break;
                }
                if (input) input->HandleEvent(e);
                break;
            }
            default:
                if (input) input->HandleEvent(e);
                break;
        }
    }
    return out;
}

void Window::Swap() { SDL_GL_SwapWindow(m_window); }

// Needed before drawing or swapping if another context has become current on this thread.
void Window::MakeCurrent() { SDL_GL_MakeCurrent(m_window, m_context); }

}  // namespace pl
