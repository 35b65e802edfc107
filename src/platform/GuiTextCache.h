#pragma once
// Laid-out GUI texts kept from frame to frame, keyed by the text, its
// rectangle, its style parameters and the font: a HUD draws the same labels
// every frame, and laying one out (mark-up, glyph advances, wrapping) costs
// far more than finding it again. A text that changes (a clock, a score) is
// laid out once per change; one that only changes its colour (a label
// fading out) is recoloured in place. The oldest entries make room when it is full.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/GuiText.h"

namespace pl {

class GuiTextCache {
public:
    static constexpr size_t kCapacity = 256;

    // The layout of `text` in `area`; valid until the next call.
    const GuiTextLayout& Layout(const GuiFont& font, std::string_view text, const Rect& area,
                                const GuiTextParams& params);
    size_t size() const { return m_entries.size(); }
    // Layouts computed rather than found, since the cache was made.
    uint64_t misses() const { return m_misses; }

private:
    struct Entry {
        size_t hash = 0;  // of the whole key
        std::string text;
        Rect area;
        GuiTextParams params;
        const GuiFont* font = nullptr;
        GuiTextLayout layout;
        uint64_t lastUse = 0;
    };
    static bool SameKey(const Entry& e, size_t hash, const GuiFont& font, std::string_view text, const Rect& area,
                        const GuiTextParams& params);
    const GuiTextLayout& Found(Entry& e, const GuiTextParams& params);

    // Where a key's entry was last found, by the low bits of its hash. Only a
    // hint: an entry that was reused since holds another key, the key check
    // says so and the search goes through the whole list as before.
    static constexpr size_t kHintSlots = 1024;
    static_assert(kCapacity <= UINT16_MAX, "the hints hold entry numbers in 16 bits");
    uint16_t m_hint[kHintSlots] = {};
    std::vector<Entry> m_entries;
    GuiTextScratch m_scratch;
    uint64_t m_clock = 0;
    uint64_t m_misses = 0;
};

}  // namespace pl
