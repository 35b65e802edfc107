/*
 * Checks how argument lists become AppOptions, without starting the game. Each test passes a list
 * to ParseCommandLine and looks at `ok`, `error` and `options`, or passes options to
 * ResolveDataDir to see which folder is chosen. Refused input must come with a message.
 */
#include <gtest/gtest.h>

#include "app/CommandLine.h"

using namespace parkline;

TEST(CommandLine, ReadsTheHeadlessOptions) {
    ParseResult r = ParseCommandLine({"--headless", "--scene", "3", "--mode", "1", "--frames", "120", "--dt",
                                      "0.02", "--input", "in.txt", "--dump", "out.jsonl", "--dump-every", "10",
                                      "--data-dir", "profile", "--seed", "42"});
    // Stops here on failure, since the optional fields read below may then be empty and must not
    // be dereferenced.
    ASSERT_TRUE(r.ok) << r.error;
    const AppOptions& o = r.options;
    EXPECT_EQ(o.mode, AppMode::Headless);
    EXPECT_EQ(o.scene, 3);
    EXPECT_EQ(o.gameMode, 1);
    EXPECT_EQ(o.frames, 120);
    EXPECT_FLOAT_EQ(o.dt, 0.02f);
    EXPECT_EQ(o.inputFile->string(), "in.txt");
    EXPECT_EQ(o.dumpFile->string(), "out.jsonl");
    EXPECT_EQ(o.dumpEvery, 10);
    EXPECT_EQ(o.dataDir->string(), "profile");
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(ResolveDataDir(o).string(), "profile");
}

TEST(CommandLine, DefaultsAndOtherModes) {
    ParseResult r = ParseCommandLine({});
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.options.mode, AppMode::Window);
    EXPECT_EQ(r.options.scene, 0);
    EXPECT_FLOAT_EQ(r.options.dt, 1.0f / 60.0f);

    // The data folder option is taken out wherever it stands among the prefs words, and the
    // remaining words keep their order.
    r = ParseCommandLine({"prefs", "--data-dir", "d", "set-int", "Key", "5"});
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.options.mode, AppMode::Prefs);
    EXPECT_EQ(r.options.prefsArgs, (std::vector<std::string>{"set-int", "Key", "5"}));
    EXPECT_EQ(r.options.dataDir->string(), "d");
}

TEST(CommandLine, RefusesBadArguments) {
    const std::vector<std::vector<std::string>> bad = {
        {"--scene"},
        {"--scene", "1000"},
        {"--scene", "-1"},
        {"--scene", "3x"},
        {"--mode", "3"},
        {"--frames", "-5"},
        {"--frames", "1e3"},
        {"--dt", "0"},
        {"--dt", "nan"},
        {"--dt", "inf"},
        // Frame times the game would not run as given, or text that only
        // looks like a number.
        {"--dt", "0.2"},
        {"--dt", "1"},
        {"--dt", "0.000001"},
        {"--dt", " 0.02"},
        {"--dt", "0.02 "},
        {"--dt", "0x1p-6"},
        {"--dt", "+0.02"},
        {"--scene", " 3"},
        {"--frames", "+5"},
        {"--soak", "0x10"},
        {"--dump-every", "10"},  // without --dump
        {"--dump", "x", "--dump-every", "0"},
        {"--input", ""},
        {"--bogus"},
        {"prefs"},
        {"prefs", "--data-dir"},
    };
    for (const auto& args : bad) {
        // Joined only for the failure message, so that it shows which list was accepted.
        std::string joined;
        for (auto& a : args) joined += a + " ";
        ParseResult r = ParseCommandLine(args);
        EXPECT_FALSE(r.ok) << joined;
        EXPECT_FALSE(r.error.empty()) << joined;
    }
}

// Tries both ends of the range, 0.00001 and 0.1, a value inside it and one in exponent form.
TEST(CommandLine, FrameTimeRangeIsInclusiveAndNamedInTheError) {
    for (const char* dt : {"0.00001", "0.1", "0.02", "1e-2"}) {
        ParseResult r = ParseCommandLine({"--headless", "--dt", dt});
        EXPECT_TRUE(r.ok) << dt << ": " << r.error;
    }
    // 0.5 is a proper number but too large, so the message has to state the range.
    ParseResult r = ParseCommandLine({"--headless", "--dt", "0.5"});
    ASSERT_FALSE(r.ok);
    EXPECT_NE(r.error.find("0.00001 to 0.1"), std::string::npos) << r.error;
}

TEST(CommandLine, DataFolderFollowsXdgThenHome) {
    AppOptions o;
    setenv("XDG_DATA_HOME", "/xdg", 1);
    EXPECT_EQ(ResolveDataDir(o).string(), "/xdg/parkline");
    // XDG_DATA_HOME has to go before the second check, because it is preferred to HOME while set.
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", "/home/rider", 1);
    EXPECT_EQ(ResolveDataDir(o).string(), "/home/rider/.local/share/parkline");
}
