#include "platform/Application.h"

#include <SDL.h>

#include "platform/Log.h"

namespace pl {

bool Application::OpenURL(const std::string& url) {
    m_openedLinks.push_back(url);
    if (!m_opensLinks) {
        Log::Info(Str("link not opened in this run: ", url));
        return false;
    }
    if (SDL_OpenURL(url.c_str()) != 0) {
        Log::Warn(Str("the link ", url, " could not be opened: ", SDL_GetError()));
        return false;
    }
    return true;
}

void Application::SetScreenMaySleep(bool maySleep) {
    m_screenMaySleep = maySleep;
    // Only a running video subsystem has a screen saver to hold off; the
    // window front end applies the setting again once it has opened one.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return;
    if (maySleep)
        SDL_EnableScreenSaver();
    else
        SDL_DisableScreenSaver();
}

}  // namespace pl
