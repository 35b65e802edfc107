// What the rider's sound player hears of the rider beyond its six sounds:
// the tyre mix by speed, the landing thud by the fall, the line-landed
// sound by the line's points, the slide clip by the surface, the crash, and
// the surroundings with pause and resume.
#include <gtest/gtest.h>

#include <string>

#include "RiderAirFixture.h"
#include "rider/CopingScript.h"
#include "rider/SlideObjScript.h"
#include "rider/SoundScript.h"

namespace ridertest {
namespace {

// ---- the rules ---------------------------------------------------------------

struct RollCase {
    // Speed as a signed share of top speed. The last case expects -0.45 to give the same band and
    // level as 0.45, so RollMix must drop the sign before it picks a band.
    float share;
    int loudest;  // -1: all silent
    float level;  // the sum of the three, roughly
};

TEST(SoundMix, TheTyreBandsFollowTheSpeedAndSwellWithIt) {
    const RollCase cases[] = {
        {0.0f, -1, 0.0f},  {0.02f, -1, 0.0f}, {0.12f, 0, 0.38f}, {0.3f, 1, 0.72f},
        {0.45f, 1, 0.62f}, {0.7f, 2, 1.09f},  {0.85f, 2, 0.9f},  {1.0f, 2, 1.0f},
        {-0.45f, 1, 0.62f},  // riding backwards rolls too
    };
    for (const RollCase& c : cases) {
        SCOPED_TRACE(c.share);
        const std::array<float, 3> v = soundmix::RollMix(c.share);
        float sum = 0.0f;
        int loudest = -1;
        for (int i = 0; i < 3; ++i) {
            sum += v[static_cast<size_t>(i)];
            // A band counts as sounding only above 0.01, so a trace of volume still reads as
            // silent. The strict comparison keeps the lower index on a tie. At share 0.02 nothing
            // passes, and loudest stays -1.
            if (v[static_cast<size_t>(i)] > 0.01f && (loudest < 0 || v[static_cast<size_t>(i)] > v[static_cast<size_t>(loudest)]))
                loudest = i;
        }
        EXPECT_EQ(loudest, c.loudest);
        EXPECT_NEAR(sum, c.level, 0.03f);
    }
    // Never two bands apart at once: the slow and the fast loop never sound together.
    for (float s = 0.0f; s <= 1.0f; s += 0.01f) {
        // Compared with plain zero, not the 0.01 used above: even a faint tail of the slow band
        // under the fast one fails. The steps of a hundredth catch an overlap that the few shares
        // in the table could jump over.
        const std::array<float, 3> v = soundmix::RollMix(s);
        EXPECT_FALSE(v[0] > 0.0f && v[2] > 0.0f) << s;
    }
}

// The landing samples fit a flat floor of 0.3 up to a fall of 1, a straight rise to 1.0 at 10, and
// a cap beyond. Halfway, at 5.5, that gives 0.3 + 0.7 * 4.5 / 9 = 0.65. The line samples sit on
// both sides of each step: 599 is still size 0 while 600 is size 1, and 2499 is still size 1 while
// 2500 is size 2. Zero or negative points give -1, no sound.
TEST(SoundMix, TheLandingThudAndTheLineSoundScaleWithWhatHappened) {
    EXPECT_FLOAT_EQ(soundmix::LandingVolume(0.0f), 0.3f);
    EXPECT_FLOAT_EQ(soundmix::LandingVolume(1.0f), 0.3f);
    EXPECT_NEAR(soundmix::LandingVolume(5.5f), 0.65f, 1e-5f);
    EXPECT_FLOAT_EQ(soundmix::LandingVolume(10.0f), 1.0f);
    EXPECT_FLOAT_EQ(soundmix::LandingVolume(25.0f), 1.0f);
    const std::pair<int, int> lines[] = {{0, -1}, {-5, -1}, {10, 0}, {599, 0}, {600, 1}, {2499, 1}, {2500, 2}, {15000, 2}};
    for (const auto& [points, size] : lines)
        EXPECT_EQ(soundmix::LineSoundSize(points), size) << points;
}

TEST(SoundMix, ABarOrACopingGrindsSteelAndAOneSidedEdgeSlides) {
    pl::World world;
    pl::GameObject* bar = world.CreateGameObject("Rail0");
    bar->AddComponent<SlideObjScript>();
    pl::GameObject* edge = world.CreateGameObject("Rail1");
    // RightSideOnly is the only difference between this object and the bar above, so it alone must
    // turn the surface from Metal to Ledge. The object names play no part in what is compared.
    edge->AddComponent<SlideObjScript>()->RightSideOnly = true;
    pl::GameObject* coping = world.CreateGameObject("Coping0");
    coping->AddComponent<CopingScript>();
    EXPECT_EQ(soundmix::SurfaceOf(*bar), soundmix::SlideSurface::Metal);
    EXPECT_EQ(soundmix::SurfaceOf(*edge), soundmix::SlideSurface::Ledge);
    EXPECT_EQ(soundmix::SurfaceOf(*coping), soundmix::SlideSurface::Metal);
}

// ---- the rider's sound player at work -------------------------------------

class RiderSoundPlayer : public RiderAirTest {
protected:
    SoundScript& Sounds() { return *rider->Sounds; }
    // Counts over the event log as it stands; this class never clears it, so a later call in the
    // same test includes the earlier sounds. An event without a "clip" entry falls back to an
    // empty text and matches no clip name asked for here.
    int Played(const std::string& clip) {
        int n = 0;
        for (const pl::GameEvent* e : game.world.events().OfType("soundPlayed"))
            n += e->data.value("clip", "") == clip;
        return n;
    }
    bool RollPlaying(int i) { return Sounds().RollSounds[static_cast<size_t>(i)]->isPlaying(); }
};

TEST_F(RiderSoundPlayer, TheTyresHumLouderAndHigherAsHeSpeedsUpAndFallSilentInTheAir) {
    ASSERT_NE(rider->Sounds, nullptr);
    rider->Speed = 0.01f;
    game.RunFrames(2);
    EXPECT_FALSE(RollPlaying(0) || RollPlaying(1) || RollPlaying(2)) << "standing still";
    rider->Speed = 0.12f * rider->TopSpeed;
    game.RunFrames(1);
    EXPECT_TRUE(RollPlaying(0));
    EXPECT_FALSE(RollPlaying(2));
    // Kept as a number now, because band 0 is silent once the speed goes up and its volume could
    // no longer serve for the comparison below.
    const float slowVolume = Sounds().RollSounds[0]->volume();
    rider->Speed = 0.95f * rider->TopSpeed;
    game.RunFrames(1);
    EXPECT_TRUE(RollPlaying(2));
    EXPECT_FALSE(RollPlaying(0));
    EXPECT_GT(Sounds().RollSounds[2]->volume(), slowVolume);
    LiftInto(2.0f);
    game.RunFrames(1);
    EXPECT_FALSE(RollPlaying(0) || RollPlaying(1) || RollPlaying(2)) << "no tyre on the ground";
}

TEST_F(RiderSoundPlayer, AHardLandingThudsLouderThanAHop) {
    LiftInto(0.3f);
    ASSERT_TRUE(RunUntil([&] { return rider->Grounded; }, 120));
    // Both landings use the same LandSound source, so the hop's volume has to be copied before the
    // second landing overwrites it.
    const float hop = Sounds().LandSound->volume();
    // Landings less than 0.4 s apart are merged into one sound. The wait keeps the drop clear of
    // the hop, or the count of 2 below would not be reached.
    game.RunFrames(60);
    LiftInto(4.0f);
    ASSERT_TRUE(RunUntil([&] { return rider->Grounded; }, 240));
    const float drop = Sounds().LandSound->volume();
    EXPECT_EQ(Played("Landing"), 2);
    EXPECT_LT(hop, 0.6f);
    EXPECT_GT(drop, hop + 0.2f);
}

TEST_F(RiderSoundPlayer, ACrashSoundsOnceWhenHeStartsToFall) {
    rider->StartFall(true);
    game.RunFrames(5);
    EXPECT_EQ(Played("Crash"), 1);
    game.RunFrames(30);
    EXPECT_EQ(Played("Crash"), 1) << "once per fall, however long it lasts";
}

TEST_F(RiderSoundPlayer, ALandedLineRingsOutBySizeAndALostOneDoesNot) {
    // 3000 points lie in the top size, which begins at 2500. The later 200 falls under 600 and
    // gives the small sound.
    rider->TrickPointsThisFly = 3000;
    rider->TricksInLine = 3;
    game.RunFrames(1);
    rider->EndTrickLine(true, false, 1);
    game.RunFrames(1);
    EXPECT_EQ(Played("LineLandedHuge"), 1);
    rider->TrickPointsThisFly = 200;
    game.RunFrames(1);
    rider->EndTrickLine(true, false, 1);
    game.RunFrames(1);
    EXPECT_EQ(Played("LineLandedSmall"), 1);
    // 900 lies between 600 and 2499, so landing this line would play LineLandedBig. That makes the
    // zero below meaningful: the fall, not the score, kept the sound away.
    rider->TrickPointsThisFly = 900;
    game.RunFrames(1);
    rider->StartFall(true);  // the line is lost
    game.RunFrames(2);
    EXPECT_EQ(Played("LineLandedBig"), 0);
}

TEST_F(RiderSoundPlayer, TheSurroundingsPlayFromTheStartAndWaitOutAPause) {
    ASSERT_NE(Sounds().AmbienceSound, nullptr);
    EXPECT_TRUE(Sounds().AmbienceSound->isPlaying());
    EXPECT_EQ(Sounds().AmbienceSound->clip->name(), "AmbienceOpenPark") << "a scene the table does not list";
    rider->Speed = 0.5f * rider->TopSpeed;
    game.RunFrames(1);
    ASSERT_TRUE(RollPlaying(1));
    Sounds().GamePaused(true);
    EXPECT_FALSE(Sounds().AmbienceSound->isPlaying());
    EXPECT_FALSE(RollPlaying(1));
    game.RunFrames(3);
    EXPECT_FALSE(RollPlaying(1)) << "the mix waits for the resume";
    Sounds().GamePaused(false);
    // The surroundings come back inside GamePaused itself, before a frame runs. The tyre loop
    // needs one more frame, since it is the per-frame mix that starts it again.
    EXPECT_TRUE(Sounds().AmbienceSound->isPlaying());
    game.RunFrames(1);
    EXPECT_TRUE(RollPlaying(1));
}

}  // namespace
}  // namespace ridertest
