/*
 * Turns a SaveClass into a byte stream and back. WriteSaveClass pushes the records through a
 * Writer in one fixed order, and ReadSaveClass walks the same order with a Reader, stopping at the
 * first thing that differs. Both take the member names, kinds and types from the kMembers table,
 * which keeps the two sides in step. The reader is looser than the writer in places: ids may have
 * other values as long as they agree with each other, and the members may come in another order.
 * Failures leave through Fail, which hands the caller an empty result.
 */
#include "save/SaveClass.h"

#include <string_view>

namespace {

// Record type bytes of the format.
constexpr std::uint8_t kSerializedStreamHeader = 0;
constexpr std::uint8_t kClassWithMembersAndTypes = 5;
constexpr std::uint8_t kMemberReference = 9;
constexpr std::uint8_t kMessageEnd = 11;
constexpr std::uint8_t kBinaryLibrary = 12;
constexpr std::uint8_t kArraySinglePrimitive = 15;

// Member kinds (binary type) and primitive types.
constexpr std::uint8_t kBinaryTypePrimitive = 0;
constexpr std::uint8_t kBinaryTypePrimitiveArray = 7;
constexpr std::uint8_t kPrimitiveBoolean = 1;
constexpr std::uint8_t kPrimitiveInt32 = 8;

// Ids the writer hands out. kBoardId must differ from kRootId or ReadSaveClass refuses the file;
// the reader compares the ids it finds with each other, not with these values.
constexpr std::int32_t kRootId = 1;
constexpr std::int32_t kLibraryId = 2;
constexpr std::int32_t kBoardId = 3;

constexpr const char* kClassName = "SaveClass";

// One row of the class's metadata. For a primitive array, `primitive` is the type of its elements.
struct MemberInfo {
    const char* name;
    std::uint8_t binaryType;
    std::uint8_t primitive;
};
// A row's position is also its slot number. The switch in ReadSaveClass and the value lines in
// WriteSaveClass are written out by hand in this order, so a new or moved row needs a change in
// both.
constexpr int kMemberCount = 4;
constexpr MemberInfo kMembers[kMemberCount] = {
    {"NoAds", kBinaryTypePrimitive, kPrimitiveBoolean},
    {"BoughtMaxLevel", kBinaryTypePrimitive, kPrimitiveBoolean},
    {"SavedXP", kBinaryTypePrimitive, kPrimitiveInt32},
    {"SavedChallengeBoard", kBinaryTypePrimitiveArray, kPrimitiveInt32},
};

class Writer {
public:
    void Byte(std::uint8_t b) { m_bytes.push_back(b); }
    void Int32(std::int32_t v) {
        // Shifting an unsigned copy keeps negative values simple: -1 becomes FF FF FF FF, and 258
        // becomes 02 01 00 00.
        const auto u = static_cast<std::uint32_t>(v);
        for (int i = 0; i < 4; ++i)
            m_bytes.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
    }
    // Length in bytes, 7 bits per byte from the lowest, high bit set on all but the last.
    void String(std::string_view s) {
        auto n = static_cast<std::uint32_t>(s.size());
        // 300 needs two bytes: the low byte of 300 | 0x80 is AC, 300 >> 7 leaves 2, and AC 02 is
        // written. An empty string writes a single 0.
        while (n >= 0x80) {
            Byte(static_cast<std::uint8_t>(n | 0x80));
            n >>= 7;
        }
        Byte(static_cast<std::uint8_t>(n));
        m_bytes.insert(m_bytes.end(), s.begin(), s.end());
    }
    // Moves the buffer out, so this has to be the last call on a Writer.
    std::vector<std::uint8_t> Take() { return std::move(m_bytes); }

private:
    std::vector<std::uint8_t> m_bytes;
};

// Every read checks the bytes left first; nothing is allocated from a length
// the file claims (strings are views into the input).
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

    bool Byte(std::uint8_t& out) {
        if (m_pos >= m_bytes.size())
            return false;
        out = m_bytes[m_pos++];
        return true;
    }
    bool Int32(std::int32_t& out) {
        // m_pos never passes the end, so the subtraction cannot wrap. A short read leaves both
        // m_pos and `out` as they were.
        if (m_bytes.size() - m_pos < 4)
            return false;
        std::uint32_t u = 0;
        for (int i = 0; i < 4; ++i)
            u |= std::uint32_t{m_bytes[m_pos + i]} << (8 * i);
        m_pos += 4;
        out = static_cast<std::int32_t>(u);
        return true;
    }
    bool String(std::string_view& out) {
        // At most five length bytes, and the value must fit a non-negative int32.
        std::uint32_t length = 0;
        for (int i = 0;; ++i) {
            std::uint8_t b = 0;
            if (i == 5 || !Byte(b))
                return false;
            // The fifth byte supplies bits 28 and up, and 7 << 28 is the most that stays below bit
            // 31. The test also refuses a set high bit here, so a length ends at the fifth byte at
            // the latest.
            if (i == 4 && b > 0x07)
                return false;
            length |= std::uint32_t{b & 0x7Fu} << (7 * i);
            if ((b & 0x80) == 0)
                break;
        }
        if (length > m_bytes.size() - m_pos)
            return false;
        // The view points into the caller's bytes and is valid only as long as they are.
        out = std::string_view(reinterpret_cast<const char*>(m_bytes.data() + m_pos), length);
        m_pos += length;
        return true;
    }
    bool AtEnd() const { return m_pos == m_bytes.size(); }

private:
    std::span<const std::uint8_t> m_bytes;
    size_t m_pos = 0;
};

// Returns the empty result so that a check can report and leave in one statement. `error` may be
// null.
std::optional<SaveClass> Fail(std::string* error, const char* why) {
    if (error)
        *error = why;
    return std::nullopt;
}

}  // namespace

std::vector<std::uint8_t> WriteSaveClass(const SaveClass& record) {
    Writer w;
    w.Byte(kSerializedStreamHeader);
    w.Int32(kRootId);
    w.Int32(-1);  // header id: no headers
    w.Int32(1);   // major version
    w.Int32(0);   // minor version

    w.Byte(kBinaryLibrary);
    w.Int32(kLibraryId);
    w.String(kSaveClassLibraryName);

    w.Byte(kClassWithMembersAndTypes);
    w.Int32(kRootId);
    w.String(kClassName);
    w.Int32(kMemberCount);
    // The metadata goes out column by column: the names, then the kinds, then the types. The
    // values further down carry no names, so they must follow the same member order.
    for (const MemberInfo& m : kMembers)
        w.String(m.name);
    for (const MemberInfo& m : kMembers)
        w.Byte(m.binaryType);
    for (const MemberInfo& m : kMembers)
        w.Byte(m.primitive);
    w.Int32(kLibraryId);

    w.Byte(record.NoAds ? 1 : 0);
    w.Byte(record.BoughtMaxLevel ? 1 : 0);
    w.Int32(record.SavedXP);
    // The class holds only the board's id; the array itself follows as a separate record with that
    // id.
    w.Byte(kMemberReference);
    w.Int32(kBoardId);

    w.Byte(kArraySinglePrimitive);
    w.Int32(kBoardId);
    w.Int32(SaveClass::kBoardSize);
    w.Byte(kPrimitiveInt32);
    for (std::int32_t v : record.SavedChallengeBoard)
        w.Int32(v);

    w.Byte(kMessageEnd);
    return w.Take();
}

// `type` is reused for each tag byte. `record` is returned only after the last check, so a file
// that fails late gives no half-filled result.
std::optional<SaveClass> ReadSaveClass(std::span<const std::uint8_t> bytes, std::string* error) {
    Reader r(bytes);
    std::uint8_t type = 0;

    std::int32_t rootId = 0, headerId = 0, major = 0, minor = 0;
    if (!r.Byte(type) || type != kSerializedStreamHeader)
        return Fail(error, "no serialization header");
    if (!r.Int32(rootId) || !r.Int32(headerId) || !r.Int32(major) || !r.Int32(minor))
        return Fail(error, "truncated serialization header");
    if (major != 1 || minor != 0)
        return Fail(error, "unknown format version");

    std::int32_t libraryId = 0;
    std::string_view libraryName;
    if (!r.Byte(type) || type != kBinaryLibrary)
        return Fail(error, "no library record");
    if (!r.Int32(libraryId) || !r.String(libraryName))
        return Fail(error, "truncated library record");

    std::int32_t objectId = 0, memberCount = 0;
    std::string_view className;
    if (!r.Byte(type) || type != kClassWithMembersAndTypes)
        return Fail(error, "no class record");
    if (!r.Int32(objectId) || !r.String(className) || !r.Int32(memberCount))
        return Fail(error, "truncated class record");
    if (className != kClassName)
        return Fail(error, "not a SaveClass record");
    // Root id 7 is accepted too, provided the class record also calls itself 7.
    if (objectId != rootId)
        return Fail(error, "root object is not the record");
    if (memberCount != kMemberCount)
        return Fail(error, "wrong member count");

    // Members are matched by name, so their order in the file does not matter;
    // each must appear once, with its own type.
    int order[kMemberCount];  // order[i] = index into kMembers of the i-th member in the file
    bool seen[kMemberCount] = {};
    for (int& slot : order) {
        std::string_view name;
        if (!r.String(name))
            return Fail(error, "truncated member names");
        slot = -1;
        for (int m = 0; m < kMemberCount; ++m) {
            // A repeated name finds its row already seen, leaves the slot at -1 and is refused
            // like an unknown one.
            if (name == kMembers[m].name && !seen[m]) {
                slot = m;
                seen[m] = true;
                break;
            }
        }
        if (slot < 0)
            return Fail(error, "unexpected member");
    }
    // Four accepted names without repeats make `order` a permutation of 0 to 3, so each member
    // gets a value below and boardRef is set exactly once.
    for (int slot : order) {
        if (!r.Byte(type) || type != kMembers[slot].binaryType)
            return Fail(error, "wrong member kind");
    }
    for (int slot : order) {
        if (!r.Byte(type) || type != kMembers[slot].primitive)
            return Fail(error, "wrong member type");
    }
    std::int32_t classLibrary = 0;
    if (!r.Int32(classLibrary))
        return Fail(error, "truncated class record");
    if (classLibrary != libraryId)
        return Fail(error, "class names an unknown library");

    SaveClass record;
    std::int32_t boardRef = 0;
    // The values follow the file's member order. If SavedXP is listed first, order[0] is 2 and the
    // first four value bytes are read as the XP.
    for (int slot : order) {
        std::uint8_t b = 0;
        switch (slot) {
            case 0:
            case 1:
                if (!r.Byte(b) || b > 1)
                    return Fail(error, "bad Boolean value");
                (slot == 0 ? record.NoAds : record.BoughtMaxLevel) = b == 1;
                break;
            case 2:
                if (!r.Int32(record.SavedXP))
                    return Fail(error, "truncated member values");
                break;
            case 3:
                if (!r.Byte(b) || b != kMemberReference || !r.Int32(boardRef))
                    return Fail(error, "board is not a member reference");
                break;
        }
    }

    std::int32_t arrayId = 0, length = 0;
    if (!r.Byte(type) || type != kArraySinglePrimitive)
        return Fail(error, "no board array");
    if (!r.Int32(arrayId) || !r.Int32(length) || !r.Byte(type))
        return Fail(error, "truncated board array");
    // The array must carry the id the class referred to, and that id must not be the class's own.
    if (arrayId != boardRef || arrayId == objectId)
        return Fail(error, "board reference does not resolve");
    if (type != kPrimitiveInt32)
        return Fail(error, "board is not Int32");
    // Only the fixed length passes, so the loop below fills the array exactly.
    if (length != SaveClass::kBoardSize)
        return Fail(error, "board does not hold five values");
    for (std::int32_t& v : record.SavedChallengeBoard) {
        if (!r.Int32(v))
            return Fail(error, "truncated board array");
    }

    if (!r.Byte(type) || type != kMessageEnd)
        return Fail(error, "no message end");
    if (!r.AtEnd())
        return Fail(error, "data after the message end");
    return record;
}
