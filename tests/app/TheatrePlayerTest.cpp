// The replay theatre's playback: seeking re-simulates to the very state
// playing through reaches, every speed keeps the recorded frames, and a
// replay this build cannot show is refused with its one line.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/ReplayStateHash.h"
#include "app/TheatrePlayer.h"

namespace {

using parkline::TheatrePlayer;

std::filesystem::path Fixture(const char* name) {
    return std::filesystem::path(__FILE__).parent_path() / "fixtures" / name;
}

parkline::ReplayData LoadFixture() {
    parkline::ReplayData replay;
    const parkline::ReplayLoadResult r = parkline::LoadReplay(Fixture("testpark-timed-ride.replay"), replay);
    EXPECT_TRUE(r.ok) << r.error;
    // Recorded by this build's version, as the theatre's own recordings are.
    replay.header.version = PARKLINE_VERSION;
    return replay;
}

TEST(TheatreSeek, LandsOnTheSameStateHashAsPlayingThrough) {
    TheatrePlayer player;
    std::string why;
    ASSERT_TRUE(player.Open(LoadFixture(), {}, &why)) << why;
    ASSERT_EQ(player.frame(), 0);

    // Playing through, the hashes the recording holds.
    const auto& hashes = player.replay().hashes;
    ASSERT_GE(hashes.size(), 10u);
    const parkline::ReplayHash late = hashes[9], early = hashes[3];
    while (player.frame() < late.frame) ASSERT_TRUE(player.Step());
    EXPECT_EQ(parkline::StateHash(player.world()), late.value);

    // Back to an earlier point: re-simulated from the start.
    player.SeekTo(early.frame);
    EXPECT_EQ(player.frame(), early.frame);
    EXPECT_EQ(parkline::StateHash(player.world()), early.value);
    // Forward again by a seek, then past the end (clamped).
    player.SeekTo(late.frame);
    EXPECT_EQ(parkline::StateHash(player.world()), late.value);
    player.SeekTo(player.frames() + 500);
    EXPECT_EQ(player.frame(), player.frames());
    EXPECT_TRUE(player.atEnd());
    EXPECT_EQ(parkline::StateHash(player.world()), hashes.back().value);
    EXPECT_FALSE(player.Step());
}

TEST(TheatreSpeed, EverySpeedRunsTheRecordedFramesAtItsRate) {
    const std::pair<float, int> cases[] = {{0.25f, 10}, {0.5f, 20}, {1.0f, 40}, {2.0f, 80}, {0.0f, 0}};
    for (auto [speed, expected] : cases) {
        float carry = 0.0f;
        int ran = 0;
        for (int shown = 0; shown < 40; ++shown) ran += parkline::FramesThisShownFrame(speed, carry);
        EXPECT_EQ(ran, expected) << speed;
    }
    // In a player: half speed reaches the same hash, in twice the shown frames.
    for (float speed : parkline::kTheatreSpeeds) {
        TheatrePlayer player;
        std::string why;
        ASSERT_TRUE(player.Open(LoadFixture(), {}, &why)) << why;
        const parkline::ReplayHash h = player.replay().hashes[1];
        int shown = 0;
        while (player.frame() < h.frame) {
            player.Advance(speed);
            ++shown;
        }
        EXPECT_EQ(player.frame(), h.frame) << speed;
        EXPECT_EQ(parkline::StateHash(player.world()), h.value) << speed;
        EXPECT_NEAR(shown, h.frame / speed, 1.0) << speed;
    }
}

TEST(TheatreRefuses, AReplayThisBuildCannotShowSaysSoInOneLine) {
    {
        parkline::ReplayData other = LoadFixture();
        other.header.version = "0.0.9";
        TheatrePlayer player;
        std::string why;
        EXPECT_FALSE(player.Open(other, {}, &why));
        EXPECT_EQ(why, "This replay was recorded by version 0.0.9 of the game, this is " PARKLINE_VERSION
                       ": it cannot be shown.");
    }
    {
        // What a changed map does to a replay: its first hash no longer comes out.
        parkline::ReplayData changed = LoadFixture();
        changed.hashes.front().value ^= 1;
        TheatrePlayer player;
        std::string why;
        EXPECT_FALSE(player.Open(changed, {}, &why));
        EXPECT_EQ(why, "This replay no longer matches the game's maps or rules: it cannot be shown.");
        EXPECT_EQ(why.find('\n'), std::string::npos);
    }
    {
        TheatrePlayer player;
        std::string why;
        EXPECT_FALSE(player.Open(Fixture("no-such.replay"), {}, &why));
        EXPECT_EQ(why.rfind("This replay cannot be read", 0), 0u) << why;
    }
}

}  // namespace
