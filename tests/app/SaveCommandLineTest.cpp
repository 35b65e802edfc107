// The saved-state words of the command line as a player types them: the
// preference arrays and the progress backup file, through the game binary.
// Also a whole S-K-A-T-E game played headless from an input script.
#include <nlohmann/json.hpp>

#include "AppProcess.h"

namespace {

using SaveCommandLine = AppProcessTest;

TEST_F(SaveCommandLine, PrefsArraysAreWrittenAndReadBack) {
    AppRunResult r = Run("prefs" + Data() + " set-int-array Board 1,-2,3");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    r = Run("prefs" + Data() + " get-int-array Board");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.output, "1,-2,3\n");
    // Semicolons part the vectors and commas their components; the quotes keep a shell from ending
    // the command at the semicolon.
    r = Run("prefs" + Data() + " set-vector3-array Spots '1,2,3;4.5,-5,6'");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    r = Run("prefs" + Data() + " get-vector3-array Spots");
    EXPECT_EQ(r.output, "1,2,3;4.5,-5,6\n");
    // Stored as the encoded strings the game reads, beside the engine's own words.
    r = Run("prefs" + Data() + " list");
    // The listing puts tabs between name and type, and the int array shows up there as a plain
    // string.
    EXPECT_NE(r.output.find("Board\tstring\t"), std::string::npos) << r.output;
    r = Run("prefs" + Data() + " get-int-array Nothing");
    // A key that was never set gives 1, while a value that cannot be parsed gives 2 below.
    EXPECT_EQ(r.exitCode, 1);
    r = Run("prefs" + Data() + " set-int-array Board 1,x");
    EXPECT_EQ(r.exitCode, 2) << "a value that does not parse";
    // The refused list began with a valid 1, so this also shows that a failed parse stores no part
    // of it and leaves the old array alone.
    EXPECT_EQ(Run("prefs" + Data() + " get-int-array Board").output, "1,-2,3\n") << "nothing written";
}

TEST_F(SaveCommandLine, BackupFilesAreWrittenAndShown) {
    AppRunResult r = Run("backup write " + Path("PlayerData.dat") + " --xp 14000 --board 1,2,3,4,5");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    r = Run("backup show " + Path("PlayerData.dat"));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    // parse throws on anything besides a single JSON value, so "backup show" may print nothing
    // else around it.
    const nlohmann::json shown = nlohmann::json::parse(r.output);
    EXPECT_EQ(shown["SavedXP"], 14000);
    EXPECT_EQ(shown["SavedChallengeBoard"], nlohmann::json::array({1, 2, 3, 4, 5}));
    EXPECT_EQ(Run("backup show " + Path("none.dat")).exitCode, 1);
    // A missing subcommand and an --xp that is no number are both command line errors with code 2,
    // unlike the absent file above, which gives 1.
    EXPECT_EQ(Run("backup").exitCode, 2);
    EXPECT_EQ(Run("backup write " + Path("x.dat") + " --xp many --board 1,2,3,4,5").exitCode, 2);
}

TEST_F(SaveCommandLine, AScriptedSkateGameRunsToItsEndHeadless) {
    const std::string script = std::string(PARKLINE_DATA_DIR) + "/../tests/run/data/skate-testpark-win.txt";
    AppRunResult r = Run("--headless --scene 100 --mode 1 --frames 6800 --input " + script + " --dump " +
                         Path("out.json") + Data());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const nlohmann::json dump = nlohmann::json::parse(Read("out.json"));
    // The dump is const, and operator[] on a const json requires the key to exist, so these names
    // must match the dump exactly.
    const nlohmann::json& m = dump["objects"]["MenuToMapPfb(Clone)"]["MenuToMap"];
    // Proves that the game ended by itself within the 6800 frames, and was not just stopped by the
    // frame limit.
    EXPECT_EQ(m["TimeUp"], true);
    EXPECT_EQ(m["PointsEarned"], 20);
    EXPECT_EQ(m["SkateLetters"], 0);
    EXPECT_EQ(m["EndString"], "You beat your own S-K-A-T-E score!");
    int landed = 0;
    // Each comparison adds 0 or 1, so this counts the landed tricks from the event list,
    // independently of the 20 in PointsEarned.
    for (const auto& e : dump["events"])
        landed += e["type"] == "skateTrickLanded";
    EXPECT_EQ(landed, 20);
}

}  // namespace
