/*
 * Drives one S-K-A-T-E run with key timings from the environment and prints what comes of it. The
 * rider's place and state are printed every 30 frames, and the trick and fall events of the run at
 * the end. It expects nothing, so its output has to be read.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include "RunWorld.h"
namespace {
using runtest::RunWorld;
void Dump(RunWorld& game, size_t from) {
    const auto& all = game.world.events().all();
    for (size_t i = from; i < all.size(); ++i) {
        const auto& e = all[i];
        if (e.type == "skateTrickLanded" || e.type == "skateLineMissed" || e.type == "fallRequested" || e.type == "trickLine")
            std::printf("%s %s\n", e.type.c_str(), e.data.dump().c_str());
    }
}
TEST(Scratch, Try) {
    const char* env = std::getenv("SPOT");
    const int spot = env ? std::atoi(env) : 1;
    const int up = std::atoi(std::getenv("UP")), sp = std::atoi(std::getenv("SP")), rel = std::atoi(std::getenv("REL"));
    const int kd = std::atoi(std::getenv("KD")), ku = std::atoi(std::getenv("KU"));
    const std::string key = std::getenv("KEY");
    RunWorld game;
    MenuToMap& m = game.LaunchRun(100, 1);
    m.SkateCurrentSpotInt = spot;
    m.LoadSkateSpot();
    game.RunFrames(5);
    // A key name that is not known falls back to Space.
    pl::KeyCode k = pl::KeyFromName(key).value_or(pl::KeyCode::Space);
    const int start = game.frame();
    // Events from the launch and the loading of the spot lie before this index and are left out of
    // the dump.
    size_t from = game.world.events().all().size();
    for (int f = 0; f < 420; ++f) {
        const int t = f;
        // Timings are frame numbers of this loop; one outside 0 to 419 is not reached, and its
        // press or release does not happen.
        if (t == 0) game.Key(pl::KeyCode::UpArrow, true);
        if (t == up) game.Key(pl::KeyCode::UpArrow, false);
        if (t == sp) game.Key(pl::KeyCode::Space, true);
        if (t == rel) game.Key(pl::KeyCode::Space, false);
        if (t == kd) game.Key(k, true);
        if (t == ku) game.Key(k, false);
        game.RunFrames(1);
        if (f % 30 == 0) { auto p = game.Rider()->transform().position(); std::printf("f%d %.2f %.2f %.2f g%d s%d %s\n", f, p.x, p.y, p.z, game.Rider()->Grounded, game.Rider()->Sliding ? 1 : 0, game.Rider()->CurTrickName.c_str()); }
    }
    (void)start;
    Dump(game, from);
}
}
