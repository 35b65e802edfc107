#pragma once
// How the run and the menu reach the recorded runs, which the program's top
// layer keeps: the run manager says when a scored run has ended (and whether
// it set the record) and offers to watch it from its results screen; the
// menu lists the kept replays and opens one. The top layer sets the one
// port as a world service; without it (tests of the run alone) nothing is
// recorded and neither button is drawn.
#include <cstdint>
#include <string>
#include <vector>

namespace run {

// One kept replay, as the menu's list shows it.
struct ReplayListing {
    std::string id;        // what Watch takes
    int scene = 0;         // the map's scene number
    int gameMode = 0;
    int score = 0;
    bool best = false;     // the map's best run, else its last one
    int64_t recordedAt = 0;  // unix seconds
};

class ReplayPort {
public:
    virtual ~ReplayPort() = default;
    // A timed or S-K-A-T-E run has ended and its results show.
    virtual void RunFinished(int scene, int gameMode, int score, bool beatRecord) = 0;
    // Whether the run now being played is recorded and can be watched.
    virtual bool CanWatchThisRun() const = 0;
    // Opens the theatre on the run now being played; the run waits meanwhile.
    virtual void WatchThisRun() = 0;
    // The kept replays, best then last run of each map, by map.
    virtual std::vector<ReplayListing> Replays() = 0;
    virtual void Watch(const std::string& id) = 0;
};

}  // namespace run
