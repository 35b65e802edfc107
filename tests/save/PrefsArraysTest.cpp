/*
 * Pins the stored format of arrays and small values kept as preferences, together with the way
 * unreadable data is reported. Numeric and boolean arrays are one Base64 text whose first byte is
 * a tag for the kind; string arrays put a Base64 header of lengths before a "|" and the plain text
 * after it. The tests write through the setters, or plant raw text and bytes to get damaged
 * values, then read through the getters. Because a getter returns an empty array both for an empty
 * value and for a corrupt one, the captured log lines are compared as well, in the order of the
 * reads.
 */
#include "save/PrefsArrays.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "platform/Base64.h"
#include "platform/Log.h"
#include "save/PrefsArraysCodec.h"

namespace {

// Gives each test its own in-memory store and an emptied log. The log is shared by the whole
// process, so without the clearing a test that expects no lines could fail because of an earlier
// one.
class PrefsArraysTest : public ::testing::Test {
protected:
    void SetUp() override {
        prefs = pl::PrefsStore::OpenInMemory();
        // A fatal failure in SetUp keeps the test body from running, so the bodies can use the
        // store without a null check.
        ASSERT_TRUE(prefs);
        pl::Log::ClearRecent();
    }
    std::vector<std::string> Logged() { return pl::Log::Recent(); }
    std::string Stored(const std::string& key) { return prefs->GetString(key); }
    // Goes round the array setters, which is how the tests plant wrong tags, lengths and counts.
    // The assertion leaves only this helper when it fails, not the calling test.
    void StoreBytes(const std::string& key, const std::vector<std::uint8_t>& bytes) {
        ASSERT_TRUE(prefs->SetString(key, pl::Base64Encode(bytes)));
    }
    std::unique_ptr<pl::PrefsStore> prefs;
};

using Lines = std::vector<std::string>;

// The text lengths follow from the layout. Two ints are 1 tag byte + 8 = 9 bytes, which is 12
// Base64 characters without padding; one int is 5 bytes, so 8 characters with one "="; a 3-vector
// is 13 bytes, so 20 characters with two.
TEST_F(PrefsArraysTest, WorkedExamplesGiveTheirExactText) {
    const int ints12[] = {1, 2};
    ASSERT_TRUE(PrefsArrays::SetIntArray(*prefs, "a", ints12));
    EXPECT_EQ(Stored("a"), "AQEAAAACAAAA");

    const int int0[] = {0};
    PrefsArrays::SetIntArray(*prefs, "b", int0);
    EXPECT_EQ(Stored("b"), "AQAAAAA=");

    const pl::Vector3 zero[] = {{0, 0, 0}};
    PrefsArrays::SetVector3Array(*prefs, "c", zero);
    EXPECT_EQ(Stored("c"), "BQAAAAAAAAAAAAAAAA==");

    // A single vector is stored as three floats under the float tag, so its text begins
    // differently from that of the one-element vector array above, though both hold 13 bytes.
    PrefsArrays::SetVector3(*prefs, "d", {300, 1, 300});
    EXPECT_EQ(Stored("d"), "AAAAlkMAAIA/AACWQw==");

    // Booleans have a four-byte count between the tag and the bits: 1 + 4 + 1 = 6 bytes for three
    // values. The bits are 1 + 4 = 5.
    PrefsArrays::SetBoolArray(*prefs, "e", {true, false, true});
    EXPECT_EQ(Stored("e"), "AgMAAAAF");

    PrefsArrays::SetIntArray(*prefs, "f", std::span<const int>{});
    EXPECT_EQ(Stored("f"), "AQ==");
    EXPECT_TRUE(Logged().empty());
}

TEST_F(PrefsArraysTest, FieldsAreLittleEndianTwosComplementAndIeeeSingles) {
    // The four bytes of 0x01020304 all differ, so any wrong byte order would show; -2 shows the
    // sign.
    const int ints[] = {-2, 0x01020304};
    const float floats[] = {-1.5f};
    PrefsArrays::SetIntArray(*prefs, "i", ints);
    PrefsArrays::SetFloatArray(*prefs, "f", floats);
    EXPECT_EQ(pl::Base64Decode(Stored("i")),
              (std::vector<std::uint8_t>{0x01, 0xFE, 0xFF, 0xFF, 0xFF, 0x04, 0x03, 0x02, 0x01}));
    // -1.5f is 0xBFC00000.
    EXPECT_EQ(pl::Base64Decode(Stored("f")), (std::vector<std::uint8_t>{0x00, 0x00, 0x00, 0xC0, 0xBF}));
}

TEST_F(PrefsArraysTest, EveryArrayKindRoundTrips) {
    // The smallest and largest int catch a codec that loses the sign or the top bit on the way.
    const std::vector<int> ints = {0, -1, 7, std::numeric_limits<int>::min(),
                                   std::numeric_limits<int>::max()};
    const std::vector<float> floats = {0.0f,
                                       -0.0f,
                                       1.5f,
                                       -3.25e-20f,
                                       std::numeric_limits<float>::infinity(),
                                       std::numeric_limits<float>::denorm_min()};
    const std::vector<pl::Vector2> v2 = {{1, 2}, {-3, 4.5f}};
    const std::vector<pl::Vector3> v3 = {{300, 1, 300}, {-0.25f, 12, 1e6f}, {0, 0, 0}};
    const std::vector<pl::Quaternion> q = {{0, 0, 0, 1}, {0.5f, -0.5f, 0.5f, -0.5f}};
    const std::vector<pl::Color> c = {{1, 0.5f, 0, 1}, {0.2f, 0.4f, 0.6f, 0.8f}};
    // Nine values need a second byte of bits, so the step from one byte to the next is covered as
    // well.
    const std::vector<bool> bools = {true, false, true, true, false, false, false, true, true};
    // These cover an empty string, one that contains the separator itself, characters of two and
    // four UTF-8 bytes, and 255 units, the longest entry the setter accepts.
    const std::vector<std::string> strings = {
        "ramp", "", "a|b", "Grüße", "\xF0\x9F\x9A\xB2 bike", std::string(255, 'x')};

    ASSERT_TRUE(PrefsArrays::SetIntArray(*prefs, "ints", ints));
    ASSERT_TRUE(PrefsArrays::SetFloatArray(*prefs, "floats", floats));
    ASSERT_TRUE(PrefsArrays::SetVector2Array(*prefs, "v2", v2));
    ASSERT_TRUE(PrefsArrays::SetVector3Array(*prefs, "v3", v3));
    ASSERT_TRUE(PrefsArrays::SetQuaternionArray(*prefs, "q", q));
    ASSERT_TRUE(PrefsArrays::SetColorArray(*prefs, "c", c));
    ASSERT_TRUE(PrefsArrays::SetBoolArray(*prefs, "bools", bools));
    ASSERT_TRUE(PrefsArrays::SetStringArray(*prefs, "strings", strings));

    EXPECT_EQ(PrefsArrays::GetIntArray(*prefs, "ints"), ints);
    auto f = PrefsArrays::GetFloatArray(*prefs, "floats");
    ASSERT_EQ(f.size(), floats.size());
    // Compared by bit pattern, because -0.0f == 0.0f is true and a lost sign of zero would go
    // unnoticed.
    for (size_t i = 0; i < f.size(); ++i)
        EXPECT_EQ(std::bit_cast<std::uint32_t>(f[i]), std::bit_cast<std::uint32_t>(floats[i]));
    auto gv2 = PrefsArrays::GetVector2Array(*prefs, "v2");
    ASSERT_EQ(gv2.size(), v2.size());
    for (size_t i = 0; i < v2.size(); ++i)
        EXPECT_TRUE(gv2[i].x == v2[i].x && gv2[i].y == v2[i].y);
    auto gv3 = PrefsArrays::GetVector3Array(*prefs, "v3");
    ASSERT_EQ(gv3.size(), v3.size());
    for (size_t i = 0; i < v3.size(); ++i)
        EXPECT_TRUE(gv3[i].x == v3[i].x && gv3[i].y == v3[i].y && gv3[i].z == v3[i].z);
    auto gq = PrefsArrays::GetQuaternionArray(*prefs, "q");
    ASSERT_EQ(gq.size(), q.size());
    for (size_t i = 0; i < q.size(); ++i)
        EXPECT_TRUE(gq[i].x == q[i].x && gq[i].y == q[i].y && gq[i].z == q[i].z && gq[i].w == q[i].w);
    auto gc = PrefsArrays::GetColorArray(*prefs, "c");
    ASSERT_EQ(gc.size(), c.size());
    for (size_t i = 0; i < c.size(); ++i)
        EXPECT_TRUE(gc[i].r == c[i].r && gc[i].g == c[i].g && gc[i].b == c[i].b && gc[i].a == c[i].a);
    EXPECT_EQ(PrefsArrays::GetBoolArray(*prefs, "bools"), bools);
    EXPECT_EQ(PrefsArrays::GetStringArray(*prefs, "strings"), strings);
    EXPECT_TRUE(Logged().empty());
}

TEST_F(PrefsArraysTest, EmptyArraysRoundTripAsEmpty) {
    PrefsArrays::SetIntArray(*prefs, "k", std::span<const int>{});
    EXPECT_TRUE(PrefsArrays::GetIntArray(*prefs, "k").empty());
    PrefsArrays::SetBoolArray(*prefs, "b", {});
    // The count is written even when it is zero: one tag byte and four count bytes make 5 bytes,
    // or 8 characters.
    EXPECT_EQ(Stored("b"), "AgAAAAA=");
    EXPECT_TRUE(PrefsArrays::GetBoolArray(*prefs, "b").empty());
    PrefsArrays::SetStringArray(*prefs, "s", std::span<const std::string>{});
    // The separator stays even with nothing on either side but the tag. A text without it counts
    // as corrupt, so an empty array has to carry it.
    EXPECT_EQ(Stored("s"), "Aw==|");
    EXPECT_TRUE(PrefsArrays::GetStringArray(*prefs, "s").empty());
    // This check is what proves the empty results above were read properly; a corrupt value would
    // be empty too, but with a warning.
    EXPECT_TRUE(Logged().empty());
}

TEST_F(PrefsArraysTest, BoolBitsArePackedLowBitFirstAndTheTailIsZero) {
    std::vector<bool> bools(10, false);
    // Bits 0 and 3 give 1 + 8 = 9 in the first byte, and value 8 becomes bit 0 of the second byte.
    // The count of 10 is the 0x0A after the tag.
    bools[0] = bools[3] = bools[8] = true;
    PrefsArrays::SetBoolArray(*prefs, "b", bools);
    EXPECT_EQ(pl::Base64Decode(Stored("b")), (std::vector<std::uint8_t>{0x02, 0x0A, 0, 0, 0, 0x09, 0x01}));
}

TEST_F(PrefsArraysTest, StringArrayHeaderCountsUtf16CodeUnits) {
    // "é" is one UTF-16 unit in two UTF-8 bytes; the bike emoji is two units in four bytes.
    const std::vector<std::string> strings = {"é", "\xF0\x9F\x9A\xB2", "ab"};
    PrefsArrays::SetStringArray(*prefs, "s", strings);
    const std::string stored = Stored("s");
    // The first "|" is always the separator, whatever the strings contain, because Base64 has no
    // such character and the header comes first.
    const size_t bar = stored.find('|');
    ASSERT_NE(bar, std::string::npos);
    EXPECT_EQ(pl::Base64Decode(stored.substr(0, bar)), (std::vector<std::uint8_t>{3, 1, 2, 2}));
    // The strings follow each other with nothing between them; only the header's lengths tell
    // where one ends. The literal is split before "ab" because a and b are hex digits and would be
    // taken into the \xB2 escape.
    EXPECT_EQ(stored.substr(bar + 1),
              "é\xF0\x9F\x9A\xB2"
              "ab");
}

TEST_F(PrefsArraysTest, MissingKeysGiveEmptyOrDefaultsSilently) {
    EXPECT_TRUE(PrefsArrays::GetIntArray(*prefs, "none").empty());
    EXPECT_TRUE(PrefsArrays::GetFloatArray(*prefs, "none").empty());
    EXPECT_TRUE(PrefsArrays::GetVector2Array(*prefs, "none").empty());
    EXPECT_TRUE(PrefsArrays::GetVector3Array(*prefs, "none").empty());
    EXPECT_TRUE(PrefsArrays::GetQuaternionArray(*prefs, "none").empty());
    EXPECT_TRUE(PrefsArrays::GetColorArray(*prefs, "none").empty());
    EXPECT_TRUE(PrefsArrays::GetBoolArray(*prefs, "none").empty());
    EXPECT_TRUE(PrefsArrays::GetStringArray(*prefs, "none").empty());

    // The last two arguments are the default element and how many of them to return. A count of
    // zero or below gives an empty array.
    EXPECT_EQ(PrefsArrays::GetIntArray(*prefs, "none", 7, 3), (std::vector<int>{7, 7, 7}));
    EXPECT_TRUE(PrefsArrays::GetIntArray(*prefs, "none", 7, 0).empty());
    EXPECT_TRUE(PrefsArrays::GetIntArray(*prefs, "none", 7, -4).empty());
    EXPECT_EQ(PrefsArrays::GetBoolArray(*prefs, "none", true, 2), (std::vector<bool>{true, true}));
    EXPECT_EQ(PrefsArrays::GetStringArray(*prefs, "none", "x", 2), (std::vector<std::string>{"x", "x"}));
    auto v3 = PrefsArrays::GetVector3Array(*prefs, "none", {1, 2, 3}, 2);
    ASSERT_EQ(v3.size(), 2u);
    EXPECT_EQ(v3[1], pl::Vector3(1, 2, 3));

    EXPECT_EQ(PrefsArrays::GetVector2(*prefs, "none"), pl::Vector2(0, 0));
    EXPECT_EQ(PrefsArrays::GetVector3(*prefs, "none"), pl::Vector3(0, 0, 0));
    // The quaternion falls back to the identity and not to four zeros, which would be no valid
    // rotation.
    EXPECT_EQ(PrefsArrays::GetQuaternion(*prefs, "none"), pl::Quaternion::identity());
    EXPECT_EQ(PrefsArrays::GetColor(*prefs, "none"), pl::Color(0, 0, 0, 0));
    EXPECT_EQ(PrefsArrays::GetVector3(*prefs, "none", {4, 5, 6}), pl::Vector3(4, 5, 6));
    EXPECT_EQ(PrefsArrays::GetColor(*prefs, "none", pl::Color::red()), pl::Color::red());
    EXPECT_TRUE(Logged().empty());
}

// A key that exists never yields the caller's default, whether its array is empty or cannot be
// decoded. Only the undecodable one leaves a line in the log.
TEST_F(PrefsArraysTest, ArrayDefaultsApplyOnlyToMissingKeys) {
    PrefsArrays::SetIntArray(*prefs, "k", std::span<const int>{});
    EXPECT_TRUE(PrefsArrays::GetIntArray(*prefs, "k", 7, 3).empty());
    prefs->SetString("bad", "not base64!");
    EXPECT_TRUE(PrefsArrays::GetIntArray(*prefs, "bad", 7, 3).empty());
    EXPECT_EQ(Logged(), Lines{"[warn] Corrupt preference file for bad"});
}

// Single values have no tag of their own, so the float array getter can read them, and their
// component order is the order of the floats.
TEST_F(PrefsArraysTest, SingleValuesAreFloatArrays) {
    PrefsArrays::SetVector2(*prefs, "v2", {1, 2});
    PrefsArrays::SetQuaternion(*prefs, "q", {0.1f, 0.2f, 0.3f, 0.9f});
    PrefsArrays::SetColor(*prefs, "c", {0.2f, 0.4f, 0.6f, 1});
    EXPECT_EQ(PrefsArrays::GetFloatArray(*prefs, "v2"), (std::vector<float>{1, 2}));
    EXPECT_EQ(PrefsArrays::GetFloatArray(*prefs, "q"), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.9f}));
    EXPECT_EQ(PrefsArrays::GetColor(*prefs, "c"), pl::Color(0.2f, 0.4f, 0.6f, 1));
    EXPECT_EQ(PrefsArrays::GetVector2(*prefs, "v2", {9, 9}), pl::Vector2(1, 2));
}

// A float array that is too short gives the type's own fallback, not the caller's default: two
// floats read as a 3-vector give (0, 0, 0) even when {7, 7, 7} is passed. Surplus floats are
// ignored, so (1, 2, 3) reads as the 2-vector (1, 2). Neither case is logged.
TEST_F(PrefsArraysTest, SingleValueGettersNeedEnoughFloats) {
    PrefsArrays::SetVector2(*prefs, "v2", {4, 5});
    EXPECT_EQ(PrefsArrays::GetVector3(*prefs, "v2"), pl::Vector3(0, 0, 0));
    EXPECT_EQ(PrefsArrays::GetVector3(*prefs, "v2", {7, 7, 7}), pl::Vector3(0, 0, 0));
    EXPECT_EQ(PrefsArrays::GetQuaternion(*prefs, "v2"), pl::Quaternion::identity());
    EXPECT_EQ(PrefsArrays::GetColor(*prefs, "v2"), pl::Color(0, 0, 0, 0));
    PrefsArrays::SetVector3(*prefs, "v3", {1, 2, 3});
    EXPECT_EQ(PrefsArrays::GetVector2(*prefs, "v3"), pl::Vector2(1, 2));
    EXPECT_TRUE(Logged().empty());
}

TEST_F(PrefsArraysTest, WrongKindIsLoggedAndReadsEmpty) {
    const pl::Vector3 v[] = {{1, 2, 3}};
    PrefsArrays::SetVector3Array(*prefs, "Park0Positions", v);
    EXPECT_TRUE(PrefsArrays::GetIntArray(*prefs, "Park0Positions").empty());
    // A 3-vector array is 12 bytes per element, which happens to be a whole number of floats.
    EXPECT_TRUE(PrefsArrays::GetFloatArray(*prefs, "Park0Positions").empty());
    EXPECT_EQ(PrefsArrays::GetVector3(*prefs, "Park0Positions"), pl::Vector3(0, 0, 0));
    EXPECT_TRUE(PrefsArrays::GetBoolArray(*prefs, "Park0Positions").empty());
    EXPECT_TRUE(PrefsArrays::GetStringArray(*prefs, "Park0Positions").empty());
    // The float line comes twice because the single vector getter reads a float array as well. The
    // string getter reports corruption instead of a wrong kind: the value has no "|", so it fails
    // before any tag is looked at.
    EXPECT_EQ(Logged(), (Lines{
                            "[warn] Park0Positions is not a Int32 array",
                            "[warn] Park0Positions is not a Float array",
                            "[warn] Park0Positions is not a Float array",
                            "[warn] Park0Positions is not a boolean array",
                            "[warn] Corrupt preference file for Park0Positions",
                        }));

    const int ints[] = {5};
    PrefsArrays::SetIntArray(*prefs, "k", ints);
    pl::Log::ClearRecent();
    EXPECT_TRUE(PrefsArrays::GetVector2Array(*prefs, "k").empty());  // 4 bytes are not a whole Vec2
    // Four ints are 16 bytes, a whole number of elements for quaternions and colours (16 each) and
    // for 2-vectors (8 each). The length check passes, and the tag is what gets reported.
    PrefsArrays::SetIntArray(*prefs, "k2", std::vector<int>{1, 2, 3, 4});
    EXPECT_TRUE(PrefsArrays::GetQuaternionArray(*prefs, "k2").empty());
    EXPECT_TRUE(PrefsArrays::GetColorArray(*prefs, "k2").empty());
    EXPECT_TRUE(PrefsArrays::GetVector2Array(*prefs, "k2").empty());
    EXPECT_EQ(Logged(), (Lines{
                            "[warn] Corrupt preference file for k",
                            "[warn] k2 is not a Rotation array",
                            "[warn] k2 is not a Color array",
                            "[warn] k2 is not a Vec2 array",
                        }));
}

TEST_F(PrefsArraysTest, LengthIsCheckedBeforeTheTag) {
    // Tag 5 with 13 bytes after it: not a whole number of 3-vectors.
    std::vector<std::uint8_t> bytes(14, 0);
    // Each vector takes 12 bytes, so 13 leave one over and the value is refused although its tag
    // is right.
    bytes[0] = 5;
    StoreBytes("p", bytes);
    EXPECT_TRUE(PrefsArrays::GetVector3Array(*prefs, "p").empty());
    // Wrong tag and wrong length: the length is reported.
    bytes[0] = 1;
    StoreBytes("q", bytes);
    EXPECT_TRUE(PrefsArrays::GetVector3Array(*prefs, "q").empty());
    EXPECT_EQ(Logged(),
              (Lines{"[warn] Corrupt preference file for p", "[warn] Corrupt preference file for q"}));
}

TEST_F(PrefsArraysTest, EmptyOrNonTextValuesAreCorrupt) {
    // An existing key with empty text is corrupt, unlike a missing key, which reads as empty in
    // silence. An int under the key counts as corrupt in the same way.
    prefs->SetString("empty", "");
    prefs->SetInt("int", 3);
    // Padding may stand only at the end of Base64 text, so the "=" in second place makes this
    // undecodable.
    prefs->SetString("junk", "A=QA");
    EXPECT_TRUE(PrefsArrays::GetIntArray(*prefs, "empty").empty());
    EXPECT_TRUE(PrefsArrays::GetIntArray(*prefs, "int").empty());
    EXPECT_TRUE(PrefsArrays::GetBoolArray(*prefs, "junk").empty());
    EXPECT_EQ(Logged(),
              (Lines{"[warn] Corrupt preference file for empty", "[warn] Corrupt preference file for int",
                     "[warn] Corrupt preference file for junk"}));
}

TEST_F(PrefsArraysTest, BoolArrayRejectsShortBlocksWrongTagsAndOverlongCounts) {
    // The block needs at least 5 bytes, the tag and a four-byte count; this one has 4. The "tag"
    // value below has the full 5 and fails on its tag alone.
    StoreBytes("short", {2, 3, 0, 0});
    StoreBytes("tag", {1, 0, 0, 0, 0});
    StoreBytes("claim", {2, 9, 0, 0, 0, 0xFF});             // nine booleans claimed, eight present
    StoreBytes("huge", {2, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF});  // two billion claimed
    // The count reads as -1 here. Rounded up to bytes as (-1 + 7) / 8 it would come to 0 and seem
    // to fit, so a negative count has to be refused in its own right.
    StoreBytes("negative", {2, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    StoreBytes("extra", {2, 3, 0, 0, 0, 0xFF, 0xFF});  // more bits than needed: cut to three
    for (const char* key : {"short", "tag", "claim", "huge", "negative"})
        EXPECT_TRUE(PrefsArrays::GetBoolArray(*prefs, key).empty()) << key;
    EXPECT_EQ(PrefsArrays::GetBoolArray(*prefs, "extra"), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(Logged(), (Lines{
                            "[warn] Corrupt preference file for short",
                            "[warn] tag is not a boolean array",
                            "[warn] Corrupt preference file for claim",
                            "[warn] Corrupt preference file for huge",
                            "[warn] Corrupt preference file for negative",
                        }));
}

TEST_F(PrefsArraysTest, StringArrayRejectsBadSeparatorsHeadersAndLengths) {
    // Three header bytes make exactly four Base64 characters, so the "|" lands at position 4, the
    // earliest place where it can follow a complete header. The lengths 1 and 2 ask for three
    // units of text.
    const std::string header12 = pl::Base64Encode(std::vector<std::uint8_t>{3, 1, 2});
    // In "split" the header claims one unit while the emoji takes two, so the cut would fall
    // inside a character. In "broken" the lone \xC3 announces a second byte that never comes.
    const std::pair<const char*, std::string> corrupt[] = {
        {"nobar", "AwEC"},
        {"early", "Aw=|abc"},  // separator before position 4
        {"badb64", "A*==|x"},
        {"short", header12 + "|ab"},  // needs three units, two present
        {"split", pl::Base64Encode(std::vector<std::uint8_t>{3, 1}) + "|\xF0\x9F\x9A\xB2"},  // half a pair
        {"broken", pl::Base64Encode(std::vector<std::uint8_t>{3, 1}) + "|\xC3"},
    };
    for (const auto& [key, text] : corrupt)
        prefs->SetString(key, text);
    prefs->SetString("tag", pl::Base64Encode(std::vector<std::uint8_t>{1, 1}) + "|a");
    prefs->SetString("tail", header12 + "|abcdef");  // text beyond the last string is ignored

    for (const auto& [key, text] : corrupt)
        EXPECT_TRUE(PrefsArrays::GetStringArray(*prefs, key).empty()) << key;
    EXPECT_TRUE(PrefsArrays::GetStringArray(*prefs, "tag").empty());
    // The lengths 1 and 2 take "a" and "bc" out of "abcdef"; the unused "def" causes no warning.
    EXPECT_EQ(PrefsArrays::GetStringArray(*prefs, "tail"), (std::vector<std::string>{"a", "bc"}));
    Lines expected;
    // The array is walked in the order it was read above, so the expected lines match one by one;
    // the wrong tag was read afterwards and its line comes last.
    for (const auto& [key, text] : corrupt)
        expected.push_back(std::string("[warn] Corrupt preference file for ") + key);
    expected.push_back("[warn] tag is not a string array");
    EXPECT_EQ(Logged(), expected);
}

TEST_F(PrefsArraysTest, StringArraySetterRefusesOverlongAndBrokenEntries) {
    const std::vector<std::string> ok = {"kept"};
    PrefsArrays::SetStringArray(*prefs, "s", ok);
    // A header byte holds at most 255, so 256 units cannot be recorded.
    const std::vector<std::string> tooLong = {"a", std::string(256, 'x')};
    // 128 two-unit characters are 256 units in 512 bytes.
    std::string pairs;
    // Only 128 characters, yet too long, since the limit applies to UTF-16 units and not to
    // characters.
    for (int i = 0; i < 128; ++i)
        pairs += "\xF0\x9F\x9A\xB2";
    const std::vector<std::string> tooLongPairs = {pairs};
    // The byte \xFF never occurs in UTF-8. The valid entry before it must not be stored either:
    // the whole array is refused and the earlier value stays.
    const std::vector<std::string> broken = {"ok", "bad\xFF"};
    EXPECT_FALSE(PrefsArrays::SetStringArray(*prefs, "s", tooLong));
    EXPECT_FALSE(PrefsArrays::SetStringArray(*prefs, "s", tooLongPairs));
    EXPECT_FALSE(PrefsArrays::SetStringArray(*prefs, "s", broken));
    EXPECT_EQ(PrefsArrays::GetStringArray(*prefs, "s"), ok) << "a refused write stores nothing";
    EXPECT_EQ(Logged(), (Lines{
                            "[warn] Strings cannot be longer than 255 characters when setting s",
                            "[warn] Strings cannot be longer than 255 characters when setting s",
                            "[warn] Strings must be valid UTF-8 when setting s",
                        }));
}

TEST_F(PrefsArraysTest, BoolsAndLongs) {
    PrefsArrays::SetBool(*prefs, "t", true);
    PrefsArrays::SetBool(*prefs, "f", false);
    // Booleans are kept as the ints 1 and 0, and a stored 2 reads as false, so this is not the
    // usual test for non-zero.
    prefs->SetInt("two", 2);
    EXPECT_EQ(prefs->GetInt("t"), 1);
    EXPECT_EQ(prefs->GetInt("f"), 0);
    EXPECT_TRUE(PrefsArrays::GetBool(*prefs, "t"));
    EXPECT_FALSE(PrefsArrays::GetBool(*prefs, "f", true));
    EXPECT_FALSE(PrefsArrays::GetBool(*prefs, "two"));
    EXPECT_FALSE(PrefsArrays::GetBool(*prefs, "none"));
    EXPECT_TRUE(PrefsArrays::GetBool(*prefs, "none", true));

    // A long is split into two ints. Several of these have the top bit set in the low half, such
    // as 0x9ABCDEF0; widening that half with its sign would spill ones into the high half.
    const std::int64_t longs[] = {0,
                                  1,
                                  -1,
                                  0x123456789ABCDEF0LL,
                                  std::numeric_limits<std::int64_t>::min(),
                                  std::numeric_limits<std::int64_t>::max(),
                                  0xFFFFFFFFLL};
    for (std::int64_t v : longs) {
        ASSERT_TRUE(PrefsArrays::SetLong(*prefs, "L", v));
        EXPECT_EQ(PrefsArrays::GetLong(*prefs, "L"), v);
    }
    PrefsArrays::SetLong(*prefs, "L", 0x0000000500000007LL);
    EXPECT_EQ(prefs->GetInt("L_lowBits"), 7);
    EXPECT_EQ(prefs->GetInt("L_highBits"), 5);
    // The low half reads as unsigned.
    prefs->SetInt("M_lowBits", -1);
    prefs->SetInt("M_highBits", 0);
    EXPECT_EQ(PrefsArrays::GetLong(*prefs, "M"), 0xFFFFFFFFLL);
    // Each missing half comes from its half of the default.
    EXPECT_EQ(PrefsArrays::GetLong(*prefs, "none", 0x0000000900000003LL), 0x0000000900000003LL);
    // Only the low half is stored, so the result joins the stored 1 with the 9 from the default's
    // high half.
    prefs->SetInt("half_lowBits", 1);
    EXPECT_EQ(PrefsArrays::GetLong(*prefs, "half", 0x0000000900000003LL), 0x0000000900000001LL);
}

// The kind is logged at info level, and a single vector shows up as a float array because that is
// how it is stored. Empty text and a missing key log nothing here, although the array getters call
// empty text corrupt. The tag 9 belongs to no known kind and gives the warning.
TEST_F(PrefsArraysTest, ShowArrayTypeNamesTheKind) {
    PrefsArrays::SetIntArray(*prefs, "i", std::vector<int>{1});
    PrefsArrays::SetVector3(*prefs, "v", {1, 2, 3});
    PrefsArrays::SetStringArray(*prefs, "s", std::vector<std::string>{"x"});
    PrefsArrays::SetBoolArray(*prefs, "b", {true});
    prefs->SetString("empty", "");
    StoreBytes("odd", {9});
    PrefsArrays::ShowArrayType(*prefs, "i");
    PrefsArrays::ShowArrayType(*prefs, "v");
    PrefsArrays::ShowArrayType(*prefs, "s");
    PrefsArrays::ShowArrayType(*prefs, "b");
    PrefsArrays::ShowArrayType(*prefs, "empty");
    PrefsArrays::ShowArrayType(*prefs, "none");
    PrefsArrays::ShowArrayType(*prefs, "odd");
    EXPECT_EQ(Logged(),
              (Lines{"[info] i is a Int32 array", "[info] v is a Float array", "[info] s is a String array",
                     "[info] b is a Bool array", "[warn] Corrupt preference file for odd"}));
}

// The decoders return an optional, so an accepted empty array can be told from a refusal, which
// the getters do not show. With no bytes after the tag every element size fits, leaving the tag
// alone to decide. The tags 2, 3, 8 and 9 are refused by all six.
TEST(PrefsArraysCodec, DecodersTakeOnlyTheirOwnTag) {
    // Every numeric kind against every tag: exactly one decoder accepts.
    for (std::uint8_t tag = 0; tag < 10; ++tag) {
        const std::string text =
            pl::Base64Encode(std::vector<std::uint8_t>{tag});  // an empty array of that tag
        EXPECT_EQ(PrefsArraysCodec::DecodeFloats("k", text).has_value(), tag == 0);
        EXPECT_EQ(PrefsArraysCodec::DecodeInts("k", text).has_value(), tag == 1);
        EXPECT_EQ(PrefsArraysCodec::DecodeVector2s("k", text).has_value(), tag == 4);
        EXPECT_EQ(PrefsArraysCodec::DecodeVector3s("k", text).has_value(), tag == 5);
        EXPECT_EQ(PrefsArraysCodec::DecodeQuaternions("k", text).has_value(), tag == 6);
        EXPECT_EQ(PrefsArraysCodec::DecodeColors("k", text).has_value(), tag == 7);
    }
}

}  // namespace
