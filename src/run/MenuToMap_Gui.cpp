// MenuToMap: the GUI pass of a run. It only picks the screens to draw, in
// their fixed order; each screen is one draw function. Here too: the
// loading screen, the challenge notice, the timed run's results and the HUD
// texts. The pause screens are in MenuToMap_Pause.cpp, the S-K-A-T-E ones
// in MenuToMap_SkateScreens.cpp, the XP screen in MenuToMap_ExitScreen.cpp.
#include "platform/Format.h"
#include "platform/Gui.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "run/MenuToMap.h"
#include "run/RunGui.h"
#include "run/RunScreenRules.h"

using runscreens::Backdrop;
using runscreens::Frac;

namespace {

// Routes each GUI pass by the run's state flags, where the first full screen that applies ends the
// pass: leaving, S-K-A-T-E results, XP screen, timed results. Only a run still in play gets past
// these to the pause controls and the HUD texts. The skin and the GUI colour are shared by all the
// draw functions, so one that changes them must restore them or rely on OnGUI setting them again.
constexpr pl::Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
// Indices into both GUIPositions and GUISizes, the layout handed over by whoever launched the run.
constexpr int kClockElement = 10;
constexpr int kPointsElement = 11;

}  // namespace

void MenuToMap::OnGUI() {
    if (!RightPlace)
        return;
    pl::Gui* gui = world().service<pl::Gui>();
    if (!gui)
        return;
    if (CustomSkin)
        gui->SetSkin(CustomSkin);
    pl::GuiSkin& skin = gui->skin();
    const int font = pl::FontSizeFor(gui->screenWidth(), 0.03f);
    // Set again on each pass, because DrawHudTexts leaves the label font at its own larger size.
    skin.button.fontSize = font;
    skin.label.fontSize = font;
    const pl::Color savedColor = gui->color;

    if (Exitting) {
        DrawLoadingScreen(*gui);
        return;
    }
    // ChallengeTime is the moment the notice ends, not a duration. There is no return here, so the
    // notice shares the screen with whatever follows.
    if (GameMode == 0 && world().time().time() < ChallengeTime)
        DrawChallengeNotice(*gui);
    if (GameMode == 1 && DrawSkateScreens(*gui))
        return;
    // Must come before the TimeUp test: "Continue" sets ShowAd while TimeUp is still set, and in
    // the other order the timed results would stay up.
    if (ShowAd) {
        ShowExitScreen();
        return;
    }
    if (GameMode == 0 && TimeUp) {
        DrawTimedResults(*gui);
        return;
    }

    if (QuitTo != 0)
        DrawConfirmation(*gui);
    // Hidden while paused, while a confirmation is open, and while SkateGUIShow is above its
    // resting value of 0.3.
    if (!ShowQuit && QuitTo == 0 && SkateGUIShow <= 0.3f)
        DrawPauseButton(*gui);
    // A pending QuitTo replaces the menu with the confirmation; ShowQuit stays set, so "No" brings
    // the menu back. With the trick list open the HUD texts are skipped too.
    if (ShowQuit && QuitTo == 0 && !DrawPauseMenu(*gui)) {
        gui->color = savedColor;
        return;
    }
    DrawHudTexts(*gui, savedColor);
}

void MenuToMap::DrawLoadingScreen(pl::Gui& gui) {
    Backdrop(gui);
    gui.Label(Frac(gui, 0.3f, 0.4f, 0.4f, 0.2f), "Loading main menu...");
}

void MenuToMap::DrawChallengeNotice(pl::Gui& gui) {
    pl::GuiSkin& skin = gui.skin();
    const int font = skin.label.fontSize;
    gui.Box(Frac(gui, 0.56f, 0.76f, 0.4f, 0.2f), "");
    skin.label.fontSize = pl::FontSizeFor(gui.screenWidth(), 0.025f);
    gui.Label(Frac(gui, 0.56f, 0.77f, 0.4f, 0.19f),
              "Challenge Completed!\r\n" + ChallengeCompleted + "\r\n+" + pl::Str(ChallengePoints) + " XP!");
    skin.label.fontSize = font;
}

void MenuToMap::DrawTimedResults(pl::Gui& gui) {
    pl::GuiSkin& skin = gui.skin();
    const int savedFont = skin.label.fontSize;
    const pl::TextAnchor savedAlignment = skin.label.alignment;
    skin.label.fontSize = pl::FontSizeFor(gui.screenWidth(), 0.025f);
    Backdrop(gui);
    gui.Label(Frac(gui, 0.2f, 0.1f, 0.6f, 0.4f), EndString);
    skin.label.alignment = pl::TextAnchor::UpperLeft;
    gui.Label(Frac(gui, 0.2f, 0.37f, 0.4f, 0.5f),
              "Earned from challenges: \r\n\r\nBest trick landed: \r\n\r\nBest trick line: \r\n\r\nTimes "
              "fallen down: ");
    skin.label.alignment = pl::TextAnchor::UpperRight;
    // Same top, height and blank-line spacing as the captions on the left, which keeps each value
    // beside its caption; a new row has to be added to both strings in the same place.
    gui.Label(Frac(gui, 0.55f, 0.37f, 0.25f, 0.5f),
              pl::FormatN0(ChallengePointsAll) + "\r\n\r\n" + pl::FormatN0(HighestTrick) + "\r\n\r\n" +
                  pl::Str(BestTrickLine) + "\r\n\r\n" + pl::Str(FallenDownTimes));
    skin.label.alignment = pl::TextAnchor::UpperCenter;
    if (gui.Button(Frac(gui, 0.35f, 0.85f, 0.3f, 0.1f), "Continue")) {
        NoteRunFinished();
        // From the next pass OnGUI goes to the XP screen, so this button is gone and cannot count
        // the same run twice.
        ShowAd = true;
        CalculateWinningsEtc();
    }
    DrawWatchReplay(gui);
    skin.label.alignment = savedAlignment;
    skin.label.fontSize = savedFont;
}

void MenuToMap::DrawHudTexts(pl::Gui& gui, pl::Color savedColor) {
    const float W = gui.screenWidth(), H = gui.screenHeight();
    gui.skin().label.fontSize = pl::FontSizeFor(W, 0.035f);
    const auto element = [&](int k) -> pl::Rect {
        // A layout too short for this element yields a default rectangle instead of a read past
        // the end of either vector.
        if (k >= static_cast<int>(GUIPositions.size()) || k >= static_cast<int>(GUISizes.size()))
            return {};
        const pl::Vector2 p = GUIPositions[k], s = GUISizes[k];
        // Fractions of the screen: at 1280 by 720 a size of (0.2, 0.1) becomes 256 by 72 pixels.
        return {W * p.x, H * p.y, W * s.x, H * s.y};
    };
    // Outside a timed run TimeLeft stays at its start, so the clock is never red there.
    gui.color = runscreens::ClockIsRed(TimeLeft) ? kRed : GUIColor;
    gui.Label(element(kClockElement), TimeString);
    gui.color = GUIColor;
    if (GameMode == 0 || GameMode == 2)
        gui.Label(element(kPointsElement), PointsEarnedText);
    gui.color = savedColor;
}
