/*
 * Draws an immediate-mode GUI: a control call draws the control, tests it against the current
 * presses and returns the result at once. Input becomes contacts at the first pass of a frame, and
 * a new contact is given to the topmost control under it in the previous pass's hit list. Controls
 * that take presses add themselves to the current list, which EndPass swaps in for the next pass.
 * Scroll views stack an origin and a clip that apply to the controls between their begin and end.
 * GuiFrameRenderer opens and closes the pass around another renderer's GUI calls.
 */
#include "platform/Gui.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/Log.h"
#include "platform/World.h"

namespace pl {

namespace {

constexpr float kRectTolerance = 0.01f;  // pixels: the same control drawn again
constexpr float kDefaultBarSize = 16.0f;
constexpr float kDisabledAlpha = 0.5f;

// Rectangles that do not meet give a zero size, not a negative one: spans 0 to 10 and 20 to 30
// give x 20 and width max(0, -10) = 0.
Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

bool Near(float a, float b) {
    return std::fabs(a - b) <= kRectTolerance;
}

float Finite(float v, float fallback) {
    return std::isfinite(v) ? v : fallback;
}

const GuiStyleState& StateOf(const GuiStyle& style, int state) {
    // A state the skin leaves empty looks like the normal one.
    const GuiStyleState& s = state == 2 ? style.active : (state == 1 ? style.hover : style.normal);
    // Empty means no picture and a fully transparent colour. The whole normal state is then used,
    // its text colour included. If the normal state is empty too, the asked state is kept, so its
    // own text colour still counts.
    if (!s.background && s.backgroundColor.a <= 0.0f && state != 0) {
        const GuiStyleState& n = style.normal;
        if (n.background || n.backgroundColor.a > 0.0f)
            return n;
    }
    return s;
}

}  // namespace

const char* ToString(GuiControlKind kind) {
    switch (kind) {
        case GuiControlKind::Box:
            return "Box";
        case GuiControlKind::Label:
            return "Label";
        case GuiControlKind::Button:
            return "Button";
        case GuiControlKind::RepeatButton:
            return "RepeatButton";
        case GuiControlKind::HorizontalSlider:
            return "HorizontalSlider";
        case GuiControlKind::ScrollView:
            return "ScrollView";
        case GuiControlKind::Texture:
            return "Texture";
    }
    return "?";
}

// Kind and rectangle are a control's only identity from one pass to the next. A control that moves
// or changes size by more than the tolerance while pressed no longer matches its contact and loses
// the press.
bool Gui::HitKey::Matches(const HitKey& o) const {
    return kind == o.kind && Near(rect.x, o.rect.x) && Near(rect.y, o.rect.y) &&
           Near(rect.width, o.rect.width) && Near(rect.height, o.rect.height);
}

Gui::Gui(World& world, const GuiFont* font)
    : m_world(world), m_font(font ? font : &GuiFont::Default()), m_defaultSkin(std::make_shared<GuiSkin>()) {}

Gui::~Gui() = default;

void Gui::SetScreenSize(float width, float height) {
    // Zero, negative and non-finite sizes become 1, so the screen size stays positive.
    m_screenWidth = std::isfinite(width) && width > 0.0f ? width : 1.0f;
    m_screenHeight = std::isfinite(height) && height > 0.0f ? height : 1.0f;
}

// ---------------------------------------------------------------- passes

void Gui::BeginPass() {
    // From the first call on, EnsurePass stops opening passes by itself. It calls BeginPassImpl
    // directly, so a pass it opens does not set this flag.
    m_passesWired = true;
    BeginPassImpl();
}

void Gui::BeginPassImpl() {
    // A pass left open is closed first, so that its hits are already in m_lastHits when
    // UpdateContacts looks for the owners of new presses.
    if (m_inPass)
        EndPass();
    const int frame = m_world.time().frameCount();
    // Input is read once per frame count, however many passes the frame has; reading it again
    // would start the same press twice.
    if (frame != m_passFrame) {
        UpdateContacts();
        UpdateFocus();
    } else {
        // A second pass in one frame must not report the same presses again.
        std::erase_if(m_contacts, [](const Contact& c) { return c.released || c.canceled; });
        for (Contact& c : m_contacts)
            c.downThisPass = false;
    }
    m_passFrame = frame;
    m_inPass = true;
    m_hits.clear();
    m_origin = {};
    m_hasClip = false;
    BeginScript();
    if (m_backend)
        m_backend->BeginPass(m_screenWidth, m_screenHeight);
}

void Gui::EndPass() {
    // Makes a second call harmless: another swap would replace the list just finished with an old
    // one.
    if (!m_inPass)
        return;
    if (!m_scrollStack.empty()) {
        LogOnce(m_loggedScrollEnd,
                "a GUI scroll view was begun and not ended; closed at the end of the pass");
        // Open views are ended before the backend's pass is, so that its PopClip calls still fall
        // inside the pass and match the pushes.
        while (!m_scrollStack.empty())
            EndScrollView();
    }
    if (m_backend)
        m_backend->EndPass();
    // Swapped, not moved: both lists keep their room, so a pass that draws
    // as many controls as the last allocates nothing.
    std::swap(m_lastHits, m_hits);
    m_hits.clear();
    m_inPass = false;
}

// Puts colour, enabled, focusable and skin back to their defaults, so what one script sets does
// not reach controls drawn after this call. Views still open are ended too, or their origin and
// clip would carry over.
void Gui::BeginScript() {
    if (!m_scrollStack.empty()) {
        LogOnce(m_loggedScrollEnd,
                "a GUI scroll view was begun and not ended; closed at the end of the script");
        while (!m_scrollStack.empty())
            EndScrollView();
    }
    color = Color::white();
    enabled = true;
    focusable = true;
    m_skin.reset();
}

bool Gui::EnsurePass() {
    const int frame = m_world.time().frameCount();
    // A pass still open from an earlier frame does not count. It falls through to BeginPassImpl,
    // which closes it and starts one for the current frame.
    if (m_inPass && m_passFrame == frame)
        return true;
    // Once the front end brackets the passes, nothing outside them is drawn;
    // otherwise the first control of a frame opens its pass.
    if (!m_inPass && (m_passesWired || m_passFrame == frame)) {
        LogOnce(m_loggedOutsidePass, "GUI controls drawn outside the frame's GUI pass are ignored");
        return false;
    }
    BeginPassImpl();
    return true;
}

// Brings the contacts up to date with this frame's input. Finished contacts are dropped here and
// not when they end, so that the controls drawn in between can see the release. What remains is
// moved, started, released or canceled, and last of all presses may turn into drags.
void Gui::UpdateContacts() {
    std::erase_if(m_contacts, [](const Contact& c) { return c.released || c.canceled; });
    for (Contact& c : m_contacts) {
        c.downThisPass = false;
        // Scroll views move by position minus lastPosition, so this must be saved before the new
        // position is read.
        c.lastPosition = c.position;
    }
    const Input& in = m_world.input();
    // The touch flag is part of the search because a finger id may equal the pointer's id.
    auto find = [&](int id, bool touch) -> Contact* {
        for (Contact& c : m_contacts)
            if (c.id == id && c.touch == touch)
                return &c;
        return nullptr;
    };
    auto begin = [&](int id, bool touch, Vector2 p) -> Contact& {
        // A contact with the same id that never saw its release is replaced, so an id has at most
        // one contact.
        std::erase_if(m_contacts, [&](const Contact& c) { return c.id == id && c.touch == touch; });
        Contact c;
        c.id = id;
        c.touch = touch;
        c.position = c.downPosition = c.lastPosition = p;
        c.downThisPass = true;
        // The owner is settled once, at the press. Later movement changes it only when the press
        // becomes a scroll drag.
        ResolveOwner(c);
        m_contacts.push_back(c);
        return m_contacts.back();
    };

    const Vector2 pointer = ToGui(in.mousePosition());
    if (in.GetMouseButtonDown(0)) {
        Contact& c = begin(kPointerId, false, pointer);
        // Pressed and let go within one frame: the contact starts out released, so a button under
        // it still fires. If the button is down again by now, the press goes on.
        if (in.GetMouseButtonUp(0) && !in.GetMouseButton(0))
            c.released = true;
    } else if (Contact* c = find(kPointerId, false)) {
        c->position = pointer;
        if (in.GetMouseButtonUp(0))
            c->released = true;
        else if (!in.GetMouseButton(0))
            c->canceled = true;  // input was reset: no release will come
    }

    for (const Touch& t : in.touches()) {
        const Vector2 p = ToGui(t.position);
        Contact* c = find(t.fingerId, true);
        if (t.phase == TouchPhase::Began) {
            begin(t.fingerId, true, p);
            continue;
        }
        if (!c)
            continue;  // began before this GUI saw it: not a press of ours
        c->position = p;
        if (t.phase == TouchPhase::Ended)
            c->released = true;
        if (t.phase == TouchPhase::Canceled)
            c->canceled = true;
    }
    // A finger that vanished from the input without an end phase is canceled, otherwise its
    // control would stay held for good.
    for (Contact& c : m_contacts) {
        if (!c.touch)
            continue;
        bool listed = false;
        for (const Touch& t : in.touches())
            listed = listed || t.fingerId == c.id;
        if (!listed)
            c.canceled = true;
    }

    // A press that moves far enough inside a scroll view becomes a drag of it.
    const float threshold = DragThreshold();
    for (Contact& c : m_contacts) {
        if (c.canceled || c.dragging || !c.hasScrollArea)
            continue;
        // Sliders and scroll bars use the movement themselves, so the surrounding view must not
        // take it from them.
        if (c.hasOwner && (c.owner.kind == HitKind::Slider || c.owner.kind == HitKind::VerticalBar ||
                           c.owner.kind == HitKind::HorizontalBar))
            continue;
        // The distance is measured from the press and not from the last frame, so slow movement
        // adds up. Changing the owner takes the press away from a button under it, which then does
        // not fire on release.
        if (Vector2::Distance(c.position, c.downPosition) > threshold) {
            c.dragging = true;
            c.hasOwner = true;
            c.owner = c.scrollArea;
            c.ownerEnabled = true;
            // The next scroll step then covers the whole way since the press. Otherwise the
            // content would lag behind the finger by the threshold.
            c.lastPosition = c.downPosition;
        }
    }
}

// Finds the control a new press belongs to, and apart from it the scroll view around it. The hits
// come from the last finished pass, as this pass's controls are not drawn yet when contacts begin.
// Where there was no such pass, the press has no owner.
void Gui::ResolveOwner(Contact& c) {
    // Searched backwards since later controls are drawn on top. A disabled control takes the press
    // too, which keeps it from reaching a control underneath.
    for (auto it = m_lastHits.rbegin(); it != m_lastHits.rend(); ++it) {
        if (it->area.Contains(c.downPosition)) {
            c.hasOwner = true;
            c.owner = it->key;
            c.ownerEnabled = it->enabled;
            break;
        }
    }
    // A nested view registers after the one around it, so the backward search finds the innermost
    // enabled view first.
    for (auto it = m_lastHits.rbegin(); it != m_lastHits.rend(); ++it) {
        if (it->key.kind == HitKind::ScrollContent && it->enabled && it->area.Contains(c.downPosition)) {
            c.hasScrollArea = true;
            c.scrollArea = it->key;
            break;
        }
    }
    // A press on bare content has no other control to wait for, so it drags at once, without the
    // threshold.
    if (c.hasOwner && c.hasScrollArea && c.owner.kind == HitKind::ScrollContent)
        c.dragging = true;
}

// ---------------------------------------------------------------- helpers

Rect Gui::Visible(const Rect& r) const {
    return m_hasClip ? Intersect(r, m_clip) : r;
}

float Gui::DragThreshold() const {
    // At least 4 pixels, so that a small jitter on a small screen does not turn a click into a
    // drag.
    return std::max(4.0f, kDragFraction * std::min(m_screenWidth, m_screenHeight));
}

Color Gui::Tint(Color c) const {
    Color t = c * color;
    if (!enabled)
        t.a *= kDisabledAlpha;
    return t;
}

int Gui::FontSize(const GuiStyle& style) const {
    // A style's size of 0 or less means the skin's default. The clamp holds for both sources.
    const GuiSkin& s = m_skin ? *m_skin : *m_defaultSkin;
    const int size = style.fontSize > 0 ? style.fontSize : s.defaultFontSize;
    return std::clamp(size, 1, 10000);
}

// The flag belongs to the caller, and messages that share one silence each other: the three scroll
// view warnings use the same flag, so only the first of them is logged.
void Gui::LogOnce(bool& flag, std::string_view line) {
    if (flag)
        return;
    flag = true;
    Log::Warn(line);
}

void Gui::Register(HitKind kind, const Rect& screenRect) {
    // The key keeps the full rectangle while the area is clipped. A half scrolled-out control is
    // still recognised, but only its visible part can be pressed.
    m_hits.push_back(Hit{HitKey{kind, screenRect}, Visible(screenRect), enabled, focusable});
}

// Chooses the look of a control from the contacts. Active needs a contact that belongs to the
// control and is still over it, except for sliders, which stay active while the pointer strays.
Gui::VisualState Gui::StateFor(HitKind kind, const Rect& screenRect) const {
    if (!enabled)
        return VisualState::Normal;
    const HitKey key{kind, screenRect};
    const Rect vis = Visible(screenRect);
    bool pointerHeld = false;
    for (const Contact& c : m_contacts) {
        // While the mouse is held, nothing else lights up as hovered, so dragging across other
        // buttons does not highlight them.
        if (!c.touch && !c.released && !c.canceled)
            pointerHeld = true;
        if (c.hasOwner && !c.dragging && c.ownerEnabled && !c.released && !c.canceled &&
            c.owner.Matches(key) && (kind == HitKind::Slider || vis.Contains(c.position)))
            return VisualState::Active;
    }
    if (!pointerHeld && vis.Contains(ToGui(m_world.input().mousePosition())))
        return VisualState::Hover;
    return VisualState::Normal;
}

void Gui::DrawBackground(const GuiStyle& style, VisualState state, const Rect& r) {
    if (!m_backend)
        return;
    const GuiStyleState& s = StateOf(style, static_cast<int>(state));
    // A picture wins over a colour, and the corner radius applies only to the filled rectangle.
    if (s.background)
        m_backend->DrawImage(r, *s.background, Tint(Color::white()));
    else if (s.backgroundColor.a > 0.0f)
        m_backend->FillRect(r, Tint(s.backgroundColor), style.cornerRadius);
}

GuiTextLayout Gui::LayoutText(const Rect& r, std::string_view text, const GuiStyle& style) {
    GuiTextParams params;
    params.fontSize = static_cast<float>(FontSize(style));
    params.color = style.normal.textColor;
    params.alignment = style.alignment;
    params.wordWrap = style.wordWrap;
    params.richText = style.richText;
    return m_textCache.Layout(*m_font, text, style.padding.Remove(r), params);
}

void Gui::DrawContent(const GuiStyle& style, VisualState state, const Rect& r, std::string_view text,
                      const Texture* image) {
    if (!m_backend)
        return;
    const Rect content = style.padding.Remove(r);
    if (image) {
        // Also keeps the divisions below away from a zero size.
        if (image->width() <= 0 || image->height() <= 0 || content.width <= 0.0f || content.height <= 0.0f)
            return;
        // Pictures keep their shape inside the control, placed by the alignment.
        const float scale = std::min(content.width / static_cast<float>(image->width()),
                                     content.height / static_cast<float>(image->height()));
        // Using the smaller scale fits both sides: a 200 by 100 picture in a 100 by 100 area gets
        // scale 0.5 and becomes 100 by 50.
        const float w = static_cast<float>(image->width()) * scale,
                    h = static_cast<float>(image->height()) * scale;
        // The alignment is read as a three by three grid: the remainder by 3 is the column, the
        // quotient the row. Value 5 gives column 2 and row 1, so right edge and middle height.
        const int anchor = static_cast<int>(style.alignment);
        float x = content.x, y = content.y;
        if (anchor % 3 == 1)
            x += (content.width - w) * 0.5f;
        if (anchor % 3 == 2)
            x += content.width - w;
        if (anchor / 3 == 1)
            y += (content.height - h) * 0.5f;
        if (anchor / 3 == 2)
            y += content.height - h;
        m_backend->DrawImage({x, y, w, h}, *image, Tint(Color::white()));
        return;
    }
    if (text.empty())
        return;
    GuiTextParams params;
    params.fontSize = static_cast<float>(FontSize(style));
    params.color = StateOf(style, static_cast<int>(state)).textColor;
    params.alignment = style.alignment;
    params.wordWrap = style.wordWrap;
    params.richText = style.richText;
    for (const GuiTextSpan& span : m_textCache.Layout(*m_font, text, content, params).spans) {
        // The tint goes on a copy, so the layout keeps its plain colours and the next draw does
        // not tint them twice. Keeping the copy as a member lets it reuse its memory.
        m_tintedSpan = span;
        m_tintedSpan.color = Tint(span.color);
        m_backend->DrawText(m_tintedSpan);
    }
}

GuiItem& Gui::NewItem() {
    // A fresh item that keeps its strings' buffers: a control's text is
    // copied into memory it already has.
    std::string text = std::move(m_item.text), textureName = std::move(m_item.textureName);
    // There is one shared item, so the returned reference holds the caller's data only until the
    // next NewItem. The strings are taken out first because this assignment would replace them.
    m_item = GuiItem{};
    m_item.text = std::move(text);
    m_item.text.clear();
    m_item.textureName = std::move(textureName);
    m_item.textureName.clear();
    return m_item;
}

// Completes the item and hands it to the backend. The colours carry the GUI colour but not the
// fade of disabled controls, which the enabled flag reports instead.
void Gui::Emit(GuiItem& item, const GuiStyle* style, std::string_view text, const Texture* image) {
    item.visibleRect = Visible(item.rect);
    item.text.assign(text);
    if (image)
        item.textureName = image->name;
    item.color = color;
    item.enabled = enabled;
    if (style) {
        item.fontSize = FontSize(*style);
        item.alignment = style->alignment;
        item.wordWrap = style->wordWrap;
        item.textColor = style->normal.textColor * color;
    }
    if (m_backend)
        m_backend->Control(item);
}

// ---------------------------------------------------------------- controls

void Gui::Box(const Rect& r, std::string_view text) {
    Box(r, text, skin().box);
}

// Boxes are not registered as hits, so a press on one goes to whatever registered control lies
// beneath it.
void Gui::Box(const Rect& r, std::string_view text, const GuiStyle& style) {
    if (!EnsurePass())
        return;
    GuiItem& item = NewItem();
    item.kind = GuiControlKind::Box;
    item.rect = ToScreen(style.ApplyFixedSize(r));
    DrawBackground(style, VisualState::Normal, item.rect);
    DrawContent(style, VisualState::Normal, item.rect, text, nullptr);
    Emit(item, &style, text, nullptr);
}

void Gui::Box(const Rect& r, const Texture* image) {
    if (!EnsurePass())
        return;
    const GuiStyle& style = skin().box;
    GuiItem& item = NewItem();
    item.kind = GuiControlKind::Box;
    item.rect = ToScreen(style.ApplyFixedSize(r));
    DrawBackground(style, VisualState::Normal, item.rect);
    // With a null picture the empty text is used, so only the background is drawn.
    DrawContent(style, VisualState::Normal, item.rect, {}, image);
    Emit(item, &style, {}, image);
}

void Gui::Label(const Rect& r, std::string_view text) {
    Label(r, text, skin().label);
}

// Like a box, a label takes no presses.
void Gui::Label(const Rect& r, std::string_view text, const GuiStyle& style) {
    if (!EnsurePass())
        return;
    GuiItem& item = NewItem();
    item.kind = GuiControlKind::Label;
    item.rect = ToScreen(style.ApplyFixedSize(r));
    DrawBackground(style, VisualState::Normal, item.rect);
    DrawContent(style, VisualState::Normal, item.rect, text, nullptr);
    Emit(item, &style, text, nullptr);
}

// Shared by all button overloads: registers the hit for the next pass, then decides from focus and
// contacts whether the button fires now. More than one cause in a pass still gives a single true.
bool Gui::ButtonImpl(HitKind kind, const Rect& r, std::string_view text, const Texture* image,
                     const GuiStyle& style) {
    if (!EnsurePass())
        return false;
    const Rect sr = ToScreen(style.ApplyFixedSize(r));
    // Done for disabled buttons as well, so that they block presses on what lies behind them.
    Register(kind, sr);
    const Rect vis = Visible(sr);
    const HitKey key{kind, sr};
    bool fire = false;
    const bool focused = kind == HitKind::Button && enabled && focusable && HasFocus(key);
    if (focused && m_focusPress) {
        fire = true;
        // Cleared once used, so a single focus press cannot fire a second button.
        m_focusPress = false;
    }
    if (enabled) {
        for (const Contact& c : m_contacts) {
            if (!c.hasOwner || c.dragging || !c.ownerEnabled || c.canceled || !c.owner.Matches(key))
                continue;
            // Sliding off before letting go gives up the press, and so does the button being
            // scrolled out of the clip.
            if (!vis.Contains(c.position))
                continue;
            // A button fires once, on release. A repeat button fires in each pass while held;
            // downThisPass adds the case of a press and release within one frame, which would
            // otherwise be lost.
            if (kind == HitKind::Button)
                fire = fire || c.released;
            else
                fire = fire || !c.released || c.downThisPass;
        }
    }
    const VisualState state = StateFor(kind, sr);
    DrawBackground(style, state, sr);
    DrawContent(style, state, sr, text, image);
    if (focused)
        DrawFocusFrame(sr);
    GuiItem& item = NewItem();
    item.kind = kind == HitKind::Button ? GuiControlKind::Button : GuiControlKind::RepeatButton;
    item.rect = sr;
    item.pressed = fire;
    item.focused = focused;
    Emit(item, &style, text, image);
    return fire;
}

bool Gui::Button(const Rect& r, std::string_view text) {
    return ButtonImpl(HitKind::Button, r, text, nullptr, skin().button);
}
bool Gui::Button(const Rect& r, std::string_view text, const GuiStyle& style) {
    return ButtonImpl(HitKind::Button, r, text, nullptr, style);
}
bool Gui::Button(const Rect& r, const Texture* image) {
    return ButtonImpl(HitKind::Button, r, {}, image, skin().button);
}
bool Gui::Button(const Rect& r, const Texture* image, const GuiStyle& style) {
    return ButtonImpl(HitKind::Button, r, {}, image, style);
}
bool Gui::RepeatButton(const Rect& r, std::string_view text) {
    return ButtonImpl(HitKind::RepeatButton, r, text, nullptr, skin().button);
}
bool Gui::RepeatButton(const Rect& r, std::string_view text, const GuiStyle& style) {
    return ButtonImpl(HitKind::RepeatButton, r, text, nullptr, style);
}
bool Gui::RepeatButton(const Rect& r, const Texture* image) {
    return ButtonImpl(HitKind::RepeatButton, r, {}, image, skin().button);
}
bool Gui::RepeatButton(const Rect& r, const Texture* image, const GuiStyle& style) {
    return ButtonImpl(HitKind::RepeatButton, r, {}, image, style);
}

float Gui::HorizontalSlider(const Rect& r, float value, float min, float max) {
    return HorizontalSlider(r, value, min, max, skin().horizontalSlider, skin().horizontalSliderThumb);
}

float Gui::HorizontalSlider(const Rect& r, float value, float min, float max, const GuiStyle& slider,
                            const GuiStyle& thumb) {
    if (!EnsurePass())
        return value;
    // Presses count in the whole rectangle given, even where the style's fixed size makes the
    // drawn bar smaller.
    const Rect hitRect = ToScreen(r);
    const Rect bar = ToScreen(slider.ApplyFixedSize(r));
    Register(HitKind::Slider, hitRect);
    // Without a fixed width the thumb is as wide as the bar is high, but at least 12. Capping it
    // at the bar's width keeps the travel from going negative.
    const float thumbW =
        std::min(bar.width, thumb.fixedWidth > 0.0f ? thumb.fixedWidth : std::max(bar.height, 12.0f));
    const float thumbH = thumb.fixedHeight > 0.0f ? thumb.fixedHeight : bar.height;
    const float travel = bar.width - thumbW;
    // A non-finite end collapses the range or starts it at 0. An empty range gives t = 0 instead
    // of a division by zero. A reversed range works: 2.5 between 10 and 0 is (2.5 - 10) / (0 - 10)
    // = 0.75.
    min = Finite(min, 0.0f);
    max = Finite(max, min);
    float t = max != min ? Mathf::Clamp01((Finite(value, min) - min) / (max - min)) : 0.0f;

    bool touched = false;
    // Until something touches the slider, the value goes back exactly as given, even outside the
    // range; only the thumb's place is clamped.
    float result = value;
    const HitKey sliderKey{HitKind::Slider, hitRect};
    const bool focused = enabled && focusable && HasFocus(sliderKey);
    if (focused && m_sliderNudge != 0.0f && max != min) {
        // The nudge is a fraction of the range, not an amount of the value: 0.1 on a range of 0 to
        // 50 moves it by 5.
        t = Mathf::Clamp01(t + m_sliderNudge);
        result = min + t * (max - min);
        touched = true;
        m_sliderNudge = 0.0f;  // one slider takes it
    }
    if (enabled) {
        const HitKey key = sliderKey;
        for (Contact& c : m_contacts) {
            if (!c.hasOwner || c.dragging || !c.ownerEnabled || c.canceled || !c.owner.Matches(key))
                continue;
            // Set once per press, before the thumb moves. A press on the thumb keeps that point
            // under the pointer; a press beside it centres the thumb there.
            if (!c.grabbed) {
                const float thumbX = bar.x + t * travel;
                const bool onThumb = c.downPosition.x >= thumbX && c.downPosition.x < thumbX + thumbW;
                c.grabOffset = onThumb ? c.downPosition.x - thumbX : thumbW * 0.5f;
                c.grabbed = true;
            }
            // With the bar at 100, a travel of 100 and a grab offset of 10, a pointer at 160 gives
            // t = 0.5. The pointer may leave the slider; the clamp stops the thumb at the ends.
            t = travel > 0.0f ? Mathf::Clamp01((c.position.x - c.grabOffset - bar.x) / travel) : 0.0f;
            result = min + t * (max - min);
            touched = true;
        }
    }

    const VisualState state = touched ? VisualState::Active : StateFor(HitKind::Slider, hitRect);
    // Only the thumb shows the active look; the track stays normal while it is dragged.
    DrawBackground(slider, state == VisualState::Active ? VisualState::Normal : state, bar);
    const Rect thumbRect{bar.x + t * travel, bar.y, thumbW, thumbH};
    DrawBackground(thumb, state, thumbRect);
    if (focused)
        DrawFocusFrame(hitRect);

    GuiItem& item = NewItem();
    item.kind = GuiControlKind::HorizontalSlider;
    item.rect = hitRect;
    // Reports a change of the value, not merely a touch.
    item.pressed = touched && result != value;
    item.focused = focused;
    item.value = result;
    Emit(item, &slider, {}, nullptr);
    return result;
}

// Draws the view's frame and bars, applies drags, then moves origin and clip so that later
// controls land inside the content. The view does not store the scroll position: the caller passes
// the returned one in again next time. Each call needs an EndScrollView.
Vector2 Gui::BeginScrollView(const Rect& position, Vector2 scrollPosition, const Rect& viewRect) {
    ScrollFrame frame;
    frame.origin = m_origin;
    frame.hadClip = m_hasClip;
    frame.previousClip = m_clip;
    if (!EnsurePass()) {
        m_scrollStack.push_back(frame);  // keeps Begin and End paired
        return scrollPosition;
    }
    GuiSkin& s = skin();
    const Rect sp = ToScreen(position);
    const float vW = s.verticalScrollbar.fixedWidth > 0.0f ? s.verticalScrollbar.fixedWidth : kDefaultBarSize;
    const float hH =
        s.horizontalScrollbar.fixedHeight > 0.0f ? s.horizontalScrollbar.fixedHeight : kDefaultBarSize;
    // One bar takes room from the other axis, so the width is checked again once a vertical bar is
    // needed. A 190 by 300 content in a 200 by 100 view with bars of 16 fits in width at first,
    // but 190 > 184 then calls for both bars.
    bool needH = viewRect.width > sp.width;
    bool needV = viewRect.height > sp.height - (needH ? hH : 0.0f);
    if (needV && !needH)
        needH = viewRect.width > sp.width - vW;
    const Rect clip{sp.x, sp.y, std::max(0.0f, sp.width - (needV ? vW : 0.0f)),
                    std::max(0.0f, sp.height - (needH ? hH : 0.0f))};
    // The part of the content that does not fit: in that example the clip is 184 by 84, leaving 6
    // and 216 to scroll.
    const Vector2 maxScroll{std::max(0.0f, viewRect.width - clip.width),
                            std::max(0.0f, viewRect.height - clip.height)};
    Vector2 scroll{Mathf::Clamp(Finite(scrollPosition.x, 0.0f), 0.0f, maxScroll.x),
                   Mathf::Clamp(Finite(scrollPosition.y, 0.0f), 0.0f, maxScroll.y)};
    // Taken after the clamp, so correcting an out-of-range position does not count as scrolling by
    // the user.
    const Vector2 given = scroll;

    const HitKey contentKey{HitKind::ScrollContent, sp};
    // The key uses the outer rectangle, which stays the same when bars come and go, while the area
    // leaves the bars out. It is added before the bars and the inner controls, so the backward
    // search finds those first.
    m_hits.push_back(Hit{contentKey, Visible(clip), enabled});
    const Rect vBar{clip.xMax(), sp.y, needV ? vW : 0.0f, clip.height};
    const Rect hBar{sp.x, clip.yMax(), clip.width, needH ? hH : 0.0f};
    if (needV)
        Register(HitKind::VerticalBar, vBar);
    if (needH)
        Register(HitKind::HorizontalBar, hBar);
    // The thumb's share of the bar is the visible share of the content, but at least 1.5 times the
    // bar's thickness: 84 * 84 / 300 = 23.5 becomes 24. The inner min keeps the lower limit from
    // exceeding the upper one on very short bars.
    const float vLen = viewRect.height > 0.0f ? std::clamp(vBar.height * clip.height / viewRect.height,
                                                           std::min(vW * 1.5f, vBar.height), vBar.height)
                                              : vBar.height;
    const float hLen = viewRect.width > 0.0f ? std::clamp(hBar.width * clip.width / viewRect.width,
                                                          std::min(hH * 1.5f, hBar.width), hBar.width)
                                             : hBar.width;

    bool barActive[2] = {false, false};
    if (enabled) {
        for (Contact& c : m_contacts) {
            if (!c.hasOwner || !c.ownerEnabled || c.canceled)
                continue;
            if (c.dragging && c.owner.Matches(contentKey)) {
                // The content follows the finger, so moving down lowers the scroll position.
                scroll -= c.position - c.lastPosition;
                scroll.x = Mathf::Clamp(scroll.x, 0.0f, maxScroll.x);
                scroll.y = Mathf::Clamp(scroll.y, 0.0f, maxScroll.y);
                continue;
            }
            for (int axis = 0; axis < 2; ++axis) {
                const bool vertical = axis == 0;
                if (!(vertical ? needV : needH))
                    continue;
                if (!c.owner.Matches(HitKey{vertical ? HitKind::VerticalBar : HitKind::HorizontalBar,
                                            vertical ? vBar : hBar}))
                    continue;
                const float barStart = vertical ? vBar.y : hBar.x;
                const float barLen = vertical ? vBar.height : hBar.width;
                const float len = vertical ? vLen : hLen;
                const float maxS = vertical ? maxScroll.y : maxScroll.x;
                float& sv = vertical ? scroll.y : scroll.x;
                const float travel = barLen - len;
                // Works as on the slider: the grab point is fixed once per press, and a press
                // beside the thumb centres the thumb on it.
                if (!c.grabbed) {
                    const float thumbStart = barStart + (maxS > 0.0f ? sv / maxS : 0.0f) * travel;
                    const float down = vertical ? c.downPosition.y : c.downPosition.x;
                    c.grabOffset =
                        down >= thumbStart && down < thumbStart + len ? down - thumbStart : len * 0.5f;
                    c.grabbed = true;
                }
                const float p = vertical ? c.position.y : c.position.x;
                // The thumb's place along its travel becomes the same share of the scroll range:
                // 30 of a travel of 60 with a range of 216 gives 108.
                sv = travel > 0.0f ? Mathf::Clamp01((p - c.grabOffset - barStart) / travel) * maxS : 0.0f;
                barActive[axis] = true;
            }
        }
    }

    // Background and bars are drawn before the content clip is pushed, as the bars lie outside it.
    DrawBackground(s.scrollView, VisualState::Normal, sp);
    if (needV) {
        DrawBackground(s.verticalScrollbar, VisualState::Normal, vBar);
        const float y = vBar.y + (maxScroll.y > 0.0f ? scroll.y / maxScroll.y : 0.0f) * (vBar.height - vLen);
        DrawBackground(s.verticalScrollbarThumb, barActive[0] ? VisualState::Active : VisualState::Normal,
                       {vBar.x, y, vBar.width, vLen});
    }
    if (needH) {
        DrawBackground(s.horizontalScrollbar, VisualState::Normal, hBar);
        const float x = hBar.x + (maxScroll.x > 0.0f ? scroll.x / maxScroll.x : 0.0f) * (hBar.width - hLen);
        DrawBackground(s.horizontalScrollbarThumb, barActive[1] ? VisualState::Active : VisualState::Normal,
                       {x, hBar.y, hLen, hBar.height});
    }

    GuiItem& item = NewItem();
    item.kind = GuiControlKind::ScrollView;
    item.rect = sp;
    item.scroll = scroll;
    item.viewRect = viewRect;
    item.pressed = scroll != given;
    Emit(item, &s.scrollView, {}, nullptr);

    // Cut with the surrounding clip, so a nested view cannot draw outside its parent. This has to
    // be worked out before m_clip is replaced.
    const Rect newClip = Visible(clip);
    m_hasClip = true;
    m_clip = newClip;
    // Remembered per view, so EndScrollView pops a clip only where one was pushed.
    frame.clipPushed = m_backend != nullptr;
    if (m_backend)
        m_backend->PushClip(newClip);
    // Puts the content point at viewRect plus scroll on the clip's top left corner. With the clip
    // at x 50, a scroll of 30 and viewRect.x 0 the origin is 20, so a control at 40 appears at 60.
    m_origin = {clip.x - scroll.x - viewRect.x, clip.y - scroll.y - viewRect.y};
    m_scrollStack.push_back(frame);
    return scroll;
}

void Gui::EndScrollView() {
    if (m_scrollStack.empty()) {
        LogOnce(m_loggedScrollEnd, "EndScrollView without a BeginScrollView is ignored");
        return;
    }
    // Restores what the matching begin saved, which makes nested views unwind in reverse order.
    // Frames pushed outside a pass come through here too, but have no clip to pop.
    ScrollFrame frame = m_scrollStack.back();
    m_scrollStack.pop_back();
    m_origin = frame.origin;
    m_hasClip = frame.hadClip;
    m_clip = frame.previousClip;
    if (frame.clipPushed && m_backend)
        m_backend->PopClip();
}

// Stretches the picture over the whole rectangle, unlike pictures in controls, which keep their
// shape. It takes no presses.
void Gui::DrawTexture(const Rect& r, const Texture* image) {
    if (!EnsurePass())
        return;
    if (!image) {
        LogOnce(m_loggedNullTexture, "DrawTexture without a picture draws nothing");
        return;
    }
    GuiItem& item = NewItem();
    item.kind = GuiControlKind::Texture;
    item.rect = ToScreen(r);
    // An empty picture is not drawn but is still reported to the backend as a control.
    if (m_backend && image->width() > 0 && image->height() > 0)
        m_backend->DrawImage(item.rect, *image, Tint(Color::white()));
    Emit(item, nullptr, {}, image);
}

// ---------------------------------------------------------------- GuiFrameRenderer

void GuiFrameRenderer::BeginGui(World& world) {
    // The inner renderer begins before the GUI pass and ends after it, so the pass lies wholly
    // inside the inner one's begin and end.
    if (m_inner)
        m_inner->BeginGui(world);
    m_gui.BeginPass();
}

void GuiFrameRenderer::Render(World& world, float interpolation) {
    if (m_inner)
        m_inner->Render(world, interpolation);
}

void GuiFrameRenderer::EndGui(World& world) {
    // Closes the pass first, so that the backend calls made by EndPass come before the inner
    // renderer finishes its GUI.
    m_gui.EndPass();
    if (m_inner)
        m_inner->EndGui(world);
}

}  // namespace pl
