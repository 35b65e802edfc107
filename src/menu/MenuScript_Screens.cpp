// The main screen and the layers over it: the help and settings overlays,
// the trick list, the game mode explanation, the rating prompt, the quit
// screen and the loading screen.
#include <algorithm>

#include "menu/MenuRules.h"
#include "menu/MenuScript.h"
#include "platform/Application.h"
#include "platform/Format.h"
#include "platform/Gui.h"
#include "platform/Log.h"
#include "platform/PrefsStore.h"
#include "platform/World.h"
#include "save/PrefKeys.h"

namespace {

// The GUI's enabled flag for one stretch of drawing, put back afterwards.
class EnabledScope {
public:
    // The constructor saves the flag before overwriting it, and the destructor writes that value
    // back, so a return from the middle of the block still restores it. Copying is deleted because
    // a second copy would restore the flag again at its own, later end. The Gui is held by
    // reference and must outlive the scope.
    EnabledScope(pl::Gui& gui, bool enabled) : m_gui(gui), m_was(gui.enabled) { gui.enabled = enabled; }
    ~EnabledScope() { m_gui.enabled = m_was; }
    EnabledScope(const EnabledScope&) = delete;
    EnabledScope& operator=(const EnabledScope&) = delete;

private:
    pl::Gui& m_gui;
    bool m_was;
};

}  // namespace

void MenuScript::DrawMainScreen(pl::Gui& gui) {
    // True while a layer lies over the main screen. The main screen is still drawn beneath, but
    // with its controls disabled, so a press meant for the layer does not also work a button under
    // it.
    const bool covered = ShowQuit || ShowAskRating || ShowOverlayMenu != 0 || ShowTrickList;
    bool screenChanged = false;
    {
        // The inner block ends before the early return below, so the flag is already restored when
        // this method leaves.
        EnabledScope scope(gui, !covered);
        DrawRightColumn(gui, screenChanged);
    }
    // A button in the column has set Showing to another screen, so the rest of the main screen is
    // not drawn or tested for presses in this frame.
    if (screenChanged)
        return;
    const float w = gui.screenWidth(), h = gui.screenHeight();
    const bool base = !covered;
    gui.enabled = base;
    if (ShowGameModeExpl) {
        DrawGameModeExplanation(gui);
        return;
    }
    DrawXpBar(gui);

    const bool locked = MapLocked(ShownMap);
    const bool exists = MapExists(ShownMap);
    DrawMapPanel(gui, locked);

    // Each control narrows the flag from base rather than setting it to true, so a covering layer
    // keeps the whole screen disabled. The bound is tested again inside the press, which keeps
    // ShownMap from going below 0 whatever the button reports.
    gui.enabled = base && ShownMap > 0;
    if (gui.Button({0.11f * w - 0.115f * h, 0.35f * h, 0.115f * h, 0.115f * h}, "<")) {
        Click();
        if (ShownMap > 0) {
            --ShownMap;
            LoadHighScoreText();
        }
    }
    gui.enabled = base && ShownMap < kMapCount - 1;
    if (gui.Button({0.49f * w, 0.35f * h, 0.115f * h, 0.115f * h}, ">")) {
        Click();
        if (ShownMap < kMapCount - 1) {
            ++ShownMap;
            // The score line depends on both map and mode, so each of the four arrows reloads it
            // after its step.
            LoadHighScoreText();
        }
    }
    // A locked map can be looked at and stepped past, but not started.
    gui.enabled = base && !locked && exists;
    if (gui.Button({0.15f * w, 0.89f * h, 0.3f * w, 0.09f * h}, "Play Map")) {
        if (pl::PrefsStore* prefs = Prefs()) {
            // StartSteps reads these two values back, so the menu reopens on the map and mode
            // played last.
            prefs->SetInt(PrefKeys::LastPlayedMap, ShownMap);
            prefs->SetInt(PrefKeys::LastPlayedMode, CurrentGameMode);
        }
        Click();
        // The tip is drawn by lot once per start, not per frame, so it stays the same while the
        // loading screen is up. With no tips the index is 0, and DrawLoadingScreen checks it
        // against the list again.
        RandomTip = AllTips.empty() ? 0 : world().random().Range(0, static_cast<int>(AllTips.size()));
        // ShownMap counts from 0 while LoadMap is given numbers from 1: the first map, ShownMap 0,
        // becomes LoadMap(1).
        LoadMap(ShownMap + 1);
    }
    gui.enabled = base;

    const std::string line = exists ? HighScoreText : std::string("Coming soon");
    // A black copy, shifted up and left by 2, is drawn first as a shadow. The plain text has to
    // follow, or the shadow would lie over it.
    gui.Label({0.125f * w - 2.0f, 0.57f * h - 2.0f, 0.35f * w, 0.1f * h}, "<color=black>" + line + "</color>");
    gui.Label({0.125f * w, 0.57f * h, 0.35f * w, 0.1f * h}, line);

    const int modes = static_cast<int>(GameModeTitles.size());
    gui.enabled = base && CurrentGameMode > 0;
    if (gui.Button({0.12f * w, 0.78f * h, 0.05f * w, 0.09f * h}, "<")) {
        if (CurrentGameMode > 0)
            --CurrentGameMode;
        LoadHighScoreText();
    }
    gui.enabled = base;
    // CurrentGameMode can come from the stored preferences, so both ends are checked, and a value
    // with no title gives an empty label.
    const std::string title =
        CurrentGameMode >= 0 && CurrentGameMode < modes ? GameModeTitles[static_cast<size_t>(CurrentGameMode)] : "";
    gui.Label({0.16f * w, 0.79f * h, 0.27f * w, 0.15f * h}, title);
    gui.enabled = base && CurrentGameMode < modes - 1;
    if (gui.Button({0.43f * w, 0.78f * h, 0.05f * w, 0.09f * h}, ">")) {
        if (CurrentGameMode < modes - 1)
            ++CurrentGameMode;
        LoadHighScoreText();
    }
    gui.enabled = base;
    if (gui.Button({0.15f * w, 0.67f * h, 0.3f * w, 0.09f * h}, "Custom Maps")) {
        Click();
        ChangeToCustom();
    }
    DrawReplaysButton(gui);
    // The flag goes back to true before the rating prompt. The prompt itself counts as covering,
    // so base is false while it shows and its buttons would otherwise be dead.
    gui.enabled = true;
    if (ShowAskRating)
        AskRating(gui);
}

// Sizes are taken from the height and positions from the right edge, so the buttons stay square at
// any screen shape. Button k starts at k * 0.125 of the height: the first at 0.125, the sixth at
// 0.75, ending at 0.875.
void MenuScript::DrawRightColumn(pl::Gui& gui, bool& screenChanged) {
    const float w = gui.screenWidth(), h = gui.screenHeight();
    gui.Box({w - 0.145f * h, 0.0f, 0.145f * h, h}, "");
    for (int k = 1; k <= kRightMenuButtons; ++k) {
        // Buttons count from 1, so entry 0 of the textures is not used here. A button beyond the
        // list gets no picture but can still be pressed.
        const pl::Texture* picture =
            k < static_cast<int>(RightMenuTextures.size()) ? RightMenuTextures[static_cast<size_t>(k)].get() : nullptr;
        if (!gui.Button({w - 0.135f * h, static_cast<float>(k) * 0.125f * h, 0.125f * h, 0.125f * h}, picture,
                        pl::GuiStyle::none()))
            continue;
        switch (k) {
            case 1: Click(); Showing = kRiderScreen; break;
            case 2: Showing = kBikeScreen; break;
            case 3: Click(); Showing = kSkillsScreen; break;
            case 4: Click(); Showing = kChallengesScreen; break;
            case 5: ShowOverlayMenu = 1; break;
            case 6: ShowOverlayMenu = 2; break;
        }
        // The overlay buttons, 5 and 6, leave Showing alone, so this stays false for them and
        // DrawMainScreen goes on drawing the screen behind the overlay.
        screenChanged = Showing != kMainScreen;
    }
}

// Frame and picture are both centred on 0.3 of the width, with the frame 0.01 of the height wider
// on each side.
void MenuScript::DrawMapPanel(pl::Gui& gui, bool locked) {
    const float w = gui.screenWidth(), h = gui.screenHeight();
    gui.Box({0.3f * w - 0.36f * h, 0.17f * h, 0.72f * h, 0.728f * h * 2.0f / 3.0f}, "");
    const pl::Rect picture{0.3f * w - 0.35f * h, 0.18f * h, 0.7f * h, 0.7f * h};
    if (ShownMap >= 0 && ShownMap < static_cast<int>(MapTextures.size()))
        gui.DrawTexture(picture, MapTextures[static_cast<size_t>(ShownMap)]);
    // The notice is drawn over the map's own picture in the same rectangle. A map that does not
    // exist gets the coming soon notice even if it also counts as locked.
    if (!MapExists(ShownMap))
        gui.DrawTexture(picture, MapComingSoonTexture);
    else if (locked)
        gui.DrawTexture(picture, MapLockedTexture);
}

// DrawMainScreen returns right after this panel, so until "Okay" clears the flag the map, mode and
// play controls are not drawn at all.
void MenuScript::DrawGameModeExplanation(pl::Gui& gui) {
    const float w = gui.screenWidth(), h = gui.screenHeight();
    // Gives an empty string for an index outside the list, so a mode without a title or text
    // leaves its label blank.
    const auto at = [](const std::vector<std::string>& v, int i) {
        return i >= 0 && i < static_cast<int>(v.size()) ? v[static_cast<size_t>(i)] : std::string();
    };
    gui.Box({0.25f * w, 0.2f * h, 0.5f * w, 0.6f * h}, "");
    gui.Label({0.25f * w, 0.21f * h, 0.5f * w, 0.1f * h}, at(GameModeTitles, CurrentGameMode));
    gui.Label({0.27f * w, 0.35f * h, 0.46f * w, 0.4f * h}, at(GameModeText, CurrentGameMode));
    if (gui.Button({0.4f * w, 0.65f * h, 0.2f * w, 0.1f * h}, "Okay"))
        ShowGameModeExpl = false;
}

// Painted back to front: a black plate reaching 0.01 of the height past the bar on every side, the
// grey trough, then the yellow filling. The filling is the trough's width times the fraction, so
// 0.5 gives 0.175 of the screen width.
void MenuScript::DrawXpBar(pl::Gui& gui) {
    const float w = gui.screenWidth(), h = gui.screenHeight();
    gui.DrawTexture({0.525f * w - 0.01f * h, 0.87f * h, 0.35f * w + 0.02f * h, 0.1f * h}, BlackText);
    gui.DrawTexture({0.525f * w, 0.88f * h, 0.35f * w, 0.08f * h}, greytext);
    const float f = menu::XpBarFraction(AccumulatedPoints, StartAcum, EndAcum, SkillPointsEarned);
    gui.DrawTexture({0.525f * w, 0.88f * h, 0.35f * w * f, 0.08f * h}, yellowtext);
    gui.Label({0.525f * w, 0.78f * h, 0.35f * w, 0.2f * h}, menu::LevelLabel(SkillPointsEarned, FreeSkillPoints));
    pl::GuiSkin& skin = gui.skin();
    // The skin is shared by everything drawn afterwards, so the smaller font is set for this one
    // label and then put back.
    const int was = skin.label.fontSize;
    skin.label.fontSize = pl::FontSizeFor(w, 0.02f);
    gui.Label({0.525f * w, 0.89f * h, 0.35f * w, 0.1f * h}, menu::XpText(AccumulatedPoints, StartAcum, EndAcum));
    skin.label.fontSize = was;
}

void MenuScript::DrawHelpOverlay(pl::Gui& gui) {
    const float w = gui.screenWidth(), h = gui.screenHeight();
    gui.DrawTexture({0.0f, 0.0f, w, h}, greytext);
    gui.Box({0.35f * w, 0.3f * h, 0.3f * w, 0.38f * h}, "");
    gui.Label({0.36f * w, 0.31f * h, 0.28f * w, 0.08f * h}, "Help");
    if (gui.Button({0.65f * w - 0.05f * h, 0.25f * h, 0.1f * h, 0.1f * h}, "X"))
        ShowOverlayMenu = 0;
    if (gui.Button({0.36f * w, 0.4f * h, 0.28f * w, 0.08f * h}, "Trick List")) {
        // The overlay closes in the same step as the trick list opens, so the main screen counts
        // as covered without a gap.
        ShowOverlayMenu = 0;
        ShowTrickList = true;
    }
    if (gui.Button({0.36f * w, 0.5f * h, 0.28f * w, 0.16f * h}, "How To Play\r\n(Youtube Video)")) {
        ShowOverlayMenu = 0;
        ShowHowToVideo();
    }
}

// Returns true only when "Options" was pressed, and then before the remaining buttons are drawn.
bool MenuScript::DrawSettingsOverlay(pl::Gui& gui) {
    const float w = gui.screenWidth(), h = gui.screenHeight();
    gui.DrawTexture({0.0f, 0.0f, w, h}, greytext);
    gui.Box({0.35f * w, 0.3f * h, 0.3f * w, 0.4f * h}, "");
    gui.Label({0.36f * w, 0.31f * h, 0.28f * w, 0.08f * h}, "Settings");
    if (gui.Button({0.65f * w - 0.05f * h, 0.25f * h, 0.1f * h, 0.1f * h}, "X"))
        ShowOverlayMenu = 0;
    if (gui.Button({0.36f * w, 0.4f * h, 0.28f * w, 0.08f * h}, "Options")) {
        ShowOverlayMenu = 0;
        Click();
        Showing = kOptionsScreen;
        // The value is read afresh whenever the options screen opens. Without a preference store
        // the current one is kept.
        if (pl::PrefsStore* prefs = Prefs())
            ToFlyOut = prefs->GetInt(PrefKeys::ToFlyOut);
        return true;
    }
    if (gui.Button({0.36f * w, 0.5f * h, 0.28f * w, 0.08f * h}, "Graphics Options")) {
        ShowOverlayMenu = 0;
        Click();
        Showing = kGraphicsScreen;
    }
    if (gui.Button({0.36f * w, 0.6f * h, 0.28f * w, 0.08f * h}, "Privacy Policy")) {
        ShowOverlayMenu = 0;
        OpenLink("privacy", PrivacyLink);
    }
    return false;
}

void MenuScript::DrawTrickList(pl::Gui& gui) {
    const float w = gui.screenWidth(), h = gui.screenHeight();
    gui.DrawTexture({0.0f, 0.0f, w, h}, greytext);
    float p = 0.8f * h;
    // The panel is twice as wide as high. On a screen narrower than 1.6 to 1 the width sets the
    // size instead: at 1000 by 800, 0.8 of the height is 640 and would need 1280, so p becomes 480
    // and the panel 960 by 480.
    if (2.0f * p > w)
        p = 0.48f * w;
    const pl::Rect area{0.5f * w - p, 0.45f * h - 0.5f * p, 2.0f * p, p};
    // The picture is preferred. Where it is missing, the same area shows the text lines instead.
    const pl::TexturePtr& picture = ShowGrindList ? GrindListText : TrickListText;
    if (picture)
        gui.DrawTexture(area, picture);
    else
        DrawListLines(gui, area, ShowGrindList ? GrindListLines : TrickListLines);
    if (gui.Button({0.3f * w, 0.89f * h, 0.2f * w, 0.1f * h}, ShowGrindList ? "Trick List" : "Grind List"))
        ShowGrindList = !ShowGrindList;
    // Both flags are cleared, so the next opening starts with the tricks and not the grinds.
    if (gui.Button({0.5f * w, 0.89f * h, 0.2f * w, 0.1f * h}, "Back"))
        ShowTrickList = ShowGrindList = false;
}

void MenuScript::DrawListLines(pl::Gui& gui, const pl::Rect& area, const std::vector<std::string>& lines) {
    gui.Box(area, "");
    if (lines.empty())
        return;
    // Two columns, as many rows as the longer one needs.
    const int rows = (static_cast<int>(lines.size()) + 1) / 2;
    // The rows share 94 percent of the height, which leaves 3 percent free above and below.
    const float rowHeight = (area.height - 0.06f * area.height) / static_cast<float>(std::max(rows, 1));
    pl::GuiSkin& skin = gui.skin();
    const int was = skin.label.fontSize;
    const pl::TextAnchor wasAlign = skin.label.alignment;
    const bool wasWrap = skin.label.wordWrap;
    // The font is 55 percent of the row, held down by the panel's width and never under 8. With 20
    // lines in a 960 by 480 panel a row is about 45 high, which gives 24, and the width would
    // allow 28, so 24 is used.
    skin.label.fontSize = std::max(8, std::min(static_cast<int>(rowHeight * 0.55f), static_cast<int>(area.width / 34.0f)));
    skin.label.alignment = pl::TextAnchor::MiddleLeft;
    skin.label.wordWrap = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        // The first column is filled from top to bottom before the second. Seven lines make four
        // rows, so line index 5 lands in column 1, row 1. The early return for an empty list keeps
        // rows from being 0 here.
        const int col = static_cast<int>(i) / rows, row = static_cast<int>(i) % rows;
        gui.Label({area.x + 0.03f * area.width + static_cast<float>(col) * 0.5f * area.width,
                   area.y + 0.03f * area.height + static_cast<float>(row) * rowHeight, 0.46f * area.width, rowHeight},
                  lines[i]);
    }
    skin.label.fontSize = was;
    skin.label.alignment = wasAlign;
    skin.label.wordWrap = wasWrap;
}

// The cross only hides the prompt. "Rate now" also stores NeverAskRating.
void MenuScript::AskRating(pl::Gui& gui) {
    const float w = gui.screenWidth(), h = gui.screenHeight();
    gui.DrawTexture({0.0f, 0.0f, w, h}, greytext);
    gui.Box({0.3f * w, 0.2f * h, 0.4f * w, 0.6f * h}, "");
    gui.Label({0.3f * w, 0.22f * h, 0.4f * w, 0.1f * h}, "Enjoying the game?");
    if (gui.Button({0.7f * w - 0.1f * h, 0.21f * h, 0.09f * h, 0.09f * h}, "X"))
        ShowAskRating = false;
    gui.DrawTexture({0.35f * w, 0.51f * h, 0.3f * w, 0.06f * w}, FiveStars);
    if (gui.Button({0.35f * w, 0.68f * h, 0.3f * w, 0.1f * h}, "Rate now")) {
        OpenLink("rating", RatingLink);
        if (pl::PrefsStore* prefs = Prefs())
            prefs->SetInt(PrefKeys::NeverAskRating, 1);
        ShowAskRating = false;
    }
    pl::GuiSkin& skin = gui.skin();
    const int was = skin.label.fontSize;
    skin.label.fontSize = pl::FontSizeFor(w, 0.022f);
    gui.Label({0.32f * w, 0.35f * h, 0.36f * w, 0.3f * h}, "Share your feedback and let us know!");
    skin.label.fontSize = was;
}

void MenuScript::DrawQuitScreen(pl::Gui& gui) {
    const float w = gui.screenWidth(), h = gui.screenHeight();
    gui.Box({0.0f, 0.0f, w, h}, "");
    if (gui.Button({0.0f, 0.9f * h, 0.5f * w, 0.1f * h}, "Cancel")) {
        Click();
        ShowQuit = false;
    }
    if (gui.Button({0.5f * w, 0.9f * h, 0.5f * w, 0.1f * h}, "Exit Game")) {
        if (pl::PrefsStore* prefs = Prefs()) {
            // Leaving through this button forgets the last map and mode, so the next start opens
            // on the first of each.
            prefs->SetInt(PrefKeys::LastPlayedMap, 0);
            prefs->SetInt(PrefKeys::LastPlayedMode, 0);
        }
        world().events().Add("menuQuit");
        pl::Log::Info("Exit Game: the program ends after this frame");
        if (auto* app = world().service<pl::Application>())
            app->Quit();
    }
}

void MenuScript::DrawLoadingScreen(pl::Gui& gui) {
    const float w = gui.screenWidth(), h = gui.screenHeight();
    // The skin may carry a solid "Backdrop" box for screens that hide the scene.
    const pl::GuiStyle* backdrop = gui.skin().FindStyle("Backdrop");
    // The box reaches a tenth of the screen past every edge, so its border falls outside the view.
    // Without a "Backdrop" style the skin's ordinary box is used.
    gui.Box({-0.1f * w, -0.1f * h, 1.2f * w, 1.2f * h}, "", backdrop ? *backdrop : gui.skin().box);
    gui.Label({0.35f * w, 0.4f * h, 0.3f * w, 0.2f * h}, "Loading... Get ready!");
    // A tip names the controls in force: the pad's when one is in use.
    const std::string tip =
        RandomTip >= 0 && RandomTip < static_cast<int>(AllTips.size())
            ? rider::FillBindingNames(AllTips[static_cast<size_t>(RandomTip)], m_controls,
                                      world().input().pad().connected)
            : "";
    gui.Label({0.05f * w, 0.8f * h, 0.9f * w, 0.2f * h}, "Tip: " + tip);
}
