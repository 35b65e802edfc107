// The pause key of the riding controls: P by default beside Escape, the
// player's own key once rebound; Escape (a phone's back button) pauses
// whatever pause is bound to.
#include <gtest/gtest.h>

#include "RunWorld.h"
#include "rider/RideBindings.h"
#include "save/PrefKeys.h"

namespace {

using runtest::RunWorld;

TEST(RunPauseKey, ThePauseKeyInForceAndEscapeBothToggleIt) {
    struct Case {
        const char* stored;  // RideKeys, "" for the defaults
        pl::KeyCode pauses;
        pl::KeyCode doesNot;
    };
    const Case cases[] = {
        {"", pl::KeyCode::P, pl::KeyCode::F5},
        {"Pause=F5", pl::KeyCode::F5, pl::KeyCode::P},
    };
    for (const Case& c : cases) {
        RunWorld game;
        if (*c.stored)
            game.prefs->SetString(PrefKeys::RideKeys.name, c.stored);
        MenuToMap& m = game.LaunchRun(parkline::kTestParkScene, 2);
        game.RunFrames(5);
        game.Tap(c.doesNot);
        EXPECT_FALSE(m.ShowQuit) << c.stored;
        game.Tap(c.pauses);
        EXPECT_TRUE(m.ShowQuit) << c.stored;
        game.Tap(c.pauses);
        EXPECT_FALSE(m.ShowQuit) << c.stored << ": pressed again it resumes";
        game.Tap(pl::KeyCode::Escape);
        EXPECT_TRUE(m.ShowQuit) << c.stored << ": Escape always pauses";
    }
}

}  // namespace
