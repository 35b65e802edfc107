#include "platform/GuiTextCache.h"

#include <functional>

namespace pl {

namespace {

// Bit-for-bit: a rectangle a hair away lays out differently at an edge.
bool Same(float a, float b) { return a == b; }
bool Same(const Rect& a, const Rect& b) {
    return Same(a.x, b.x) && Same(a.y, b.y) && Same(a.width, b.width) && Same(a.height, b.height);
}
bool Same(const Color& a, const Color& b) { return Same(a.r, b.r) && Same(a.g, b.g) && Same(a.b, b.b) && Same(a.a, b.a); }

}  // namespace

bool GuiTextCache::SameKey(const Entry& e, size_t hash, const GuiFont& font, std::string_view text, const Rect& area,
                           const GuiTextParams& params) {
    return e.hash == hash && e.font == &font && Same(e.area, area) && Same(e.params.fontSize, params.fontSize) &&
           Same(e.params.color, params.color) && e.params.alignment == params.alignment &&
           e.params.wordWrap == params.wordWrap && e.params.richText == params.richText && e.text == text;
}

const GuiTextLayout& GuiTextCache::Layout(const GuiFont& font, std::string_view text, const Rect& area,
                                          const GuiTextParams& params) {
    const size_t hash = std::hash<std::string_view>{}(text);
    ++m_clock;
    Entry* oldest = nullptr;
    for (Entry& e : m_entries) {
        if (SameKey(e, hash, font, text, area, params)) {
            e.lastUse = m_clock;
            return e.layout;
        }
        if (!oldest || e.lastUse < oldest->lastUse) oldest = &e;
    }
    ++m_misses;
    Entry* slot = oldest;
    if (m_entries.size() < kCapacity) {
        // All at once: a growing list would move every kept layout.
        if (m_entries.capacity() < kCapacity)
            m_entries.reserve(kCapacity);
        m_entries.emplace_back();
        slot = &m_entries.back();
    }
    slot->hash = hash;
    slot->text.assign(text);
    slot->area = area;
    slot->params = params;
    slot->font = &font;
    LayoutGuiTextInto(font, text, area, params, slot->layout, m_scratch);
    slot->lastUse = m_clock;
    return slot->layout;
}

}  // namespace pl
