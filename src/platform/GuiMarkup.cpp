#include "platform/GuiMarkup.h"

#include <algorithm>
#include <cctype>

namespace pl {

namespace {

constexpr int kMaxMarkupSize = 1000;  // a larger <size> would only make a wall of one glyph

struct NamedColor {
    const char* name;
    unsigned rgb;
};
constexpr NamedColor kNamedColors[] = {
    {"aqua", 0x00ffff},   {"black", 0x000000},     {"blue", 0x0000ff},    {"brown", 0xa52a2a},
    {"cyan", 0x00ffff},   {"darkblue", 0x0000a0},  {"fuchsia", 0xff00ff}, {"green", 0x008000},
    {"grey", 0x808080},   {"lightblue", 0xadd8e6}, {"lime", 0x00ff00},    {"magenta", 0xff00ff},
    {"maroon", 0x800000}, {"navy", 0x000080},      {"olive", 0x808000},   {"orange", 0xffa500},
    {"purple", 0x800080}, {"red", 0xff0000},       {"silver", 0xc0c0c0},  {"teal", 0x008080},
    {"white", 0xffffff},  {"yellow", 0xffff00},
};

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string_view Unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

enum class TagKind { Color, Size };

struct Tag {
    TagKind kind = TagKind::Color;
    bool closing = false;
    Color color;
    int size = 0;
    size_t length = 0;  // characters of the tag, angle brackets included
};

// A recognised tag starting at text[pos] == '<', or nothing.
std::optional<Tag> ReadTag(std::string_view text, size_t pos) {
    const size_t close = text.find('>', pos + 1);
    if (close == std::string_view::npos)
        return std::nullopt;
    std::string_view body = text.substr(pos + 1, close - pos - 1);
    Tag tag;
    tag.length = close - pos + 1;
    if (!body.empty() && body.front() == '/') {
        tag.closing = true;
        body.remove_prefix(1);
        if (EqualsNoCase(body, "color"))
            tag.kind = TagKind::Color;
        else if (EqualsNoCase(body, "size"))
            tag.kind = TagKind::Size;
        else
            return std::nullopt;
        return tag;
    }
    const size_t eq = body.find('=');
    if (eq == std::string_view::npos)
        return std::nullopt;
    std::string_view name = body.substr(0, eq);
    std::string_view value = Unquote(body.substr(eq + 1));
    if (EqualsNoCase(name, "color")) {
        tag.kind = TagKind::Color;
        if (!ParseGuiColor(value, tag.color))
            return std::nullopt;
        return tag;
    }
    if (EqualsNoCase(name, "size")) {
        tag.kind = TagKind::Size;
        if (value.empty() || value.size() > 6)
            return std::nullopt;
        int n = 0;
        for (char c : value) {
            if (c < '0' || c > '9')
                return std::nullopt;
            n = n * 10 + (c - '0');
        }
        if (n <= 0)
            return std::nullopt;
        tag.size = std::min(n, kMaxMarkupSize);
        return tag;
    }
    return std::nullopt;
}

struct OpenTag {
    TagKind kind;
    Color color;
    int size;
};

// Writes the runs into `runs`, reusing its elements' storage; false for
// mark-up whose tags do not pair up (`runs` then holds anything).
bool ParseInto(std::string_view text, std::vector<GuiTextRun>& runs) {
    // Kept between calls so a HUD's texts parse without touching the heap.
    thread_local std::vector<OpenTag> stack;
    stack.clear();
    size_t used = 0;
    std::optional<Color> color;
    int size = 0;
    bool writing = false;  // runs[used - 1] takes the next characters
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            if (auto tag = ReadTag(text, i)) {
                writing = false;
                if (tag->closing) {
                    if (stack.empty() || stack.back().kind != tag->kind)
                        return false;
                    stack.pop_back();
                } else {
                    stack.push_back({tag->kind, tag->color, tag->size});
                }
                color.reset();
                size = 0;
                for (const OpenTag& o : stack) {
                    if (o.kind == TagKind::Color)
                        color = o.color;
                    else
                        size = o.size;
                }
                i += tag->length;
                continue;
            }
        }
        if (!writing) {
            // Text after tags that changed nothing joins the run before them.
            writing = true;
            if (used == 0 || runs[used - 1].color != color || runs[used - 1].size != size) {
                if (used == runs.size())
                    runs.emplace_back();
                GuiTextRun& run = runs[used++];
                run.text.clear();
                run.color = color;
                run.size = size;
            }
        }
        runs[used - 1].text.push_back(text[i]);
        ++i;
    }
    if (!stack.empty())
        return false;
    runs.resize(used);
    return true;
}

void PlainInto(std::string_view text, std::vector<GuiTextRun>& runs) {
    if (text.empty()) {
        runs.clear();
        return;
    }
    runs.resize(1);
    runs[0].text.assign(text);
    runs[0].color.reset();
    runs[0].size = 0;
}

}  // namespace

bool ParseGuiColor(std::string_view value, Color& out) {
    if (!value.empty() && value.front() == '#') {
        std::string_view hex = value.substr(1);
        if (hex.size() != 6 && hex.size() != 8)
            return false;
        float channels[4] = {0, 0, 0, 1};
        for (size_t k = 0; k < hex.size() / 2; ++k) {
            int hi = HexDigit(hex[2 * k]), lo = HexDigit(hex[2 * k + 1]);
            if (hi < 0 || lo < 0)
                return false;
            channels[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        out = Color(channels[0], channels[1], channels[2], channels[3]);
        return true;
    }
    for (const NamedColor& c : kNamedColors) {
        if (EqualsNoCase(value, c.name)) {
            out = Color(static_cast<float>((c.rgb >> 16) & 0xff) / 255.0f,
                        static_cast<float>((c.rgb >> 8) & 0xff) / 255.0f,
                        static_cast<float>(c.rgb & 0xff) / 255.0f, 1.0f);
            return true;
        }
    }
    return false;
}

void ParseGuiMarkupInto(std::string_view text, std::vector<GuiTextRun>& runs) {
    if (!ParseInto(text, runs))
        PlainInto(text, runs);
}

std::vector<GuiTextRun> ParseGuiMarkup(std::string_view text) {
    std::vector<GuiTextRun> runs;
    ParseGuiMarkupInto(text, runs);
    return runs;
}

std::string StripGuiMarkup(std::string_view text) {
    std::string out;
    for (const GuiTextRun& run : ParseGuiMarkup(text))
        out += run.text;
    return out;
}

}  // namespace pl
