/*
 * Checks the text format for recorded input in both directions: lines parsed into frame-stamped
 * events, and events added in code, written out and parsed back. Parsing is held to all or
 * nothing, so a bad line yields a message with its line number and leaves the target script
 * untouched, while success replaces its contents. The collecting tests then play a script as a
 * replay does, asking for one frame's events at a time and feeding them to Input. SameEvent and
 * the bitwise float comparison beneath it decide equality for the parsing, collecting and
 * round-trip tests. The file-loading tests at the end work in a temporary directory of their own.
 */
#include "platform/InputScript.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

namespace pl {
namespace {

// Exact comparison: a replay must reproduce the recorded numbers bit for bit.
bool Same(float a, float b) {
    // Comparing bytes tells -0.0 from 0.0, which == calls equal, so a sign lost in writing or
    // parsing is noticed.
    return std::memcmp(&a, &b, sizeof a) == 0;
}
bool Same(Vector2 a, Vector2 b) {
    return Same(a.x, b.x) && Same(a.y, b.y);
}

// Compares two events field by field, with floats compared by their bits. Each branch handles one
// alternative of the variant; an alternative without a branch leaves same at false, so a new event
// type fails here until it gets one.
testing::AssertionResult SameEvent(const InputEvent& a, const InputEvent& b) {
    // This check must come first: once the indices match, get_if on b in the branches below cannot
    // return null.
    if (a.index() != b.index())
        return testing::AssertionFailure() << "different event kinds";
    bool same = false;
    if (auto* k = std::get_if<KeyEvent>(&a)) {
        auto* o = std::get_if<KeyEvent>(&b);
        same = k->key == o->key && k->down == o->down;
    } else if (auto* t = std::get_if<TouchEvent>(&a)) {
        auto* o = std::get_if<TouchEvent>(&b);
        same = t->fingerId == o->fingerId && t->phase == o->phase && Same(t->position, o->position);
    } else if (auto* g = std::get_if<TiltEvent>(&a)) {
        auto* o = std::get_if<TiltEvent>(&b);
        same = Same(g->acceleration.x, o->acceleration.x) && Same(g->acceleration.y, o->acceleration.y) &&
               Same(g->acceleration.z, o->acceleration.z);
    } else if (auto* p = std::get_if<PointerEvent>(&a)) {
        auto* o = std::get_if<PointerEvent>(&b);
        same = p->kind == o->kind && Same(p->position, o->position);
    } else if (auto* d = std::get_if<PadEvent>(&a)) {
        auto* o = std::get_if<PadEvent>(&b);
        same = d->kind == o->kind && d->control == o->control && Same(d->value, o->value);
    }
    if (same)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "events differ";
}

// Entries are compared by position, so order counts as well as content. The size is asserted first
// to keep the indexing within both lists.
void ExpectSameEntries(const InputScript& a, const InputScript& b) {
    ASSERT_EQ(a.entries().size(), b.entries().size());
    for (size_t i = 0; i < a.entries().size(); ++i) {
        SCOPED_TRACE(testing::Message() << "entry " << i);
        EXPECT_EQ(a.entries()[i].frame, b.entries()[i].frame);
        EXPECT_TRUE(SameEvent(a.entries()[i].event, b.entries()[i].event));
    }
}

// Each line is parsed on its own and must give exactly one entry with the expected frame and
// event.
TEST(InputScriptParse, ValidLines) {
    using K = PointerEvent::Kind;
    struct Case {
        const char* line;
        int frame;
        InputEvent event;
    };
    // Some rows pin down less obvious rules: "7" and "Alpha7" name the same key, "007" is decimal
    // 7, a comment may start right after a word, a trailing "\r" is ignored, and ".5" and "5." are
    // both numbers. Pad events without a control or value carry zeros in those fields.
    const Case cases[] = {
        {"0 key down A", 0, KeyEvent{KeyCode::A, true}},
        {"12 key up Space", 12, KeyEvent{KeyCode::Space, false}},
        {"3 key down 7", 3, KeyEvent{KeyCode::Alpha7, true}},
        {"3 key down Alpha7", 3, KeyEvent{KeyCode::Alpha7, true}},
        {"4 key down LeftShift", 4, KeyEvent{KeyCode::LeftShift, true}},
        {"4 key up RightArrow", 4, KeyEvent{KeyCode::RightArrow, false}},
        {"100000000 key down Escape", 100000000, KeyEvent{KeyCode::Escape, true}},
        {"007 key down Y", 7, KeyEvent{KeyCode::Y, true}},
        {"5 touch 0 began 100 200", 5, TouchEvent{0, TouchPhase::Began, {100, 200}}},
        {"5 touch 2 moved 10.5 -3.25", 5, TouchEvent{2, TouchPhase::Moved, {10.5f, -3.25f}}},
        {"6 touch 2 stationary 1e2 0", 6, TouchEvent{2, TouchPhase::Stationary, {100, 0}}},
        {"7 touch 2 ended .5 5.", 7, TouchEvent{2, TouchPhase::Ended, {0.5f, 5}}},
        {"7 touch 11 canceled 0 0", 7, TouchEvent{11, TouchPhase::Canceled, {0, 0}}},
        {"8 tilt 0.25 -0.5 -0.8", 8, TiltEvent{{0.25f, -0.5f, -0.8f}}},
        {"9 pointer down 640 360", 9, PointerEvent{K::Down, {640, 360}}},
        {"9 pointer move 641 362", 9, PointerEvent{K::Move, {641, 362}}},
        {"9 pointer up 641 362", 9, PointerEvent{K::Up, {641, 362}}},
        {"  \t10   key   down\tW   ", 10, KeyEvent{KeyCode::W, true}},
        {"11 key down S # brake", 11, KeyEvent{KeyCode::S, true}},
        {"11 key down S#no space before the comment", 11, KeyEvent{KeyCode::S, true}},
        {"12 key up D\r", 12, KeyEvent{KeyCode::D, false}},
        {"13 pad connected", 13, PadEvent{PadEvent::Kind::Connected, 0, 0}},
        {"13 pad disconnected", 13, PadEvent{PadEvent::Kind::Disconnected, 0, 0}},
        {"14 pad button down A", 14, PadEvent{PadEvent::Kind::ButtonDown, static_cast<int>(PadButton::A), 0}},
        {"14 pad button up DpadRight", 14,
         PadEvent{PadEvent::Kind::ButtonUp, static_cast<int>(PadButton::DpadRight), 0}},
        {"15 pad axis LeftX -0.75", 15,
         PadEvent{PadEvent::Kind::Axis, static_cast<int>(PadAxis::LeftX), -0.75f}},
        {"15 pad axis TriggerRight 1", 15,
         PadEvent{PadEvent::Kind::Axis, static_cast<int>(PadAxis::TriggerRight), 1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        InputScript script;
        InputScriptParseResult r = InputScript::Parse(c.line, script);
        // An ASSERT, since the checks below index the first entry.
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_TRUE(r.error.empty());
        ASSERT_EQ(script.entries().size(), 1u);
        EXPECT_EQ(script.entries()[0].frame, c.frame);
        EXPECT_TRUE(SameEvent(script.entries()[0].event, c.event));
    }
}

// Every bad line has to be refused with a message that gives its line number and says what was
// wrong, so that a hand-written script can be corrected.
TEST(InputScriptParse, InvalidLinesNameTheLine) {
    struct Case {
        const char* line;
        const char* mentions;  // a word the message must contain
    };
    // Several rows sit just past a limit: frame 100000001 is one above the highest accepted,
    // finger id 2147483648 is one above the largest int, and 1e39 is too big for a float. The
    // 23-digit frame must be refused rather than wrap round to a valid one. Names are
    // case-sensitive, and a leading plus, hexadecimal and a decimal comma are not numbers here.
    const Case cases[] = {
        {"-1 key down A", "frame"},
        {"+1 key down A", "frame"},
        {"1.5 key down A", "frame"},
        {"x key down A", "frame"},
        {"100000001 key down A", "frame"},
        {"99999999999999999999999 key down A", "frame"},
        {"5", "missing"},
        {"5 kee down A", "unknown event"},
        {"5 Key down A", "unknown event"},
        {"5 key", "missing"},
        {"5 key press A", "down or up"},
        {"5 key down", "missing key name"},
        {"5 key down a", "unknown key name"},
        {"5 key down None", "unknown key name"},
        {"5 key down Enter", "unknown key name"},
        {"5 key down A B", "extra"},
        {"5 touch", "missing"},
        {"5 touch -1 began 0 0", "finger id"},
        {"5 touch x began 0 0", "finger id"},
        {"5 touch 2147483648 began 0 0", "finger id"},
        {"5 touch 1 begun 0 0", "touch phase"},
        {"5 touch 1 Began 0 0", "touch phase"},
        {"5 touch 1 began 0", "missing y"},
        {"5 touch 1 began 0 0 0", "extra"},
        {"5 touch 1 began nan 0", "finite"},
        {"5 touch 1 began 0 inf", "finite"},
        {"5 touch 1 began 0 -inf", "finite"},
        {"5 touch 1 began 1e39 0", "finite"},
        {"5 touch 1 began 0x10 0", "finite"},
        {"5 touch 1 began 1,5 0", "finite"},
        {"5 touch 1 began +1 0", "finite"},
        {"5 tilt 0 0", "missing z"},
        {"5 tilt 0 0 0 0", "extra"},
        {"5 tilt 0 NaN 0", "finite"},
        {"5 pointer click 0 0", "down, up or move"},
        {"5 pointer down 0", "missing y"},
        {"5 pointer move 0 0 extra", "extra"},
        {"5 pointer", "missing"},
        {"5 pad", "missing"},
        {"5 pad press A", "button, axis"},
        {"5 pad button hold A", "down or up"},
        {"5 pad button down Z", "unknown pad button"},
        {"5 pad button down A B", "extra"},
        {"5 pad axis Wheel 0", "unknown pad axis"},
        {"5 pad axis LeftX", "missing"},
        {"5 pad axis LeftX 1.5", "from -1 to 1"},
        {"5 pad axis LeftX nan", "finite"},
        {"5 pad connected now", "extra"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The bad line is the third, after a comment and a good line.
        std::string text = std::string("# header\n1 key down A\n") + c.line + "\n4 key up A\n";
        InputScript script;
        // The script starts with one entry at frame 50. The text has a good line before the bad
        // one, so a parser that stored events as it went would leave frame 1 behind.
        ASSERT_TRUE(script.Add(50, KeyEvent{KeyCode::Q, true}));
        InputScriptParseResult r = InputScript::Parse(text, script);
        EXPECT_FALSE(r.ok);
        // rfind with position 0 can only match at the start, so this asks whether the message
        // begins with the line number.
        EXPECT_EQ(r.error.rfind("line 3: ", 0), 0u) << r.error;
        EXPECT_NE(r.error.find(c.mentions), std::string::npos) << r.error;
        // A failed parse leaves the script as it was.
        ASSERT_EQ(script.entries().size(), 1u);
        EXPECT_EQ(script.entries()[0].frame, 50);
    }
}

// A message may quote the offending word, and that word can hold anything. What comes out must be
// short and made of printable ASCII, fit for a terminal or a log.
TEST(InputScriptParse, HostileBytesNeverEscapeIntoTheMessage) {
    std::string line = "5 key down ";
    // The explicit length takes exactly these four bytes: two control characters and two bytes
    // outside ASCII.
    line += std::string("\x01\x7f\xff\xfe", 4);
    // The word is thousands of characters long while the message must stay under 200, so it cannot
    // be quoted whole.
    line += std::string(5000, 'K');
    // The zero byte is added with push_back because appending it as a C string would add nothing.
    // The text goes on after it, so the line does not end where a C string would.
    line.push_back('\0');
    line += "tail";
    InputScript script;
    InputScriptParseResult r = InputScript::Parse(line, script);
    ASSERT_FALSE(r.ok);
    EXPECT_EQ(r.error.rfind("line 1: ", 0), 0u);
    EXPECT_LT(r.error.size(), 200u);
    for (char c : r.error) {
        // Plain char may be signed, in which case 0xff would compare as -1; the cast makes the
        // range test work on byte values. 0x7f is the delete character and so is excluded.
        unsigned char u = static_cast<unsigned char>(c);
        EXPECT_TRUE(u >= 0x20 && u < 0x7f) << int(u);
    }
}

TEST(InputScriptParse, CommentsBlankLinesAndLineEndings) {
    const std::string text =
        "# a whole-line comment\n"
        "\n"
        "   \t  \n"
        "#0 key down A  (commented out)\n"
        "2 key down D   # steer right\r\n"
        "\r\n"
        "3 key up D";  // no final newline
    InputScript script;
    InputScriptParseResult r = InputScript::Parse(text, script);
    ASSERT_TRUE(r.ok) << r.error;
    // Only the lines for frames 2 and 3 count. The commented-out line would have added an entry at
    // frame 0, and the last line must be read although no newline ends it.
    ASSERT_EQ(script.entries().size(), 2u);
    EXPECT_EQ(script.entries()[0].frame, 2);
    EXPECT_EQ(script.entries()[1].frame, 3);
    EXPECT_EQ(script.lastFrame(), 3);

    // Line numbers count blank and comment lines (and CRLF lines once each).
    r = InputScript::Parse("# one\n\r\n\n2 key down D\r\n5 key donw D\n", script);
    ASSERT_FALSE(r.ok);
    // The lines are the comment, a blank one ending in CRLF, a blank one ending in LF, the good
    // line and then the misspelt one, which makes it the fifth.
    EXPECT_EQ(r.error.rfind("line 5: ", 0), 0u) << r.error;
}

TEST(InputScriptParse, EmptyScript) {
    InputScript script;
    ASSERT_TRUE(script.Add(3, KeyEvent{KeyCode::A, true}));
    InputScriptParseResult r = InputScript::Parse("# nothing\n\n", script);
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(script.empty());  // a successful parse replaces what was there
    // -1 marks a script without events, so a replay loop running from 0 to lastFrame() does not
    // run at all.
    EXPECT_EQ(script.lastFrame(), -1);
    std::vector<InputEvent> out;
    script.Collect(0, out);
    EXPECT_TRUE(out.empty());
}

// Lines may come in any frame order, but events of one frame must come out in the order they were
// written.
TEST(InputScriptCollect, FramesOutOfOrderKeepFileOrderWithinAFrame) {
    const std::string text =
        "10 key down A\n"
        "2 pointer down 1 1\n"
        "10 key up A\n"
        "2 pointer up 1 1\n"
        "5 tilt 0 0 -1\n"
        "10 key down B\n";
    InputScript script;
    ASSERT_TRUE(InputScript::Parse(text, script).ok);
    EXPECT_EQ(script.lastFrame(), 10);

    std::vector<InputEvent> out;
    script.Collect(2, out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(std::get<PointerEvent>(out[0]).kind, PointerEvent::Kind::Down);
    EXPECT_EQ(std::get<PointerEvent>(out[1]).kind, PointerEvent::Kind::Up);

    out.clear();
    script.Collect(10, out);
    ASSERT_EQ(out.size(), 3u);
    // The order matters for what the replay does: A goes down and up within frame 10, and swapping
    // the two would end the frame with the key held.
    EXPECT_TRUE(SameEvent(out[0], KeyEvent{KeyCode::A, true}));
    EXPECT_TRUE(SameEvent(out[1], KeyEvent{KeyCode::A, false}));
    EXPECT_TRUE(SameEvent(out[2], KeyEvent{KeyCode::B, true}));

    // These cover a negative frame, the gaps between used frames and frames past the end; all give
    // nothing rather than an error.
    for (int frame : {-1, 0, 1, 3, 4, 6, 9, 11, 1000}) {
        out.clear();
        script.Collect(frame, out);
        EXPECT_TRUE(out.empty()) << frame;
    }

    // Collect appends, so several sources can feed one frame.
    out.assign(1, TiltEvent{});
    script.Collect(5, out);
    // The placeholder stays at index 0 and the event for frame 5 follows it.
    ASSERT_EQ(out.size(), 2u);
    EXPECT_TRUE(SameEvent(out[1], TiltEvent{{0, 0, -1}}));

    // Collecting does not consume: a replay can run again.
    out.clear();
    script.Collect(10, out);
    EXPECT_EQ(out.size(), 3u);
}

// Runs a script through Input as a replay would, to check that collected events have the same
// effect as live ones over several frames.
TEST(InputScriptCollect, DrivesInputFrameByFrame) {
    const std::string text =
        "0 key down RightArrow\n"
        "1 touch 0 began 100 100\n"
        "3 touch 0 moved 110 100\n"
        "3 key up RightArrow\n";
    InputScript script;
    ASSERT_TRUE(InputScript::Parse(text, script).ok);
    Input in;
    std::vector<float> horizontal;
    std::vector<int> touches;
    for (int frame = 0; frame <= script.lastFrame(); ++frame) {
        // A fresh list for each frame, because Collect appends and would otherwise hand earlier
        // events to Input again.
        std::vector<InputEvent> events;
        script.Collect(frame, events);
        in.BeginFrame(0.1f, events);
        horizontal.push_back(in.GetAxis("Horizontal"));
        touches.push_back(in.touchCount());
    }
    ASSERT_EQ(horizontal.size(), 4u);
    // Each frame lasts 0.1 s and the axis moves by 0.3, a rate of 3 per second. It climbs to 0.9
    // by frame 2; the key is released in frame 3, so the axis falls back to 0.6 instead of
    // dropping to zero at once.
    EXPECT_NEAR(horizontal[0], 0.3f, 1e-5f);
    EXPECT_NEAR(horizontal[1], 0.6f, 1e-5f);
    EXPECT_NEAR(horizontal[2], 0.9f, 1e-5f);
    EXPECT_NEAR(horizontal[3], 0.6f, 1e-5f);
    // Frame 2 has no touch event, yet the count stays at 1: a touch lasts until an event ends it.
    EXPECT_EQ(touches, (std::vector<int>{0, 1, 1, 1}));
    // The loop stopped after frame 3, where the finger moved from x 100 to 110.
    EXPECT_EQ(in.GetTouch(0).deltaPosition, Vector2(10, 0));
}

// Writes events of every kind and parses them back, expecting the same entries bit for bit.
TEST(InputScriptWrite, RoundTripIsExact) {
    using K = PointerEvent::Kind;
    InputScript script;
    // Covers each key value from 1 to kKeyCount - 1. The remainder spreads them over frames 0 to 6
    // out of order, so key 8 goes to frame 1 after key 7 went to frame 0; even values are presses
    // and odd ones releases.
    for (int i = 1; i < kKeyCount; ++i) {
        ASSERT_TRUE(script.Add(i % 7, KeyEvent{static_cast<KeyCode>(i), i % 2 == 0}));
    }
    // Values that are easily damaged on the way through text: negative zero, one near the float
    // limit, the smallest normal number, a subnormal one, and some that need up to nine digits to
    // be told apart from their neighbours. 16777217 has no exact float and is already 16777216
    // here.
    const float awkward[] = {0.1f,   -0.0f,       1e-7f,   123456.789f, -3.4e38f, 1.17549435e-38f,
                             1e-45f, 0.33333334f, 1920.0f, 16777217.0f};
    int frame = 0;
    for (float v : awkward) {
        // The frame number serves as the finger id too. The three kinds land on frames 0 to 9, 100
        // to 109 and 3 to 12, so the adds jump back and forth in time.
        ASSERT_TRUE(script.Add(frame, TouchEvent{frame, TouchPhase::Moved, {v, -v}}));
        ASSERT_TRUE(script.Add(frame + 100, TiltEvent{{v, v * 0.5f, -v}}));
        ASSERT_TRUE(script.Add(frame + 3, PointerEvent{K::Move, {v, v * 0.25f}}));
        ++frame;
    }
    // The largest finger id that fits an int, and so the largest the parser accepts.
    ASSERT_TRUE(script.Add(0, TouchEvent{2147483647, TouchPhase::Canceled, {1, 2}}));
    // The highest frame is added before several lower ones, so lastFrame() cannot simply report
    // the latest addition.
    ASSERT_TRUE(script.Add(InputScript::kMaxFrame, PointerEvent{K::Down, {0, 0}}));
    ASSERT_TRUE(script.Add(4, TouchEvent{1, TouchPhase::Stationary, {1, 2}}));
    ASSERT_TRUE(script.Add(4, TouchEvent{1, TouchPhase::Began, {1, 2}}));
    ASSERT_TRUE(script.Add(4, TouchEvent{1, TouchPhase::Ended, {1, 2}}));
    ASSERT_TRUE(script.Add(4, PointerEvent{K::Up, {1, 2}}));
    ASSERT_TRUE(script.Add(5, PadEvent{PadEvent::Kind::Connected, 0, 0}));
    for (int b = 0; b < kPadButtonCount; ++b)
        ASSERT_TRUE(
            script.Add(6, PadEvent{b % 2 ? PadEvent::Kind::ButtonDown : PadEvent::Kind::ButtonUp, b, 0}));
    // The values start at -0.33333334 and rise by 0.1 for each axis, to stay within the -1 to 1
    // that Add demands.
    for (int a = 0; a < kPadAxisCount; ++a)
        ASSERT_TRUE(script.Add(7, PadEvent{PadEvent::Kind::Axis, a, a * 0.1f - 0.33333334f}));
    ASSERT_TRUE(script.Add(8, PadEvent{PadEvent::Kind::Disconnected, 0, 0}));

    std::string text = script.Write();
    InputScript back;
    InputScriptParseResult r = InputScript::Parse(text, back);
    ASSERT_TRUE(r.ok) << r.error;
    ExpectSameEntries(script, back);
    EXPECT_EQ(back.lastFrame(), InputScript::kMaxFrame);
    // Writing the parsed script must give the same text again, so saving a loaded script changes
    // nothing.
    EXPECT_EQ(back.Write(), text);
}

// The events are added for frames 3, 1, 3, 1, and the text must be sorted by frame while keeping
// the order of adding within each. Numbers come out in short form: 20 rather than 20.0.
TEST(InputScriptWrite, ReadableLines) {
    InputScript script;
    ASSERT_TRUE(script.Add(3, KeyEvent{KeyCode::Space, false}));
    ASSERT_TRUE(script.Add(1, TouchEvent{2, TouchPhase::Began, {10.5f, 20}}));
    ASSERT_TRUE(script.Add(3, TiltEvent{{0.25f, 0, -1}}));
    ASSERT_TRUE(script.Add(1, PointerEvent{PointerEvent::Kind::Move, {640, 360}}));
    EXPECT_EQ(script.Write(),
              "1 touch 2 began 10.5 20\n"
              "1 pointer move 640 360\n"
              "3 key up Space\n"
              "3 tilt 0.25 0 -1\n");
}

// Add applies the same limits as Parse, so whatever a script holds can be written and read back.
// Each call breaks one rule.
TEST(InputScriptWrite, AddRefusesWhatTheFormatCannotHold) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    InputScript script;
    EXPECT_FALSE(script.Add(-1, KeyEvent{KeyCode::A, true}));
    EXPECT_FALSE(script.Add(InputScript::kMaxFrame + 1, KeyEvent{KeyCode::A, true}));
    EXPECT_FALSE(script.Add(0, KeyEvent{KeyCode::None, true}));
    EXPECT_FALSE(script.Add(0, KeyEvent{KeyCode::Count, true}));
    EXPECT_FALSE(script.Add(0, TouchEvent{-1, TouchPhase::Began, {0, 0}}));
    EXPECT_FALSE(script.Add(0, TouchEvent{1, TouchPhase::Began, {nan, 0}}));
    EXPECT_FALSE(script.Add(0, TiltEvent{{0, inf, 0}}));
    EXPECT_FALSE(script.Add(0, PointerEvent{PointerEvent::Kind::Move, {0, -inf}}));
    // Valid buttons run from 0 to kPadButtonCount - 1, so this is the first index past them.
    EXPECT_FALSE(script.Add(0, PadEvent{PadEvent::Kind::ButtonDown, kPadButtonCount, 0}));
    EXPECT_FALSE(script.Add(0, PadEvent{PadEvent::Kind::Axis, 0, nan}));
    EXPECT_FALSE(script.Add(0, PadEvent{PadEvent::Kind::Axis, 0, 1.5f}));
    // A refused event must leave no trace, neither as an entry nor in the written text.
    EXPECT_TRUE(script.empty());
    EXPECT_EQ(script.Write(), "");
}

// Gives each test an empty directory to write scripts in and removes it afterwards.
class InputScriptLoad : public testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the path, so tests of this fixture do not share a directory
        // even when run at the same time.
        m_dir =
            std::filesystem::temp_directory_path() /
            ("parkline-input-script-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears whatever an interrupted run may have left, so that no old file is there for a
        // test to find.
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    std::filesystem::path WriteFile(const char* name, const std::string& text) {
        std::filesystem::path file = m_dir / name;
        // Binary mode keeps "\n" and "\r\n" as given on every platform. The stream is a temporary,
        // destroyed at the end of this statement, so the contents are flushed and the file closed
        // before a test loads it.
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }

    std::filesystem::path m_dir;
};

TEST_F(InputScriptLoad, ReadsAFile) {
    auto file = WriteFile("run.txt", "# replay\n2 key down Space\n40 key up Space\n");
    InputScript script;
    InputScriptParseResult r = InputScript::Load(file, script);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(script.entries().size(), 2u);
    EXPECT_EQ(script.lastFrame(), 40);
}

TEST_F(InputScriptLoad, BigFileReadsCompletely) {
    // Larger than one read chunk, so a short read would lose events.
    std::string text;
    // One event for each frame from 0 to 19999, about 569,000 bytes in all. The count then reveals
    // events lost anywhere, and the last frame reveals a cut-off end.
    for (int i = 0; i < 20000; ++i)
        text += std::to_string(i) + " touch 0 moved 1.25 2.5\n";
    auto file = WriteFile("big.txt", text);
    InputScript script;
    ASSERT_TRUE(InputScript::Load(file, script).ok);
    EXPECT_EQ(script.entries().size(), 20000u);
    EXPECT_EQ(script.lastFrame(), 19999);
}

// Load has to keep Parse's promises: the message starts with the line number, and the good first
// line does not get into the script.
TEST_F(InputScriptLoad, ErrorsKeepTheLineNumberAndTheOldScript) {
    auto file = WriteFile("bad.txt", "1 key down A\n2 key down Enter\n");
    InputScript script;
    ASSERT_TRUE(script.Add(9, KeyEvent{KeyCode::Z, true}));
    InputScriptParseResult r = InputScript::Load(file, script);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error.rfind("line 2: ", 0), 0u) << r.error;
    EXPECT_EQ(script.lastFrame(), 9);
}

TEST_F(InputScriptLoad, UnreadableFileIsAnError) {
    InputScript script;
    InputScriptParseResult missing = InputScript::Load(m_dir / "missing.txt", script);
    EXPECT_FALSE(missing.ok);
    EXPECT_NE(missing.error.find("cannot read"), std::string::npos) << missing.error;
    // On some platforms a directory can be opened and fails only when read, so the wording is left
    // open here and only some message is required.
    InputScriptParseResult directory = InputScript::Load(m_dir, script);
    EXPECT_FALSE(directory.ok);
    EXPECT_FALSE(directory.error.empty());
}

}  // namespace
}  // namespace pl
