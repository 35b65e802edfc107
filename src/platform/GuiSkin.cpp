#include "platform/GuiSkin.h"

#include <algorithm>
#include <cctype>

#include "platform/Log.h"

namespace pl {

namespace {

bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

const GuiStyle& GuiStyle::none() {
    static const GuiStyle style("none");
    return style;
}

GuiSkin::GuiSkin() {
    const Color panel(0.07f, 0.09f, 0.13f, 0.78f);
    const Color buttonFace(0.20f, 0.25f, 0.33f, 0.92f);
    const Color buttonHover(0.27f, 0.34f, 0.45f, 0.95f);
    const Color accent(1.0f, 0.55f, 0.12f, 1.0f);
    // Pure white, so a GUI colour (green for good news, red for bad) shows exactly.
    const Color text = Color::white();

    box.normal.backgroundColor = panel;
    box.hover = box.active = box.normal;
    box.alignment = TextAnchor::UpperCenter;
    box.wordWrap = true;
    box.padding = {6, 6, 4, 4};
    box.cornerRadius = 8;

    button.normal = {nullptr, buttonFace, text};
    button.hover = {nullptr, buttonHover, text};
    button.active = {nullptr, accent, Color(0.08f, 0.08f, 0.10f, 1.0f)};
    button.alignment = TextAnchor::MiddleCenter;
    button.wordWrap = true;
    button.padding = {8, 8, 4, 4};
    button.cornerRadius = 8;

    label.normal.textColor = text;
    label.hover = label.active = label.normal;
    label.alignment = TextAnchor::UpperLeft;
    label.wordWrap = true;
    label.padding = {2, 2, 1, 1};

    horizontalSlider.normal.backgroundColor = Color(0.05f, 0.06f, 0.09f, 0.85f);
    horizontalSlider.hover = horizontalSlider.active = horizontalSlider.normal;
    horizontalSlider.cornerRadius = 6;
    horizontalSliderThumb.normal.backgroundColor = Color(0.85f, 0.88f, 0.93f, 1.0f);
    horizontalSliderThumb.hover.backgroundColor = Color(1.0f, 1.0f, 1.0f, 1.0f);
    horizontalSliderThumb.active.backgroundColor = accent;
    horizontalSliderThumb.cornerRadius = 6;

    verticalScrollbar.normal.backgroundColor = Color(0.05f, 0.06f, 0.09f, 0.6f);
    verticalScrollbar.hover = verticalScrollbar.active = verticalScrollbar.normal;
    verticalScrollbar.fixedWidth = 16;
    verticalScrollbar.cornerRadius = 6;
    verticalScrollbarThumb = horizontalSliderThumb;
    verticalScrollbarThumb.name = "verticalscrollbarthumb";
    horizontalScrollbar = verticalScrollbar;
    horizontalScrollbar.name = "horizontalscrollbar";
    horizontalScrollbar.fixedWidth = 0;
    horizontalScrollbar.fixedHeight = 16;
    horizontalScrollbarThumb = horizontalSliderThumb;
    horizontalScrollbarThumb.name = "horizontalscrollbarthumb";
}

GuiStyle* GuiSkin::FindStyle(std::string_view styleName) {
    GuiStyle* builtIn[] = {&box,
                           &button,
                           &label,
                           &horizontalSlider,
                           &horizontalSliderThumb,
                           &verticalScrollbar,
                           &verticalScrollbarThumb,
                           &horizontalScrollbar,
                           &horizontalScrollbarThumb,
                           &scrollView};
    for (GuiStyle* s : builtIn)
        if (EqualsNoCase(s->name, styleName))
            return s;
    for (GuiStyle& s : customStyles)
        if (EqualsNoCase(s.name, styleName))
            return &s;
    return nullptr;
}

GuiStyle& GuiSkin::GetStyle(std::string_view styleName) {
    if (GuiStyle* s = FindStyle(styleName))
        return *s;
    std::string key(styleName);
    if (std::find(m_loggedMissing.begin(), m_loggedMissing.end(), key) == m_loggedMissing.end()) {
        m_loggedMissing.push_back(key);
        Log::Warn(Str("GUI skin \"", name, "\" has no style \"", key, "\"; drawing with an empty one"));
    }
    m_missing = GuiStyle(key);
    return m_missing;
}

}  // namespace pl
