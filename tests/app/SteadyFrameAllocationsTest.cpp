// A riding frame should not touch the heap: the timing run counts every
// operator new per frame, and the usual frame (no fall, no new label, no
// sound starting) must make none, with and without a best run's ghost.
#include <regex>

#include "AppProcess.h"

namespace {

struct AllocationFigures {
    bool found = false;
    double median = -1;
    int frames = 0, zeroFrames = 0;
};

AllocationFigures ReadFigures(const std::string& report) {
    AllocationFigures f;
    std::smatch m;
    static const std::regex line(
        R"(allocations per frame: median ([0-9.]+),[^;]*; ([0-9]+) of ([0-9]+) frames allocate nothing)");
    if (std::regex_search(report, m, line)) {
        f.found = true;
        f.median = std::stod(m[1].str());
        f.zeroFrames = std::stoi(m[2].str());
        f.frames = std::stoi(m[3].str());
    }
    return f;
}

}  // namespace

class SteadyFrameAllocations : public AppProcessTest {};

TEST_F(SteadyFrameAllocations, TheRideAndTheGhostRaceAllocateNothingInTheUsualFrame) {
    // The first run closes a timed run and keeps it as the best, so the second races its ghost.
    const AppRunResult record = Run("--headless --bench --scene 100 --mode 0 --frames 9200" + Data());
    ASSERT_EQ(record.exitCode, 0) << record.output;
    ASSERT_TRUE(std::filesystem::exists(dir / "data" / "BestRun100.ghost")) << record.output;
    const AppRunResult race = Run("--headless --bench --scene 100 --mode 0 --frames 1800" + Data());
    ASSERT_EQ(race.exitCode, 0) << race.output;

    for (const AppRunResult* run : {&record, &race}) {
        const AllocationFigures f = ReadFigures(run->output);
        ASSERT_TRUE(f.found) << run->output;
        EXPECT_EQ(f.median, 0.0) << run->output;
        // Falls, trick labels and sounds starting allocate; they are the few frames.
        EXPECT_GT(f.zeroFrames, f.frames * 8 / 10) << run->output;
    }
}
