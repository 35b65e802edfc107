// The options of replays, soaks and benchmarks, and the mixes they refuse.
#include <gtest/gtest.h>

#include "app/CommandLine.h"

using namespace parkline;

// Passes argument lists, without a program name, to ParseCommandLine and checks the ParseResult:
// the options when `ok` is set, the error text when it is not. Accepted lists are checked field by
// field, refused ones run through a table of expected messages, and the usage text is searched for
// the option names. The tests share no state, so they can run in any order.
TEST(ReplayCommandLine, ReadsTheNewOptions) {
    ParseResult r = ParseCommandLine({"--headless", "--replay", "run.replay", "--verify", "--dump", "out.json"});
    // Asserted rather than expected, so the test stops before it reads options that a failed parse
    // may not have filled.
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.options.mode, AppMode::Headless);
    EXPECT_EQ(r.options.replayFile->string(), "run.replay");
    EXPECT_TRUE(r.options.verify);

    r = ParseCommandLine({"--replay", "run.replay"});  // in the window
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.options.mode, AppMode::Window);
    // The whole result is replaced by each parse, so `verify` from the list before must not show
    // up here.
    EXPECT_FALSE(r.options.verify);

    r = ParseCommandLine({"--scene", "100", "--record", "mine.replay", "--size", "1920x1080"});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.options.recordFile->string(), "mine.replay");

    r = ParseCommandLine({"--headless", "--soak", "2.5", "--seed", "9", "--record", "fail.replay"});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_FLOAT_EQ(*r.options.soakMinutes, 2.5f);
    // Without --mode the flag stays false, which lets the program tell a mode that was left out
    // from one that was chosen.
    EXPECT_FALSE(r.options.gameModeGiven);
    EXPECT_EQ(r.options.seed, 9u);

    // Mode 0 is a real choice, so the flag has to follow the presence of --mode and not its value.
    r = ParseCommandLine({"--headless", "--soak", "1", "--mode", "0"});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r.options.gameModeGiven);

    r = ParseCommandLine({"--bench", "--scene", "100", "--quality", "4", "--size", "1920x1080", "--frames", "900"});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r.options.bench);
    EXPECT_EQ(r.options.frames, 900);
    // A plain benchmark leaves this off; it takes --finish-parts to turn it on, as the next list
    // does.
    EXPECT_FALSE(r.options.finishParts);

    r = ParseCommandLine({"--bench", "--finish-parts"});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r.options.finishParts);
}

TEST(ReplayCommandLine, RefusesMissingFilesAndBadCombinations) {
    // `says` is only a part of the expected message, so the rest of the wording can change without
    // breaking a row.
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    // A value that is absent and one that is empty are both refused, as the first two rows show.
    // For --soak, 0 and nan get the same message as a missing number; nan needs care in the
    // parser, because every ordered comparison with it is false.
    const Case cases[] = {
        {{"--replay"}, "--replay needs a file"},
        {{"--record", ""}, "--record needs a file"},
        {{"--headless", "--verify"}, "--verify needs --replay"},
        {{"--headless", "--scene", "100", "--verify"}, "--verify needs --replay"},
        {{"--headless", "--replay", "a", "--record", "b"}, "cannot be combined"},
        {{"--headless", "--replay", "a", "--scene", "3"}, "--scene cannot be combined with --replay"},
        {{"--headless", "--replay", "a", "--input", "in.txt"}, "--input cannot be combined with --replay"},
        {{"--headless", "--replay", "a", "--frames", "10"}, "--frames cannot be combined with --replay"},
        {{"--headless", "--replay", "a", "--seed", "2"}, "--seed cannot be combined with --replay"},
        {{"--replay", "a", "--screenshot", "x.png"}, "--screenshot cannot be combined with --replay"},
        {{"--soak", "2"}, "--soak needs --headless"},
        {{"--headless", "--soak"}, "--soak needs game minutes"},
        {{"--headless", "--soak", "0"}, "--soak needs game minutes"},
        {{"--headless", "--soak", "nan"}, "--soak needs game minutes"},
        {{"--headless", "--soak", "2", "--frames", "100"}, "--frames cannot be combined with --soak"},
        {{"--headless", "--soak", "2", "--input", "in.txt"}, "--input cannot be combined with --soak"},
        {{"--headless", "--soak", "2", "--replay", "a"}, "cannot be combined"},
        {{"--headless", "--soak", "2", "--dump", "x.json"}, "--soak cannot be combined with --dump"},
        {{"--bench", "--record", "x"}, "--bench cannot be combined"},
        {{"--bench", "--replay", "x"}, "--bench with --replay needs --headless"},
        {{"--headless", "--bench", "--soak", "1"}, "cannot be combined"},
        {{"--bench", "--dump", "x.json"}, "--bench cannot be combined with --dump"},
        {{"--finish-parts"}, "--finish-parts needs --bench in the window"},
        {{"--headless", "--bench", "--finish-parts"}, "--finish-parts needs --bench in the window"},
    };
    for (const Case& c : cases) {
        // The arguments are joined only to name the failing row in the output; the parser gets the
        // separate strings.
        std::string joined;
        for (auto& a : c.args) joined += a + " ";
        ParseResult r = ParseCommandLine(c.args);
        EXPECT_FALSE(r.ok) << joined;
        // Checking the text as well as `ok` catches a list refused for the wrong reason. For
        // example, `--soak 2` must fail for lack of --headless, not over its number.
        EXPECT_NE(r.error.find(c.says), std::string::npos) << joined << "-> " << r.error;
    }
}

TEST(ReplayCommandLine, UsageNamesTheNewOptions) {
    const std::string usage = UsageText();
    // Options that take a value are searched for together with its placeholder, so the usage text
    // must also show that a value is needed.
    for (const char* option : {"--record FILE", "--replay FILE", "--verify", "--soak MINUTES", "--bench"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
}
