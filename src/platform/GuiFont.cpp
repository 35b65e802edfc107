/*
 * Measures text for layout: it finds a font file, reads the horizontal advances once with
 * stb_truetype and answers widths from tables held in em units. Loading fills one table for U+0000
 * to U+00FF and a sorted one for the extra ranges, so measuring a character never goes back to the
 * font file. Width decodes UTF-8, looks up each code point and scales the sum by the em size. When
 * no font can be loaded, the default font uses fixed proportions through the same lookup.
 */
#include "platform/GuiFont.h"

#include <algorithm>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include <stb_truetype.h>

#include "platform/Log.h"

namespace pl {

struct GuiFont::Impl {
    std::vector<unsigned char> data;  // stb_truetype reads from it for the font's lifetime
    stbtt_fontinfo info{};
    float emScale = 0.0f;  // font units to em
};

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Folders come out in search order, the user's own before the system ones. Empty entries in the
// list are skipped, so "/a::/b" gives /a and /b.
std::vector<std::filesystem::path> DataDirs() {
    std::vector<std::filesystem::path> dirs;
    if (const char* home = std::getenv("XDG_DATA_HOME"); home && *home) {
        dirs.emplace_back(home);
    } else if (const char* h = std::getenv("HOME"); h && *h) {
        dirs.emplace_back(std::filesystem::path(h) / ".local/share");
    }
    std::string list = "/usr/local/share:/usr/share";  // the XDG default
    if (const char* d = std::getenv("XDG_DATA_DIRS"); d && *d)
        list = d;
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(':', start);
        if (end == std::string::npos)
            end = list.size();
        if (end > start)
            dirs.emplace_back(list.substr(start, end - start));
        start = end + 1;
    }
    return dirs;
}

}  // namespace

// The caller must pass an index inside the text. The lead byte sets the length and the smallest
// value allowed for it; each further byte adds six bits: E2 80 93 gives 0x2, then 0x80, then
// 0x2013.
char32_t NextCodepoint(std::string_view text, size_t& index) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char c = byte(index);
    if (c < 0x80) {
        ++index;
        return c;
    }
    int extra = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    if ((c & 0xE0) == 0xC0) {
        extra = 1;
        cp = c & 0x1F;
        minimum = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2;
        cp = c & 0x0F;
        minimum = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3;
        cp = c & 0x07;
        minimum = 0x10000;
    } else {
        ++index;
        return kReplacement;
    }
    // The index of the last byte needed must lie inside the text, otherwise the sequence is cut
    // off.
    if (index + static_cast<size_t>(extra) >= text.size()) {
        ++index;
        return kReplacement;
    }
    for (int k = 1; k <= extra; ++k) {
        const unsigned char cc = byte(index + k);
        // Only the lead byte is skipped, so the byte that broke the sequence is read again: C3 41
        // gives U+FFFD and then 'A'.
        if ((cc & 0xC0) != 0x80) {
            ++index;
            return kReplacement;
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    // Rejects overlong forms (C0 80 would decode to 0, below 0x80), values past the end of Unicode
    // and surrogate halves.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++index;
        return kReplacement;
    }
    index += static_cast<size_t>(extra) + 1;
    return cp;
}

std::filesystem::path GuiFont::FindFontFile() {
    std::error_code ec;
    // The error_code overload keeps a failing file check from throwing. A bad override is only
    // logged, and the search goes on in the data folders.
    if (const char* env = std::getenv("PARKLINE_FONT"); env && *env) {
        if (std::filesystem::is_regular_file(env, ec))
            return env;
        Log::Warn(Str("PARKLINE_FONT names no readable file: ", env));
    }
    for (const auto& dir : DataDirs()) {
        auto candidate = dir / "fonts/truetype/dejavu/DejaVuSans.ttf";
        if (std::filesystem::is_regular_file(candidate, ec))
            return candidate;
    }
    return {};
}

const GuiFont& GuiFont::Default() {
    // Built on the first call and kept until the program ends, so later changes to the environment
    // have no effect.
    static const std::unique_ptr<GuiFont> font = [] {
        auto file = FindFontFile();
        std::unique_ptr<GuiFont> f;
        if (!file.empty())
            f = Load(file);
        if (!f) {
            // Load has already logged its own failure, so this line is only for the case where no
            // file was found.
            if (file.empty())
                Log::Warn("no GUI font file found; texts are laid out with approximate metrics");
            f = Fallback();
        }
        return f;
    }();
    return *font;
}

std::unique_ptr<GuiFont> GuiFont::Fallback() {
    // The constructor is private, which rules out make_unique.
    std::unique_ptr<GuiFont> f(new GuiFont());
    // Proportions of a typical sans-serif: narrow space, digits about 0.64 em.
    f->m_latin.assign(256, 0.6f);
    f->m_latin[' '] = 0.32f;
    for (char32_t c = '0'; c <= '9'; ++c)
        f->m_latin[c] = 0.64f;
    return f;
}

std::unique_ptr<GuiFont> GuiFont::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::Warn(Str("GUI font ", file.string(), " cannot be opened"));
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // stb_truetype trusts the tables it reads; refuse files too small to hold any.
    if (impl->data.size() < 64) {
        Log::Warn(Str("GUI font ", file.string(), " is not a font file"));
        return nullptr;
    }
    const int offset = stbtt_GetFontOffsetForIndex(impl->data.data(), 0);
    // Index 0 picks the first font when the file is a collection; a negative offset means the
    // format was not recognised.
    if (offset < 0 || !stbtt_InitFont(&impl->info, impl->data.data(), offset)) {
        Log::Warn(Str("GUI font ", file.string(), " is not a font file"));
        return nullptr;
    }
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&impl->info, &ascent, &descent, &lineGap);
    const float unitsPerEm = 1.0f / stbtt_ScaleForMappingEmToPixels(&impl->info, 1.0f);
    // Written as a negated comparison so that NaN is refused along with zero. LineHeight and
    // ImGuiSize rely on ascent being above descent.
    if (!(unitsPerEm > 0.0f) || ascent - descent <= 0) {
        Log::Warn(Str("GUI font ", file.string(), " has no usable metrics"));
        return nullptr;
    }
    std::unique_ptr<GuiFont> f(new GuiFont());
    impl->emScale = 1.0f / unitsPerEm;
    f->m_ascent = static_cast<float>(ascent) * impl->emScale;
    // The font gives descent as a negative number below the baseline; it is stored positive, so
    // -512 at 2048 units per em becomes 0.25.
    f->m_descent = static_cast<float>(-descent) * impl->emScale;
    f->m_lineGap = static_cast<float>(lineGap) * impl->emScale;
    f->m_latin.resize(256);
    for (char32_t c = 0; c < 256; ++c) {
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&impl->info, static_cast<int>(c), &advance, &bearing);
        f->m_latin[c] = static_cast<float>(advance) * impl->emScale;
    }
    // The ranges must stay in ascending order without overlap, because AdvanceEm searches the
    // resulting list by bisection.
    for (const auto& range : kExtraRanges)
        for (char32_t c = range[0]; c <= range[1]; ++c) {
            int advance = 0, bearing = 0;
            stbtt_GetCodepointHMetrics(&impl->info, static_cast<int>(c), &advance, &bearing);
            f->m_extra.emplace_back(c, static_cast<float>(advance) * impl->emScale);
        }
    // The parsed info points into the data buffer; moving the pointer leaves both where they are.
    f->m_impl = std::move(impl);
    f->m_path = file;
    f->m_fallback = false;
    return f;
}

// Defined here because unique_ptr needs the complete Impl to delete it.
GuiFont::~GuiFont() = default;

float GuiFont::AdvanceEm(char32_t codepoint) const {
    // Must come before the control character test below, which would turn a tab into '?'.
    if (codepoint == '\t')
        codepoint = ' ';
    if (codepoint > 0xFF) {
        auto it = std::lower_bound(m_extra.begin(), m_extra.end(), codepoint,
                                   [](const std::pair<char32_t, float>& e, char32_t c) { return e.first < c; });
        if (it != m_extra.end() && it->first == codepoint)
            return it->second;
        // '?' is in the Latin table, so the final index stays below 256 whatever code point came
        // in, U+FFFD included.
        codepoint = '?';
    }
    if (codepoint < 0x20)
        codepoint = '?';
    return m_latin[codepoint];
}

float GuiFont::Advance(char32_t codepoint, float em) const {
    return AdvanceEm(codepoint) * em;
}

float GuiFont::Width(std::string_view utf8, float em) const {
    float w = 0.0f;
    size_t i = 0;
    while (i < utf8.size()) {
        char32_t cp = NextCodepoint(utf8, i);
        // Line breaks add no width, so a text of several lines measures as the sum of its lines,
        // not as the widest one.
        if (cp == '\n' || cp == '\r')
            continue;
        w += AdvanceEm(cp);
    }
    return w * em;
}

}  // namespace pl
