#pragma once
// The metrics of the GUI's font, read from the font file with stb_truetype.
// The GUI lays out every text with these metrics (wrapping, alignment), in a
// window and headless alike, so a headless test sees the same lines and
// positions the player sees. The window's ImGui font atlas must be built
// from the same file (path()); ImGui then advances its glyphs by the same
// widths, since neither side applies kerning.
//
// Sizes are em sizes in pixels (a font size of 40 makes an 'M' about 40
// pixels wide). ImGui sizes its fonts by ascent - descent instead, so the
// drawing backend converts with ImGuiSize().
//
// When no font file is found the metrics fall back to fixed proportions of a
// sans-serif font: every layout still works, only less exactly.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pl {

class GuiFont {
public:
    // The file the game uses: $PARKLINE_FONT when set, else "DejaVuSans.ttf"
    // under fonts/truetype/dejavu/ of the XDG data folders ($XDG_DATA_HOME,
    // then $XDG_DATA_DIRS, which defaults to /usr/local/share:/usr/share).
    // Empty when none exists.
    static std::filesystem::path FindFontFile();

    // Loaded once, on first use, from FindFontFile(); the fallback metrics
    // when there is none or it cannot be read (with one log line).
    static const GuiFont& Default();

    // Null, with one log line, when the file cannot be read or is no font.
    static std::unique_ptr<GuiFont> Load(const std::filesystem::path& file);
    static std::unique_ptr<GuiFont> Fallback();

    ~GuiFont();
    GuiFont(const GuiFont&) = delete;
    GuiFont& operator=(const GuiFont&) = delete;

    // Beyond Latin-1 the atlas holds these ranges (first, last): typographic
    // dashes, quotes, bullets and the ellipsis, and the minus sign.
    static constexpr char32_t kExtraRanges[][2] = {{0x2010, 0x2027}, {0x2212, 0x2212}};

    // Horizontal advance of one code point at em size `em`. Code points
    // outside U+0020..U+00FF and kExtraRanges (the glyphs the window's atlas
    // holds) measure as '?', which is what ImGui draws for them; a tab
    // measures as a space. The fallback font holds Latin-1 only.
    float Advance(char32_t codepoint, float em) const;
    float Width(std::string_view utf8, float em) const;
    float Ascent(float em) const { return m_ascent * em; }
    float Descent(float em) const { return m_descent * em; }  // positive, below the baseline
    float LineHeight(float em) const { return (m_ascent + m_descent + m_lineGap) * em; }
    // The pixel height to hand ImGui (AddText, CalcTextSizeA) for em size `em`.
    float ImGuiSize(float em) const { return (m_ascent + m_descent) * em; }

    bool isFallback() const { return m_fallback; }
    const std::filesystem::path& path() const { return m_path; }

private:
    GuiFont() = default;
    float AdvanceEm(char32_t codepoint) const;

    struct Impl;
    std::unique_ptr<Impl> m_impl;  // the parsed font; null for the fallback
    std::filesystem::path m_path;
    bool m_fallback = true;
    // In em units.
    float m_ascent = 0.93f;
    float m_descent = 0.24f;
    float m_lineGap = 0.0f;
    std::vector<float> m_latin;  // advances of U+0000..U+00FF in em units
    std::vector<std::pair<char32_t, float>> m_extra;  // advances of kExtraRanges, sorted
};

// Decodes UTF-8 one code point at a time; malformed bytes read as U+FFFD and
// are skipped one by one, so any byte string decodes without failing.
char32_t NextCodepoint(std::string_view text, size_t& index);

}  // namespace pl
