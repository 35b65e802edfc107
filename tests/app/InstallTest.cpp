// An installed game: `cmake --install` into a fresh prefix gives a program,
// its data, a desktop entry and an icon, and the program started from
// elsewhere plays from the data installed beside it.
#include <cstdlib>

#include "AppProcess.h"

namespace {

class Install : public AppProcessTest {};

TEST_F(Install, AnInstalledGameRunsFromItsOwnData) {
    const std::filesystem::path prefix = dir / "prefix";
    const std::string install =
        "cmake --install " + std::string(PARKLINE_BINARY_DIR) + " --prefix " + prefix.string() + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(install.c_str()), 0);
    EXPECT_TRUE(std::filesystem::is_regular_file(prefix / "bin" / "parkline"));
    EXPECT_TRUE(std::filesystem::is_regular_file(prefix / "share" / "parkline" / "data" / "rider" / "tricks.json"));
    EXPECT_TRUE(std::filesystem::is_regular_file(prefix / "share" / "applications" / "parkline.desktop"));
    EXPECT_TRUE(
        std::filesystem::is_regular_file(prefix / "share" / "icons" / "hicolor" / "256x256" / "apps" / "parkline.png"));

    // Started from another folder, it plays map 1 from the installed data.
    const std::string run = "cd " + dir.string() + " && " + (prefix / "bin" / "parkline").string() +
                            " --headless --scene 1 --frames 30 --dump " + Path("out.json") + Data() + " 2>&1";
    FILE* pipe = popen(run.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    EXPECT_EQ(pclose(pipe), 0) << output;
    EXPECT_NE(output.find("game data from " + (prefix / "share" / "parkline" / "data").string()), std::string::npos)
        << output;
    EXPECT_NE(Read("out.json").find("PlayerPfb(Clone)"), std::string::npos);
}

}  // namespace
