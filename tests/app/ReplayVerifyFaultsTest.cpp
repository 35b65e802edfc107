// --verify through the game binary: a verification that checked nothing
// fails, and a bad replay is reported once, briefly.
#include <algorithm>

#include "AppProcess.h"

namespace {

std::string Header() { return "parkline-replay 1\nversion 0.1.0\nscene 100\nmode 2\nseed 1\ntouch 0\n"; }

class ReplayVerifyFaults : public AppProcessTest {};

TEST_F(ReplayVerifyFaults, AReplayWithoutHashesDoesNotVerify) {
    Write("nohash.replay", Header() + "input 0 key down UpArrow\nframes 120\n");
    AppRunResult r = Run("--headless --replay " + Path("nohash.replay") + " --verify" + Data());
    // Code 3 stands for a replay that was accepted but gave --verify nothing to compare; the
    // refused files in the next tests exit with 1.
    EXPECT_EQ(r.exitCode, 3) << r.output;
    EXPECT_NE(r.output.find("replay verifies nothing"), std::string::npos) << r.output;
    // Played without --verify it is only a playback.
    EXPECT_EQ(Run("--headless --replay " + Path("nohash.replay") + Data()).exitCode, 0);

    // The header alone, with no input, hash or frame count, must end the same way as 120 frames
    // without a hash.
    Write("empty.replay", Header());
    r = Run("--headless --replay " + Path("empty.replay") + " --verify" + Data());
    EXPECT_EQ(r.exitCode, 3) << r.output;
}

TEST_F(ReplayVerifyFaults, HashZeroAndUncheckedFramesAreRefused) {
    // "hash 0" used to block every later check, so this passed with 0 checked.
    Write("zero.replay", Header() + "hash 0 0000000000000000\nhash 60 0123456789abcdef\nframes 60\n");
    AppRunResult r = Run("--headless --replay " + Path("zero.replay") + " --verify" + Data());
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("line 7"), std::string::npos) << r.output;

    // The only hash is at frame 60, which would leave 99,940 of the 100,000 frames unchecked.
    Write("long.replay", Header() + "hash 60 0123456789abcdef\nframes 100000\n");
    r = Run("--headless --replay " + Path("long.replay") + " --verify" + Data());
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("far beyond the last state hash"), std::string::npos) << r.output;
}

TEST_F(ReplayVerifyFaults, ALoadErrorIsPrintedOnceAndShort) {
    // The bad line starts with a terminal's clear-screen sequence and runs on for 200,000
    // characters, so echoing it raw would fail both the length and the escape check below.
    Write("flood.replay", Header() + "\x1b[2J" + std::string(200000, 'A') + "\n");
    AppRunResult r = Run("--headless --replay " + Path("flood.replay") + Data());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_LT(r.output.size(), 600u) << r.output.substr(0, 600);
    EXPECT_EQ(r.output.find('\x1b'), std::string::npos);
    size_t mentions = 0;
    // Each search resumes one character past the last hit, so a second report of the same error
    // would be counted too.
    for (size_t at = r.output.find("unknown line"); at != std::string::npos; at = r.output.find("unknown line", at + 1))
        ++mentions;
    EXPECT_EQ(mentions, 1u) << r.output;
}

TEST_F(ReplayVerifyFaults, ACutOffRecordingPlaysAndSaysSo) {
    ASSERT_EQ(Run("--headless --scene 100 --frames 200 --record " + Path("ride.replay") + Data()).exitCode, 0);
    std::string text = Read("ride.replay");
    const size_t hash = text.find("hash 120 ");
    ASSERT_NE(hash, std::string::npos);
    // "hash 120 " takes 9 characters, so keeping 14 leaves just five digits of the value. The
    // assertion above matters: npos + 14 would wrap round to 13 and cut the file inside its
    // header.
    Write("cut.replay", text.substr(0, hash + 14));  // mid-way through the second hash
    AppRunResult r = Run("--headless --replay " + Path("cut.replay") + " --verify" + Data());
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("was cut off"), std::string::npos) << r.output;
    // Only the hash before the cut is whole. The partial one must be neither counted nor compared,
    // or the exit code would not be 0.
    EXPECT_NE(r.output.find("1 state hashes checked"), std::string::npos) << r.output;
}

}  // namespace
