#include "rider/GuiTextScript.h"

#include "platform/Gui.h"
#include "platform/World.h"

namespace {
constexpr float kPopGrowRate = 40.0f;    // pixels per second
constexpr float kPopShrinkRate = 50.0f;  // pixels per second
constexpr float kPopFadeRate = 3.0f;     // opacity per second
constexpr float kPopStartFraction = 0.04f;
constexpr float kPopPeakFraction = 0.05f;
constexpr float kPopEndFraction = 0.02f;
constexpr float kBoxWidthFraction = 0.6f;
constexpr float kBoxHeightFraction = 0.3f;
}  // namespace

float GuiTextScript::ScreenWidth() const {
    const pl::Gui* gui = world().service<pl::Gui>();
    return gui ? gui->screenWidth() : pl::Gui::kDefaultWidth;
}

void GuiTextScript::StartMoving() {
    Do = 1;
}

void GuiTextScript::SizeUp() {
    Do = 2;
    fontSize = ScreenWidth() * kPopStartFraction;
}

void GuiTextScript::Start() {
    alpha = 1.0f;
    _transform = &transform();
}

void GuiTextScript::Update() {
    const float dt = world().time().deltaTime();
    if (Do == 1) {
        if (alpha > 0.0f) {
            Position.y += scroll * dt;
            alpha -= dt / duration;
        }
        if (alpha <= 0.0f)
            world().Destroy(&gameObject());
    } else if (Do == 2) {
        const float width = ScreenWidth();
        if (!SizeTurned) {
            fontSize += kPopGrowRate * dt;
            if (fontSize > width * kPopPeakFraction)
                SizeTurned = true;
            else
                return;
        }
        if (fontSize < width * kPopEndFraction) {
            world().Destroy(&gameObject());
        } else {
            fontSize -= kPopShrinkRate * dt;
            alpha -= kPopFadeRate * dt;
        }
    }
}

void GuiTextScript::OnGUI() {
    pl::Gui* gui = world().service<pl::Gui>();
    if (!gui)
        return;
    const float w = gui->screenWidth();
    const float h = gui->screenHeight();

    // The skin's label style is shared: the labels leave it at upper-left,
    // which the screens drawn after them expect.
    pl::GuiStyle& style = gui->skin().label;
    // A size of 0 would mean "the skin's default", which is far larger than
    // a label that has shrunk to nothing.
    const int size = pl::Mathf::RoundToInt(fontSize);
    style.fontSize = size < 1 ? 1 : size;
    style.alignment = pl::TextAnchor::UpperLeft;

    color.a = alpha;
    // A popping label fades below zero before it has shrunk away; opacity
    // itself cannot go below nothing.
    pl::Color drawn = color;
    drawn.a = pl::Mathf::Clamp01(alpha);
    gui->color = drawn;
    gui->Label({Position.x * w, (1.0f - Position.y) * h, kBoxWidthFraction * w, kBoxHeightFraction * h},
               text);

    if (!m_reported || text != m_reportedText) {
        m_reported = true;
        m_reportedText = text;
        world().events().Add(
            "labelShown",
            {{"text", text}, {"object", gameObject().name}, {"fontSize", style.fontSize}, {"mode", Do}});
    }
}

void GuiTextScript::Reflect(pl::FieldVisitor& v) {
    v.Field("scroll", scroll);
    v.Field("duration", duration);
    v.Field("alpha", alpha);
    v.Field("Do", Do);
    v.Field("fontSize", fontSize);
    v.Field("SizeTurned", SizeTurned);
    v.Field("_transform", _transform);
    v.Field("text", text);
    v.Field("color", color);
    v.Field("Position", Position);
}
