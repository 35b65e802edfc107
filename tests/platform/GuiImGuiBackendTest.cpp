#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <memory>

// The Debian package puts ImGui under imgui/; only this test needs its header.
#include <imgui/imgui.h>

#include "platform/Gui.h"
#include "platform/GuiImGuiBackend.h"
#include "platform/World.h"

namespace {

class FixedTextures : public pl::GuiTextureResolver {
public:
    pl::GuiTextureRef Resolve(const pl::Texture& t) override {
        ++calls;
        return {t.name == "missing" ? nullptr : reinterpret_cast<void*>(uintptr_t{42}), true};
    }
    int calls = 0;
};

// An ImGui frame without any window or GPU: the draw lists it builds are
// what the OpenGL backend would draw.
class GuiImGuiBackendTest : public ::testing::Test {
protected:
    pl::World world;
    pl::Gui gui{world};
    FixedTextures textures;
    pl::GuiImGuiBackend backend{&textures, gui.font()};
    ImGuiContext* context = nullptr;

    void SetUp() override {
        context = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;  // no settings file in the working folder
        const auto& path = gui.font().path();
        if (path.empty() || !io.Fonts->AddFontFromFileTTF(path.string().c_str(), 48.0f))
            io.Fonts->AddFontDefault();
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
        io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(uintptr_t{1}));
        // A high-DPI window: 640 x 360 points over 1280 x 720 pixels.
        io.DisplaySize = ImVec2(640, 360);
        io.DeltaTime = 1.0f / 60.0f;
        gui.SetBackend(&backend);
        gui.SetScreenSize(1280, 720);
    }
    void TearDown() override { ImGui::DestroyContext(context); }

    const ImDrawList* Background() {
        ImDrawData* data = ImGui::GetDrawData();
        return data && data->CmdListsCount > 0 ? data->CmdLists[0] : nullptr;
    }
};

TEST_F(GuiImGuiBackendTest, DrawsIntoTheFrameScaledToDisplayUnits) {
    auto picture = std::make_shared<pl::Texture>("map", 4, 4);
    ImGui::NewFrame();
    gui.BeginPass();
    gui.Box({100, 100, 400, 200}, "");
    gui.DrawTexture({200, 200, 100, 50}, picture);
    gui.BeginScrollView({600, 100, 300, 300}, {}, {0, 0, 280, 1000});
    gui.Label({0, 0, 280, 60}, "inside");
    gui.EndScrollView();
    gui.EndPass();
    ImGui::Render();

    const ImDrawList* list = Background();
    ASSERT_TRUE(list);
    // The box's corners, halved.
    float minX = FLT_MAX, minY = FLT_MAX, maxX = -FLT_MAX, maxY = -FLT_MAX;
    const ImDrawCmd& first = list->CmdBuffer[0];
    for (unsigned i = 0; i < first.ElemCount; ++i) {
        const ImDrawVert& v = list->VtxBuffer[list->IdxBuffer[first.IdxOffset + i]];
        minX = std::min(minX, v.pos.x), minY = std::min(minY, v.pos.y);
        maxX = std::max(maxX, v.pos.x), maxY = std::max(maxY, v.pos.y);
    }
    // (ImGui adds half a unit of anti-aliasing fringe around filled shapes.)
    EXPECT_NEAR(minX, 50, 0.51f);
    EXPECT_NEAR(minY, 50, 0.51f);
    EXPECT_NEAR(maxX, 250, 0.51f);
    EXPECT_NEAR(maxY, 150, 0.51f);
    // The picture got its own command with the texture the front end gave,
    // and the scroll view's content its clip rectangle (less the scroll bar).
    bool sawPicture = false, sawClip = false;
    for (const ImDrawCmd& cmd : list->CmdBuffer) {
        if (cmd.ElemCount == 0)
            continue;
        if (cmd.TextureId == reinterpret_cast<ImTextureID>(uintptr_t{42}))
            sawPicture = true;
        if (cmd.ClipRect.x == 300 && cmd.ClipRect.y == 50 && cmd.ClipRect.z == 300 + (300 - 16) / 2.0f &&
            cmd.ClipRect.w == 200)
            sawClip = true;
    }
    EXPECT_TRUE(sawPicture);
    EXPECT_TRUE(sawClip);
    EXPECT_EQ(textures.calls, 1);
}

TEST_F(GuiImGuiBackendTest, ImGuiDrawsTextAsWideAsTheGuiLaidItOut) {
    if (gui.font().isFallback())
        GTEST_SKIP() << "no font file: the fallback metrics are approximate by design";
    ImGui::NewFrame();
    ImFont* font = ImGui::GetFont();
    for (float em : {16.0f, 32.0f, 45.0f, 80.0f}) {
        for (const char* text :
             {"Highscore: 1,234,567", "Trick Line: 3x", "Loading... Get ready!", "WWWiii"}) {
            const float imgui = font->CalcTextSizeA(gui.font().ImGuiSize(em), FLT_MAX, 0.0f, text).x;
            EXPECT_NEAR(imgui, gui.font().Width(text, em), 0.01f) << text << " at " << em;
        }
    }
    ImGui::Render();
}

TEST_F(GuiImGuiBackendTest, OutsideAnImGuiFrameNothingIsDrawnAndNothingBreaks) {
    gui.BeginPass();
    gui.Box({0, 0, 10, 10}, "x");
    gui.BeginScrollView({0, 0, 100, 100}, {}, {0, 0, 100, 500});
    gui.EndPass();  // the scroll view is closed here
    EXPECT_EQ(textures.calls, 0);
    ImGui::NewFrame();
    gui.BeginPass();
    gui.DrawTexture({0, 0, 10, 10}, std::make_shared<pl::Texture>("missing", 2, 2));
    gui.EndPass();
    ImGui::Render();
    EXPECT_EQ(textures.calls, 1);
}

}  // namespace
