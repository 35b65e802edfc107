#include "content/DemoPanel.h"

#include "platform/Gui.h"
#include "platform/Log.h"
#include "platform/RenderSettings.h"
#include "platform/World.h"

namespace parkline {

void DemoPanel::OnGUI() {
    pl::Gui* gui = world().service<pl::Gui>();
    if (!gui) return;
    const float w = gui->screenWidth(), h = gui->screenHeight();
    const int level = pl::QualitySettings::GetQualityLevel();

    gui->Box({0.02f * w, 0.03f * h, 0.30f * w, 0.25f * h}, "");
    pl::GuiStyle title = gui->skin().label;
    title.fontSize = pl::Mathf::RoundToInt(0.024f * w);
    title.alignment = pl::TextAnchor::MiddleCenter;
    gui->Label({0.02f * w, 0.04f * h, 0.30f * w, 0.08f * h}, "Renderer demo", title);
    pl::GuiStyle small = title;
    small.fontSize = pl::Mathf::RoundToInt(0.016f * w);
    gui->Label({0.02f * w, 0.11f * h, 0.30f * w, 0.06f * h},
               pl::Str("Graphics quality: <color=yellow>", pl::QualitySettings::LevelName(level), "</color>"), small);

    pl::GuiStyle button = gui->skin().button;
    button.fontSize = small.fontSize;
    gui->enabled = level != pl::QualitySettings::kNormal;
    if (gui->Button({0.035f * w, 0.18f * h, 0.13f * w, 0.08f * h}, "Normal", button))
        pl::QualitySettings::SetQualityLevel(pl::QualitySettings::kNormal);
    gui->enabled = level != pl::QualitySettings::kHigh;
    if (gui->Button({0.175f * w, 0.18f * h, 0.13f * w, 0.08f * h}, "High", button))
        pl::QualitySettings::SetQualityLevel(pl::QualitySettings::kHigh);
    gui->enabled = true;
}

}  // namespace parkline
