#pragma once
// The GUI backend of headless runs and tests. It lists what the last pass
// drew, control by control (kind, rectangle, text, colours, enabled, font
// size, picture) with the primitives each control drew, and it presses
// controls: it is also an input source that plays pointer (or touch) events
// at the centre of a drawn control, frame by frame, in front of any other
// source it wraps.
//
//   pl::Gui gui(world);  pl::GuiRecorder recorder;
//   gui.SetBackend(&recorder);  world.SetService<pl::Gui>(&gui);
//   engine.SetInputSource(&recorder);
//   engine.RunFrame(dt);                       // the menu is drawn
//   ASSERT_TRUE(recorder.Click("Play Map"));   // down next frame, up the frame after
//   engine.RunFrame(dt); engine.RunFrame(dt);  // the button reports the press on the second
//
// Positions given to the recorder are GUI pixels from the top-left; the
// events it plays are in input pixels from the bottom-left, turned with the
// screen height of the last pass.
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Gui.h"
#include "platform/Input.h"

namespace pl {

struct GuiDrawCommand {
    enum class Kind { Fill, Image, Text, PushClip, PopClip } kind = Kind::Fill;
    Rect rect;  // for text: position and width of the span, height = font size
    Color color;
    std::string text;
    std::string textureName;
    float fontSize = 0.0f;
};

class GuiRecorder : public GuiBackend, public InputSource {
public:
    // ---- what was drawn (the last pass; cleared when a pass begins) ----
    const std::vector<GuiItem>& items() const { return m_items; }
    const std::vector<GuiDrawCommand>& commands() const { return m_commands; }
    // The primitives drawn by one of items().
    std::vector<GuiDrawCommand> CommandsOf(const GuiItem& item) const;
    // The visible text of an item's drawn spans, lines joined with "\n".
    std::string DrawnText(const GuiItem& item) const;

    // The first (or `occurrence`-th) item whose text is exactly `text`;
    // null when none.
    const GuiItem* Find(std::string_view text, int occurrence = 0) const;
    const GuiItem* Find(GuiControlKind kind, std::string_view text) const;
    const GuiItem* FindTexture(std::string_view textureName) const;
    std::vector<const GuiItem*> FindAll(GuiControlKind kind) const;
    // Texts of every item of that kind, in drawing order.
    std::vector<std::string> Texts(GuiControlKind kind) const;
    float screenWidth() const { return m_screenWidth; }
    float screenHeight() const { return m_screenHeight; }
    int passes() const { return m_passes; }

    // ---- pressing (GUI pixels from the top-left) ----
    // Pointer down at the centre of the visible part of the item drawn with
    // that text on the next frame, up on the frame after. False (and nothing
    // queued) when no such item is visible in the last pass.
    bool Click(std::string_view text);
    void ClickAt(Vector2 point);
    void Click(const Rect& rect) { ClickAt(rect.center()); }
    // Down on the next frame, held for `frames` more frames, then up.
    bool Hold(std::string_view text, int frames);
    void HoldAt(Vector2 point, int frames);
    // Down at `from` on the next frame, moving in `steps` equal steps (one a
    // frame) to `to`, then up there on the frame after.
    void Drag(Vector2 from, Vector2 to, int steps);
    // Play the presses as touch finger 0 instead of the pointer.
    void SetUseTouch(bool touch) { m_useTouch = touch; }
    // A source whose events come first (an input script, say).
    void SetInner(InputSource* inner) { m_inner = inner; }
    bool hasQueuedInput() const { return !m_queue.empty(); }
    void ClearQueuedInput() { m_queue.clear(); }

    // InputSource: this frame's events of the inner source, then one queued step.
    void Collect(int frame, std::vector<InputEvent>& out) override;

    // GuiBackend
    void BeginPass(float screenWidth, float screenHeight) override;
    void Control(const GuiItem& item) override;
    void FillRect(const Rect& rect, Color color, float cornerRadius) override;
    void DrawImage(const Rect& rect, const Texture& texture, Color tint) override;
    void DrawText(const GuiTextSpan& span) override;
    void PushClip(const Rect& rect) override;
    void PopClip() override;

private:
    enum class StepKind { Down, Move, Up, None };
    struct Step {
        StepKind kind = StepKind::None;
        Vector2 point;
    };
    void Queue(StepKind kind, Vector2 point) { m_queue.push_back({kind, point}); }
    static Vector2 CentreOf(const GuiItem& item);

    // Record into a slot taken from last pass's, so a pass that draws what
    // the last one drew reuses its strings' memory.
    template <typename T>
    static void Record(std::vector<T>& list, std::vector<T>& spare, const T& value);
    template <typename T>
    static void Recycle(std::vector<T>& list, std::vector<T>& spare);

    std::vector<GuiItem> m_items;
    std::vector<size_t> m_itemCommandEnd;  // commands of item i end here; they start where i-1's end
    std::vector<GuiDrawCommand> m_commands;
    std::vector<GuiItem> m_spareItems;
    std::vector<GuiDrawCommand> m_spareCommands;
    GuiDrawCommand m_scratchCommand;
    float m_screenWidth = Gui::kDefaultWidth;
    float m_screenHeight = Gui::kDefaultHeight;
    int m_passes = 0;

    std::deque<Step> m_queue;  // one step a frame
    InputSource* m_inner = nullptr;
    bool m_useTouch = false;
};

}  // namespace pl
