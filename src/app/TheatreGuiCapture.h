#pragma once
// Keeps what the played run's last GUI pass drew (its HUD), so the theatre
// can show it on every frame it draws, also those that run no frame of the
// run (pause, slow motion), without running the run's GUI pass again: that
// pass acts on presses, and a second one would act twice.
#include <vector>

#include "platform/Gui.h"
#include "platform/GuiRecorder.h"
#include "platform/GuiText.h"
#include "platform/Texture.h"

namespace parkline {

class TheatreGuiCapture : public pl::GuiBackend {
public:
    // Everything is also passed on to `recorder` (what tests look at).
    explicit TheatreGuiCapture(pl::GuiRecorder* recorder) : m_recorder(recorder) {}
    // Draws the kept pass into `target`, scaled from the run's screen to `width` x `height`.
    void Paint(pl::GuiBackend& target, float width, float height) const;
    // Forget the pass (its pictures belong to a session about to go).
    void Clear() { m_kept.clear(); m_drawing.clear(); }
    bool empty() const { return m_kept.empty(); }

    void BeginPass(float screenWidth, float screenHeight) override;
    void EndPass() override;
    void Control(const pl::GuiItem& item) override;
    void FillRect(const pl::Rect& rect, pl::Color color, float cornerRadius) override;
    void DrawImage(const pl::Rect& rect, const pl::Texture& texture, pl::Color tint) override;
    void DrawText(const pl::GuiTextSpan& span) override;
    void PushClip(const pl::Rect& rect) override;
    void PopClip() override;

private:
    struct Primitive {
        enum class Kind { Fill, Image, Text, PushClip, PopClip } kind = Kind::Fill;
        pl::Rect rect;
        pl::Color color;
        float radius = 0.0f;
        const pl::Texture* texture = nullptr;
        pl::GuiTextSpan span;
    };
    pl::GuiRecorder* m_recorder;
    std::vector<Primitive> m_drawing, m_kept;
    float m_width = pl::Gui::kDefaultWidth, m_height = pl::Gui::kDefaultHeight;
    float m_keptWidth = pl::Gui::kDefaultWidth, m_keptHeight = pl::Gui::kDefaultHeight;
};

}  // namespace parkline
