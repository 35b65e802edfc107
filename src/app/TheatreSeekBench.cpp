/*
 * Times the opening of a replay, then twenty seeks and one run from start to end. One player
 * serves them all, so what a seek costs depends on where the one before it stopped. A refused
 * replay returns 1 before any seek.
 */
#include "app/TheatreSeekBench.h"

#include <algorithm>
#include <chrono>
#include <ostream>
#include <random>
#include <vector>

#include "app/TheatrePlayer.h"

namespace parkline {
namespace {

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int RunTheatreSeekBench(const AppOptions& options, std::ostream& out, std::ostream& err) {
    TheatrePlayer player;
    std::string why;
    auto start = std::chrono::steady_clock::now();
    if (!player.Open(*options.replayFile, options, &why)) {
        err << why << '\n';
        return 1;
    }
    const double openSeconds = Seconds(start);
    const int frames = player.frames();
    out << "replay: " << frames << " frames; opened and checked in " << openSeconds << " s\n";

    std::mt19937 pick(26);
    // Both ends count, so a draw can be 0 or the very end.
    std::uniform_int_distribution<int> anywhere(0, frames);
    std::vector<double> seeks;
    for (int i = 0; i < 20; ++i) {
        const int to = anywhere(pick);
        start = std::chrono::steady_clock::now();
        player.SeekTo(to);
        seeks.push_back(Seconds(start));
        out << "  seek to frame " << to << ": " << seeks.back() << " s\n";
    }
    // The rewind is left out of the timing, so the next figure covers the whole run.
    player.SeekTo(0);
    start = std::chrono::steady_clock::now();
    player.SeekTo(frames);
    const double whole = Seconds(start);

    std::vector<double> sorted = seeks;
    std::sort(sorted.begin(), sorted.end());
    // Twenty values have two middle ones, at indexes 9 and 10.
    const double median = (sorted[9] + sorted[10]) / 2.0;
    out << "20 seeks: median " << median << " s, worst " << sorted.back() << " s\n";
    out << "from the start to the end (" << frames << " frames): " << whole << " s\n";
    return 0;
}

}  // namespace parkline
