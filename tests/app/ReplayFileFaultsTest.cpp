// Replay files as a hostile world hands them over: cut off mid-line by a
// kill, holding values the recorder may write, or text meant to flood a
// terminal. The reader and the recorder must agree, and nothing may pass
// --verify without being checked.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>

#include "app/ReplayFile.h"

using namespace parkline;

namespace {

std::string Header() { return "parkline-replay 1\nversion 0.1.0\nscene 100\nmode 2\nseed 7\ntouch 0\n"; }

uint32_t Bits(float f) {
    uint32_t b = 0;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

// A complete recording of `frames` frames, hashed as the recorder hashes.
std::string Recording(int frames) {
    std::ostringstream text;
    ReplayWriter writer(text);
    ReplayHeader header;
    header.scene = 100;
    header.prefs = {{"CamDistance", pl::PrefType::Float, 0, 2.9f, ""}};
    writer.Header(header);
    for (int f = 0; f < frames; ++f) {
        writer.BeginFrame(f, 1.0f / 60.0f, 1280, 720);
        if (f % 7 == 0) writer.Input(f, pl::KeyEvent{pl::KeyCode::UpArrow, f % 14 == 0});
        if ((f + 1) % kHashInterval == 0) writer.Hash(f + 1, 0x1234567800000000ull + static_cast<uint64_t>(f));
    }
    if (frames % kHashInterval != 0) writer.Hash(frames, 0xabcdefull);
    writer.End(frames);
    return text.str();
}

}  // namespace

// A kill can stop the recorder at any byte: every prefix of a recording
// must load, a cut-off last line dropped and said so.
TEST(ReplayFileFaults, EveryCutOfARecordingLoads) {
    const std::string full = Recording(130);
    ReplayData whole;
    ASSERT_TRUE(ParseReplay(full, whole).ok);
    size_t headerEnd = full.find("frame-time");
    int dropped = 0;
    for (size_t cut = headerEnd; cut <= full.size(); ++cut) {
        const std::string prefix = full.substr(0, cut);
        ReplayData data;
        ReplayLoadResult r = ParseReplay(prefix, data);
        ASSERT_TRUE(r.ok) << "cut at byte " << cut << ": " << r.error;
        EXPECT_LE(data.frames, whole.frames);
        EXPECT_LE(data.hashes.size(), whole.hashes.size());
        for (size_t h = 0; h < data.hashes.size(); ++h) {
            EXPECT_EQ(data.hashes[h].frame, whole.hashes[h].frame);
            EXPECT_EQ(data.hashes[h].value, whole.hashes[h].value) << "a cut hash must not read as another";
        }
        if (!r.notes.empty()) {
            ++dropped;
            EXPECT_NE(r.notes[0].find("cut off"), std::string::npos) << r.notes[0];
        }
    }
    EXPECT_GT(dropped, 100);  // most cuts land inside a line
}

TEST(ReplayFileFaults, ACutOffLineIsDroppedAndTheRestPlays) {
    ReplayData data;
    ReplayLoadResult r = ParseReplay(Header() + "frame-time 0 0.02\ninput 5 key down UpArrow\nhash 60 0000000000", data);
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.notes.size(), 1u);
    EXPECT_NE(r.notes[0].find("line 9"), std::string::npos) << r.notes[0];
    EXPECT_TRUE(data.hashes.empty());
    EXPECT_EQ(data.frames, 6);
    ASSERT_EQ(data.input.entries().size(), 1u);

    // A last line without its newline that reads is kept: hand-written files often end so.
    r = ParseReplay(Header() + "input 5 key down UpArrow\nframes 10", data);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r.notes.empty());
    EXPECT_EQ(data.frames, 10);

    // A damaged line that is not the last is still refused.
    r = ParseReplay(Header() + "hash 60 0000000000\ninput 70 key down UpArrow\n", data);
    EXPECT_FALSE(r.ok);
}

// What a profile can hold, the recorder writes and the reader reads back.
TEST(ReplayFileFaults, TheReaderTakesEveryPrefTheRecorderWrites) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    ReplayHeader header;
    header.prefs = {
        {"", pl::PrefType::Int, 7, 0.0f, ""},
        {"CamDistance", pl::PrefType::Float, 0, nan, ""},
        {"CamHeight", pl::PrefType::Float, 0, -inf, ""},
        {"Big", pl::PrefType::Float, 0, std::numeric_limits<float>::max(), ""},
        {"Tiny", pl::PrefType::Float, 0, std::numeric_limits<float>::denorm_min(), ""},
        {"Empty", pl::PrefType::String, 0, 0.0f, ""},
        {"Ctl\x01\x7f", pl::PrefType::String, 0, 0.0f, std::string("\0\r\x1b[2J", 6)},
    };
    std::ostringstream text;
    ReplayWriter writer(text);
    writer.Header(header);
    writer.End(0);
    ReplayData data;
    ReplayLoadResult r = ParseReplay(text.str(), data);
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(data.header.prefs.size(), header.prefs.size());
    for (size_t i = 0; i < header.prefs.size(); ++i) {
        const pl::PrefEntry& want = header.prefs[i];
        const pl::PrefEntry& got = data.header.prefs[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(got.key, want.key);
        EXPECT_EQ(got.type, want.type);
        EXPECT_EQ(got.intValue, want.intValue);
        EXPECT_EQ(got.stringValue, want.stringValue);
        if (std::isnan(want.floatValue))
            EXPECT_TRUE(std::isnan(got.floatValue));
        else
            EXPECT_EQ(Bits(got.floatValue), Bits(want.floatValue));
    }
}

// Frame times and screens the reader refuses are never written.
TEST(ReplayFileFaults, TheRecorderWritesOnlyFrameTimesAndScreensTheReaderTakes) {
    const float written[] = {0.0f, -1.0f, 0.5f, 1e30f, std::numeric_limits<float>::quiet_NaN(), 0.02f};
    const float read[] = {kMinFrameTime, kMinFrameTime, kMaxFrameTime, kMaxFrameTime, kMaxFrameTime, 0.02f};
    std::ostringstream text;
    ReplayWriter writer(text);
    writer.Header(ReplayHeader{});
    for (int f = 0; f < 6; ++f) writer.BeginFrame(f, written[f], f == 3 ? 0.0f : 800.0f, 600.0f);
    writer.End(6);
    ReplayData data;
    ReplayLoadResult r = ParseReplay(text.str(), data);
    ASSERT_TRUE(r.ok) << r.error << "\n" << text.str();
    for (int f = 0; f < 6; ++f) EXPECT_EQ(data.FrameTime(f), read[f]) << f;
    EXPECT_EQ(data.Screen(3)->first, 800.0f);  // a minimised window keeps the last size
}

TEST(ReplayFileFaults, RefusesWhatCannotBeHonouredOrChecked) {
    struct Case {
        std::string text;
        const char* says;
    } cases[] = {
        {Header() + "frame-time 0 0\n", "seconds from 0.00001 to 0.1"},
        {Header() + "frame-time 0 1e30\n", "seconds from 0.00001 to 0.1"},
        {Header() + "frame-time 0 0.2\n", "seconds from 0.00001 to 0.1"},
        {Header() + "frame-time 0 0x1p-6\n", "seconds from 0.00001 to 0.1"},
        {Header() + "hash 0 0000000000000001\n", "at least 1"},
        {Header() + "hash 0 0000000000000001\nhash 60 0000000000000002\n", "at least 1"},
        {Header() + "hash 60 0000000000000001\nframes 100000\n", "far beyond the last state hash"},
        {Header() + "hash 60 0000000000000001\nframes 121\n", "far beyond the last state hash"},
        {Header() + "hash 60 0000000000000001\ninput 5000 key down Space\n", "far beyond the last state hash"},
    };
    for (const Case& c : cases) {
        ReplayData data;
        ReplayLoadResult r = ParseReplay(c.text, data);
        EXPECT_FALSE(r.ok) << c.text;
        EXPECT_NE(r.error.find(c.says), std::string::npos) << r.error;
    }
    ReplayData data;
    EXPECT_TRUE(ParseReplay(Header() + "hash 60 0000000000000001\nframes 120\n", data).ok);
}

// A hostile file must not flood the log or drive the terminal.
TEST(ReplayFileFaults, ErrorsQuoteLittleAndNoControlBytes) {
    const std::string flood(1'000'000, 'x');
    const std::string escapes = "\x1b]0;owned\x07\x1b[2J\r\b";
    const std::string texts[] = {
        Header() + flood + "\n",
        Header() + escapes + flood + "\n",
        Header() + "input 3 key down " + escapes + flood + "\n",
        Header() + "input 3 " + escapes + "\n",
        Header() + "frame-time 0 " + escapes + "\n",
        Header() + "scene " + escapes + flood + "\n",
        Header() + "pref\tint\tK\t" + escapes + "\n",
        Header() + "pref\t" + escapes + "\tK\t1\n",
    };
    for (const std::string& text : texts) {
        ReplayData data;
        ReplayLoadResult r = ParseReplay(text, data);
        ASSERT_FALSE(r.ok);
        EXPECT_LT(r.error.size(), 200u) << r.error.substr(0, 300);
        for (unsigned char c : r.error) EXPECT_TRUE(c >= 0x20 && c < 0x7f) << "byte " << static_cast<int>(c);
    }
}
