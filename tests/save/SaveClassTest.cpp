/*
 * Pins down the binary layout that WriteSaveClass produces and ReadSaveClass accepts. GoldenFile
 * is a literal transcript checked against both functions separately, so an error shared by writer
 * and reader cannot hide in a round trip. HandFile builds a small valid file from separate fields;
 * tests alter some of them and expect either acceptance or a refusal with an error text. Other
 * tests cut files short or claim string lengths beyond the bytes present. Integers are four bytes,
 * lowest byte first, and strings follow a length stored in groups of seven bits.
 */
#include "save/SaveClass.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// Bytes written out by hand: hex pairs and literal text.
class Bytes {
public:
    // Pairs are split at whitespace, so extra spaces may group fields freely. Two pairs written
    // together would be parsed as one number and cut down to a single byte.
    Bytes& Hex(std::string_view pairs) {
        std::istringstream in{std::string(pairs)};
        std::string pair;
        while (in >> pair)
            m_bytes.push_back(static_cast<std::uint8_t>(std::stoul(pair, nullptr, 16)));
        return *this;
    }
    // Adds the characters only. The length byte has to be written with Hex beforehand, as in 05
    // before NoAds.
    Bytes& Text(std::string_view s) {
        m_bytes.insert(m_bytes.end(), s.begin(), s.end());
        return *this;
    }
    const std::vector<std::uint8_t>& get() const { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
};

// NoAds true, BoughtMaxLevel false, XP 120000, board 1..5, byte by byte.
std::vector<std::uint8_t> GoldenFile() {
    Bytes b;
    // Serialization header: type 0, root id 1, header id -1, version 1.0.
    b.Hex("00  01 00 00 00  FF FF FF FF  01 00 00 00  00 00 00 00");
    // Library: type 12, id 2, name of 63 bytes.
    b.Hex("0C  02 00 00 00  3F").Text("Parkline, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null");
    // Class with members and types: type 5, object id 1, name, four members.
    b.Hex("05  01 00 00 00  09").Text("SaveClass").Hex("04 00 00 00");
    // The byte before each name is its length: 5, 14 (0E) and 7 here, then 19 (13) for the board's
    // name.
    b.Hex("05").Text("NoAds").Hex("0E").Text("BoughtMaxLevel").Hex("07").Text("SavedXP");
    b.Hex("13").Text("SavedChallengeBoard");
    // Member kinds (primitive x3, primitive array), then their primitive types (Boolean x2, Int32 x2),
    // library 2.
    b.Hex("00 00 00 07  01 01 08 08  02 00 00 00");
    // Values: true, false, 120000 = 0x0001D4C0, then a member reference (9) to object 3.
    b.Hex("01  00  C0 D4 01 00  09 03 00 00 00");
    // Array of single primitive: type 15, object 3, length 5, Int32, 1 2 3 4 5.
    b.Hex("0F  03 00 00 00  05 00 00 00  08");
    b.Hex("01 00 00 00  02 00 00 00  03 00 00 00  04 00 00 00  05 00 00 00");
    // Message end.
    b.Hex("0B");
    return b.get();
}

// The same data as GoldenFile in memory; a change to either has to be made in both.
SaveClass GoldenRecord() {
    SaveClass r;
    r.NoAds = true;
    r.BoughtMaxLevel = false;
    r.SavedXP = 120000;
    r.SavedChallengeBoard = {1, 2, 3, 4, 5};
    return r;
}

TEST(SaveClassFile, WriterProducesTheRecordTableByteForByte) {
    EXPECT_EQ(WriteSaveClass(GoldenRecord()), GoldenFile());
}

TEST(SaveClassFile, ReaderAcceptsTheHandWrittenFile) {
    std::string error;
    auto r = ReadSaveClass(GoldenFile(), &error);
    ASSERT_TRUE(r) << error;
    EXPECT_EQ(*r, GoldenRecord());
}

// The file format itself sets no range: negative XP and a level of -7 come back unchanged.
// Clamping and the XP check belong to the restore step. Using xp as the first board entry sends
// the extremes through the array code too.
TEST(SaveClassFile, RoundTripsExtremeValues) {
    SaveClass r;
    r.NoAds = false;
    r.BoughtMaxLevel = true;
    for (std::int32_t xp : {0, -1, 3900000, std::numeric_limits<std::int32_t>::min(),
                            std::numeric_limits<std::int32_t>::max()}) {
        r.SavedXP = xp;
        r.SavedChallengeBoard = {xp, 0, -7, 5, 1 << 30};
        auto back = ReadSaveClass(WriteSaveClass(r));
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, r);
    }
}

// A valid file assembled from named parts, so one part at a time can be made wrong.
struct HandFile {
    // The defaults form a valid file. Ids have to agree across fields: rootId with objectId,
    // classLibrary with libraryId, and arrayId with the reference inside values.
    std::uint8_t headerType = 0;
    std::int32_t rootId = 1, headerId = -1, major = 1, minor = 0;
    std::uint8_t libraryType = 12;
    std::int32_t libraryId = 2;
    std::string libraryName = "lib";
    std::uint8_t classType = 5;
    std::int32_t objectId = 1;
    std::string className = "SaveClass";
    // Kept apart from names.size(), so a test can claim a count that the file does not contain.
    std::int32_t memberCount = 4;
    // names, kinds and primitives are parallel: entry i of each describes the same member, and
    // values follows that order.
    std::vector<std::string> names = {"NoAds", "BoughtMaxLevel", "SavedXP", "SavedChallengeBoard"};
    std::vector<std::uint8_t> kinds = {0, 0, 0, 7};
    std::vector<std::uint8_t> primitives = {1, 1, 8, 8};
    std::int32_t classLibrary = 2;
    // Offsets used by the tests: 0 and 1 are the Booleans, 2 to 5 the XP (0x2710), 6 the reference
    // type and 7 to 10 its id.
    std::vector<std::uint8_t> values = {1, 1, 0x10, 0x27, 0, 0, 9, 3, 0, 0, 0};  // true, true, 10000, ref 3
    std::uint8_t arrayType = 15;
    // length is independent of board.size(), so the claimed and the actual number of elements can
    // differ.
    std::int32_t arrayId = 3, length = 5;
    std::uint8_t arrayPrimitive = 8;
    std::vector<std::int32_t> board = {5, 4, 3, 2, 1};
    std::vector<std::uint8_t> tail = {11};

    // Writes the fields exactly as they stand, without checking them, so broken values reach the
    // reader.
    std::vector<std::uint8_t> Build() const {
        std::vector<std::uint8_t> out;
        auto u8 = [&](std::uint8_t v) { out.push_back(v); };
        auto i32 = [&](std::int32_t v) {
            // Shifting the unsigned value gives the lowest byte first: 10000 becomes 10 27 00 00,
            // and -1 becomes four FF bytes.
            for (int i = 0; i < 4; ++i)
                out.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
        };
        auto str = [&](const std::string& s) {
            std::uint32_t n = static_cast<std::uint32_t>(s.size());
            // The high bit marks that another length byte follows. For 300 the low seven bits are
            // 44, stored as AC, and the remaining 2 is stored as 02. The loop runs at least once,
            // so an empty string still gets its 00 byte.
            do {
                std::uint8_t b = n & 0x7F;
                n >>= 7;
                out.push_back(n ? (b | 0x80) : b);
            } while (n);
            out.insert(out.end(), s.begin(), s.end());
        };
        u8(headerType);
        // The comma operator evaluates from left to right, so the fields are written in this
        // order.
        i32(rootId), i32(headerId), i32(major), i32(minor);
        u8(libraryType), i32(libraryId), str(libraryName);
        u8(classType), i32(objectId), str(className), i32(memberCount);
        for (auto& n : names)
            str(n);
        // All kinds come before all primitive types; the two are not interleaved per member.
        for (auto k : kinds)
            u8(k);
        for (auto p : primitives)
            u8(p);
        i32(classLibrary);
        out.insert(out.end(), values.begin(), values.end());
        u8(arrayType), i32(arrayId), i32(length), u8(arrayPrimitive);
        for (auto v : board)
            i32(v);
        out.insert(out.end(), tail.begin(), tail.end());
        return out;
    }
};

TEST(SaveClassFile, HandFileIsAccepted) {
    auto r = ReadSaveClass(HandFile{}.Build());
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->NoAds);
    EXPECT_TRUE(r->BoughtMaxLevel);
    EXPECT_EQ(r->SavedXP, 10000);
    EXPECT_EQ(r->SavedChallengeBoard, (std::array<std::int32_t, 5>{5, 4, 3, 2, 1}));
}

TEST(SaveClassFile, LibraryNameIsNotChecked) {
    HandFile f;
    f.libraryName = std::string(300, 'L');  // needs a two-byte length
    EXPECT_TRUE(ReadSaveClass(f.Build()));
    f.libraryName = "";
    EXPECT_TRUE(ReadSaveClass(f.Build()));
    // The name is passed over by its length alone, so bytes that are not valid text do no harm.
    f.libraryName = "\xFF\xFE not even UTF-8";
    EXPECT_TRUE(ReadSaveClass(f.Build()));
}

TEST(SaveClassFile, MembersAreFoundByNameInAnyOrder) {
    HandFile f;
    // All four lists are permuted together. A reader that assumed the usual order would take the
    // reference bytes 9 and 3 for Booleans.
    f.names = {"SavedChallengeBoard", "SavedXP", "NoAds", "BoughtMaxLevel"};
    f.kinds = {7, 0, 0, 0};
    f.primitives = {8, 8, 1, 1};
    f.values = {9, 3, 0, 0, 0, 0x2A, 0, 0, 0, 1, 0};  // ref 3, XP 42, NoAds true, BoughtMaxLevel false
    auto r = ReadSaveClass(f.Build());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->SavedXP, 42);
    EXPECT_TRUE(r->NoAds);
    EXPECT_FALSE(r->BoughtMaxLevel);
    EXPECT_EQ(r->SavedChallengeBoard[0], 5);
}

TEST(SaveClassFile, RejectsAnythingElse) {
    using Mutation = void (*)(HandFile&);
    // Lambdas without captures convert to plain function pointers, so each case is just a label
    // and one change to a valid file.
    const std::pair<const char*, Mutation> cases[] = {
        {"header type", [](HandFile& f) { f.headerType = 1; }},
        {"major version", [](HandFile& f) { f.major = 2; }},
        {"minor version", [](HandFile& f) { f.minor = 1; }},
        {"library type", [](HandFile& f) { f.libraryType = 13; }},
        {"class type (ClassWithMembers)", [](HandFile& f) { f.classType = 3; }},
        {"class type (SystemClassWithMembersAndTypes)", [](HandFile& f) { f.classType = 4; }},
        {"root id", [](HandFile& f) { f.rootId = 7; }},
        {"foreign class", [](HandFile& f) { f.className = "OtherClass"; }},
        {"class name case", [](HandFile& f) { f.className = "saveclass"; }},
        {"member count 5", [](HandFile& f) { f.memberCount = 5; }},
        {"member count -1", [](HandFile& f) { f.memberCount = -1; }},
        {"member count huge", [](HandFile& f) { f.memberCount = 0x7FFFFFFF; }},
        {"unknown member", [](HandFile& f) { f.names[1] = "BoughtMaxLevelX"; }},
        {"duplicate member", [](HandFile& f) { f.names[1] = "NoAds"; }},
        {"XP as Boolean", [](HandFile& f) { f.primitives[2] = 1; }},
        {"XP as Int64", [](HandFile& f) { f.primitives[2] = 9; }},
        {"board as object", [](HandFile& f) { f.kinds[3] = 2; }},
        {"board as string array", [](HandFile& f) { f.kinds[3] = 6; }},
        {"board of Int64", [](HandFile& f) { f.primitives[3] = 9; }},
        {"class library", [](HandFile& f) { f.classLibrary = 9; }},
        {"Boolean value 2", [](HandFile& f) { f.values[0] = 2; }},
        {"board null", [](HandFile& f) { f.values[6] = 10; }},
        {"board reference id", [](HandFile& f) { f.values[7] = 4; }},
        {"board refers to the record",
         [](HandFile& f) {
             // Both ids become 1, so reference and array still agree; the fault is that 1 already
             // belongs to the record itself.
             f.values[7] = 1;
             f.arrayId = 1;
         }},
        {"array type (BinaryArray)", [](HandFile& f) { f.arrayType = 7; }},
        {"array id", [](HandFile& f) { f.arrayId = 4; }},
        {"array of Int16", [](HandFile& f) { f.arrayPrimitive = 7; }},
        {"array length 4",
         [](HandFile& f) {
             // The board shrinks along with the length, so the file stays consistent and is
             // refused for having four levels, not for missing bytes.
             f.length = 4;
             f.board.resize(4);
         }},
        {"array length 6",
         [](HandFile& f) {
             f.length = 6;
             f.board.push_back(0);
         }},
        {"array length huge", [](HandFile& f) { f.length = 0x7FFFFFFF; }},
        {"array length negative", [](HandFile& f) { f.length = -5; }},
        {"no message end", [](HandFile& f) { f.tail = {}; }},
        {"other record for the end", [](HandFile& f) { f.tail = {10}; }},
        {"data after the end",
         [](HandFile& f) {
             // The end record has to be the last byte; even one zero after it is refused.
             f.tail = {11, 0};
         }},
    };
    // Shows that the unmodified file is accepted. Otherwise a mistake in Build could make every
    // case below pass for the wrong reason.
    ASSERT_TRUE(ReadSaveClass(HandFile{}.Build()));
    for (const auto& [name, mutate] : cases) {
        // A new file per case keeps changes from adding up.
        HandFile f;
        mutate(f);
        std::string error;
        EXPECT_FALSE(ReadSaveClass(f.Build(), &error)) << name;
        EXPECT_FALSE(error.empty()) << name;
    }
}

TEST(SaveClassFile, EveryTruncationIsRejected) {
    const auto full = GoldenFile();
    // Tries each length from 0 up to one byte short of the full file, so a cut inside any field is
    // covered.
    for (size_t n = 0; n < full.size(); ++n) {
        std::vector<std::uint8_t> part(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_FALSE(ReadSaveClass(part)) << n << " bytes";
    }
}

TEST(SaveClassFile, StringLengthsAreBoundedByTheBytesPresent) {
    // Header, then a library record whose name claims 2^31 - 1 bytes.
    Bytes huge;
    // Four FF bytes supply 28 one bits and 07 adds three more, giving 2^31 - 1.
    huge.Hex("00 01 00 00 00 FF FF FF FF 01 00 00 00 00 00 00 00  0C 02 00 00 00  FF FF FF FF 07")
        .Text("abc");
    EXPECT_FALSE(ReadSaveClass(huge.get()));
    // A length that does not fit an int32, and one of six bytes.
    Bytes wide;
    // With 08 as the fifth byte, bit 31 is set, which is beyond the int32 maximum.
    wide.Hex("00 01 00 00 00 FF FF FF FF 01 00 00 00 00 00 00 00  0C 02 00 00 00  FF FF FF FF 08");
    EXPECT_FALSE(ReadSaveClass(wide.get()));
    Bytes six;
    // Five bytes already carry 35 bits, enough for any 32-bit length, yet the fifth still
    // announces another.
    six.Hex("00 01 00 00 00 FF FF FF FF 01 00 00 00 00 00 00 00  0C 02 00 00 00  80 80 80 80 80 00");
    EXPECT_FALSE(ReadSaveClass(six.get()));
    // A class name that claims one byte more than the file holds.
    HandFile f;
    auto bytes = f.Build();
    const size_t nameLength = 17 + 5 + 1 + 3 + 5;  // header, library id, "lib", class type and id
    // The offset adds up to 31. This check stops the test if the layout changes, before the wrong
    // byte is altered.
    ASSERT_EQ(bytes[nameLength], 9);
    bytes.resize(nameLength + 1 + 9);  // the file ends right after "SaveClass"...
    bytes[nameLength] = 10;            // ...which now claims one byte more
    EXPECT_FALSE(ReadSaveClass(bytes));
    bytes[nameLength] = 9;
    // The same shortfall from the other side: the length is right again, but only eight of the
    // nine letters remain.
    bytes.resize(nameLength + 1 + 8);
    EXPECT_FALSE(ReadSaveClass(bytes));
}

}  // namespace
