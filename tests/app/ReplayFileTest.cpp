// The replay file: what the writer puts out reads back as the same run, to
// the bit, and a damaged file is refused with the line at fault.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "app/ReplayFile.h"

using namespace parkline;

namespace {

// Comparing bit patterns is stricter than comparing floats: 0.0 and -0.0 are equal as floats but
// differ here, and a NaN matches itself when its bits are the same. The copy through memcpy avoids
// reading a float through an integer pointer, which C++ does not allow.
uint32_t Bits(float f) {
    uint32_t b = 0;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

std::string Header() { return "parkline-replay 1\nversion 0.1.0\nscene 100\nmode 2\nseed 7\ntouch 0\n"; }

}  // namespace

// One run that uses each kind of frame line the writer has, written to a string and parsed again.
// Floats are compared through Bits, because a frame time that is off in its last bit would already
// make a different run.
TEST(ReplayFile, WhatTheWriterWritesReadsBackExactly) {
    ReplayHeader header;
    header.version = "9.8.7";
    header.scene = 100;
    header.gameMode = 1;
    header.seed = 123456789012345ull;
    header.touch = true;
    pl::PrefEntry i{"AccPoints", pl::PrefType::Int, -42, 0.0f, ""};
    pl::PrefEntry f{"CamDistance", pl::PrefType::Float, 0, 2.9f, ""};
    // Tabs separate the fields of a pref line and # starts a comment, so a key or value holding
    // them, a backslash or a newline survives only if the writer escapes it and the reader undoes
    // that.
    pl::PrefEntry s{"Odd\tkey", pl::PrefType::String, 0, 0.0f, "a # b\\c\nnext\ttab"};
    // Spaces at both ends show that the reader does not trim a string value.
    pl::PrefEntry padded{"Name", pl::PrefType::String, 0, 0.0f, "  padded  "};
    header.prefs = {i, f, s, padded};

    // Window frame times are arbitrary floats; they must come back bit for bit.
    const float dts[] = {0.0166666675f, 0.0171234571f, 0.0171234571f, 1e-5f, 0.1f};
    std::ostringstream text;
    ReplayWriter writer(text);
    writer.Header(header);
    // Frames 1 and 2 share a frame time, so five frames give four stored entries. The last two
    // values, 1e-5 and 0.1, sit at the ends of the range the reader accepts. The screen width
    // changes once, at frame 3.
    for (int frame = 0; frame < 5; ++frame) {
        writer.BeginFrame(frame, dts[frame], frame < 3 ? 1280.0f : 1919.5f, 720.0f);
        if (frame == 1) writer.Reset(1);
        if (frame == 2) {
            EXPECT_TRUE(writer.Input(2, pl::KeyEvent{pl::KeyCode::UpArrow, true}));
            EXPECT_TRUE(writer.Input(2, pl::TouchEvent{3, pl::TouchPhase::Moved, {100.125f, 0.1f}}));
        }
    }
    // A refused event returns false and leaves no line behind, which is why only the two events of
    // frame 2 are expected after parsing.
    EXPECT_FALSE(writer.Input(4, pl::TiltEvent{{NAN, 0, 0}}));  // the format cannot hold it
    // A hash is numbered by the frames completed, not by the last frame's index: 5 here means the
    // state after frame 4.
    writer.Hash(5, 0x0123456789abcdefull);
    writer.Failure(4, "rider lost # somewhere\nfar away");
    writer.End(5);
    ASSERT_TRUE(writer.good());

    ReplayData data;
    ReplayLoadResult r = ParseReplay(text.str(), data);
    // Stop here on a failed load, since the checks below index into lists that would then be
    // empty.
    ASSERT_TRUE(r.ok) << r.error << "\n" << text.str();
    EXPECT_EQ(data.header.version, "9.8.7");
    EXPECT_EQ(data.header.scene, 100);
    EXPECT_EQ(data.header.gameMode, 1);
    EXPECT_EQ(data.header.seed, 123456789012345ull);
    EXPECT_TRUE(data.header.touch);
    ASSERT_EQ(data.header.prefs.size(), 4u);
    EXPECT_EQ(data.header.prefs[0].intValue, -42);
    EXPECT_EQ(Bits(data.header.prefs[1].floatValue), Bits(2.9f));
    EXPECT_EQ(data.header.prefs[2].key, "Odd\tkey");
    EXPECT_EQ(data.header.prefs[2].stringValue, "a # b\\c\nnext\ttab");
    EXPECT_EQ(data.header.prefs[3].stringValue, "  padded  ");

    // Frame 2 has no entry of its own; its time has to come from the entry of frame 1, the latest
    // one at or before it.
    for (int frame = 0; frame < 5; ++frame) EXPECT_EQ(Bits(data.FrameTime(frame)), Bits(dts[frame])) << frame;
    EXPECT_EQ(data.frameTimes.size(), 4u);  // an unchanged frame time is not written again
    // The width written for frame 0 still holds at frame 2, and the new one takes over exactly at
    // frame 3.
    EXPECT_EQ(data.Screen(2)->first, 1280.0f);
    EXPECT_EQ(data.Screen(3)->first, 1919.5f);
    EXPECT_EQ(data.resets, (std::set<int>{1}));
    ASSERT_EQ(data.input.entries().size(), 2u);
    EXPECT_EQ(data.input.entries()[0].frame, 2);
    const auto* touch = std::get_if<pl::TouchEvent>(&data.input.entries()[1].event);
    ASSERT_NE(touch, nullptr);
    EXPECT_EQ(touch->fingerId, 3);
    EXPECT_EQ(Bits(touch->position.y), Bits(0.1f));
    ASSERT_EQ(data.hashes.size(), 1u);
    EXPECT_EQ(data.hashes[0].frame, 5);
    EXPECT_EQ(data.hashes[0].value, 0x0123456789abcdefull);
    ASSERT_EQ(data.failures.size(), 1u);
    EXPECT_EQ(data.failures[0].first, 4);
    // Failure text is flattened rather than escaped, so it does not come back exactly: the # and
    // the newline each turn into one space. "lost # somewhere" therefore ends up with three spaces
    // in the middle.
    EXPECT_EQ(data.failures[0].second, "rider lost   somewhere far away");
    EXPECT_EQ(data.frames, 5);
}

// The optional parts of the header, the launch and the summary, make the same round trip as the
// rest.
TEST(ReplayFile, ALaunchedRunsHandOffAndSummaryReadBackExactly) {
    ReplayHeader header;
    header.version = "0.1.0";
    header.scene = 4;
    header.gameMode = 1;
    ReplayLaunch launch;
    launch.startFrame = 1234;
    launch.startTime = 20.583333333333336;
    launch.accumulator = 0.013333350419998169;
    // Empty names mark positions, so the ones in the middle and at the end must survive; dropping
    // them would shift or shorten the list. The others carry a #, a tab and outer spaces.
    launch.choices.itemNames = {"Hat-Helmet", "", "Legs #2", "Tab\there", "  spaced  ", "", "", "", "", ""};
    launch.choices.challengeBoard = {0, 5, 2, 1, 3};
    launch.choices.gameMode = 1;
    // 0.1f / 3.0f has no short decimal form, so it comes back bit for bit only if the writer
    // prints enough digits.
    launch.choices.guiPositions = {{0.02f, 0.4666666f}, {0.1f / 3.0f, 0.7f}};
    launch.choices.guiSizes = {{0.3f, 0.3f}, {0.08f, 0.14f}};
    launch.choices.guiColor = pl::Color(1.0f, 0.25f, 1.0f / 3.0f, 1.0f);
    header.launch = launch;
    header.summary = ReplaySummary{12345, true, 1798249820};

    std::ostringstream out;
    ReplayWriter writer(out);
    writer.Header(header);
    writer.BeginFrame(0, 1.0f / 60.0f, 1280, 720);
    writer.Hash(1, 42);
    writer.End(1);
    ReplayData back;
    ReplayLoadResult r = ParseReplay(out.str(), back);
    ASSERT_TRUE(r.ok) << r.error << "\n" << out.str();
    ASSERT_TRUE(back.header.launch.has_value());
    const ReplayLaunch& l = *back.header.launch;
    EXPECT_EQ(l.startFrame, 1234);
    // Times in the launch are compared with plain equality, not a tolerance: the value has to be
    // read back exactly.
    EXPECT_EQ(l.startTime, launch.startTime);
    EXPECT_EQ(l.accumulator, launch.accumulator);
    EXPECT_EQ(l.choices.itemNames, launch.choices.itemNames);
    EXPECT_EQ(l.choices.challengeBoard, launch.choices.challengeBoard);
    EXPECT_EQ(l.choices.gameMode, 1);
    // The sizes are asserted first because the loop below indexes both lists.
    ASSERT_EQ(l.choices.guiPositions.size(), 2u);
    ASSERT_EQ(l.choices.guiSizes.size(), 2u);
    for (size_t k = 0; k < 2; ++k) {
        EXPECT_EQ(Bits(l.choices.guiPositions[k].x), Bits(launch.choices.guiPositions[k].x));
        EXPECT_EQ(Bits(l.choices.guiPositions[k].y), Bits(launch.choices.guiPositions[k].y));
        EXPECT_EQ(Bits(l.choices.guiSizes[k].x), Bits(launch.choices.guiSizes[k].x));
        EXPECT_EQ(Bits(l.choices.guiSizes[k].y), Bits(launch.choices.guiSizes[k].y));
    }
    EXPECT_EQ(Bits(l.choices.guiColor.b), Bits(launch.choices.guiColor.b));
    ASSERT_TRUE(back.header.summary.has_value());
    EXPECT_EQ(back.header.summary->score, 12345);
    EXPECT_TRUE(back.header.summary->record);
    EXPECT_EQ(back.header.summary->recordedAt, 1798249820);
    // A replay recorded without a launch has none.
    ReplayData plain;
    // Both parts are optional, and their absence has to stay visible as an empty optional instead
    // of a default-filled one.
    ASSERT_TRUE(ParseReplay(Header() + "frames 1\n", plain).ok);
    EXPECT_FALSE(plain.header.launch.has_value());
    EXPECT_FALSE(plain.header.summary.has_value());
}

// Without a closing "frames" line the length comes from the highest frame any line proves was
// reached.
TEST(ReplayFile, ACutShortRecordingPlaysToTheLastFrameItNames) {
    ReplayData data;
    // Input at frame 70 means that frame was played, so the run has 71 frames. The hash at 60
    // proves only 60, and the input at 41 only 42.
    ASSERT_TRUE(ParseReplay(Header() + "frame-time 0 0.02\ninput 41 key down Space\nhash 60 00000000000000ff\n"
                                       "input 70 key up Space\n",
                            data)
                    .ok);
    EXPECT_EQ(data.frames, 71);
    // The same data object is loaded again: the 0.02 frame time of the first text must not linger,
    // as the default checked below shows. The trailing # comment is skipped by the reader.
    ASSERT_TRUE(ParseReplay(Header() + "hash 60 00000000000000ff  # after frame 59\n", data).ok);
    EXPECT_EQ(data.frames, 60);
    EXPECT_FLOAT_EQ(data.FrameTime(10), 1.0f / 60.0f);  // none recorded: the headless default
    EXPECT_FALSE(data.Screen(0).has_value());
}

TEST(ReplayFile, RefusesDamagedFilesNamingTheLine) {
    struct Case {
        std::string text;
        int line;
        const char* says;
    } cases[] = {
        {"", 1, "not a replay file"},
        {"parkline-input 1\n", 1, "not a replay file"},
        {"parkline-replay 2\n", 1, "not supported"},
        {Header() + "frame-time 0 0.02\nscene 3\n", 8, "before the first frame line"},
        {Header() + "input 0 key down UpArrow\npref\tint\tA\t1\n", 8, "before the first frame line"},
        {Header() + "pref\tint\tA\tlots\n", 7, "bad int pref"},
        {Header() + "pref\tdouble\tA\t1\n", 7, "type"},
        {Header() + "hash 60 12345\n", 7, "16 hex digits"},
        {Header() + "hash 60 000000000000000g\n", 7, "16 hex digits"},
        {Header() + "hash 120 0000000000000001\nhash 60 0000000000000002\n", 8, "must increase"},
        {Header() + "input 3 key sideways Space\n", 7, "bad input event"},
        {Header() + "input -1 key down Space\n", 7, "frame number"},
        {Header() + "frame-time 0 nan\n", 7, "frame-time"},
        {Header() + "frame-time 0 -0.5\n", 7, "frame-time"},
        {Header() + "screen 0 0 720\n", 7, "screen"},
        {Header() + "scene 5000\n", 7, "scene must be"},
        {Header() + "teleport 5\n", 7, "unknown line"},
        {Header() + "input 100 key down Space\nframes 50\n", 8, "less than a frame"},
        {Header() + "frames 50\ninput 10 key down Space\n", 8, "nothing may follow"},
        {Header() + "launch-mode 1\n", 7, "needs a \"launch\" line"},
        {Header() + "launch 10 -1 0\n", 7, "launch needs"},
        {Header() + "launch 10 2.5 7\n", 7, "physics carry"},
        {Header() + "launch 10 2.5 0\nlaunch-board 1 2 3\n", 8, "five levels"},
        {Header() + "launch 10 2.5 0\nlaunch-board 1 2 3 4 9\n", 8, "0 to 5"},
        {Header() + "launch 10 2.5 0\nlaunch-hud 99 0 0 1 1\n", 8, "element 0 to 63"},
        {Header() + "launch 10 2.5 0\nlaunch-color 1 1 nan 1\n", 8, "four numbers"},
        {Header() + "launch 10 2.5 0\nlaunch-items\tA\\q\n", 8, "bad escape"},
        {Header() + "summary 100 2 0\n", 7, "summary needs"},
        {Header() + "frame-time 0 0.02\nlaunch 10 2.5 0\n", 8, "before the first frame line"},
    };
    for (const Case& c : cases) {
        ReplayData data;
        // A frame count is never negative, so -7 surviving the call shows that a failed load did
        // not write a partial result to the caller's object.
        data.frames = -7;  // untouched on an error
        ReplayLoadResult r = ParseReplay(c.text, data);
        EXPECT_FALSE(r.ok) << c.text;
        EXPECT_NE(r.error.find("line " + std::to_string(c.line) + ":"), std::string::npos) << r.error << "\n" << c.text;
        EXPECT_NE(r.error.find(c.says), std::string::npos) << r.error;
        EXPECT_EQ(data.frames, -7);
    }
}

TEST(ReplayFile, AMissingFileIsAnErrorNotACrash) {
    ReplayData data;
    // The parent folder is not expected to exist either, so opening fails whatever else lies in
    // the temporary directory. The failure must arrive in the result, not as an exception.
    ReplayLoadResult r = LoadReplay(std::filesystem::temp_directory_path() / "parkline-no-such-folder" / "x.replay", data);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("cannot read"), std::string::npos);
}
