// What a soak covers: a touch build is ridden with touches (it ignores
// keys), a timed soak keeps riding run after run, and every map scene of the
// scene table is soaked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>

#include "app/SoakRunner.h"
#include "app/SoakTouchBot.h"
#include "content/SceneTable.h"
#include "platform/World.h"

using namespace parkline;

namespace {

constexpr int kTestPark = 100;  // the test park scene

AppOptions SoakOptions(float minutes, int seed) {
    AppOptions o;
    o.mode = AppMode::Headless;
    o.soakMinutes = minutes;
    o.seed = static_cast<uint64_t>(seed);
    return o;
}

// The count after "<type> " in a soak summary's event list.
int EventCount(const std::string& summary, const std::string& type) {
    const size_t at = summary.find(" " + type + " ");
    return at == std::string::npos ? 0 : std::stoi(summary.substr(at + type.size() + 2));
}

// The rider's range along x and z in a summary ("ranged over (x, y, z) to (x, y, z)").
float RangeRidden(const std::string& summary) {
    float x0, y0, z0, x1, y1, z1;
    const size_t at = summary.find("ranged over (");
    if (at == std::string::npos) return 0.0f;
    if (std::sscanf(summary.c_str() + at, "ranged over (%f, %f, %f) to (%f, %f, %f)", &x0, &y0, &z0, &x1, &y1, &z1) != 6)
        return 0.0f;
    return std::max(x1 - x0, z1 - z0);
}

}  // namespace

TEST(SoakTouchBot, TouchesOnlyTheControlsAndTilts) {
    // A layout of small buttons spread over a 1000 x 500 screen.
    std::vector<pl::Rect> rects;
    for (int k = 0; k < 16; ++k) rects.emplace_back(60.0f * k, 400.0f, 50.0f, 50.0f);
    SoakTouchBot bot(11, rects, 500.0f);
    std::vector<pl::InputEvent> events;
    std::map<int, int> began;
    int tilts = 0, moves = 0, down = 0, maxDown = 0;
    for (int f = 0; f < 60 * 120; ++f) {
        events.clear();
        bot.Step(f, 1.0f / 60.0f, events);
        for (const auto& e : events) {
            ASSERT_EQ(std::get_if<pl::KeyEvent>(&e), nullptr) << "a touch build ignores keys";
            if (const auto* t = std::get_if<pl::TouchEvent>(&e)) {
                // Inside one of the pressed buttons, in bottom-left coordinates.
                const float guiY = 500.0f - t->position.y;
                EXPECT_GE(guiY, 400.0f);
                EXPECT_LE(guiY, 450.0f);
                if (t->phase == pl::TouchPhase::Began) {
                    ++began[static_cast<int>(t->position.x) / 60];
                    ++down;
                }
                if (t->phase == pl::TouchPhase::Ended) --down;
                if (t->phase == pl::TouchPhase::Moved) ++moves;
            } else if (const auto* tilt = std::get_if<pl::TiltEvent>(&e)) {
                ++tilts;
                EXPECT_LE(std::fabs(tilt->acceleration.x), 0.7f);
            }
        }
        maxDown = std::max(maxDown, down);
        EXPECT_EQ(down, bot.FingersDown());
    }
    for (int k : {SoakTouchBot::kPad, SoakTouchBot::kSpecial, SoakTouchBot::kFlipForward, SoakTouchBot::kFlipBack,
                  SoakTouchBot::kForward, SoakTouchBot::kBack, SoakTouchBot::kManual})
        EXPECT_GT(began[k], 3) << "element " << k;
    EXPECT_GT(moves, 10);  // the finger slides over the trick pad
    EXPECT_GT(tilts, 30);
    EXPECT_GE(maxDown, 2);  // moves that need two fingers happen
}

TEST(SoakCoverage, ATouchSoakRidesTheMap) {
    std::ostringstream out, err;
    AppOptions o = SoakOptions(1.0f, 3);
    o.touch = true;
    SceneSoak r = SoakScene(o, kTestPark, SoakLimits{}, out, err);
    ASSERT_FALSE(r.failed) << err.str();
    // Driven by keys, a touch build stood at the spawn point.
    EXPECT_GT(RangeRidden(r.summary), 20.0f) << r.summary;
    EXPECT_GT(EventCount(r.summary, "trickLine"), 3) << r.summary;
}

TEST(SoakCoverage, ATimedSoakPressesThroughTheResultsAndRidesOn) {
    std::ostringstream out, err;
    AppOptions o = SoakOptions(5.5f, 3);
    o.gameMode = 0;
    o.gameModeGiven = true;
    SceneSoak r = SoakScene(o, kTestPark, SoakLimits{}, out, err);
    ASSERT_FALSE(r.failed) << err.str();
    EXPECT_GE(EventCount(r.summary, "runFinished"), 2) << r.summary;
    EXPECT_GE(EventCount(r.summary, "runLeft"), 2) << r.summary;
    EXPECT_GE(EventCount(r.summary, "runStarted"), 3) << r.summary;
    EXPECT_NE(r.summary.find("in 3 runs"), std::string::npos) << r.summary;
}

TEST(SoakCoverage, EveryMapOfTheSceneTableIsSoaked) {
    const std::vector<int> scenes = SoakScenes(SoakOptions(0.1f, 1));
    EXPECT_NE(std::find(scenes.begin(), scenes.end(), kTestPark), scenes.end());
    EXPECT_EQ(std::find(scenes.begin(), scenes.end(), 0), scenes.end());  // the menu has no rider
    pl::World world;
    RegisterScenes(world);
    for (int map = 1; map <= 10; ++map) {
        if (!world.HasScene(map)) continue;
        EXPECT_NE(std::find(scenes.begin(), scenes.end(), map), scenes.end()) << "map " << map << " is not soaked";
    }
}
