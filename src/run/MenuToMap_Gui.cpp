// MenuToMap: the GUI pass of a run. Drawn here: the loading screen on the
// way back to the menu, the challenge notice, the results of a timed run,
// the XP screen and the HUD texts (clock and points). The pause button, the
// pause menu with its confirmations, the trick lists and the S-K-A-T-E
// windows arrive with the run screens and S-K-A-T-E issues.
#include "platform/Format.h"
#include "platform/Gui.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "run/MenuToMap.h"

namespace {

constexpr pl::Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
constexpr float kClockRedSeconds = 10.0f;
constexpr int kClockElement = 10;
constexpr int kPointsElement = 11;

// A rectangle given in screen fractions.
pl::Rect Frac(const pl::Gui& gui, float x, float y, float w, float h) {
    const float W = gui.screenWidth(), H = gui.screenHeight();
    return {x * W, y * H, w * W, h * H};
}

void Backdrop(pl::Gui& gui) {
    gui.Box(Frac(gui, -0.1f, -0.1f, 1.2f, 1.2f), "");
}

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
    const float W = gui->screenWidth(), H = gui->screenHeight();
    const int font = pl::FontSizeFor(W, 0.03f);
    skin.button.fontSize = font;
    skin.label.fontSize = font;
    const pl::Color savedColor = gui->color;

    if (Exitting) {
        Backdrop(*gui);
        gui->Label(Frac(*gui, 0.3f, 0.4f, 0.4f, 0.2f), "Loading main menu...");
        return;
    }

    if (GameMode == 0 && world().time().time() < ChallengeTime) {
        gui->Box(Frac(*gui, 0.56f, 0.76f, 0.4f, 0.2f), "");
        skin.label.fontSize = pl::FontSizeFor(W, 0.025f);
        gui->Label(Frac(*gui, 0.56f, 0.77f, 0.4f, 0.19f), "Challenge Completed!\r\n" + ChallengeCompleted +
                                                              "\r\n+" + pl::Str(ChallengePoints) + " XP!");
        skin.label.fontSize = font;
    }

    if (GameMode == 1)
        Pending("SkateScreens");

    if (ShowAd) {
        ShowExitScreen();
        return;
    }

    if (GameMode == 0 && TimeUp) {
        const int savedFont = skin.label.fontSize;
        const pl::TextAnchor savedAlignment = skin.label.alignment;
        skin.label.fontSize = pl::FontSizeFor(W, 0.025f);
        Backdrop(*gui);
        gui->Label(Frac(*gui, 0.2f, 0.1f, 0.6f, 0.4f), EndString);
        skin.label.alignment = pl::TextAnchor::UpperLeft;
        gui->Label(
            Frac(*gui, 0.2f, 0.37f, 0.4f, 0.5f),
            "Earned from challenges: \r\n\r\nBest trick landed: \r\n\r\nBest trick line: \r\n\r\nTimes "
            "fallen down: ");
        skin.label.alignment = pl::TextAnchor::UpperRight;
        gui->Label(Frac(*gui, 0.55f, 0.37f, 0.25f, 0.5f),
                   pl::FormatN0(ChallengePointsAll) + "\r\n\r\n" + pl::FormatN0(HighestTrick) + "\r\n\r\n" +
                       pl::Str(BestTrickLine) + "\r\n\r\n" + pl::Str(FallenDownTimes));
        skin.label.alignment = pl::TextAnchor::UpperCenter;
        if (gui->Button(Frac(*gui, 0.35f, 0.85f, 0.3f, 0.1f), "Continue")) {
            NoteRunFinished();
            ShowAd = true;
            CalculateWinningsEtc();
        }
        skin.label.alignment = savedAlignment;
        skin.label.fontSize = savedFont;
        return;
    }

    if (QuitTo != 0)
        Pending("ConfirmationDialog");
    if (ShowQuit)
        Pending("PauseMenu");

    // The HUD texts.
    skin.label.fontSize = pl::FontSizeFor(W, 0.035f);
    const auto element = [&](int k) -> pl::Rect {
        if (k >= static_cast<int>(GUIPositions.size()) || k >= static_cast<int>(GUISizes.size()))
            return {};
        const pl::Vector2 p = GUIPositions[k], s = GUISizes[k];
        return {W * p.x, H * p.y, W * s.x, H * s.y};
    };
    gui->color = TimeLeft <= kClockRedSeconds ? kRed : GUIColor;
    gui->Label(element(kClockElement), TimeString);
    gui->color = GUIColor;
    if (GameMode == 0 || GameMode == 2)
        gui->Label(element(kPointsElement), PointsEarnedText);
    gui->color = savedColor;
}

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
    if (ShowLevelUpTime > 0.0f)
        gui->enabled = false;

    gui->DrawTexture(pl::Rect{0.25f * W - 0.01f * H, 0.44f * H, 0.5f * W + 0.02f * H, 0.1f * H}, blacktext);
    gui->DrawTexture(Frac(*gui, 0.25f, 0.45f, 0.5f, 0.08f), greytext);
    gui->Label(Frac(*gui, 0.05f, 0.45f, 0.2f, 0.1f), "0");
    gui->Label(Frac(*gui, 0.75f, 0.45f, 0.2f, 0.1f), pl::FormatN0(span));
    const float fill =
        L >= kMaxLevel || span <= 0
            ? 0.5f * W
            : 0.005f * W * (100.0f / static_cast<float>(span) * static_cast<float>(XPCount - start));
    gui->DrawTexture(pl::Rect{0.25f * W, 0.45f * H, fill, 0.08f * H}, yeltext);
    gui->Label(Frac(*gui, 0.3f, 0.45f, 0.4f, 0.1f), pl::FormatN0(span - left));

    std::string message;
    if (EarnedSkillPoint)
        message = "You leveled up!";
    else if (L >= kMaxLevel)
        message = "You are already at max level.";
    else
        message = "Earn another " + pl::FormatN0(left) + " XP to level up!";
    gui->Label(Frac(*gui, 0.2f, 0.6f, 0.6f, 0.2f), message);
    gui->Label(Frac(*gui, 0.2f, 0.25f, 0.6f, 0.2f), "XP earned: " + pl::FormatN0(XPEarned));
    gui->Label(Frac(*gui, 0.2f, 0.1f, 0.6f, 0.2f), pl::Str("Level ", L + 1));

    const bool exitIcon = gui->Button(pl::Rect{W - 0.17f * H, 0.05f * H, 0.12f * H, 0.12f * H}, ExitIcon);
    const bool backToMenu = gui->Button(Frac(*gui, 0.375f, 0.76f, 0.25f, 0.1f), "Back To Menu");
    if (exitIcon || backToMenu) {
        ShowAd = true;
        Exitting = true;
        TimeUp = false;
        world().time().SetTimeScale(1.0f);
        world().events().Add("runLeft", {{"to", 0}});
        world().LoadScene(0);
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
        gui->DrawTexture(pl::Rect{0.25f * W, 0.5f * H - 0.25f * W, 0.5f * W, 0.5f * W}, LevelUpIcon);
    }
}
