// The best-run ghost's stored run: lookup by clock time, the gap text, the
// file's coding and its replacement only by a whole new file.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include "save/BestRun.h"
#include "save/BestRunWriter.h"

namespace {

namespace fs = std::filesystem;

// A run small enough to check by hand. The hips' offset is the same in all samples while the
// spine's rises from 0.5 to 0.9, so both a fixed and a moving position are covered. The last
// sample is hidden.
ghost::BestRun ThreeSamples(int map = 4) {
    ghost::BestRun run;
    run.map = map;
    run.points = 900;
    run.date = "2026-12-25 10:00";
    run.bones = {"hips", "hips/spine"};
    // Rotations turn about y alone, so blends can be read back as one yaw angle.
    const auto q = [](float yaw) { return pl::Quaternion::Euler(0.0f, yaw, 0.0f); };
    run.samples = {
        {1.0f, 0, true, {0, 0, 0}, q(0), {q(0), q(10)}, {{0, 1, 0}, {0, 0.5f, 0}}},
        {2.0f, 500, true, {2, 0, 0}, q(90), {q(20), q(30)}, {{0, 1, 0}, {0, 0.7f, 0}}},
        {3.0f, 900, false, {4, 0, 0}, q(90), {q(40), q(50)}, {{0, 1, 0}, {0, 0.9f, 0}}},
    };
    run.replay = "parkline-replay 1\nframes 0\n";
    return run;
}

struct TempDir {
    fs::path path;
    TempDir() {
        path = fs::temp_directory_path() / ("bestrun-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                            "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was killed may have left a directory of the same name, and its files must not
        // be loaded by this one.
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
};

TEST(BestRunLookup, PoseAndPointsByClockTime) {
    const ghost::BestRun run = ThreeSamples();
    struct Case {
        float clock;
        float x;        // root x
        float spineYaw; // second bone
        float spineY;   // second bone's local height
        bool visible;
        int points;
        const char* what;
    };
    // At 1.5 the clock is half-way between the first two samples: root x goes from 0 to 2 and
    // gives 1, the spine's yaw from 10 to 30 gives 20, its height from 0.5 to 0.7 gives 0.6.
    // Points are not blended but stay at the last sample reached, so 500 appears only at 2.0.
    const Case cases[] = {
        {0.0f, 0.0f, 10.0f, 0.5f, true, 0, "before the first sample: the first pose, no points yet"},
        {1.0f, 0.0f, 10.0f, 0.5f, true, 0, "on the first sample"},
        {1.5f, 1.0f, 20.0f, 0.6f, true, 0, "half-way: blended, points of the sample before"},
        {1.75f, 1.5f, 25.0f, 0.65f, true, 0, "a quarter before the second"},
        {2.0f, 2.0f, 30.0f, 0.7f, true, 500, "on the second sample"},
        {2.5f, 3.0f, 40.0f, 0.8f, false, 500, "blending into a hidden sample hides the ghost"},
        {9.0f, 4.0f, 50.0f, 0.9f, false, 900, "after the last sample: the last pose and points"},
    };
    // One pose serves all cases, so PoseAt has to overwrite what the case before left in it.
    ghost::GhostPose pose;
    for (const Case& c : cases) {
        ASSERT_TRUE(ghost::PoseAt(run, c.clock, pose)) << c.what;
        EXPECT_NEAR(pose.rootPosition.x, c.x, 1e-4f) << c.what;
        ASSERT_EQ(pose.bones.size(), 2u);
        EXPECT_NEAR(pose.bones[1].eulerAngles().y, c.spineYaw, 1e-2f) << c.what;
        ASSERT_EQ(pose.offsets.size(), 2u);
        EXPECT_NEAR(pose.offsets[1].y, c.spineY, 1e-5f) << c.what;
        EXPECT_EQ(pose.offsets[0].y, 1.0f) << c.what;
        EXPECT_EQ(pose.visible, c.visible) << c.what;
        EXPECT_EQ(ghost::PointsAt(run, c.clock), c.points) << c.what;
    }
    // A run without samples has no pose to give: PoseAt reports false, and the points are 0.
    ghost::BestRun empty;
    EXPECT_FALSE(ghost::PoseAt(empty, 1.0f, pose));
    EXPECT_EQ(ghost::PointsAt(empty, 1.0f), 0);
}

TEST(BestRunLookup, OnlyTheListedBonesAreBlendedAndExactlyAsInAWholePose) {
    const ghost::BestRun run = ThreeSamples();
    const std::vector<size_t> spine{1}, hips{0}, outOfRange{7};
    for (float clock : {0.5f, 1.25f, 1.6f, 2.0f, 2.9f}) {
        ghost::GhostPose whole;
        ASSERT_TRUE(ghost::PoseAt(run, clock, whole));
        ghost::GhostPose part;
        // Marker values that no blend of this run produces, to show which entries PoseAt has
        // written. The two lists are separate: the first picks rotations, the second offsets.
        part.bones.assign(2, pl::Quaternion(0.5f, 0.5f, 0.5f, 0.5f));
        part.offsets.assign(2, pl::Vector3{9, 9, 9});
        ASSERT_TRUE(ghost::PoseAt(run, clock, part, &spine, &hips));
        // Bit for bit what the whole pose gives: the ghost looks the same either way.
        EXPECT_EQ(std::memcmp(&part.bones[1], &whole.bones[1], sizeof(pl::Quaternion)), 0) << clock;
        EXPECT_EQ(std::memcmp(&part.offsets[0], &whole.offsets[0], sizeof(pl::Vector3)), 0) << clock;
        EXPECT_EQ(part.bones[0].w, 0.5f) << "an unlisted bone keeps what it held";
        EXPECT_EQ(part.offsets[1].x, 9.0f) << "an unlisted offset keeps what it held";
        EXPECT_EQ(part.visible, whole.visible);
        EXPECT_EQ(part.rootPosition.x, whole.rootPosition.x);
        ASSERT_TRUE(ghost::PoseAt(run, clock, part, &outOfRange, &outOfRange)) << "a bone past the run is ignored";
    }
}

TEST(BestRunGap, SignAndText) {
    // The signs are the typographic ones in UTF-8: U+00B1 for even and U+2212, not the hyphen, for
    // behind. The literals are split because a hex escape takes in any hex digits after it: "\xB1"
    // followed directly by 0 would be read as one number.
    const std::tuple<int, ghost::GapSign, const char*> cases[] = {
        {1250, ghost::GapSign::Ahead, "+1,250"},
        {7, ghost::GapSign::Ahead, "+7"},
        {0, ghost::GapSign::Even, "\xC2\xB1" "0"},
        {-400, ghost::GapSign::Behind, "\xE2\x88\x92" "400"},
        {-1234567, ghost::GapSign::Behind, "\xE2\x88\x92" "1,234,567"},
    };
    for (auto [gap, sign, text] : cases) {
        EXPECT_EQ(ghost::SignOf(gap), sign) << gap;
        EXPECT_EQ(ghost::FormatGap(gap), text) << gap;
    }
}

TEST(BestRunFile, ReadsBackWhatWasWritten) {
    const ghost::BestRun run = ThreeSamples();
    std::string why;
    const std::optional<ghost::BestRun> back = ghost::Decode(ghost::Encode(run), &why);
    ASSERT_TRUE(back) << why;
    EXPECT_EQ(back->map, 4);
    EXPECT_EQ(back->points, 900);
    EXPECT_EQ(back->date, run.date);
    EXPECT_EQ(back->bones, run.bones);
    EXPECT_EQ(back->replay, run.replay);
    ASSERT_EQ(back->samples.size(), 3u);
    EXPECT_EQ(back->samples[1].points, 500);
    EXPECT_FALSE(back->samples[2].visible);
    // Root positions are stored as full floats, so this one is compared exactly.
    EXPECT_EQ(back->samples[2].rootPosition.x, 4.0f);
    // Moving rotations and positions are kept to 16 bits: far closer than
    // anything a ghost could show.
    EXPECT_LT(pl::Quaternion::Angle(back->samples[1].bones[1], run.samples[1].bones[1]), 0.01f);
    EXPECT_NEAR(back->samples[2].offsets[1].y, 0.9f, 1e-4f);
    EXPECT_EQ(back->samples[2].offsets[0].y, 1.0f) << "a position that never changes, written once";
}

TEST(BestRunFile, RefusesEveryCutAndDamagedFile) {
    const std::vector<uint8_t> whole = ghost::Encode(ThreeSamples());
    // Every length from 0 to one byte short of the whole is tried, so a cut is noticed wherever it
    // falls, even inside the replay at the end.
    for (size_t n = 0; n < whole.size(); ++n) {
        std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<long>(n));
        EXPECT_FALSE(ghost::Decode(cut)) << "cut at " << n;
    }
    std::vector<uint8_t> longer = whole;
    longer.push_back(0);
    EXPECT_FALSE(ghost::Decode(longer)) << "bytes after the end";

    // A sample count that promises more than the file holds is refused
    // before any memory is taken for it.
    std::vector<uint8_t> huge = whole;
    // Only the length of the first line matters here. The text in the literal is 17 characters
    // long, the same number that the first-format test below cuts off as the current first line.
    const size_t countAt = std::string("parkline-ghost 1\n").size() + 8;
    huge[countAt] = 0xff, huge[countAt + 1] = 0x3f;
    std::string why;
    EXPECT_FALSE(ghost::Decode(huge, &why));
    EXPECT_FALSE(why.empty());

    // Encode writes what it is given, even a clock that runs from 2.0 back to 0.5; the refusal is
    // left to Decode.
    ghost::BestRun backwards = ThreeSamples();
    backwards.samples[2].clock = 0.5f;
    EXPECT_FALSE(ghost::Decode(ghost::Encode(backwards), &why));
    EXPECT_NE(why.find("back in time"), std::string::npos) << why;

    ghost::BestRun notFinite = ThreeSamples();
    notFinite.samples[1].rootPosition.y = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(ghost::Decode(ghost::Encode(notFinite)));
}

TEST(BestRunFile, ReplacedOnlyByAWholeNewFile) {
    TempDir dir;
    ghost::BestRun old = ThreeSamples();
    std::string why;
    ASSERT_TRUE(ghost::Save(dir.path, old, &why)) << why;

    ghost::BestRun better = ThreeSamples();
    better.points = 5000;
    // These are the steps before the rename. Up to there the new data is only in the temporary
    // file, so a crash at any of them must leave the 900-point run loadable.
    for (AtomicWriteStep step : {AtomicWriteStep::TempCreated, AtomicWriteStep::HalfWritten, AtomicWriteStep::Written,
                                 AtomicWriteStep::Synced}) {
        AtomicWriteOptions crash;
        crash.crashAt = [step](AtomicWriteStep at) { return at == step; };
        // The result is not checked, because what counts is what Load finds afterwards.
        ghost::Save(dir.path, better, &why, crash);
        const std::optional<ghost::BestRun> kept = ghost::Load(dir.path, 4, &why);
        ASSERT_TRUE(kept) << "crash at step " << static_cast<int>(step) << ": " << why;
        EXPECT_EQ(kept->points, 900) << "crash at step " << static_cast<int>(step);
    }
    // Also shows that what the four broken attempts left behind does not hinder the next save.
    ASSERT_TRUE(ghost::Save(dir.path, better, &why)) << why;
    const std::optional<ghost::BestRun> now = ghost::Load(dir.path, 4, &why);
    ASSERT_TRUE(now) << why;
    EXPECT_EQ(now->points, 5000);
}

TEST(BestRunFile, AGhostOfAnotherMapIsNeverLoaded) {
    TempDir dir;
    ASSERT_TRUE(ghost::Save(dir.path, ThreeSamples(4)));
    // The file of map 4 put where map 5's would be.
    fs::copy_file(ghost::FileFor(dir.path, 4), ghost::FileFor(dir.path, 5));
    std::string why;
    EXPECT_FALSE(ghost::Load(dir.path, 5, &why));
    EXPECT_NE(why.find("map 4"), std::string::npos) << why;
    EXPECT_FALSE(ghost::Load(dir.path, 6, &why)) << "no file at all";
    EXPECT_TRUE(ghost::Load(dir.path, 4, &why)) << why;

    // The unnamed stream is closed at the end of the statement, so the text is in the file before
    // Load opens it.
    std::ofstream(ghost::FileFor(dir.path, 7)) << "not a ghost";
    EXPECT_FALSE(ghost::Load(dir.path, 7, &why));
    EXPECT_NE(why.find("not a ghost file"), std::string::npos) << why;
}

TEST(BestRunFile, RotationsAndMovingPositionsComeBackAsTheyWere) {
    // Every kind of rotation the 6-byte coding must carry: each component the
    // largest, negative largest components, near the identity and half turns.
    const pl::Quaternion rotations[] = {
        pl::Quaternion::identity(),
        pl::Quaternion::Euler(0.0f, 179.9f, 0.0f),
        pl::Quaternion::Euler(90.0f, 0.0f, 0.0f),
        pl::Quaternion::Euler(0.0f, 0.0f, 180.0f),
        pl::Quaternion::Euler(33.0f, -71.0f, 12.0f),
        pl::Quaternion::Euler(0.001f, 0.002f, 0.0f),
        pl::Quaternion{-0.5f, 0.5f, -0.5f, -0.5f},
        pl::Quaternion{0.0f, -1.0f, 0.0f, 0.0f},
        pl::Quaternion{0.2f, 0.3f, -0.9f, 0.1f}.normalized(),
        pl::Quaternion{3.0f, 0.0f, 0.0f, 4.0f},  // not unit: stored as its unit rotation
    };
    ghost::BestRun run;
    run.map = 2;
    run.bones = {"rig", "rig/Bike", "rig/Bike/WheelRear"};
    float clock = 0.0f;
    for (const pl::Quaternion& q : rotations) {
        ghost::GhostSample s;
        // The clock has to rise from sample to sample, or Decode would refuse the run.
        s.clock = clock += 1.0f / 30.0f;
        s.rootPosition = {120.5f, -3.25f, 7.0f};
        s.rootRotation = q;
        // The rotation and its inverse are both stored, so most rows test the coding with the
        // signs of the vector part turned round as well.
        s.bones = {pl::Quaternion::identity(), q, pl::Quaternion::Inverse(q)};
        // The hips bob by centimetres 1.2 m up; a far bone reaches 40 m.
        s.offsets = {{0, 0, 0}, {0.0f, 1.2f + 0.01f * clock, -0.27f}, {40.0f * clock, 0.0f, -0.34f}};
        run.samples.push_back(s);
    }
    std::string why;
    const std::optional<ghost::BestRun> back = ghost::Decode(ghost::Encode(run), &why);
    ASSERT_TRUE(back) << why;
    ASSERT_EQ(back->samples.size(), run.samples.size());
    for (size_t i = 0; i < run.samples.size(); ++i) {
        const ghost::GhostSample& a = run.samples[i];
        const ghost::GhostSample& b = back->samples[i];
        EXPECT_EQ(b.clock, a.clock);
        EXPECT_EQ(b.rootPosition.x, a.rootPosition.x) << "the world position stays a full float";
        // Compared by angle, not by component: q and -q are the same rotation, and the coding may
        // give back either. The row {3, 0, 0, 4} has length 5 and comes back as {0.6, 0, 0, 0.8}.
        EXPECT_LT(pl::Quaternion::Angle(b.rootRotation, a.rootRotation), 0.01f) << i;
        for (size_t k = 0; k < 3; ++k) {
            EXPECT_LT(pl::Quaternion::Angle(b.bones[k], a.bones[k]), 0.01f) << "sample " << i << " bone " << k;
            // 40/30000 is about 1.3 mm. The hips get a much tighter limit below, as their height
            // changes by only about 3 mm over the whole run.
            EXPECT_LT(pl::Vector3::Distance(b.offsets[k], a.offsets[k]), 40.0f / 30000.0f)
                << "sample " << i << " bone " << k;
        }
        EXPECT_NEAR(b.offsets[1].y, a.offsets[1].y, 5e-5f) << "the hips to a twentieth of a millimetre";
    }
}

TEST(BestRunFile, RefusesAFileOfTheFirstFormatAndDamagedRotations) {
    TempDir dir;
    // What the first builds wrote: the old first line and floats behind it.
    std::vector<uint8_t> old;
    for (char c : std::string("parkline-ghost 1\n")) old.push_back(static_cast<uint8_t>(c));
    const std::vector<uint8_t> current = ghost::Encode(ThreeSamples());
    // 17 is the length of the first line. The body behind it is in the current coding, so the
    // refusal has to come from the first line alone.
    old.insert(old.end(), current.begin() + 17, current.end());
    std::string why;
    EXPECT_FALSE(ghost::Decode(old, &why));
    EXPECT_NE(why.find("older build"), std::string::npos) << why;
    {
        // The inner block closes the stream, which puts all bytes in the file before Load reads
        // it.
        std::ofstream out(ghost::FileFor(dir.path, 4), std::ios::binary);
        out.write(reinterpret_cast<const char*>(old.data()), static_cast<std::streamsize>(old.size()));
    }
    EXPECT_FALSE(ghost::Load(dir.path, 4, &why));
    EXPECT_NE(why.find("older build"), std::string::npos) << why;
    // The next record replaces it.
    ASSERT_TRUE(ghost::Save(dir.path, ThreeSamples(), &why)) << why;
    EXPECT_TRUE(ghost::Load(dir.path, 4, &why)) << why;

    // The last sample's last rotation: its unused top bit set, then three
    // small components that cannot belong to a unit quaternion.
    const size_t lastRotation = current.size() - (4 + ThreeSamples().replay.size()) - 6 - 6;
    std::vector<uint8_t> topBit = current;
    topBit[lastRotation + 5] |= 0x80;
    EXPECT_FALSE(ghost::Decode(topBit, &why));
    std::vector<uint8_t> tooLong = current;
    for (size_t i = 0; i < 6; ++i) tooLong[lastRotation + i] = 0xff;
    // The top bit is cleared again, so the refusal comes from the components and not from the
    // check tested just above.
    tooLong[lastRotation + 5] = 0x7f;
    EXPECT_FALSE(ghost::Decode(tooLong, &why));
    EXPECT_NE(why.find("not one"), std::string::npos) << why;
}

TEST(BestRunWriter, ACrashMidWriteKeepsTheOldBest) {
    TempDir dir;
    ghost::BestRunWriter writer;
    std::string why;
    ASSERT_TRUE(ghost::Save(dir.path, ThreeSamples(), &why)) << why;
    ghost::BestRun better = ThreeSamples();
    better.points = 5000;
    for (AtomicWriteStep step : {AtomicWriteStep::TempCreated, AtomicWriteStep::HalfWritten, AtomicWriteStep::Written,
                                 AtomicWriteStep::Synced}) {
        AtomicWriteOptions crash;
        crash.crashAt = [step](AtomicWriteStep at) { return at == step; };
        writer.Submit(dir.path, better, crash);
        // The write runs on another thread; without Wait, Load could look before the crash point
        // was reached.
        writer.Wait();
        const std::optional<ghost::BestRun> kept = ghost::Load(dir.path, 4, &why);
        ASSERT_TRUE(kept) << "crash at step " << static_cast<int>(step) << ": " << why;
        EXPECT_EQ(kept->points, 900) << "crash at step " << static_cast<int>(step);
    }
    writer.Submit(dir.path, better);
    writer.Wait();
    // The outcomes of the four crashed writes were not taken. The one handed out now has to be
    // that of the last write, with `written` true, and not a leftover of theirs.
    const std::optional<ghost::BestRunWriter::Outcome> done = writer.TakeOutcome();
    ASSERT_TRUE(done);
    EXPECT_TRUE(done->written) << done->error;
    EXPECT_EQ(done->points, 5000);
    EXPECT_EQ(done->samples, 3);
    EXPECT_FALSE(writer.TakeOutcome()) << "handed out once";
    const std::optional<ghost::BestRun> now = ghost::Load(dir.path, 4, &why);
    ASSERT_TRUE(now) << why;
    EXPECT_EQ(now->points, 5000);
}

TEST(BestRunWriter, TheNextWriteWaitsForThePendingOne) {
    TempDir dir;
    ghost::BestRunWriter writer;
    // Atomic because the hooks below set and read them on the writer's thread while the test reads
    // them on its own.
    std::atomic<bool> firstDone{false};
    std::atomic<bool> secondStartedEarly{false};
    AtomicWriteOptions slow;
    // The crash hook is used only to watch the steps: it returns false, so nothing is cut short.
    slow.crashAt = [&](AtomicWriteStep at) {
        // A slow disk: the first write takes a while between its steps.
        if (at == AtomicWriteStep::HalfWritten) std::this_thread::sleep_for(std::chrono::milliseconds(60));
        if (at == AtomicWriteStep::Renamed) firstDone = true;
        return false;
    };
    AtomicWriteOptions watch;
    watch.crashAt = [&](AtomicWriteStep at) {
        // The second write creates its temporary file first of all, so the first one must be
        // renamed into place by then.
        if (at == AtomicWriteStep::TempCreated && !firstDone) secondStartedEarly = true;
        return false;
    };
    ghost::BestRun first = ThreeSamples(), second = ThreeSamples();
    first.points = 1000;
    second.points = 2000;
    writer.Submit(dir.path, first, slow);
    // The 60 ms pause in the first write keeps it running long enough for this check and the next.
    EXPECT_TRUE(writer.Busy());
    EXPECT_FALSE(writer.TakeOutcome()) << "no outcome while writing";
    // Submit itself blocks until the pending write is done, which is why firstDone can be checked
    // right after it.
    writer.Submit(dir.path, second, watch);
    EXPECT_TRUE(firstDone) << "the second write started only after the first was in place";
    // Needed before the test ends: the hooks refer to local variables that are destroyed before
    // `writer` is.
    writer.Wait();
    EXPECT_FALSE(secondStartedEarly);
    std::string why;
    const std::optional<ghost::BestRun> now = ghost::Load(dir.path, 4, &why);
    ASSERT_TRUE(now) << why;
    EXPECT_EQ(now->points, 2000);
}

TEST(BestRunWriter, ARunThatWouldNotReadBackLeavesTheOldBest) {
    TempDir dir;
    std::string why;
    ASSERT_TRUE(ghost::Save(dir.path, ThreeSamples(), &why)) << why;
    ghost::BestRun broken = ThreeSamples();
    broken.points = 7000;
    // Infinity can be encoded but Decode refuses it. Save finds this out by reading its own coding
    // back before it touches the old file.
    broken.samples[1].rootPosition.y = std::numeric_limits<float>::infinity();
    EXPECT_FALSE(ghost::Save(dir.path, broken, &why));
    ghost::BestRunWriter writer;
    // Submit gives no result of its own; the failure only shows in the outcome, with the reason in
    // `error`.
    writer.Submit(dir.path, broken);
    writer.Wait();
    const std::optional<ghost::BestRunWriter::Outcome> done = writer.TakeOutcome();
    ASSERT_TRUE(done);
    EXPECT_FALSE(done->written);
    EXPECT_NE(done->error.find("would not read back"), std::string::npos) << done->error;
    const std::optional<ghost::BestRun> kept = ghost::Load(dir.path, 4, &why);
    ASSERT_TRUE(kept) << why;
    EXPECT_EQ(kept->points, 900);
}

}  // namespace
