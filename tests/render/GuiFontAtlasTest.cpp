// The GUI's font atlas goes up as one channel read as white with that
// alpha: text takes its colour from the GUI and its shape from the glyphs.
#include "RenderFixture.h"

#include <imgui.h>

#include "platform/GuiFont.h"
#include "platform/render/ImGuiLayer.h"

namespace rendertest {
namespace {

using namespace pl;

TEST_F(RenderTest, GuiTextIsDrawnInItsOwnColourShapedByTheGlyphs) {
    const std::filesystem::path font = GuiFont::FindFontFile();
    ASSERT_FALSE(font.empty()) << "the GUI's font file is not installed";
    render::ImGuiLayer gui;
    ASSERT_TRUE(gui.Init(font));
    renderer->SetGui(&gui);
    AddCamera({0, 0, -5}, {0, 0, 0}, Color{0, 0, 0.5f, 1});  // a dark blue picture behind
    renderer->Render(world, 0.0f);
    renderer->BeginGui(world);
    // Strokes over half the height of the picture, across most of it.
    ImGui::GetBackgroundDrawList()->AddText(ImGui::GetFont(), 100.0f, ImVec2(10, 20),
                                            IM_COL32(255, 0, 0, 255), "HIBE");
    renderer->EndGui(world);
    Texture t = renderer->ReadPixels();
    renderer->SetGui(nullptr);

    int full = 0, partial = 0, empty = 0, green = 0, hidden = 0;
    for (int y = 20; y < 120; ++y)
        for (int x = 10; x < 250; ++x) {
            const Color c = At(t, x, y);
            if (c.g > 0.02f)
                ++green;
            // Blended over the blue: red where a glyph covers, blue where none does.
            if (c.r < 0.02f && c.b < 0.45f)
                ++hidden;
            if (c.r > 0.98f && c.b < 0.02f)
                ++full;
            else if (c.r > 0.02f)
                ++partial;
            else
                ++empty;
        }
    EXPECT_EQ(green, 0) << "only the text's own colour, no white or grey from the atlas";
    EXPECT_EQ(hidden, 0) << "the glyphs' boxes hide nothing between the strokes";
    const int all = full + partial + empty;
    // Letters, not boxes: solid strokes, soft edges and gaps between them.
    EXPECT_GT(full, all / 10);
    EXPECT_GT(partial, 50);
    EXPECT_GT(empty, all / 3);
}

}  // namespace
}  // namespace rendertest
