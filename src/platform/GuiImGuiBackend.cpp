/*
 * Draws the GUI's primitives into ImGui's background draw list, behind any ImGui windows.
 * BeginPass decides whether drawing is possible and sets the scale that the other calls apply to
 * their coordinates; without an ImGui frame they do nothing. Clips are counted, so that EndPass
 * can leave the draw list balanced.
 */
#include "platform/GuiImGuiBackend.h"

#include <algorithm>

#include <imgui.h>
#include <imgui_internal.h>

namespace pl {

namespace {

// Clamps before rounding to the nearest step, so 0.5 becomes 128 and values above 1 stay at 255.
ImU32 ToImColor(Color c) {
    auto channel = [](float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return IM_COL32(channel(c.r), channel(c.g), channel(c.b), channel(c.a));
}

ImDrawList* DrawList() {
    return ImGui::GetBackgroundDrawList();
}

}  // namespace

void GuiImGuiBackend::BeginPass(float screenWidth, float) {
    ImGuiContext* context = ImGui::GetCurrentContext();
    // True only between ImGui's NewFrame and the end of its frame.
    m_drawing = context && context->WithinFrameScope;
    m_clipDepth = 0;
    // The GUI works in drawable pixels, ImGui in its display units (points on
    // a high-DPI screen): scale everything by their ratio.
    m_scale = 1.0f;
    if (m_drawing) {
        // One ratio, taken from the widths, serves both axes: 1440 display units over 2880 pixels
        // gives 0.5.
        const float display = ImGui::GetIO().DisplaySize.x;
        if (display > 0.0f && screenWidth > 0.0f)
            m_scale = display / screenWidth;
    }
}

void GuiImGuiBackend::EndPass() {
    // Pops the clips still open, so they do not carry over to what is drawn later in the frame.
    if (m_drawing)
        for (; m_clipDepth > 0; --m_clipDepth)
            DrawList()->PopClipRect();
    m_drawing = false;
}

void GuiImGuiBackend::FillRect(const Rect& rect, Color color, float cornerRadius) {
    const auto P = [this](float x, float y) { return ImVec2(x * m_scale, y * m_scale); };
    if (!m_drawing || color.a <= 0.0f)
        return;
    // The radius is held to half the shorter side: 30 on a 200 by 40 box becomes 20.
    DrawList()->AddRectFilled(P(rect.x, rect.y), P(rect.xMax(), rect.yMax()), ToImColor(color),
                              m_scale * std::min(cornerRadius, 0.5f * std::min(rect.width, rect.height)));
}

void GuiImGuiBackend::DrawImage(const Rect& rect, const Texture& texture, Color tint) {
    const auto P = [this](float x, float y) { return ImVec2(x * m_scale, y * m_scale); };
    if (!m_drawing || !m_textures || tint.a <= 0.0f)
        return;
    const GuiTextureRef ref = m_textures->Resolve(texture);
    if (!ref.id)
        return;
    // A flipped texture is sampled with v running from 1 at the top to 0 at the bottom.
    const float v0 = ref.flipVertical ? 1.0f : 0.0f;
    DrawList()->AddImage(static_cast<ImTextureID>(ref.id), P(rect.x, rect.y), P(rect.xMax(), rect.yMax()),
                         ImVec2(0.0f, v0), ImVec2(1.0f, 1.0f - v0), ToImColor(tint));
}

void GuiImGuiBackend::DrawText(const GuiTextSpan& span) {
    const auto P = [this](float x, float y) { return ImVec2(x * m_scale, y * m_scale); };
    // An empty view may hold a null pointer, and ImGui reads a null end as "up to the terminator".
    if (!m_drawing || span.color.a <= 0.0f || span.text.empty())
        return;
    ImFont* font = ImGui::GetFont();
    if (!font)
        return;
    // Passing the end pointer means the text needs no terminator.
    DrawList()->AddText(font, m_scale * m_font.ImGuiSize(span.fontSize), P(span.position.x, span.position.y),
                        ToImColor(span.color), span.text.data(), span.text.data() + span.text.size());
}

void GuiImGuiBackend::PushClip(const Rect& rect) {
    const auto P = [this](float x, float y) { return ImVec2(x * m_scale, y * m_scale); };
    if (!m_drawing)
        return;
    DrawList()->PushClipRect(P(rect.x, rect.y), P(rect.xMax(), rect.yMax()), true);
    ++m_clipDepth;
}

void GuiImGuiBackend::PopClip() {
    // A pop without a matching push is ignored, which protects clips this backend did not push.
    if (!m_drawing || m_clipDepth == 0)
        return;
    DrawList()->PopClipRect();
    --m_clipDepth;
}

}  // namespace pl
