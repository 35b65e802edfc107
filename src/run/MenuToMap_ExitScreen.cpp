// MenuToMap: the XP screen that ends every scored run (ShowExitScreen): the
// level, the XP earned, the bar of the level, the level-up picture while XP
// counts up, and the two ways back to the menu.
#include "platform/Format.h"
#include "platform/Gui.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "run/MenuToMap.h"
#include "run/RunGui.h"
#include "run/RunScreenRules.h"

using runscreens::Backdrop;
using runscreens::Frac;

// Draws the XP screen afresh on each GUI pass from HaveSkillPoints and XPCount, so a change in
// XPCount moves the bar, the number on it and the XP still to earn together. OnGUI calls it while
// ShowAd is set. Both ways out go through LeaveForMenu, which sets Exitting, so later passes draw
// the loading screen instead.
void MenuToMap::ShowExitScreen() {
    pl::Gui* gui = world().service<pl::Gui>();
    if (!gui)
        return;
    const float W = gui->screenWidth(), H = gui->screenHeight();
    const int L = HaveSkillPoints;
    const int start = L > 0 ? LevelThreshold(L) : 0;
    const int next = LevelThreshold(L + 1);
    const int span = next - start;
    const int left = next - XPCount;

    Backdrop(*gui);
    // The buttons drawn below take no clicks while the level-up picture is up; enabled is set back
    // before the picture itself is drawn.
    if (ShowLevelUpTime > 0.0f)
        gui->enabled = false;

    gui->DrawTexture(pl::Rect{0.25f * W - 0.01f * H, 0.44f * H, 0.5f * W + 0.02f * H, 0.1f * H}, blacktext);
    gui->DrawTexture(Frac(*gui, 0.25f, 0.45f, 0.5f, 0.08f), greytext);
    gui->Label(Frac(*gui, 0.05f, 0.45f, 0.2f, 0.1f), "0");
    gui->Label(Frac(*gui, 0.75f, 0.45f, 0.2f, 0.1f), pl::FormatN0(span));
    const float fill = runscreens::XPBarFill(W, L, kMaxLevel, start, span, XPCount);
    gui->DrawTexture(pl::Rect{0.25f * W, 0.45f * H, fill, 0.08f * H}, yeltext);
    // XP gained inside the current level: with start 100, next 300 and XPCount 150, span is 200,
    // left is 150 and the label reads 50.
    gui->Label(Frac(*gui, 0.3f, 0.45f, 0.4f, 0.1f), pl::FormatN0(span - left));

    std::string message;
    // Tested before the maximum, so a run that has just reached the top level still announces the
    // level-up.
    if (EarnedSkillPoint)
        message = "You leveled up!";
    else if (L >= kMaxLevel)
        message = "You are already at max level.";
    else
        message = "Earn another " + pl::FormatN0(left) + " XP to level up!";
    gui->Label(Frac(*gui, 0.2f, 0.6f, 0.6f, 0.2f), message);
    gui->Label(Frac(*gui, 0.2f, 0.25f, 0.6f, 0.2f), "XP earned: " + pl::FormatN0(XPEarned));
    gui->Label(Frac(*gui, 0.2f, 0.1f, 0.6f, 0.2f), pl::Str("Level ", L + 1));

    const bool exitIcon =
        gui->Button(pl::Rect{W - 0.17f * H, 0.05f * H, 0.12f * H, 0.12f * H}, ExitIcon, pl::GuiStyle::none());
    const bool backToMenu = gui->Button(Frac(*gui, 0.375f, 0.76f, 0.25f, 0.1f), "Back To Menu");
    if (exitIcon || backToMenu) {
        ShowAd = true;
        TimeUp = false;
        LeaveForMenu();
    }
    gui->enabled = true;

    if (ShowLevelUpTime > 1.0f) {
        // Fades in and grows from 0.3 W to 0.5 W wide over two seconds.
        const float u = 3.0f - ShowLevelUpTime;
        const pl::Color saved = gui->color;
        gui->color.a = 0.5f * u;
        const float size = 0.1f * u + 0.3f;
        gui->DrawTexture(pl::Rect{0.5f * W - 0.5f * size * W, 0.5f * H - 0.5f * size * W, size * W, size * W},
                         LevelUpIcon);
        gui->color = saved;
    } else if (ShowLevelUpTime > 0.0f) {
        // For the last second the picture holds the size and centre the growth ended on, 0.5 W, so
        // it does not jump.
        gui->DrawTexture(pl::Rect{0.25f * W, 0.5f * H - 0.25f * W, 0.5f * W, 0.5f * W}, LevelUpIcon);
    }
}
