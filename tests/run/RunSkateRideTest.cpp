// A whole S-K-A-T-E game on the test park ridden by a scripted rider: every
// one of the twenty tricks is landed by the real rider from its spot (keys
// held over frames, as a player would), each "Trick Landed!" window is left
// with "Next", and the game ends won, with its record and XP screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <vector>

#include "RunWorld.h"
#include "platform/Log.h"
#include "save/PrefKeys.h"

namespace {

using runtest::RunWorld;
using K = pl::KeyCode;

constexpr int kSettleFrames = 45;

struct Hold {
    int from, to;  // frames after the rider is placed at the spot
    K key;
};
struct Ride {
    const char* trick;  // the text asked for, lines joined by "\r\n"
    std::vector<Hold> keys;
};

// Off the kicker: pedal, crouch and let go at its lip, then the trick.
Ride KickerAir(const char* trick, K key, bool grab) {
    return {trick, {{0, 300, K::UpArrow}, {150, 183, K::Space}, {190, grab ? 225 : 215, key}}};
}
// Up the quarter pipe and out of it, a grab on the way.
Ride QuarterPipeGrab(const char* trick, K key) {
    return {trick, {{0, 400, K::UpArrow}, {200, 240, key}}};
}
// Hop onto the rail or ledge in line with it; a manual held onto it makes an Icepick.
Ride Grind(const char* trick, int manualFrom = -1, int manualTo = -1) {
    Ride r{trick, {{0, 300, K::UpArrow}, {100, 150, K::Space}}};
    if (manualFrom >= 0)
        r.keys.push_back({manualFrom, manualTo, K::Q});
    return r;
}
Ride Manual() {
    return {"Manual", {{0, 300, K::UpArrow}, {10, 300, K::Q}}};
}
Ride NoseManual() {
    return {"Nose Manual", {{0, 60, K::UpArrow}, {60, 400, K::DownArrow}, {62, 400, K::E}}};
}

TEST(SkateRide, AScriptedRiderWinsTheWholeGameOnTheTestPark) {
    const std::vector<Ride> rides = {
        KickerAir("Tailwhip", K::Alpha5, false),
        KickerAir("X-Up", K::Alpha1, true),
        KickerAir("Barspin", K::Alpha8, false),
        KickerAir("Can Can", K::Alpha3, true),
        KickerAir("No Footer", K::Alpha7, true),
        Grind("Double Peg"),
        Grind("Icepick", 140, 200),
        Manual(),
        Grind("Double Peg\r\nManual", 170, 260),
        Grind("Icepick\r\nManual", 140, 260),
        QuarterPipeGrab("X-Up", K::Alpha1),
        QuarterPipeGrab("Superman", K::Alpha4),
        QuarterPipeGrab("Turndown", K::Alpha2),
        QuarterPipeGrab("Tabletop", K::Alpha6),
        QuarterPipeGrab("Can Can", K::Alpha3),
        Manual(),
        NoseManual(),
        Grind("Double Peg"),
        Grind("Icepick", 140, 200),
        Grind("Icepick\r\nManual", 140, 260),
    };
    RunWorld game;
    // The same ride as an input script for the game's --input (written when asked for).
    std::vector<std::string> script;
    const auto key = [&](K k, bool down) {
        game.Key(k, down);
        script.push_back(std::to_string(game.frame()) + " key " + (down ? "down " : "up ") +
                         std::string(pl::KeyName(k)));
    };
    MenuToMap& m = game.LaunchRun(parkline::kTestParkScene, 1);
    PlayerScript* rider = game.Rider();
    ASSERT_NE(rider, nullptr);

    for (size_t i = 0; i < rides.size(); ++i) {
        const Ride& ride = rides[i];
        SCOPED_TRACE(testing::Message() << "trick " << i + 1 << ": " << ride.trick);
        ASSERT_EQ(m.SkateCurrentTrickText, ride.trick) << "the park asks for the scripted trick";
        const size_t landedBefore = game.Events("skateTrickLanded").size();
        bool landed = false;
        // Each ride starts from a standstill: braking first, as he may still roll.
        key(K::DownArrow, true);
        game.RunFrames(kSettleFrames);
        key(K::DownArrow, false);
        for (int f = 0; f < 500 && !landed; ++f) {
            for (const Hold& h : ride.keys) {
                if (f == h.from)
                    key(h.key, true);
                if (f == h.to)
                    key(h.key, false);
            }
            game.RunFrames(1);
            landed = game.Events("skateTrickLanded").size() > landedBefore;
        }
        for (const Hold& h : ride.keys)
            if (h.to >= 0)
                key(h.key, false);
        std::string missed;
        for (const pl::GameEvent* e : game.Events("skateLineMissed"))
            missed += " [" + e->data["released"].get<std::string>() + "]";
        ASSERT_TRUE(landed) << "lines landed instead:" << missed;
        ASSERT_EQ(m.SkateLetters, 0) << "no fall on the way";
        if (i + 1 == rides.size())
            break;
        for (int f = 0; f < 40 && m.SkateGUIShow < 1.0f; ++f)
            game.RunFrames(1);
        const pl::GuiItem* next = game.recorder.Find(pl::GuiControlKind::Button, "Next");
        ASSERT_NE(next, nullptr);
        const pl::Vector2 at{next->rect.center().x, game.recorder.screenHeight() - next->rect.center().y};
        script.push_back(pl::Str(game.frame() + 1, " pointer down ", at.x, " ", at.y));
        script.push_back(pl::Str(game.frame() + 2, " pointer up ", at.x, " ", at.y));
        ASSERT_TRUE(game.recorder.Click("Next"));
        game.RunFrames(3);
        ASSERT_TRUE(rider->enabled);
    }

    EXPECT_TRUE(m.TimeUp);
    EXPECT_EQ(m.PointsEarned, 20);
    game.RunFrames(2);
    EXPECT_NE(game.recorder.Find(pl::GuiControlKind::Label, "Congratulations! You won!"), nullptr);
    EXPECT_NE(game.recorder.Find(pl::GuiControlKind::Label, "Completed 20/20 Tricks"), nullptr);
    EXPECT_EQ(game.prefs->GetInt(PrefKeys::SkateScoreMap(parkline::kTestParkScene)), 20);
    ASSERT_TRUE(game.recorder.Click("Continue"));
    game.RunFrames(3);
    EXPECT_TRUE(m.ShowAd);
    EXPECT_EQ(game.prefs->GetInt(PrefKeys::AccPoints), m.XPEarned);
    EXPECT_GT(m.XPEarned, 0);

    if (const char* file = std::getenv("PARKLINE_WRITE_SKATE_SCRIPT")) {
        std::ofstream out(file);
        out << "# A S-K-A-T-E game on the test park (--scene 100 --mode 1), won by the\n"
               "# scripted rider of the run tests; headless at the default frame time.\n"
               "# Written by SkateRide.AScriptedRiderWinsTheWholeGameOnTheTestPark with\n"
               "# PARKLINE_WRITE_SKATE_SCRIPT set to this file's name.\n";
        for (const std::string& line : script)
            out << line << "\n";
    }
}

}  // namespace
