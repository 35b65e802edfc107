#pragma once
// How GUI controls look: a style per kind of control, gathered in a skin.
// Styles and skins are plain shared data: a screen that changes a style
// (a font size, an alignment) changes it for everyone using that skin, until
// it is changed again; screens rely on that and restore what they change.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"
#include "platform/Texture.h"

namespace pl {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

struct RectOffset {
    float left = 0.0f, right = 0.0f, top = 0.0f, bottom = 0.0f;
    Rect Remove(const Rect& r) const {
        return {r.x + left, r.y + top, r.width - left - right, r.height - top - bottom};
    }
};

// The look of a control in one state.
struct GuiStyleState {
    TexturePtr background;                   // stretched over the control, tinted by the GUI colour
    Color backgroundColor = Color::clear();  // filled when there is no background picture
    Color textColor = Color::white();
};

class GuiStyle {
public:
    GuiStyle() = default;
    explicit GuiStyle(std::string styleName) : name(std::move(styleName)) {}

    // The empty style: no background, no padding, text in white. Picture
    // buttons "without frame" use it.
    static const GuiStyle& none();

    std::string name;
    GuiStyleState normal;
    GuiStyleState hover;   // a mouse pointer over an enabled button, not pressed
    GuiStyleState active;  // pressed
    int fontSize = 0;      // pixels (em size); 0 takes the skin's defaultFontSize
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wordWrap = false;
    bool richText = true;  // the <color>/<size> mark-up
    RectOffset padding;
    // Replace the width / height of the rectangle a control is given (from
    // its top-left corner) when above 0.
    float fixedWidth = 0.0f;
    float fixedHeight = 0.0f;
    float cornerRadius = 0.0f;  // of filled backgrounds

    Rect ApplyFixedSize(Rect r) const {
        if (fixedWidth > 0.0f)
            r.width = fixedWidth;
        if (fixedHeight > 0.0f)
            r.height = fixedHeight;
        return r;
    }
};

class GuiSkin {
public:
    // Our house look: translucent dark panels, light buttons with an accent
    // when pressed, white text; labels wrap, buttons centre their text.
    GuiSkin();

    std::string name = "Default";
    int defaultFontSize = 16;

    GuiStyle box{"box"};
    GuiStyle button{"button"};
    GuiStyle label{"label"};
    GuiStyle horizontalSlider{"horizontalslider"};
    GuiStyle horizontalSliderThumb{"horizontalsliderthumb"};
    GuiStyle verticalScrollbar{"verticalscrollbar"};
    GuiStyle verticalScrollbarThumb{"verticalscrollbarthumb"};
    GuiStyle horizontalScrollbar{"horizontalscrollbar"};
    GuiStyle horizontalScrollbarThumb{"horizontalscrollbarthumb"};
    GuiStyle scrollView{"scrollview"};
    std::vector<GuiStyle> customStyles;

    // The style of that name, case-insensitive ("Label" is `label`); the
    // custom styles are searched after the built-in ones. Null when none.
    GuiStyle* FindStyle(std::string_view styleName);
    // As FindStyle, but never null: an unknown name logs once and gives a
    // spare empty style, so a screen with a wrong name still draws.
    GuiStyle& GetStyle(std::string_view styleName);

private:
    GuiStyle m_missing;
    std::vector<std::string> m_loggedMissing;
};

using GuiSkinPtr = std::shared_ptr<GuiSkin>;

}  // namespace pl
