// The demo scene and the game binary's screenshot path, end to end, and the
// frame contract the GUI relies on (ImGui open between BeginGui and EndGui).
#include "RenderFixture.h"

#include <imgui.h>
#include <stb_image.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>

#include "app/App.h"
#include "content/DemoScene.h"
#include "platform/RenderSettings.h"
#include "platform/render/ImGuiLayer.h"

using namespace pl;
using rendertest::RenderTest;

namespace {

struct Spread {
    double stddev = 0.0;
    size_t colours = 0;
};

Spread Measure(const uint8_t* rgba, int w, int h) {
    double sum = 0.0, sum2 = 0.0;
    std::set<uint32_t> colours;
    for (int i = 0; i < w * h; ++i) {
        const uint8_t* p = rgba + static_cast<size_t>(i) * 4;
        double l = 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
        sum += l;
        sum2 += l * l;
        colours.insert((uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2]);
    }
    double n = static_cast<double>(w) * h;
    return {std::sqrt(std::max(0.0, sum2 / n - (sum / n) * (sum / n))), colours.size()};
}

namespace fs = std::filesystem;

fs::path TempDir(const char* name) {
    fs::path d = fs::temp_directory_path() / (std::string("parkline-render-") + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

}  // namespace

TEST_F(RenderTest, TheDemoSceneIsAFullLitShadowedPicture) {
    parkline::BuildDemoScene(world);
    camera = Camera::main(world);
    ASSERT_NE(camera, nullptr);
    Texture t = Frame();
    const Renderer::Stats& s = renderer->stats();
    EXPECT_TRUE(s.shadows);  // the demo asks for the High level
    EXPECT_GT(s.shadowCasters, 5);
    EXPECT_GT(s.drawn, 10);
    Spread spread = Measure(t.pixels().data(), t.width(), t.height());
    EXPECT_GT(spread.stddev, 15.0);
    EXPECT_GT(spread.colours, 1000u);
    // Sky above, ground below: the top row is bluer than the bottom one.
    Color top = At(t, kW / 2, 1), bottom = At(t, kW / 2, kH - 2);
    EXPECT_GT(top.b - top.r, 0.2f);
    EXPECT_LT(std::fabs(bottom.b - bottom.r), 0.15f);
}

TEST_F(RenderTest, TheGuiDrawsOnTopBetweenBeginGuiAndEndGui) {
    render::ImGuiLayer gui;
    ASSERT_TRUE(gui.Init({}));  // no font file: ImGui's own, which is fine for a rectangle
    renderer->SetGui(&gui);
    AddCamera({0, 0, -5}, {0, 0, 0});
    AddBox("box", {0, 0, 0}, {3, 3, 3}, Unlit(Color::red()));
    renderer->Render(world, 0.0f);
    renderer->BeginGui(world);
    ASSERT_TRUE(gui.inFrame());
    // GUI rectangles are drawable pixels from the top-left.
    EXPECT_FLOAT_EQ(ImGui::GetIO().DisplaySize.x, static_cast<float>(kW));
    ImGui::GetBackgroundDrawList()->AddRectFilled(ImVec2(10, 10), ImVec2(60, 40), IM_COL32(0, 255, 0, 255));
    renderer->EndGui(world);
    EXPECT_FALSE(gui.inFrame());
    Texture t = renderer->ReadPixels();
    EXPECT_TRUE(IsGreen(At(t, 30, 20)));
    EXPECT_TRUE(IsRed(At(t, kW / 2, kH / 2)));  // the scene is still there beside it
    renderer->SetGui(nullptr);
}

TEST(RenderApp, HeadlessScreenshotOfTheDemoIsWrittenAsPng) {
    fs::path dir = TempDir("app");
    fs::path png = dir / "shots" / "demo.png";
    int rc = parkline::RunApp({"--headless", "--demo", "--size", "400x224", "--screenshot", png.string(),
                               "--at-frame", "3", "--data-dir", (dir / "data").string()});
    ASSERT_EQ(rc, 0);
    int w = 0, h = 0, n = 0;
    uint8_t* data = stbi_load(png.string().c_str(), &w, &h, &n, 4);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(w, 400);
    EXPECT_EQ(h, 224);
    Spread spread = Measure(data, w, h);
    stbi_image_free(data);
    EXPECT_GT(spread.stddev, 15.0);
    EXPECT_GT(spread.colours, 1000u);

    // The input script reaches the game in a screenshot run: a click on the
    // demo panel's "Normal" button (pixels from the bottom-left) switches the level.
    const int before = QualitySettings::GetQualityLevel();
    fs::path script = dir / "click.txt";
    { std::ofstream(script) << "1 pointer down 40 175\n2 pointer up 40 175\n"; }
    rc = parkline::RunApp({"--headless", "--demo", "--size", "400x224", "--input", script.string(), "--screenshot",
                           (dir / "clicked.png").string(), "--at-frame", "4", "--data-dir", (dir / "data").string()});
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), QualitySettings::kNormal);
    rc = parkline::RunApp({"--headless", "--demo", "--size", "400x224", "--screenshot", (dir / "plain.png").string(),
                           "--at-frame", "4", "--data-dir", (dir / "data").string()});
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), QualitySettings::kHigh);
    QualitySettings::SetQualityLevel(before);

    // A screenshot that cannot be written fails the run instead of claiming success.
    fs::path blocked = dir / "file";
    { std::ofstream(blocked) << "x"; }
    rc = parkline::RunApp({"--headless", "--demo", "--size", "128x72", "--screenshot", (blocked / "x.png").string(),
                           "--data-dir", (dir / "data").string()});
    EXPECT_EQ(rc, 1);
    fs::remove_all(dir);
}
