// A replay recorded by an earlier build (free ride on the test park: jumps,
// grabs, flips, manuals and falls into the rag doll) must still verify: the
// engine's caches and speed-ups may not move a single float of the game.
// When the game's behaviour changes on purpose, record it again with
//   parkline --headless --scene 100 --mode 2 --frames 2400 --input RIDE --record FILE
// and say why in the commit.
#include <filesystem>

#include "AppProcess.h"

namespace {

std::filesystem::path Fixture(const char* name) {
    return std::filesystem::path(__FILE__).parent_path() / "fixtures" / name;
}

}  // namespace

class ReplayFixture : public AppProcessTest {};

TEST_F(ReplayFixture, AReplayRecordedBeforeTheEngineCachesStillVerifies) {
    const std::filesystem::path replay = Fixture("tricks-and-falls.replay");
    ASSERT_TRUE(std::filesystem::exists(replay)) << replay;
    AppRunResult r = Run("--headless --replay " + replay.string() + " --verify" + Data());
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("replay matches: 40 state hashes checked"), std::string::npos) << r.output;
}
