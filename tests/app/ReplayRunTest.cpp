// Recording a run and playing it back through the game binary: the replay
// reproduces the run (state hashes and the whole dump), carries its profile,
// and a changed file fails verification at the first hash after the change.
#include <nlohmann/json.hpp>

#include "AppProcess.h"

namespace {

// Pedal, steer right, jump: enough for the rider to cover ground and leave it.
constexpr const char* kRide =
    "0 key down UpArrow\n"
    "120 key down RightArrow\n"
    "200 key up RightArrow\n"
    "300 key down Space\n"
    "330 key up Space\n"
    "400 key down LeftArrow\n"
    "460 key up LeftArrow\n";

class ReplayRun : public AppProcessTest {
protected:
    // Records 600 frames of the ride on the test park into "ride.replay".
    void Record(const std::string& extra = "") {
        Write("ride.txt", kRide);
        AppRunResult r = Run("--headless --scene 100 --frames 600 --input " + Path("ride.txt") + " --record " +
                             Path("ride.replay") + " --dump " + Path("recorded.json") + Data() + extra);
        ASSERT_EQ(r.exitCode, 0) << r.output;
    }
    // The replay with one line replaced.
    void Tamper(const std::string& from, const std::string& to) {
        std::string text = Read("ride.replay");
        size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        Write("tampered.replay", text);
    }
};

}  // namespace

TEST_F(ReplayRun, RecordReplayVerifyReproducesTheRun) {
    Record();
    const std::string replay = Read("ride.replay");
    EXPECT_EQ(replay.rfind("parkline-replay 1\nversion ", 0), 0u);
    EXPECT_NE(replay.find("\nscene 100\n"), std::string::npos);
    EXPECT_NE(replay.find("\ninput 300 key down Space\n"), std::string::npos);
    EXPECT_NE(replay.find("\nframes 600\n"), std::string::npos);

    AppRunResult r = Run("--headless --replay " + Path("ride.replay") + " --verify --dump " + Path("replayed.json") +
                         Data("other"));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("replay matches: 10 state hashes checked"), std::string::npos) << r.output;

    // Beyond the hash: every dumped field and event comes out the same.
    auto recorded = nlohmann::json::parse(Read("recorded.json"));
    auto replayed = nlohmann::json::parse(Read("replayed.json"));
    ASSERT_TRUE(recorded["objects"].contains("PlayerPfb(Clone)"));
    EXPECT_EQ(recorded["objects"], replayed["objects"]);
    EXPECT_EQ(recorded["events"], replayed["events"]);
    EXPECT_EQ(recorded["frame"], replayed["frame"]);
}

TEST_F(ReplayRun, TheProfileTravelsWithTheReplayAndStaysUntouched) {
    ASSERT_EQ(Run("prefs" + Data() + " set-float CamDistance 5.5").exitCode, 0);
    Record();
    EXPECT_NE(Read("ride.replay").find("pref\tfloat\tCamDistance\t5.5\n"), std::string::npos);
    // Played from a profile that never had the setting: the recorded one applies ...
    AppRunResult r = Run("--headless --replay " + Path("ride.replay") + " --verify --dump " + Path("replayed.json") +
                         Data("other"));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    auto replayed = nlohmann::json::parse(Read("replayed.json"));
    EXPECT_FLOAT_EQ(replayed["objects"]["Main Camera"]["SmoothFollow"]["distance"].get<float>(), 5.5f);
    // ... and the playback's own profile folder gets none of it.
    EXPECT_EQ(Run("prefs" + Data("other") + " get CamDistance").exitCode, 1);
}

TEST_F(ReplayRun, AChangedInputFailsAtTheNextHash) {
    Record();
    // Steering right 30 frames longer: the run parts from the recording at frame 200,
    // and the first hash after that is the one of frame 240.
    Tamper("\ninput 200 key up RightArrow\n", "\ninput 230 key up RightArrow\n");
    AppRunResult r = Run("--headless --replay " + Path("tampered.replay") + " --verify" + Data());
    EXPECT_EQ(r.exitCode, 3) << r.output;
    EXPECT_NE(r.output.find("replay diverges at frame 240"), std::string::npos) << r.output;
}

TEST_F(ReplayRun, AChangedHashFailsAtItsFrameAndOnlyVerifyMakesItAnError) {
    Record();
    const std::string replay = Read("ride.replay");
    const size_t at = replay.find("\nhash 360 ");
    ASSERT_NE(at, std::string::npos);
    Tamper(replay.substr(at, 26), "\nhash 360 0000000000000000");
    AppRunResult r = Run("--headless --replay " + Path("tampered.replay") + " --verify" + Data());
    EXPECT_EQ(r.exitCode, 3) << r.output;
    EXPECT_NE(r.output.find("replay diverges at frame 360"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("recorded 0000000000000000"), std::string::npos) << r.output;

    r = Run("--headless --replay " + Path("tampered.replay") + Data());
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("replay diverges at frame 360"), std::string::npos) << r.output;
}

TEST_F(ReplayRun, UnreadableReplaysAreReportedNotPlayed) {
    AppRunResult r = Run("--headless --replay " + Path("missing.replay") + " --verify" + Data());
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("cannot read"), std::string::npos) << r.output;

    Write("input.txt", kRide);  // an input script is not a replay
    r = Run("--headless --replay " + Path("input.txt") + Data());
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("line 1: not a replay file"), std::string::npos) << r.output;

    r = Run("--headless --scene 100 --frames 5 --record " + Path("no/such/folder/x.replay") + Data());
    EXPECT_EQ(r.exitCode, 1) << r.output;
}

// A ride recorded by an older build (pedalling, turns, jumps with tricks, a
// manual and a crash on the test park): moving code between folders or
// reorganising the rider must leave every one of its states the same.
TEST_F(ReplayRun, ARideRecordedByAnEarlierBuildStillVerifies) {
    const std::string fixture = std::string(PARKLINE_SOURCE_DIR) + "/tests/app/fixtures/testpark-timed-ride.replay";
    AppRunResult r = Run("--headless --replay " + fixture + " --verify" + Data());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("replay matches: 30 state hashes checked"), std::string::npos) << r.output;
}
