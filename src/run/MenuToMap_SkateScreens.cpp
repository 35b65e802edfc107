// MenuToMap: the S-K-A-T-E screens. While playing: the letters flashing
// after the start and after every letter, the trick to do in the clock's
// place, and the "Trick Landed!" window with "Next". When the game is over:
// the results with the letters, the tricks completed and the record line.
#include "platform/Format.h"
#include "platform/Gui.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "run/MenuToMap.h"
#include "run/RunGui.h"
#include "run/SkateRules.h"

using runscreens::Backdrop;
using runscreens::Frac;

namespace {

// The trick to do uses this entry of GUIPositions and GUISizes, so it follows the player's HUD
// layout.
constexpr int kClockElement = 10;
constexpr const char* kLetters[5] = {"S", "K", "A", "T", "E"};
// The steps equal the 0.05 label width, so the letters stand edge to edge from 0.375 to 0.625,
// centred on the screen.
constexpr float kLetterX[5] = {0.375f, 0.425f, 0.475f, 0.525f, 0.575f};
constexpr pl::Color kCollected{1.0f, 0.0f, 0.0f, 1.0f};
constexpr pl::Color kToGo{0.0f, 1.0f, 0.0f, 1.0f};

}  // namespace

// Returns true only when it has drawn the results. After "Continue" sets ShowAd it draws nothing
// and returns false.
bool MenuToMap::DrawSkateScreens(pl::Gui& gui) {
    if (TimeUp) {
        if (ShowAd)
            return false;
        DrawSkateResults(gui);
        return true;
    }
    const float W = gui.screenWidth(), H = gui.screenHeight();
    // A negative opacity means that no flash is running. The flash uses a larger font, so the
    // normal size is set again for the labels that follow.
    const float opacity = skate::LetterFlashOpacity(TimePlayed - SkateLetterTime);
    if (opacity >= 0.0f) {
        gui.skin().label.fontSize = pl::FontSizeFor(W, 0.06f);
        DrawSkateLetters(gui, 0.38f, opacity);
        gui.skin().label.fontSize = pl::FontSizeFor(W, 0.03f);
    }
    // SkateGUIShow selects what is drawn: exactly 0.3 shows the trick to do, anything above shows
    // the window, and anything below shows neither.
    if (SkateGUIShow == 0.3f) {
        const pl::Color saved = gui.color;
        gui.color = GUIColor;
        // The layout arrays are copied in by the run's launcher without a length check, so both
        // are tested before indexing.
        if (kClockElement < static_cast<int>(GUIPositions.size()) &&
            kClockElement < static_cast<int>(GUISizes.size())) {
            const pl::Vector2 p = GUIPositions[kClockElement], s = GUISizes[kClockElement];
            gui.Label(pl::Rect{W * p.x, H * p.y, W * s.x, W * s.y},
                      "Trick To Do: \r\n" + SkateCurrentTrickText);
        }
        gui.color = saved;
    }
    if (SkateGUIShow > 0.3f)
        DrawSkateWindow(gui);
    return false;
}

// The box is sized by SkateGUIShow; its contents appear only at exactly 1.0, the value
// ExpandWindow sets.
void MenuToMap::DrawSkateWindow(pl::Gui& gui) {
    const float W = gui.screenWidth();
    pl::GuiSkin& skin = gui.skin();
    gui.Box(Frac(gui, 0.0f, 0.0f, SkateGUIShow, SkateGUIShow), "");
    if (SkateGUIShow != 1.0f)
        return;
    skin.label.fontSize = pl::FontSizeFor(W, 0.06f);
    gui.Label(Frac(gui, 0.2f, 0.05f, 0.6f, 0.7f), "Trick Landed!");
    skin.label.fontSize = pl::FontSizeFor(W, 0.03f);
    gui.Label(Frac(gui, 0.1f, 0.4f, 0.4f, 0.1f), "Progress:");
    // The indices start at 0, hence the + 1. SkateLineLanded has already advanced them, so they
    // name the trick to do next.
    gui.Label(Frac(gui, 0.1f, 0.47f, 0.4f, 0.1f), pl::Str("Spot  ", SkateCurrentSpotInt + 1, "/4"));
    gui.Label(Frac(gui, 0.1f, 0.54f, 0.4f, 0.1f), pl::Str("Trick ", SkateCurrentTrickInt + 1, "/5"));
    gui.Label(Frac(gui, 0.5f, 0.4f, 0.4f, 0.5f), "Next Trick:\r\n" + SkateCurrentTrickText);
    skin.label.fontSize = pl::FontSizeFor(W, 0.06f);
    DrawSkateLetters(gui, 0.22f, 1.0f);
    skin.label.fontSize = pl::FontSizeFor(W, 0.03f);
    // The rider is put on the marker after every landed trick; when the spot's last trick was
    // landed, this is what takes him to the new spot.
    if (gui.Button(Frac(gui, 0.35f, 0.85f, 0.3f, 0.1f), "Next")) {
        ContractWindow();
        LoadSkatePlayerPos();
    }
}

void MenuToMap::DrawSkateResults(pl::Gui& gui) {
    const float W = gui.screenWidth();
    pl::GuiSkin& skin = gui.skin();
    Backdrop(gui);
    // ShowAd keeps this screen from being drawn again, so a run is counted and its XP paid once.
    // The rest of this frame is still drawn.
    if (gui.Button(Frac(gui, 0.35f, 0.85f, 0.3f, 0.1f), "Continue")) {
        NoteRunFinished();
        ShowAd = true;
        CalculateWinningsEtc();
    }
    DrawWatchReplay(gui);
    skin.label.fontSize = pl::FontSizeFor(W, 0.06f);
    DrawSkateLetters(gui, 0.38f, 1.0f);
    skin.label.fontSize = pl::FontSizeFor(W, 0.05f);
    // The letter count alone decides between the two texts; the number of tricks is not looked at.
    if (SkateLetters < skate::kLettersToLose)
        gui.Label(Frac(gui, 0.1f, 0.05f, 0.8f, 0.4f), "Congratulations! You won!");
    else
        gui.Label(Frac(gui, 0.2f, 0.05f, 0.6f, 0.4f), "Game Over..");
    skin.label.fontSize = pl::FontSizeFor(W, 0.03f);
    // SkateRecord has put the number of completed tricks in PointsEarned.
    gui.Label(Frac(gui, 0.3f, 0.2f, 0.4f, 0.1f), pl::Str("Completed ", PointsEarned, "/20 Tricks"));
    gui.Label(Frac(gui, 0.2f, 0.6f, 0.6f, 0.2f), EndString);
}

// The opacity replaces the alpha of both letter colours, and the caller's colour is put back at
// the end.
void MenuToMap::DrawSkateLetters(pl::Gui& gui, float y, float opacity) {
    const pl::Color saved = gui.color;
    for (int j = 0; j < 5; ++j) {
        pl::Color c = skate::LetterCollected(j, SkateLetters) ? kCollected : kToGo;
        c.a = opacity;
        gui.color = c;
        gui.Label(Frac(gui, kLetterX[j], y, 0.05f, 0.7f), kLetters[j]);
    }
    gui.color = saved;
}
