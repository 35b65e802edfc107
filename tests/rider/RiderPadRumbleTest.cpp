// The pad rumbles when the rider crashes, unless the player switched it off.
#include <vector>

#include "RiderFallFixture.h"
#include "platform/Gamepad.h"
#include "platform/PrefsStore.h"
#include "save/PrefKeys.h"

namespace ridertest {
namespace {

struct CountingRumble : pl::PadRumble {
    std::vector<float> strengths;
    void Rumble(float strength, float) override { strengths.push_back(strength); }
};

TEST_F(RiderFallTest, ACrashRumblesThePadUnlessRumbleIsOff) {
    CountingRumble pad;
    game.world.SetService<pl::PadRumble>(&pad);
    StartOnFloor();
    rider->StartFall(true);
    game.RunFrames(2);
    ASSERT_FALSE(pad.strengths.empty());
    EXPECT_GT(pad.strengths.front(), 0.5f) << "a crash is the strongest rumble";

    pad.strengths.clear();
    game.prefs->SetInt(PrefKeys::NoRumble, 1);
    game.RunFrames(200);  // up again after the fall
    rider->StartFall(true);
    game.RunFrames(2);
    EXPECT_EQ(manager->fallen, 2) << "the second crash happened";
    EXPECT_TRUE(pad.strengths.empty());
    game.world.SetService<pl::PadRumble>(nullptr);
}

}  // namespace
}  // namespace ridertest
