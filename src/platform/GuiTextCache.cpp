#include "platform/GuiTextCache.h"

#include <cstdint>
#include <cstring>
#include <functional>

namespace pl {

namespace {

// Bit-for-bit: a rectangle a hair away lays out differently at an edge.
bool Same(float a, float b) { return a == b; }
bool Same(const Rect& a, const Rect& b) {
    return Same(a.x, b.x) && Same(a.y, b.y) && Same(a.width, b.width) && Same(a.height, b.height);
}
bool Same(const Color& a, const Color& b) { return Same(a.r, b.r) && Same(a.g, b.g) && Same(a.b, b.b) && Same(a.a, b.a); }

size_t Mix(size_t h, uint64_t v) {
    // The 64-bit finaliser of a well-known mixer: every input bit reaches every output bit.
    v ^= v >> 33;
    v *= 0xff51afd7ed558ccdULL;
    v ^= v >> 33;
    return h ^ (static_cast<size_t>(v) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
}

uint64_t Bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// One number for the whole key (the style's colour is no part of it, see
// Layout), so the search compares one word per entry
// until the one that really matches.
size_t KeyHash(const GuiFont& font, std::string_view text, const Rect& area, const GuiTextParams& params) {
    size_t h = std::hash<std::string_view>{}(text);
    h = Mix(h, reinterpret_cast<uintptr_t>(&font));
    h = Mix(h, Bits(area.x) | Bits(area.y) << 32);
    h = Mix(h, Bits(area.width) | Bits(area.height) << 32);
    h = Mix(h, Bits(params.fontSize) | static_cast<uint64_t>(params.alignment) << 32 |
                   static_cast<uint64_t>(params.wordWrap) << 40 | static_cast<uint64_t>(params.richText) << 41);
    return h;
}

}  // namespace

bool GuiTextCache::SameKey(const Entry& e, size_t hash, const GuiFont& font, std::string_view text, const Rect& area,
                           const GuiTextParams& params) {
    return e.hash == hash && e.font == &font && Same(e.area, area) && Same(e.params.fontSize, params.fontSize) &&
           e.params.alignment == params.alignment &&
           e.params.wordWrap == params.wordWrap && e.params.richText == params.richText && e.text == text;
}

const GuiTextLayout& GuiTextCache::Found(Entry& e, const GuiTextParams& params) {
    e.lastUse = m_clock;
    // A label fading out changes only the style's colour: the spans
    // it colours take the new one, as a fresh layout would give them.
    if (!Same(e.params.color, params.color)) {
        for (GuiTextSpan& span : e.layout.spans)
            if (span.styleColor) span.color = params.color;
        e.params.color = params.color;
    }
    return e.layout;
}

const GuiTextLayout& GuiTextCache::Layout(const GuiFont& font, std::string_view text, const Rect& area,
                                          const GuiTextParams& params) {
    const size_t hash = KeyHash(font, text, area, params);
    ++m_clock;
    uint16_t& hint = m_hint[hash % kHintSlots];
    if (hint < m_entries.size() && SameKey(m_entries[hint], hash, font, text, area, params))
        return Found(m_entries[hint], params);
    Entry* oldest = nullptr;
    for (Entry& e : m_entries) {
        if (SameKey(e, hash, font, text, area, params)) {
            hint = static_cast<uint16_t>(&e - m_entries.data());
            return Found(e, params);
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
    hint = static_cast<uint16_t>(slot - m_entries.data());
    return slot->layout;
}

}  // namespace pl
