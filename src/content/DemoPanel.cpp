/*
 * Draws two immediate-mode panels laid out in fractions of the screen, and applies each control's
 * result in the same call that draws it. OnGUI checks for the GUI service before it calls the
 * panels, which fetch it again unchecked, so they must be reached through OnGUI. The start-up
 * chime, the clip list and the picture button all play through PlayClip, which also records the
 * name shown under the controls.
 */
#include "content/DemoPanel.h"

#include "platform/Audio.h"
#include "platform/Gui.h"
#include "platform/Log.h"
#include "platform/RenderSettings.h"
#include "platform/World.h"

namespace parkline {

namespace {
// Degrees per second whenever the spin button is not held.
constexpr float kSpinnerRestRate = 35.0f;
}

void DemoPanel::Start() {
    // Something to hear as soon as the scene is up.
    for (const auto& clip : clips)
        if (clip && clip->name() == "ChallengeChime") PlayClip(clip);
}

void DemoPanel::OnGUI() {
    pl::Gui* gui = world().service<pl::Gui>();
    if (!gui) return;
    const float w = gui->screenWidth(), h = gui->screenHeight();
    QualityPanel(w, h);
    SoundPanel(w, h);
}

void DemoPanel::QualityPanel(float w, float h) {
    pl::Gui& gui = *world().service<pl::Gui>();
    const int level = pl::QualitySettings::GetQualityLevel();

    gui.Box({0.02f * w, 0.03f * h, 0.30f * w, 0.25f * h}, "");
    // The styles are copies, so the sizes set here do not change the shared skin.
    pl::GuiStyle title = gui.skin().label;
    title.fontSize = pl::Mathf::RoundToInt(0.024f * w);
    title.alignment = pl::TextAnchor::MiddleCenter;
    gui.Label({0.02f * w, 0.04f * h, 0.30f * w, 0.08f * h}, "Renderer demo", title);
    pl::GuiStyle small = title;
    small.fontSize = pl::Mathf::RoundToInt(0.016f * w);
    gui.Label({0.02f * w, 0.11f * h, 0.30f * w, 0.06f * h},
              pl::Str("Graphics quality: <color=yellow>", pl::QualitySettings::LevelName(level), "</color>"), small);

    pl::GuiStyle button = gui.skin().button;
    button.fontSize = small.fontSize;
    // Greys out the level already in use. The level was read before either button, so a click
    // shows in these states on the next call.
    gui.enabled = level != pl::QualitySettings::kNormal;
    if (gui.Button({0.035f * w, 0.18f * h, 0.13f * w, 0.08f * h}, "Normal", button))
        pl::QualitySettings::SetQualityLevel(pl::QualitySettings::kNormal);
    gui.enabled = level != pl::QualitySettings::kHigh;
    if (gui.Button({0.175f * w, 0.18f * h, 0.13f * w, 0.08f * h}, "High", button))
        pl::QualitySettings::SetQualityLevel(pl::QualitySettings::kHigh);
    // The flag stays as last set; at High it would otherwise leave the sound panel disabled.
    gui.enabled = true;
}

void DemoPanel::SoundPanel(float w, float h) {
    pl::Gui& gui = *world().service<pl::Gui>();
    const pl::Rect panel{0.70f * w, 0.03f * h, 0.28f * w, 0.62f * h};
    gui.Box(panel, "");
    pl::GuiStyle label = gui.skin().label;
    label.fontSize = pl::Mathf::RoundToInt(0.016f * w);
    label.alignment = pl::TextAnchor::MiddleLeft;
    pl::GuiStyle button = gui.skin().button;
    button.fontSize = label.fontSize;
    const float x = panel.x + 0.015f * w, inner = panel.width - 0.03f * w;
    // y is the cursor for the rest of the panel: each control advances it by its own height.
    float y = panel.y + 0.015f * h;
    const float row = 0.065f * h;

    gui.Label({x, y, inner, row}, "Sounds and controls", label);
    y += row;

    // Master volume on a slider.
    gui.Label({x, y, 0.08f * w, row}, "Volume", label);
    float volume = gui.HorizontalSlider({x + 0.085f * w, y + row * 0.35f, inner - 0.085f * w, row * 0.3f},
                                        m_volume, 0.0f, 1.0f);
    // The audio system hears of the volume only when the slider moves, not on every call.
    if (volume != m_volume) {
        m_volume = volume;
        if (auto* audio = world().service<pl::AudioSystem>()) audio->SetMasterVolume(m_volume);
    }
    y += row;

    // Held: the ball spins faster; let go and it settles back.
    const bool holding = gui.RepeatButton({x, y, inner, row * 0.9f}, "Hold to spin the ball", button);
    // Written on every call, so a rate set elsewhere lasts only until the next one.
    if (spinner) spinner->degreesPerSecond = holding ? 360.0f : kSpinnerRestRate;
    y += row;

    // Every synthesized clip, in a list that scrolls.
    const float listHeight = 0.24f * h, itemHeight = row * 0.85f;
    const pl::Rect list{x, y, inner, listHeight};
    const pl::Rect content{0, 0, inner - 0.02f * w, itemHeight * static_cast<float>(clips.size())};
    m_scroll = gui.BeginScrollView(list, m_scroll, content);
    // Rows are placed from the content's own origin. An empty clip is skipped but keeps its slot,
    // because the position comes from i.
    for (size_t i = 0; i < clips.size(); ++i) {
        if (!clips[i]) continue;
        if (gui.Button({0, itemHeight * static_cast<float>(i), content.width, itemHeight * 0.92f}, clips[i]->name(),
                       button))
            PlayClip(clips[i]);
    }
    gui.EndScrollView();
    y += listHeight + 0.01f * h;

    // A picture button next to the picture itself, drawn stretched.
    if (picture) {
        const float side = row * 1.3f;
        if (gui.Button({x, y, side, side}, picture.get())) {
            for (const auto& clip : clips)
                if (clip && clip->name() == "MenuClick") PlayClip(clip);
        }
        gui.DrawTexture({x + side + 0.01f * w, y, inner - side - 0.01f * w, side}, picture.get());
        y += side;
    }
    if (!m_lastPlayed.empty())
        gui.Label({x, y, inner, row}, pl::Str("Playing: <color=#7fe07f>", m_lastPlayed, "</color>"), label);
}

// Without a speaker or a clip this returns early, and the last name stays on show.
void DemoPanel::PlayClip(const pl::AudioClipPtr& clip) {
    if (!speaker || !clip) return;
    speaker->Stop();
    speaker->clip = clip;
    speaker->Play();
    m_lastPlayed = clip->name();
}

}  // namespace parkline
