// Runs the game binary the way a player, a test script or CI would.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "content/RiderLauncher.h"
#include "rider/HudLayout.h"

namespace fs = std::filesystem;

namespace {

// What one run of the game left behind. An exit code of -1 means the command could not be started
// or did not exit normally.
struct RunResult {
    int exitCode = -1;
    std::string output;
};

// Gives each test a scratch folder and a way to run the game through the shell, collecting its
// text and exit code.
class HeadlessRun : public ::testing::Test {
protected:
    fs::path dir;

    void SetUp() override {
        // The process id and the test name keep tests that run at the same time out of each
        // other's folders.
        dir = fs::temp_directory_path() / ("parkline-headless-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run with the same process id may have left, so that old dumps
        // or preferences cannot affect a result.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    // GoogleTest calls this after a failed ASSERT in the test body too, so the folder goes either
    // way.
    void TearDown() override { fs::remove_all(dir); }

    RunResult Run(const std::string& args) {
        // Error messages are merged into the output, so tests can search both in one string. The
        // shell splits `args`, so a value with spaces needs its own quotes.
        std::string cmd = std::string(PARKLINE_BINARY_DIR) + "/src/parkline " + args + " 2>&1";
        RunResult r;
        FILE* pipe = popen(cmd.c_str(), "r");
        if (!pipe)
            return r;
        char buf[4096];
        size_t n;
        // Reads until the child closes its end. The buffer is not null-terminated, hence the
        // append with a length.
        while ((n = fread(buf, 1, sizeof buf, pipe)) > 0)
            r.output.append(buf, n);
        // pclose waits for the child and returns a wait status, not an exit code; exit code 2 has
        // to be unpacked with WEXITSTATUS.
        int status = pclose(pipe);
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return r;
    }
    std::string Data() const { return " --data-dir " + (dir / "data").string(); }
    void Write(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }
    static std::string Read(const fs::path& file) {
        std::ifstream in(file);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
};

}  // namespace

// Without --dump-every the file holds one JSON document for the end of the run, so it can be
// parsed in one piece.
TEST_F(HeadlessRun, WritesAValidDump) {
    RunResult r = Run("--headless --scene 0 --frames 10 --dump " + (dir / "out.json").string() + Data());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    auto dump = nlohmann::json::parse(Read(dir / "out.json"));
    EXPECT_EQ(dump["frame"], 10);
    EXPECT_EQ(dump["scene"], 0);
    // Ten frames at the default step of 1/60 second, about 0.1667.
    EXPECT_NEAR(dump["time"].get<double>(), 10.0 / 60.0, 1e-5);
    EXPECT_TRUE(dump["objects"].is_object());
    ASSERT_TRUE(dump["events"].is_array());
    ASSERT_FALSE(dump["events"].empty());
    EXPECT_EQ(dump["events"][0]["type"], "sceneLoaded");
    EXPECT_EQ(dump["events"][0]["frame"], 0);
    // The log file lands in the data folder.
    EXPECT_TRUE(fs::exists(dir / "data" / "parkline.log"));
}

TEST_F(HeadlessRun, AppliesTheInputScriptAtTheFramesItNames) {
    // The lines are deliberately not in frame order: the touch at 4 follows the key at 5, and the
    // tilt at 3 comes last. Each must still act at its own frame.
    Write(dir / "input.txt",
          "# hold right from frame 2 to 5, tap a touch at frame 4\n"
          "2 key down RightArrow\n"
          "5 key up RightArrow\n"
          "4 touch 0 began 100 200\n"
          "6 touch 0 ended 100 200\n"
          "3 tilt 0.5 -0.5 0\n");
    RunResult r = Run("--headless --scene 0 --frames 8 --dt 0.05 --dump-every 1 --input " +
                      (dir / "input.txt").string() + " --dump " + (dir / "out.jsonl").string() + Data());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::istringstream lines(Read(dir / "out.jsonl"));
    std::vector<nlohmann::json> dumps;
    for (std::string line; std::getline(lines, line);)
        dumps.push_back(nlohmann::json::parse(line));
    // The count has to be certain before the lambdas below index into the list.
    ASSERT_EQ(dumps.size(), 8u);  // one every frame; the end coincides with the last
    auto keys = [&](int frame) { return dumps[static_cast<size_t>(frame)]["input"]["keys"]; };
    auto horizontal = [&](int frame) {
        return dumps[static_cast<size_t>(frame)]["input"]["Horizontal"].get<double>();
    };
    // dumps[i] is the state after frame i.
    EXPECT_TRUE(keys(1).empty());
    // The key is down from frame 2 to frame 4; the release named for frame 5 already shows in that
    // frame's state.
    EXPECT_EQ(keys(2), nlohmann::json::array({"RightArrow"}));
    EXPECT_EQ(keys(4), nlohmann::json::array({"RightArrow"}));
    EXPECT_TRUE(keys(5).empty());
    EXPECT_EQ(horizontal(1), 0.0);
    // One frame of 0.05 s at 3 per second gives 0.15. By frame 4 the key has counted for three
    // frames, which gives 0.45.
    EXPECT_NEAR(horizontal(2), 0.15, 1e-5);  // ramps at 3 per second
    EXPECT_NEAR(horizontal(4), 0.45, 1e-5);
    EXPECT_TRUE(dumps[3]["input"]["touches"].empty());
    EXPECT_EQ(dumps[4]["input"]["touches"][0]["phase"], "began");
    // No line names the touch at frame 5, so it stays down without moving. Its end is visible for
    // one frame, and at frame 7 it is gone.
    EXPECT_EQ(dumps[5]["input"]["touches"][0]["phase"], "stationary");
    EXPECT_EQ(dumps[6]["input"]["touches"][0]["phase"], "ended");
    EXPECT_TRUE(dumps[7]["input"]["touches"].empty());
    EXPECT_NEAR(dumps[3]["input"]["tilt"][0].get<double>(), 0.5, 1e-6);
    // JSON Lines carry the events since the previous line: the scene load only once.
    int loads = 0;
    // The comparison adds 1 for each scene load and 0 for other events.
    for (auto& d : dumps)
        for (auto& e : d["events"])
            loads += e["type"] == "sceneLoaded";
    EXPECT_EQ(loads, 1);
}

TEST_F(HeadlessRun, DumpEveryAlsoWritesTheEnd) {
    RunResult r = Run("--headless --scene 0 --frames 25 --dump-every 10 --dump " +
                      (dir / "out.jsonl").string() + Data());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::istringstream lines(Read(dir / "out.jsonl"));
    std::vector<int> frames;
    for (std::string line; std::getline(lines, line);)
        frames.push_back(nlohmann::json::parse(line)["frame"]);
    // 25 is not a multiple of 10, so the end gets a line of its own after 10 and 20.
    EXPECT_EQ(frames, (std::vector<int>{10, 20, 25}));
}

// Exit code 1 stands for a file that cannot be used, 2 for an argument that is refused.
TEST_F(HeadlessRun, ReportsBadInputAndBadArguments) {
    // The first line is valid, so the message has to point at the second.
    Write(dir / "bad.txt", "0 key down Space\n1 key sideways Space\n");
    RunResult r = Run("--headless --scene 0 --frames 5 --input " + (dir / "bad.txt").string() + Data());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find("line 2"), std::string::npos) << r.output;

    r = Run("--headless --scene 0 --input " + (dir / "missing.txt").string() + Data());
    EXPECT_EQ(r.exitCode, 1);

    // The folders above the dump file do not exist, and the run must fail instead of carrying on
    // without a dump.
    r = Run("--headless --scene 0 --dump " + (dir / "no" / "such" / "folder" / "x.json").string() + Data());
    EXPECT_EQ(r.exitCode, 1);

    r = Run("--headless --scene 1000" + Data());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.output.find("usage"), std::string::npos);

    r = Run("--headless --scene 99" + Data());  // a test-scene number nothing registered
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.output.find("parkline: there is no scene 99"), std::string::npos) << r.output;
    // It says which scenes there are, the development ones by name.
    EXPECT_NE(r.output.find("0 the main menu, 1 to 10 the maps, 11 the custom park"), std::string::npos);
    EXPECT_NE(r.output.find("100 the test park"), std::string::npos);
}

// Each call is a separate process, so a value can reach the next one only through the data folder.
TEST_F(HeadlessRun, PrefsCommandEditsTheProfileTheGameReads) {
    ASSERT_EQ(Run("prefs" + Data() + " set-int AccPoints 12345").exitCode, 0);
    // The inner quotes are for the shell, which then passes "a b" as one argument.
    ASSERT_EQ(Run("prefs" + Data() + " set-string GUIPositions \"a b\"").exitCode, 0);
    RunResult got = Run("prefs" + Data() + " get AccPoints");
    EXPECT_EQ(got.exitCode, 0);
    EXPECT_EQ(got.output, "12345\n");
    RunResult list = Run("prefs" + Data() + " list");
    EXPECT_EQ(list.output, "AccPoints\tint\t12345\nGUIPositions\tstring\ta b\n");
    // A missing key gives 1, while a value that is not a number gives 2.
    EXPECT_EQ(Run("prefs" + Data() + " get Missing").exitCode, 1);
    EXPECT_EQ(Run("prefs" + Data() + " set-int AccPoints lots").exitCode, 2);
}

// The launched run lays the rider's HUD out for the screen of the run (here
// --size), not for a default one: on 4:3 the buttons sit lower than on 16:9.
TEST_F(HeadlessRun, TheRidersHudIsLaidOutForTheRunsScreen) {
    // The two shapes are 4:3, about 1.333, and 16:9, about 1.778. A layout made for a fixed screen
    // could match at most one of them if their positions differ.
    for (auto [size, aspect] :
         {std::pair{"1024x768", 1024.0f / 768.0f}, std::pair{"1280x720", 1280.0f / 720.0f}}) {
        // Adds the screen size to each failure message, as the checks are the same for both
        // rounds.
        SCOPED_TRACE(size);
        const fs::path dump = dir / "hud.json";
        RunResult r = Run(std::string("--headless --scene 100 --touch --frames 5 --size ") + size +
                          " --dump " + dump.string() + Data());
        ASSERT_EQ(r.exitCode, 0) << r.output;
        nlohmann::json rider =
            nlohmann::json::parse(Read(dump))["objects"]["PlayerPfb(Clone)"]["PlayerScript"];
        std::vector<pl::Vector2> positions, sizes;
        // The expected positions come from the layout function itself, so the test follows a
        // changed layout and checks only that the run used the right aspect.
        hud::DefaultLayout(aspect, false, positions, sizes);
        // Both lists must have the same length before the loop indexes them together.
        ASSERT_EQ(rider["GUIPositions"].size(), positions.size());
        for (size_t k = 0; k < positions.size(); ++k) {
            // The dump stores a position as an array, x first and then y. The small tolerance
            // allows for rounding on the way through text.
            EXPECT_NEAR(rider["GUIPositions"][k][0].get<float>(), positions[k].x, 1e-5f) << "element " << k;
            EXPECT_NEAR(rider["GUIPositions"][k][1].get<float>(), positions[k].y, 1e-5f) << "element " << k;
        }
    }
}
