#pragma once
// The immediate-mode GUI the screens draw with, in every GUI pass: boxes,
// labels, text and picture buttons, repeat buttons, horizontal sliders,
// scroll views and stretched pictures, a global colour and enabled flag,
// and a skin. Rectangles are pixels from the top-left corner of the screen.
// It is a world service: world.service<Gui>().
//
// Drawing goes to a GuiBackend: the ImGui backend in a window, the
// recorder in headless runs and tests. Presses are read from pl::Input (the
// pointer and every touch), never from ImGui, so both backends behave alike.
//
// Presses. Every pointer or touch contact is tested against the controls
// of the previous pass, the picture the player saw when pressing: the
// topmost control (drawn last) under the point where the contact went down
// takes it. A disabled control takes it too, and then nothing happens, so a
// press on a greyed-out button never reaches a control hidden below it.
// Boxes, labels and pictures take no presses.
//   Button        true on the one pass in which its contact is released
//                 inside it; moving out before release cancels.
//   RepeatButton  true on every pass while its contact is held inside it
//                 (and once for a tap that goes down and up in one frame).
//   HorizontalSlider  follows its contact while held; a press on the thumb
//                 keeps the grab point, a press beside it jumps there.
//   Scroll views  scroll while a contact drags their content (one that went
//                 down on a button inside them becomes a drag, and presses
//                 nothing, once it has moved kDragFraction of the smaller
//                 screen side) or their scroll bars; their content is clipped.
// A control is recognised from pass to pass by its kind and rectangle.
// Any number of touches work at once; a mouse that also reports itself as
// a touch presses a button once, since both are released in the same pass.
//
// Keys. Without a mouse the buttons of a screen are reached from the
// keyboard or a pad: Tab, the arrow keys and the D-pad move a visible focus
// through the enabled buttons of the last pass in reading order (rows from
// the top, left to right in a row; Shift+Tab, Up and Left go back; the ends
// wrap), and Return, Space or the pad's A press the focused one. Sliders
// take the focus too; a focused slider moves with Left and Right (and the
// D-pad's), a step per press and steadily while held, and Up, Down and Tab
// leave it. These are the keyboard's own keys and the pad's own buttons, so
// rebinding the riding controls never moves the menus. A control
// drawn while `focusable` is false is never focused, so a screen can keep a
// button the ride shares keys with (the pause button while riding) out of
// it. A pointer or touch going down hides the focus again.
//
// Passes. BeginPass/EndPass bracket the world's GUI pass (GuiFrameRenderer
// does it); controls drawn outside it are then ignored. Until BeginPass is
// first called, the first control of a frame opens that frame's pass, so a
// world run without that wiring still works. BeginScript() should run
// before every behaviour's OnGUI: each script starts from the default skin,
// a white colour and enabled controls, whatever the one before it left.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Engine.h"
#include "platform/Gamepad.h"
#include "platform/GuiFont.h"
#include "platform/GuiSkin.h"
#include "platform/GuiText.h"
#include "platform/GuiTextCache.h"
#include "platform/Math.h"
#include "platform/Texture.h"

namespace pl {

class World;

enum class GuiControlKind { Box, Label, Button, RepeatButton, HorizontalSlider, ScrollView, Texture };
const char* ToString(GuiControlKind kind);

// One control drawn in a pass, as the recorder lists it.
struct GuiItem {
    GuiControlKind kind = GuiControlKind::Label;
    Rect rect;         // on screen, after scroll offsets and fixed sizes
    Rect visibleRect;  // the part not clipped away by scroll views (empty when hidden)
    std::string text;  // as passed, mark-up included
    std::string textureName;
    Color color = Color::white();      // the GUI colour at the call
    Color textColor = Color::white();  // of unmarked text: style colour times GUI colour
    bool enabled = true;
    int fontSize = 0;  // pixels, after the skin default
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wordWrap = false;
    bool pressed = false;  // a button returned true; a slider or scroll view moved
    bool focused = false;  // a button with the keyboard focus on it
    float value = 0.0f;    // a slider's returned value
    Vector2 scroll;        // a scroll view's returned position
    Rect viewRect;         // a scroll view's content rectangle
};

// Where a pass is drawn. Primitives arrive in drawing order (later on top).
class GuiBackend {
public:
    virtual ~GuiBackend() = default;
    virtual void BeginPass(float /*screenWidth*/, float /*screenHeight*/) {}
    virtual void EndPass() {}
    // Once per control, after its primitives.
    virtual void Control(const GuiItem& /*item*/) {}
    virtual void FillRect(const Rect& rect, Color color, float cornerRadius) = 0;
    virtual void DrawImage(const Rect& rect, const Texture& texture, Color tint) = 0;
    virtual void DrawText(const GuiTextSpan& span) = 0;
    virtual void PushClip(const Rect& rect) = 0;  // already intersected with the enclosing clip
    virtual void PopClip() = 0;
};

class Gui {
public:
    // Fraction of the smaller screen side a press must move before it
    // becomes a scroll drag.
    static constexpr float kDragFraction = 0.015f;
    static constexpr float kDefaultWidth = 1280.0f;
    static constexpr float kDefaultHeight = 720.0f;
    // A focused slider moves this fraction of its range per Left or Right
    // press, and, once a key is held longer than the delay (real seconds),
    // this fraction per second.
    static constexpr float kSliderStep = 0.05f;
    static constexpr float kSliderRepeatDelay = 0.35f;
    static constexpr float kSliderRepeatRate = 0.6f;

    // Reads presses from world.input() and the frame number from world.time().
    // `font` (the default: GuiFont::Default()) lays out every text.
    explicit Gui(World& world, const GuiFont* font = nullptr);
    ~Gui();
    Gui(const Gui&) = delete;
    Gui& operator=(const Gui&) = delete;

    void SetBackend(GuiBackend* backend) { m_backend = backend; }
    GuiBackend* backend() const { return m_backend; }
    const GuiFont& font() const { return *m_font; }

    // The screen in pixels: the window's drawable size, set every frame by
    // the front end; headless the size set once (1280 x 720 unless changed).
    // Pointer and touch positions must be in the same pixels.
    void SetScreenSize(float width, float height);
    float screenWidth() const { return m_screenWidth; }
    float screenHeight() const { return m_screenHeight; }

    void BeginPass();
    void EndPass();
    void BeginScript();
    bool inPass() const { return m_inPass; }

    // ---- state, read and written by the screens ----
    Color color = Color::white();  // tints everything drawn
    bool enabled = true;           // false: controls are drawn dimmed and ignore presses
    bool focusable = true;         // false: buttons drawn now never take the keyboard focus
    GuiSkin& skin() { return m_skin ? *m_skin : *m_defaultSkin; }
    // Null goes back to the default skin.
    void SetSkin(GuiSkinPtr skin) { m_skin = std::move(skin); }
    const GuiSkinPtr& defaultSkin() const { return m_defaultSkin; }

    // ---- controls ----
    void Box(const Rect& r, std::string_view text);
    void Box(const Rect& r, std::string_view text, const GuiStyle& style);
    void Box(const Rect& r, const Texture* image);
    void Box(const Rect& r, const TexturePtr& image) { Box(r, image.get()); }

    void Label(const Rect& r, std::string_view text);
    void Label(const Rect& r, std::string_view text, const GuiStyle& style);

    bool Button(const Rect& r, std::string_view text);
    bool Button(const Rect& r, std::string_view text, const GuiStyle& style);
    bool Button(const Rect& r, const Texture* image);
    bool Button(const Rect& r, const Texture* image, const GuiStyle& style);
    bool Button(const Rect& r, const TexturePtr& image) { return Button(r, image.get()); }
    bool Button(const Rect& r, const TexturePtr& image, const GuiStyle& style) {
        return Button(r, image.get(), style);
    }

    bool RepeatButton(const Rect& r, std::string_view text);
    bool RepeatButton(const Rect& r, std::string_view text, const GuiStyle& style);
    bool RepeatButton(const Rect& r, const Texture* image);
    bool RepeatButton(const Rect& r, const Texture* image, const GuiStyle& style);
    bool RepeatButton(const Rect& r, const TexturePtr& image) { return RepeatButton(r, image.get()); }
    bool RepeatButton(const Rect& r, const TexturePtr& image, const GuiStyle& style) {
        return RepeatButton(r, image.get(), style);
    }

    // The new value, between min and max (either way round) once touched;
    // an untouched slider returns `value` as given.
    float HorizontalSlider(const Rect& r, float value, float min, float max);
    float HorizontalSlider(const Rect& r, float value, float min, float max, const GuiStyle& slider,
                           const GuiStyle& thumb);

    // Controls between Begin and End are placed in the content rectangle
    // `viewRect` (usually at 0, 0) and clipped to `position`, less the scroll
    // bars, which appear when the content is wider or taller than it.
    // Returns the new scroll position, kept within the content.
    Vector2 BeginScrollView(const Rect& position, Vector2 scrollPosition, const Rect& viewRect);
    void EndScrollView();

    // The picture stretched into the rectangle, tinted by the GUI colour.
    void DrawTexture(const Rect& r, const Texture* image);
    void DrawTexture(const Rect& r, const TexturePtr& image) { DrawTexture(r, image.get()); }

    // The text laid out as a label with `style` would lay it out.
    GuiTextLayout LayoutText(const Rect& r, std::string_view text, const GuiStyle& style);

private:
    enum class HitKind { Button, RepeatButton, Slider, ScrollContent, VerticalBar, HorizontalBar };
    struct HitKey {
        HitKind kind = HitKind::Button;
        Rect rect;
        bool Matches(const HitKey& o) const;
    };
    struct Hit {
        HitKey key;
        Rect area;  // clipped
        bool enabled = true;
        bool focusable = true;
    };
    struct Contact {
        int id = 0;  // kPointerId or a finger id
        bool touch = false;
        Vector2 position, downPosition, lastPosition;
        bool downThisPass = false;
        bool released = false;  // went up this pass
        bool canceled = false;
        bool hasOwner = false;
        HitKey owner;
        bool ownerEnabled = true;
        bool hasScrollArea = false;
        HitKey scrollArea;
        bool dragging = false;  // captured by scrollArea
        bool grabbed = false;   // a slider or scroll bar took its grab offset
        float grabOffset = 0.0f;
    };
    struct ScrollFrame {
        Vector2 origin;
        bool clipPushed = false;
        Rect clip;
        bool hadClip = false;
        Rect previousClip;
    };
    enum class VisualState { Normal, Hover, Active };
    static constexpr int kPointerId = -1000;

    void BeginPassImpl();
    bool EnsurePass();
    void UpdateContacts();
    // The keys of a new frame move or press the keyboard focus.
    void UpdateFocus();
    bool HasFocus(const HitKey& key) const { return m_focusShown && m_focus.Matches(key); }

public:
    // The keyboard focus is shown (Tab or the arrows moved it): its keys work it.
    bool focusShown() const { return m_focusShown; }

private:
    void ResolveOwner(Contact& c);
    void DrawFocusFrame(const Rect& screenRect);
    Vector2 ToGui(Vector2 bottomLeft) const { return {bottomLeft.x, m_screenHeight - bottomLeft.y}; }
    Rect ToScreen(const Rect& r) const { return {r.x + m_origin.x, r.y + m_origin.y, r.width, r.height}; }
    Rect Visible(const Rect& r) const;
    float DragThreshold() const;
    Color Tint(Color c) const;
    int FontSize(const GuiStyle& style) const;

    void Register(HitKind kind, const Rect& screenRect);
    VisualState StateFor(HitKind kind, const Rect& screenRect) const;
    bool ButtonImpl(HitKind kind, const Rect& r, std::string_view text, const Texture* image,
                    const GuiStyle& style);
    void DrawBackground(const GuiStyle& style, VisualState state, const Rect& r);
    void DrawContent(const GuiStyle& style, VisualState state, const Rect& r, std::string_view text,
                     const Texture* image);
    void Emit(GuiItem& item, const GuiStyle* style, std::string_view text, const Texture* image);
    void LogOnce(bool& flag, std::string_view line);

    World& m_world;
    const GuiFont* m_font;
    GuiTextCache m_textCache;
    GuiTextSpan m_tintedSpan;  // reused, so drawing a cached text allocates nothing
    GuiItem m_item;            // the control being drawn; one at a time
    GuiItem& NewItem();
    GuiBackend* m_backend = nullptr;
    GuiSkinPtr m_defaultSkin;
    GuiSkinPtr m_skin;
    float m_screenWidth = kDefaultWidth;
    float m_screenHeight = kDefaultHeight;

    bool m_inPass = false;
    bool m_passesWired = false;  // BeginPass was called from outside
    int m_passFrame = -1;
    std::vector<Hit> m_hits;      // this pass, drawing order
    std::vector<Hit> m_lastHits;  // the last finished pass
    std::vector<Contact> m_contacts;
    std::vector<ScrollFrame> m_scrollStack;
    Vector2 m_origin;
    bool m_hasClip = false;
    Rect m_clip;
    bool m_focusShown = false;
    HitKey m_focus;
    bool m_focusPress = false;  // the focused button fires in this pass
    std::array<bool, kPadButtonCount> m_padWas{};  // the pad's buttons at the last focus update
    float m_sliderNudge = 0.0f;    // fraction of its range the focused slider moves in this pass
    float m_sliderHeldFor = 0.0f;  // real seconds Left or Right has been held on a slider
    std::vector<Hit> m_focusOrder;  // reused: the focusable buttons in reading order
    bool m_loggedOutsidePass = false;
    bool m_loggedNullTexture = false;
    bool m_loggedScrollEnd = false;
};

// Brackets the world's GUI pass with Gui::BeginPass/EndPass and passes
// everything else to the real renderer, or to none when headless:
// engine.SetRenderer(&guiFrame).
class GuiFrameRenderer : public FrameRenderer {
public:
    GuiFrameRenderer(Gui& gui, FrameRenderer* inner) : m_gui(gui), m_inner(inner) {}
    void BeginGui(World& world) override;
    void Render(World& world, float interpolation) override;
    void EndGui(World& world) override;

private:
    Gui& m_gui;
    FrameRenderer* m_inner;
};

}  // namespace pl
