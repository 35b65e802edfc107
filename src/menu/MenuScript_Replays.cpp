// The kept replays: "Replays" on the main screen opens a list of each map's
// last and best run (map, mode, score, date), and a row's "Watch" opens the
// theatre on it. The files belong to the program's top layer, reached
// through the replay port; without one the button is not drawn.
#include <ctime>

#include "menu/MenuScript.h"
#include "platform/Format.h"
#include "platform/Log.h"
#include "platform/Gui.h"
#include "platform/World.h"

namespace {

constexpr float kRowHeight = 0.1f;  // of the screen height

std::string DateText(int64_t unixSeconds) {
    if (unixSeconds <= 0)
        return "";
    const std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
    if (!localtime_r(&t, &local))
        return "";
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    return text;
}

}  // namespace

std::string MenuScript::MapTitleOf(int scene) const {
    std::string title = MapTitle ? MapTitle(scene) : std::string{};
    return title.empty() ? pl::Str("Map ", scene) : title;
}

void MenuScript::DrawReplaysButton(pl::Gui& gui) {
    auto* port = world().service<run::ReplayPort>();
    if (!port)
        return;
    const float w = gui.screenWidth(), h = gui.screenHeight();
    // Above the map panel, in the column of "Custom Maps" and "Play Map",
    // where the main screen draws nothing else.
    if (gui.Button({0.15f * w, 0.03f * h, 0.3f * w, 0.09f * h}, "Replays")) {
        Click();
        m_replays = port->Replays();
        m_replayScroll = {};
        Showing = kReplaysScreen;
    }
}

void MenuScript::DrawReplays(pl::Gui& gui) {
    const float w = gui.screenWidth(), h = gui.screenHeight();
    pl::GuiSkin& skin = gui.skin();
    gui.Box({0.05f * w, 0.05f * h, 0.9f * w, 0.82f * h}, "");
    gui.Label({0.05f * w, 0.06f * h, 0.9f * w, 0.1f * h}, "Replays");
    if (m_replays.empty()) {
        gui.Label({0.1f * w, 0.35f * h, 0.8f * w, 0.2f * h},
                  "No replays yet. The last run on each map is kept here, and the best timed run.");
    } else {
        const pl::Rect area{0.07f * w, 0.17f * h, 0.86f * w, 0.68f * h};
        const float row = kRowHeight * h;
        const pl::Rect content{0.0f, 0.0f, area.width - 0.03f * w, row * static_cast<float>(m_replays.size())};
        m_replayScroll = gui.BeginScrollView(area, m_replayScroll, content);
        const pl::TextAnchor saved = skin.label.alignment;
        const int savedFont = skin.label.fontSize;
        skin.label.alignment = pl::TextAnchor::MiddleLeft;
        skin.label.fontSize = pl::FontSizeFor(w, 0.02f);
        auto* port = world().service<run::ReplayPort>();
        for (size_t i = 0; i < m_replays.size(); ++i) {
            const run::ReplayListing& r = m_replays[i];
            const float y = row * static_cast<float>(i);
            const std::string mode =
                r.gameMode >= 0 && r.gameMode < static_cast<int>(GameModeTitles.size())
                    ? GameModeTitles[static_cast<size_t>(r.gameMode)]
                    : pl::Str("Mode ", r.gameMode);
            const std::string score = r.gameMode == 1 ? pl::Str(r.score, "/20") : pl::FormatN0(r.score);
            gui.Label({0.01f * w, y, 0.2f * w, row}, pl::Str(MapTitleOf(r.scene), r.best ? ", best run" : ", last run"));
            gui.Label({0.21f * w, y, 0.16f * w, row}, mode);
            gui.Label({0.37f * w, y, 0.12f * w, row}, score);
            gui.Label({0.49f * w, y, 0.21f * w, row}, DateText(r.recordedAt));
            if (gui.Button({0.7f * w, y + 0.1f * row, 0.12f * w, 0.8f * row}, "Watch") && port) {
                Click();
                port->Watch(r.id);
            }
        }
        skin.label.alignment = saved;
        skin.label.fontSize = savedFont;
        gui.EndScrollView();
    }
    if (gui.Button({0.35f * w, 0.89f * h, 0.3f * w, 0.09f * h}, "Back")) {
        Click();
        Showing = kMainScreen;
    }
}
