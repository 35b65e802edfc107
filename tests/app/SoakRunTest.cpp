// The soak run on the game's own scenes: a pass, a planted failure that
// leaves a replay reproducing it, and the scenes it refuses.
#include <sstream>

#include "AppProcess.h"
#include "app/ReplayFile.h"
#include "app/SoakRunner.h"

using namespace parkline;

namespace {

class SoakRun : public AppProcessTest {};

AppOptions SoakOptions(float minutes) {
    AppOptions o;
    o.mode = AppMode::Headless;
    o.soakMinutes = minutes;
    o.seed = 5;
    return o;
}

}  // namespace

TEST_F(SoakRun, AShortSoakOfTheTestParkPasses) {
    AppRunResult r = Run("--headless --soak 0.2 --seed 3" + Data());
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("soak: scene 100 passed 720 frames"), std::string::npos) << r.output;
}

TEST_F(SoakRun, AFailureLeavesTheReplayThatReproducesIt) {
    AppOptions o = SoakOptions(0.5f);
    o.recordFile = dir / "failure.replay";
    // Every place counts as off the map here, so the check fails once a second has passed.
    SoakLimits limits;
    limits.boundsMargin = -1e9f;
    limits.outOfBoundsSeconds = 1.0f;
    std::ostringstream out, err;
    SceneSoak result = SoakScene(o, 100, limits, out, err);
    ASSERT_TRUE(result.failed) << out.str() << err.str();
    ASSERT_TRUE(result.failure.has_value());
    // A second and a frame or two: the rider is placed on the first frames of the scene.
    const int frame = result.failure->frame;
    EXPECT_GE(frame, 60);
    EXPECT_LE(frame, 65);
    EXPECT_NE(err.str().find("soak failure on scene 100 at frame " + std::to_string(frame)), std::string::npos)
        << err.str();
    EXPECT_NE(err.str().find("outside the map"), std::string::npos) << err.str();

    ReplayData replay;
    ReplayLoadResult loaded = LoadReplay(dir / "failure.replay", replay);
    ASSERT_TRUE(loaded.ok) << loaded.error;
    EXPECT_EQ(replay.header.scene, 100);
    EXPECT_EQ(replay.header.seed, 5u);
    EXPECT_EQ(replay.header.gameMode, 2);  // the soak rides free mode
    EXPECT_EQ(replay.frames, frame + 1);
    ASSERT_EQ(replay.failures.size(), 1u);
    EXPECT_EQ(replay.failures[0].first, frame);
    ASSERT_FALSE(replay.hashes.empty());
    EXPECT_EQ(replay.hashes.back().frame, frame + 1);  // the state at the failure is in the file
    EXPECT_FALSE(replay.input.empty());

    // Played back, the run reaches the failing state again, hash for hash.
    AppRunResult r = Run("--headless --replay " + Path("failure.replay") + " --verify" + Data());
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("replay matches: 2 state hashes checked"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("the recording noted at frame " + std::to_string(frame)), std::string::npos) << r.output;
}

TEST_F(SoakRun, TheSameSeedSoaksTheSameWay) {
    // Two soaks that fail at the same place write the same replay.
    SoakLimits limits;
    limits.boundsMargin = -1e9f;
    limits.outOfBoundsSeconds = 20.0f;
    std::string texts[2];
    for (int i = 0; i < 2; ++i) {
        AppOptions o = SoakOptions(1.0f);
        o.recordFile = dir / ("run" + std::to_string(i) + ".replay");
        std::ostringstream out, err;
        ASSERT_TRUE(SoakScene(o, 100, limits, out, err).failed);
        texts[i] = Read("run" + std::to_string(i) + ".replay");
    }
    EXPECT_EQ(texts[0], texts[1]);
    EXPECT_NE(texts[0].find("\nhash 1200 "), std::string::npos);
}

TEST_F(SoakRun, RefusesScenesItCannotRide) {
    AppRunResult r = Run("--headless --soak 0.1 --scene 99" + Data());
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_NE(r.output.find("there is no scene 99"), std::string::npos) << r.output;
}
