// A timing run without --data-dir must leave the player's profile alone and
// clean up the fresh profile it rode with.
#include <filesystem>

#include "AppProcess.h"

namespace fs = std::filesystem;

namespace {

class BenchDataFolderTest : public AppProcessTest {};

TEST_F(BenchDataFolderTest, ATimingRunRidesAFreshProfileAndLeavesNothingBehind) {
    fs::create_directories(dir / "tmp");
    // The player's profile and the temporary folder both point into the test's own folder.
    const AppRunResult r = Shell("XDG_DATA_HOME=" + Path("profile") + " TMPDIR=" + Path("tmp") + " " + Parkline() +
                                 " --headless --bench --scene 100 --frames 40");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("frame / bare world"), std::string::npos) << r.output;
    EXPECT_FALSE(fs::exists(dir / "profile" / "parkline")) << "the bench wrote into the player's profile";
    EXPECT_TRUE(fs::is_empty(dir / "tmp")) << "the bench left its fresh profile behind";

    // Given a folder, the run keeps its profile there (the ghost timing needs that).
    auto kept = Run("--headless --bench --scene 100 --frames 40" + Data());
    ASSERT_EQ(kept.exitCode, 0) << kept.output;
    EXPECT_TRUE(fs::exists(dir / "data" / "parkline.log"));
}

}  // namespace
