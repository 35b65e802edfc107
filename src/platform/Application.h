#pragma once
// What the game asks of the system it runs on, beyond drawing and input:
// ending the program, opening a link in the system's browser and keeping
// the screen from going to sleep. It is a world service:
// world.service<Application>().
//
// The front end decides what the requests do. Headless runs and tests only
// record them (nothing leaves the process); the window front end ends its
// frame loop after a quit request and, for a player, hands links to the
// desktop.
#include <string>
#include <vector>

namespace pl {

class Application {
public:
    // Asks the front end to end the program after the current frame.
    void Quit() { m_quitRequested = true; }
    bool quitRequested() const { return m_quitRequested; }

    // Opens `url` outside the game when the front end allows it (see
    // SetOpensLinks); it is recorded either way. False when it could not be
    // handed to the system (or links are not opened in this run).
    bool OpenURL(const std::string& url);
    const std::vector<std::string>& openedLinks() const { return m_openedLinks; }
    void SetOpensLinks(bool open) { m_opensLinks = open; }

    // Whether the screen may dim and sleep while the game runs.
    void SetScreenMaySleep(bool maySleep);
    bool screenMaySleep() const { return m_screenMaySleep; }

private:
    bool m_quitRequested = false;
    bool m_opensLinks = false;
    bool m_screenMaySleep = true;
    std::vector<std::string> m_openedLinks;
};

}  // namespace pl
