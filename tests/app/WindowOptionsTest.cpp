// The window's and the screenshot's options on the command line.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/CommandLine.h"

using namespace parkline;

TEST(WindowOptions, ReadsSizeFullscreenQualityDemoAndScreenshot) {
    ParseResult r = ParseCommandLine({"--size", "1920x1080", "--fullscreen", "--quality", "4", "--demo",
                                      "--screenshot", "shot.png", "--at-frame", "30"});
    ASSERT_TRUE(r.ok) << r.error;
    const AppOptions& o = r.options;
    EXPECT_EQ(o.mode, AppMode::Window);
    EXPECT_EQ(o.windowWidth, 1920);
    EXPECT_EQ(o.windowHeight, 1080);
    EXPECT_TRUE(o.fullscreen);
    EXPECT_EQ(o.quality, 4);
    EXPECT_TRUE(o.demo);
    EXPECT_EQ(o.screenshotFile->string(), "shot.png");
    EXPECT_EQ(o.screenshotFrame, 30);

    r = ParseCommandLine({});
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.options.windowWidth, 1280);
    EXPECT_EQ(r.options.windowHeight, 720);
    EXPECT_FALSE(r.options.quality.has_value());
    EXPECT_FALSE(r.options.screenshotFile.has_value());

    // Headless screenshots take the frame time and input script of headless runs.
    r = ParseCommandLine({"--headless", "--scene", "2", "--screenshot", "a.png", "--dt", "0.02", "--input", "in.txt"});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.options.mode, AppMode::Headless);
    EXPECT_EQ(r.options.screenshotFrame, 0);
}

TEST(WindowOptions, RefusesBadValuesAndCombinations) {
    const std::vector<std::vector<std::string>> bad = {
        {"--size"},
        {"--size", "1280"},
        {"--size", "1280x"},
        {"--size", "x720"},
        {"--size", "0x720"},
        {"--size", "32x32"},
        {"--size", "100000x720"},
        {"--size", "1280x720x3"},
        {"--quality", "6"},
        {"--quality", "-1"},
        {"--quality", "high"},
        {"--screenshot"},
        {"--screenshot", ""},
        {"--at-frame", "5"},  // without --screenshot
        {"--screenshot", "a.png", "--at-frame", "-1"},
        {"--headless", "--screenshot", "a.png", "--dump", "d.json"},
        {"--headless", "--demo"},  // nothing to show it on
    };
    for (const auto& args : bad) {
        std::string joined;
        for (const auto& a : args) joined += a + " ";
        ParseResult r = ParseCommandLine(args);
        EXPECT_FALSE(r.ok) << joined;
        EXPECT_FALSE(r.error.empty()) << joined;
    }
}

TEST(WindowOptions, WithoutADisplayTheWindowFailsClearlyInsteadOfRunningUnseen) {
    // SDL would fall back to a driver that shows nothing; a window nobody can
    // see or close must not be what a player without a display gets.
    namespace fs = std::filesystem;
    fs::path data = fs::temp_directory_path() / ("parkline-nodisplay-" + std::to_string(::getpid()));
    std::string cmd = "timeout 60 env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " +
                      std::string(PARKLINE_BINARY_DIR) + "/src/parkline --data-dir " + data.string() + " 2>&1";
    FILE* pipe = popen(cmd.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, pipe)) output.append(buf, n);
    int status = pclose(pipe);
    fs::remove_all(data);
    ASSERT_TRUE(WIFEXITED(status)) << output;
    EXPECT_EQ(WEXITSTATUS(status), 1) << output;  // 124 would be the timeout: it ran unseen
    EXPECT_NE(output.find("no window could be opened"), std::string::npos) << output;
}
