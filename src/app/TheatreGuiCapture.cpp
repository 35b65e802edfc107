/*
 * Records a GUI pass as a list of draw calls and replays it into another backend at another size.
 * Calls gather in m_drawing until EndPass swaps it into m_kept, which is what Paint reads, so a
 * pass still being drawn is not painted. Each call also goes to m_recorder when there is one.
 */
#include "app/TheatreGuiCapture.h"

namespace parkline {

void TheatreGuiCapture::BeginPass(float screenWidth, float screenHeight) {
    m_drawing.clear();
    m_width = screenWidth;
    m_height = screenHeight;
    if (m_recorder) m_recorder->BeginPass(screenWidth, screenHeight);
}

void TheatreGuiCapture::EndPass() {
    m_kept.swap(m_drawing);
    m_keptWidth = m_width;
    m_keptHeight = m_height;
    if (m_recorder) m_recorder->EndPass();
}

// Controls are passed on but not stored, so a painted pass holds nothing to press.
void TheatreGuiCapture::Control(const pl::GuiItem& item) {
    if (m_recorder) m_recorder->Control(item);
}

void TheatreGuiCapture::FillRect(const pl::Rect& rect, pl::Color color, float cornerRadius) {
    m_drawing.push_back({Primitive::Kind::Fill, rect, color, cornerRadius, nullptr, {}});
    if (m_recorder) m_recorder->FillRect(rect, color, cornerRadius);
}

void TheatreGuiCapture::DrawImage(const pl::Rect& rect, const pl::Texture& texture, pl::Color tint) {
    // The list holds the texture's address, not a copy, so the texture has to outlive the kept
    // pass or Clear must come first.
    m_drawing.push_back({Primitive::Kind::Image, rect, tint, 0.0f, &texture, {}});
    if (m_recorder) m_recorder->DrawImage(rect, texture, tint);
}

void TheatreGuiCapture::DrawText(const pl::GuiTextSpan& span) {
    Primitive p;
    p.kind = Primitive::Kind::Text;
    p.span = span;
    m_drawing.push_back(std::move(p));
    if (m_recorder) m_recorder->DrawText(span);
}

void TheatreGuiCapture::PushClip(const pl::Rect& rect) {
    m_drawing.push_back({Primitive::Kind::PushClip, rect, {}, 0.0f, nullptr, {}});
    if (m_recorder) m_recorder->PushClip(rect);
}

void TheatreGuiCapture::PopClip() {
    m_drawing.push_back({Primitive::Kind::PopClip, {}, {}, 0.0f, nullptr, {}});
    if (m_recorder) m_recorder->PopClip();
}

void TheatreGuiCapture::Paint(pl::GuiBackend& target, float width, float height) const {
    // A pass kept at 800 x 600 and painted at 1600 x 900 gives sx 2 and sy 1.5: a point at (100,
    // 100) lands at (200, 150). A zero kept size falls back to 1 instead of dividing by zero.
    const float sx = m_keptWidth > 0.0f ? width / m_keptWidth : 1.0f;
    const float sy = m_keptHeight > 0.0f ? height / m_keptHeight : 1.0f;
    const auto scaled = [&](const pl::Rect& r) { return pl::Rect{r.x * sx, r.y * sy, r.width * sx, r.height * sy}; };
    for (const Primitive& p : m_kept) {
        switch (p.kind) {
            case Primitive::Kind::Fill: target.FillRect(scaled(p.rect), p.color, p.radius * sx); break;
            case Primitive::Kind::Image:
                if (p.texture) target.DrawImage(scaled(p.rect), *p.texture, p.color);
                break;
            case Primitive::Kind::Text: {
                // A copy is scaled, so the kept span stays in the run's units for the next Paint.
                pl::GuiTextSpan span = p.span;
                span.position = {span.position.x * sx, span.position.y * sy};
                span.fontSize *= sy;
                span.width *= sx;
                target.DrawText(span);
                break;
            }
            case Primitive::Kind::PushClip: target.PushClip(scaled(p.rect)); break;
            case Primitive::Kind::PopClip: target.PopClip(); break;
        }
    }
}

}  // namespace parkline
