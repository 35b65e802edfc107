// A new player's first session, played by an input script on the screen a
// player sees (1280 x 720): the menu, "Play Map" on map 1, a timed run of
// grabbed hops, "Continue" and "Back To Menu", a skill point spent on the
// skills screen, Escape and "Exit Game". The same script plays the game
// itself: parkline --headless --scene 0 --input tests/menu/fixtures/whole-path.input
#include <gtest/gtest.h>

#include "content/RiderLauncher.h"
#include "content/maps/TestPark.h"
#include "menu/MenuWorld.h"
#include "platform/InputScript.h"

namespace {

TEST(MenuWholePath, ANewPlayerPlaysATimedRunComesHomeSpendsAPointAndQuits) {
    menutest::MenuWorld game;
    // The script rides the test park's runway: it is map 1 here whatever maps the build has.
    game.world.RegisterScene(1, parkline::WithRiderAtSpawn(parkline::BuildTestParkScene));
    pl::InputScript script;
    const auto parsed =
        pl::InputScript::Load(std::filesystem::path(PARKLINE_SOURCE_DIR) / "tests/menu/fixtures/whole-path.input", script);
    ASSERT_TRUE(parsed.ok) << parsed.error;
    game.engine->SetInputSource(&script);
    game.world.LoadSceneNow(0);
    for (int f = 0; f <= script.lastFrame() + 1 && !game.app.quitRequested(); ++f)
        game.RunFrames(1);

    ASSERT_TRUE(game.app.quitRequested());
    ASSERT_EQ(game.Events("mapLaunched").size(), 1u);
    const auto finished = game.Events("runFinished");
    ASSERT_EQ(finished.size(), 1u);
    const int points = finished[0]->data.at("points").get<int>();
    EXPECT_GT(points, save::LevelThreshold(1));
    EXPECT_EQ(game.prefs->GetInt(PrefKeys::AccPoints), points);  // no challenge XP in this ride
    EXPECT_EQ(game.prefs->GetInt(PrefKeys::HighScoreMap(1)), points);
    const auto starts = game.Events("menuStarted");
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[1]->data.at("AccumulatedPoints").get<int>(), points);
    EXPECT_EQ(game.Events("runManagerRemoved").size(), 1u);
    EXPECT_EQ(game.prefs->GetInt(PrefKeys::Skills(0)), 1);
    EXPECT_EQ(game.Menu().FreeSkillPoints, 0);
    EXPECT_EQ(game.prefs->GetInt(PrefKeys::LastPlayedMap), 0);
    EXPECT_EQ(game.Events("menuQuit").size(), 1u);
}

}  // namespace
