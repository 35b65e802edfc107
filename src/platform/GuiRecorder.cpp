#include "platform/GuiRecorder.h"

#include <algorithm>

namespace pl {

// ---------------------------------------------------------------- drawn items

template <typename T>
void GuiRecorder::Record(std::vector<T>& list, std::vector<T>& spare, const T& value) {
    if (spare.empty()) {
        list.push_back(value);
        return;
    }
    T slot = std::move(spare.back());
    spare.pop_back();
    slot = value;
    list.push_back(std::move(slot));
}

template <typename T>
void GuiRecorder::Recycle(std::vector<T>& list, std::vector<T>& spare) {
    // Last first, so the next pass takes the slots back in drawing order.
    for (size_t i = list.size(); i-- > 0;) spare.push_back(std::move(list[i]));
    list.clear();
}

void GuiRecorder::BeginPass(float screenWidth, float screenHeight) {
    Recycle(m_items, m_spareItems);
    m_itemCommandEnd.clear();
    Recycle(m_commands, m_spareCommands);
    m_screenWidth = screenWidth;
    m_screenHeight = screenHeight;
    ++m_passes;
}

void GuiRecorder::Control(const GuiItem& item) {
    Record(m_items, m_spareItems, item);
    m_itemCommandEnd.push_back(m_commands.size());
}

void GuiRecorder::FillRect(const Rect& rect, Color color, float) {
    Record(m_commands, m_spareCommands, GuiDrawCommand{GuiDrawCommand::Kind::Fill, rect, color, {}, {}, 0.0f});
}

void GuiRecorder::DrawImage(const Rect& rect, const Texture& texture, Color tint) {
    GuiDrawCommand& c = m_scratchCommand;
    c.kind = GuiDrawCommand::Kind::Image;
    c.rect = rect;
    c.color = tint;
    c.text.clear();
    c.textureName.assign(texture.name);
    c.fontSize = 0.0f;
    Record(m_commands, m_spareCommands, c);
}

void GuiRecorder::DrawText(const GuiTextSpan& span) {
    GuiDrawCommand& c = m_scratchCommand;
    c.kind = GuiDrawCommand::Kind::Text;
    c.rect = {span.position.x, span.position.y, span.width, span.fontSize};
    c.color = span.color;
    c.text.assign(span.text);
    c.textureName.clear();
    c.fontSize = span.fontSize;
    Record(m_commands, m_spareCommands, c);
}

void GuiRecorder::PushClip(const Rect& rect) {
    Record(m_commands, m_spareCommands, GuiDrawCommand{GuiDrawCommand::Kind::PushClip, rect, Color::white(), {}, {}, 0.0f});
}

void GuiRecorder::PopClip() {
    Record(m_commands, m_spareCommands, GuiDrawCommand{GuiDrawCommand::Kind::PopClip, {}, Color::white(), {}, {}, 0.0f});
}

std::vector<GuiDrawCommand> GuiRecorder::CommandsOf(const GuiItem& item) const {
    if (m_items.empty() || &item < m_items.data() || &item >= m_items.data() + m_items.size())
        return {};
    const size_t i = static_cast<size_t>(&item - m_items.data());
    const size_t begin = i == 0 ? 0 : m_itemCommandEnd[i - 1];
    const size_t end = m_itemCommandEnd[i];
    std::vector<GuiDrawCommand> out;
    for (size_t k = begin; k < end; ++k)
        if (m_commands[k].kind != GuiDrawCommand::Kind::PushClip &&
            m_commands[k].kind != GuiDrawCommand::Kind::PopClip)
            out.push_back(m_commands[k]);
    return out;
}

std::string GuiRecorder::DrawnText(const GuiItem& item) const {
    std::string out;
    float lastY = 0.0f;
    bool first = true;
    for (const GuiDrawCommand& c : CommandsOf(item)) {
        if (c.kind != GuiDrawCommand::Kind::Text)
            continue;
        // Spans of one line share a baseline; a span lower than the last starts a new line.
        const float baseline = c.rect.y + c.fontSize;
        if (!first && baseline > lastY + 0.5f)
            out += "\n";
        out += c.text;
        lastY = std::max(lastY, baseline);
        first = false;
    }
    return out;
}

const GuiItem* GuiRecorder::Find(std::string_view text, int occurrence) const {
    for (const GuiItem& item : m_items)
        if (item.text == text && occurrence-- == 0)
            return &item;
    return nullptr;
}

const GuiItem* GuiRecorder::Find(GuiControlKind kind, std::string_view text) const {
    for (const GuiItem& item : m_items)
        if (item.kind == kind && item.text == text)
            return &item;
    return nullptr;
}

const GuiItem* GuiRecorder::FindTexture(std::string_view textureName) const {
    for (const GuiItem& item : m_items)
        if (!item.textureName.empty() && item.textureName == textureName)
            return &item;
    return nullptr;
}

std::vector<const GuiItem*> GuiRecorder::FindAll(GuiControlKind kind) const {
    std::vector<const GuiItem*> out;
    for (const GuiItem& item : m_items)
        if (item.kind == kind)
            out.push_back(&item);
    return out;
}

std::vector<std::string> GuiRecorder::Texts(GuiControlKind kind) const {
    std::vector<std::string> out;
    for (const GuiItem& item : m_items)
        if (item.kind == kind)
            out.push_back(item.text);
    return out;
}

// ---------------------------------------------------------------- pressing

Vector2 GuiRecorder::CentreOf(const GuiItem& item) {
    return item.visibleRect.center();
}

bool GuiRecorder::Click(std::string_view text) {
    // Prefer something that can be pressed when a label shares the text.
    const GuiItem* target = nullptr;
    for (const GuiItem& item : m_items) {
        if (item.text != text || item.visibleRect.width <= 0.0f || item.visibleRect.height <= 0.0f)
            continue;
        const bool pressable =
            item.kind == GuiControlKind::Button || item.kind == GuiControlKind::RepeatButton;
        if (!target || (pressable && target->kind != GuiControlKind::Button &&
                        target->kind != GuiControlKind::RepeatButton))
            target = &item;
    }
    if (!target)
        return false;
    ClickAt(CentreOf(*target));
    return true;
}

void GuiRecorder::ClickAt(Vector2 point) {
    Queue(StepKind::Down, point);
    Queue(StepKind::Up, point);
}

bool GuiRecorder::Hold(std::string_view text, int frames) {
    for (const GuiItem& item : m_items) {
        if (item.text == text && item.visibleRect.width > 0.0f && item.visibleRect.height > 0.0f) {
            HoldAt(CentreOf(item), frames);
            return true;
        }
    }
    return false;
}

void GuiRecorder::HoldAt(Vector2 point, int frames) {
    Queue(StepKind::Down, point);
    for (int i = 0; i < frames; ++i)
        Queue(StepKind::None, point);
    Queue(StepKind::Up, point);
}

void GuiRecorder::Drag(Vector2 from, Vector2 to, int steps) {
    Queue(StepKind::Down, from);
    steps = std::max(steps, 1);
    for (int i = 1; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        Queue(StepKind::Move, from + (to - from) * t);
    }
    Queue(StepKind::Up, to);
}

void GuiRecorder::Collect(int frame, std::vector<InputEvent>& out) {
    if (m_inner)
        m_inner->Collect(frame, out);
    if (m_queue.empty())
        return;
    const Step step = m_queue.front();
    m_queue.pop_front();
    if (step.kind == StepKind::None)
        return;  // held where it is
    const Vector2 p{step.point.x, m_screenHeight - step.point.y};
    if (m_useTouch) {
        TouchPhase phase = step.kind == StepKind::Down ? TouchPhase::Began
                           : step.kind == StepKind::Up ? TouchPhase::Ended
                                                       : TouchPhase::Moved;
        out.push_back(TouchEvent{0, phase, p});
        return;
    }
    if (step.kind == StepKind::Down) {
        out.push_back(PointerEvent{PointerEvent::Kind::Move, p});
        out.push_back(PointerEvent{PointerEvent::Kind::Down, p});
    } else if (step.kind == StepKind::Up) {
        out.push_back(PointerEvent{PointerEvent::Kind::Up, p});
    } else {
        out.push_back(PointerEvent{PointerEvent::Kind::Move, p});
    }
}

}  // namespace pl
