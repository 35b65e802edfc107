/*
 * Turns arrays into text and back, working on local buffers with no state kept between calls. The
 * numeric kinds share EncodeNumeric and DecodeNumeric, which take the tag, field count and field
 * order from an Element specialisation and move the fields through BlockWriter and BlockReader.
 * Bools and strings have layouts of their own, but their blocks start with a tag byte too.
 * Decoders must check size and tag before reading elements, because BlockReader does no bounds
 * checks.
 */
#include "save/PrefsArraysCodec.h"

#include <bit>

#include "platform/Base64.h"
#include "platform/Log.h"

// BlockWriter and BlockReader move exactly 32 bits per field, so a wider int would lose its upper
// half in the cast.
static_assert(sizeof(int) == 4 && sizeof(float) == 4, "array fields are 4 bytes");

// Takes a raw byte because the tag may come from stored text. The enum has a fixed underlying
// type, so casting an unknown byte to it is well defined and simply matches no case.
const char* ArrayTypeName(std::uint8_t tag) {
    switch (static_cast<ArrayType>(tag)) {
        case ArrayType::Float:
            return "Float";
        case ArrayType::Int32:
            return "Int32";
        case ArrayType::Bool:
            return "Bool";
        case ArrayType::String:
            return "String";
        case ArrayType::Vec2:
            return "Vec2";
        case ArrayType::Vec3:
            return "Vec3";
        case ArrayType::Rotation:
            return "Rotation";
        case ArrayType::Color:
            return "Color";
    }
    // A tag such as 8 ends here, so a caller with a tag read from storage must test for null
    // before using the name.
    return nullptr;
}

namespace PrefsArraysCodec {
namespace {

void LogCorrupt(std::string_view key) {
    pl::Log::Warn(pl::Str("Corrupt preference file for ", key));
}

// Fields go through shifts rather than memory copies, so the stored bytes
// are little-endian on every processor.
struct BlockWriter {
    std::vector<std::uint8_t> bytes;

    // Lowest byte goes first: 0x01020304 is appended as 04 03 02 01.
    void Bits(std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    // The unsigned conversion keeps the two's complement pattern, so -1 is stored as four FF bytes
    // and Int() in BlockReader turns it back.
    void Int(int v) { Bits(static_cast<std::uint32_t>(v)); }
    // Stores the bit pattern rather than a rounded decimal, so the value comes back exactly,
    // negative zero and infinities included.
    void Float(float v) { Bits(std::bit_cast<std::uint32_t>(v)); }
};

// Borrows the byte vector, which must outlive the reader. Reads are unchecked, so the caller
// proves beforehand that enough bytes remain.
struct BlockReader {
    const std::vector<std::uint8_t>& bytes;
    size_t pos;

    std::uint32_t Bits() {
        std::uint32_t v = 0;
        // Each byte is widened to 32 unsigned bits before the shift; as a plain int, a byte of 80
        // or more shifted by 24 would reach the sign bit.
        for (int i = 0; i < 4; ++i)
            v |= std::uint32_t{bytes[pos + i]} << (8 * i);
        pos += 4;
        return v;
    }
    int Int() { return static_cast<int>(Bits()); }
    float Float() { return std::bit_cast<float>(Bits()); }
};

// Left undefined on purpose of the scheme: an unsupported type fails to compile. In each
// specialisation kFields must equal the number of fields that Write emits and Read consumes, since
// DecodeNumeric derives the element count from it.
template <typename T>
struct Element;

template <>
struct Element<float> {
    static constexpr ArrayType kType = ArrayType::Float;
    static constexpr size_t kFields = 1;
    static void Write(BlockWriter& w, float v) { w.Float(v); }
    static float Read(BlockReader& r) { return r.Float(); }
};
template <>
struct Element<int> {
    static constexpr ArrayType kType = ArrayType::Int32;
    static constexpr size_t kFields = 1;
    static void Write(BlockWriter& w, int v) { w.Int(v); }
    static int Read(BlockReader& r) { return r.Int(); }
};
template <>
struct Element<pl::Vector2> {
    static constexpr ArrayType kType = ArrayType::Vec2;
    static constexpr size_t kFields = 2;
    static void Write(BlockWriter& w, pl::Vector2 v) {
        w.Float(v.x);
        w.Float(v.y);
    }
    // Separate statements fix the read order to match Write. As arguments of one function call,
    // the two reads could run in either order and swap x and y.
    static pl::Vector2 Read(BlockReader& r) {
        pl::Vector2 v;
        v.x = r.Float();
        v.y = r.Float();
        return v;
    }
};
template <>
struct Element<pl::Vector3> {
    static constexpr ArrayType kType = ArrayType::Vec3;
    static constexpr size_t kFields = 3;
    static void Write(BlockWriter& w, pl::Vector3 v) {
        w.Float(v.x);
        w.Float(v.y);
        w.Float(v.z);
    }
    static pl::Vector3 Read(BlockReader& r) {
        pl::Vector3 v;
        v.x = r.Float();
        v.y = r.Float();
        v.z = r.Float();
        return v;
    }
};
template <>
struct Element<pl::Quaternion> {
    static constexpr ArrayType kType = ArrayType::Rotation;
    static constexpr size_t kFields = 4;
    static void Write(BlockWriter& w, pl::Quaternion q) {
        w.Float(q.x);
        w.Float(q.y);
        w.Float(q.z);
        w.Float(q.w);
    }
    static pl::Quaternion Read(BlockReader& r) {
        pl::Quaternion q;
        q.x = r.Float();
        q.y = r.Float();
        q.z = r.Float();
        q.w = r.Float();
        return q;
    }
};
// A colour and a rotation both take four floats, 16 bytes, so the tag alone tells their blocks
// apart.
template <>
struct Element<pl::Color> {
    static constexpr ArrayType kType = ArrayType::Color;
    static constexpr size_t kFields = 4;
    static void Write(BlockWriter& w, pl::Color c) {
        w.Float(c.r);
        w.Float(c.g);
        w.Float(c.b);
        w.Float(c.a);
    }
    static pl::Color Read(BlockReader& r) {
        pl::Color c;
        c.r = r.Float();
        c.g = r.Float();
        c.b = r.Float();
        c.a = r.Float();
        return c;
    }
};

// The block is the tag plus four bytes per field: two Vector3 values take 1 + 4 * 3 * 2 = 25
// bytes. An empty array still encodes its tag, so its text is not empty.
template <typename T>
std::string EncodeNumeric(std::span<const T> values) {
    using E = Element<T>;
    BlockWriter w;
    w.bytes.reserve(1 + 4 * E::kFields * values.size());
    w.bytes.push_back(static_cast<std::uint8_t>(E::kType));
    for (const T& v : values)
        E::Write(w, v);
    return pl::Base64Encode(w.bytes);
}

template <typename T>
std::optional<std::vector<T>> DecodeNumeric(std::string_view key, std::string_view text) {
    using E = Element<T>;
    constexpr size_t kElementBytes = 4 * E::kFields;
    // The emptiness test below must come before size() - 1, which would wrap round for a size of
    // zero.
    auto bytes = pl::Base64Decode(text);
    // No element count is stored: the length must be the tag plus whole elements.
    if (!bytes || bytes->empty() || (bytes->size() - 1) % kElementBytes != 0) {
        LogCorrupt(key);
        return std::nullopt;
    }
    // The length was tested first, so a wrong kind is reported as such only if its length happens
    // to fit. One stored Vec3 (13 bytes) read as Vec2 leaves 12 % 8 = 4 and is logged as corrupt
    // instead.
    if ((*bytes)[0] != static_cast<std::uint8_t>(E::kType)) {
        pl::Log::Warn(
            pl::Str(key, " is not a ", ArrayTypeName(static_cast<std::uint8_t>(E::kType)), " array"));
        return std::nullopt;
    }
    // For Vec3, 25 bytes give (25 - 1) / 12 = 2 elements. A block with just the tag gives 0, and
    // so an empty vector rather than nullopt.
    const size_t count = (bytes->size() - 1) / kElementBytes;
    std::vector<T> out;
    out.reserve(count);
    BlockReader r{*bytes, 1};
    for (size_t i = 0; i < count; ++i)
        out.push_back(E::Read(r));
    return out;
}

// One code point of UTF-8 at text[pos]: its length in bytes and in UTF-16
// code units (2 for code points beyond the basic plane); bytes = 0 when the
// text there is not well-formed UTF-8.
struct CodePoint {
    size_t bytes = 0;
    size_t units = 0;
};

// The lead byte picks the sequence length, and the bytes after it are then checked. The caller
// advances by `bytes` and must stop when it is 0, or its loop would never move on.
CodePoint NextCodePoint(std::string_view text, size_t pos) {
    // Past the end this yields 0x100, which lies outside every range tested below, so a sequence
    // cut short fails without a separate length check.
    auto at = [&](size_t i) -> unsigned {
        return pos + i < text.size() ? static_cast<unsigned char>(text[pos + i]) : 0x100u;
    };
    // The narrower limits apply to the second byte only; later ones use the full 80..BF range.
    auto cont = [&](size_t i, unsigned lo = 0x80, unsigned hi = 0xBF) {
        unsigned c = at(i);
        return c >= lo && c <= hi;
    };
    const unsigned b0 = at(0);
    if (b0 < 0x80)
        return {1, 1};
    if (b0 >= 0xC2 && b0 <= 0xDF)
        return cont(1) ? CodePoint{2, 1} : CodePoint{};
    if (b0 >= 0xE0 && b0 <= 0xEF) {
        // No overlong forms (E0 needs A0..BF) and no surrogate halves (ED needs 80..9F).
        const unsigned lo = b0 == 0xE0 ? 0xA0 : 0x80;
        const unsigned hi = b0 == 0xED ? 0x9F : 0xBF;
        return cont(1, lo, hi) && cont(2) ? CodePoint{3, 1} : CodePoint{};
    }
    if (b0 >= 0xF0 && b0 <= 0xF4) {
        // No overlong forms (F0 needs 90..BF) and nothing past U+10FFFF (F4 needs 80..8F).
        const unsigned lo = b0 == 0xF0 ? 0x90 : 0x80;
        const unsigned hi = b0 == 0xF4 ? 0x8F : 0xBF;
        // F0 9F 98 80 (U+1F600) passes and gives 4 bytes, 2 units.
        return cont(1, lo, hi) && cont(2) && cont(3) ? CodePoint{4, 2} : CodePoint{};
    }
    // Reached by stray continuation bytes, by C0 and C1 (which could only start overlong forms),
    // by F5 and above, and by a position at the end of the text.
    return {};
}

}  // namespace

std::string EncodeFloats(std::span<const float> values) {
    return EncodeNumeric(values);
}
std::string EncodeInts(std::span<const int> values) {
    return EncodeNumeric(values);
}
std::string EncodeVector2s(std::span<const pl::Vector2> values) {
    return EncodeNumeric(values);
}
std::string EncodeVector3s(std::span<const pl::Vector3> values) {
    return EncodeNumeric(values);
}
std::string EncodeQuaternions(std::span<const pl::Quaternion> values) {
    return EncodeNumeric(values);
}
std::string EncodeColors(std::span<const pl::Color> values) {
    return EncodeNumeric(values);
}

// The element type is named explicitly here because the arguments are plain text and give the
// compiler nothing to deduce it from.
std::optional<std::vector<float>> DecodeFloats(std::string_view key, std::string_view text) {
    return DecodeNumeric<float>(key, text);
}
std::optional<std::vector<int>> DecodeInts(std::string_view key, std::string_view text) {
    return DecodeNumeric<int>(key, text);
}
std::optional<std::vector<pl::Vector2>> DecodeVector2s(std::string_view key, std::string_view text) {
    return DecodeNumeric<pl::Vector2>(key, text);
}
std::optional<std::vector<pl::Vector3>> DecodeVector3s(std::string_view key, std::string_view text) {
    return DecodeNumeric<pl::Vector3>(key, text);
}
std::optional<std::vector<pl::Quaternion>> DecodeQuaternions(std::string_view key, std::string_view text) {
    return DecodeNumeric<pl::Quaternion>(key, text);
}
std::optional<std::vector<pl::Color>> DecodeColors(std::string_view key, std::string_view text) {
    return DecodeNumeric<pl::Color>(key, text);
}

// Layout: tag, four-byte count, then eight values per byte, lowest bit first. Ten values take 5 +
// (10 + 7) / 8 = 7 bytes, and value 9 is bit 1 of byte 6. The count is stored because the unused
// bits of the last byte look just like false values.
std::string EncodeBools(const std::vector<bool>& values) {
    BlockWriter w;
    w.bytes.reserve(5 + (values.size() + 7) / 8);
    w.bytes.push_back(static_cast<std::uint8_t>(ArrayType::Bool));
    w.Int(static_cast<int>(values.size()));
    // The new bytes are zeroed, so the loop needs to set bits only for true values.
    w.bytes.resize(5 + (values.size() + 7) / 8, 0);
    for (size_t i = 0; i < values.size(); ++i) {
        if (values[i])
            w.bytes[5 + i / 8] |= static_cast<std::uint8_t>(1u << (i % 8));
    }
    return pl::Base64Encode(w.bytes);
}

std::optional<std::vector<bool>> DecodeBools(std::string_view key, std::string_view text) {
    auto bytes = pl::Base64Decode(text);
    // Five bytes are the tag and the count; with fewer, the count read below would run off the
    // block.
    if (!bytes || bytes->size() < 5) {
        LogCorrupt(key);
        return std::nullopt;
    }
    if ((*bytes)[0] != static_cast<std::uint8_t>(ArrayType::Bool)) {
        pl::Log::Warn(pl::Str(key, " is not a boolean array"));
        return std::nullopt;
    }
    BlockReader r{*bytes, 1};
    const int count = r.Int();
    // The stored count is only a claim: it may not ask for more bits than the block holds.
    const size_t bitsPresent = (bytes->size() - 5) * 8;
    // Seven bytes hold 16 bits, so counts from 0 to 16 pass. Testing before the vector is built
    // keeps a corrupt count from causing a huge allocation.
    if (count < 0 || static_cast<size_t>(count) > bitsPresent) {
        LogCorrupt(key);
        return std::nullopt;
    }
    std::vector<bool> out(static_cast<size_t>(count));
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = ((*bytes)[5 + i / 8] >> (i % 8)) & 1u;
    return out;
}

// Adds up the units code point by code point: a two-byte letter counts 1 and a four-byte character
// counts 2. An empty string gives 0, not nullopt.
std::optional<size_t> Utf16Length(std::string_view utf8) {
    size_t units = 0;
    for (size_t pos = 0; pos < utf8.size();) {
        CodePoint cp = NextCodePoint(utf8, pos);
        if (cp.bytes == 0)
            return std::nullopt;
        pos += cp.bytes;
        units += cp.units;
    }
    return units;
}

// Writes a Base64 header (tag, then one length byte per string), a "|", and the strings' raw text
// end to end. {"ab", "c"} has header bytes 3, 2, 1 and becomes "AwIB|abc". One bad entry rejects
// the whole array.
std::optional<std::string> EncodeStrings(std::string_view key, std::span<const std::string> values) {
    std::vector<std::uint8_t> header;
    header.reserve(1 + values.size());
    header.push_back(static_cast<std::uint8_t>(ArrayType::String));
    size_t textBytes = 0;
    for (const std::string& s : values) {
        // The length byte counts UTF-16 code units, so the text must be real UTF-8 to be measured.
        auto units = Utf16Length(s);
        if (!units) {
            pl::Log::Warn(pl::Str("Strings must be valid UTF-8 when setting ", key));
            return std::nullopt;
        }
        if (*units > 255) {
            pl::Log::Warn(pl::Str("Strings cannot be longer than 255 characters when setting ", key));
            return std::nullopt;
        }
        header.push_back(static_cast<std::uint8_t>(*units));
        // This counts UTF-8 bytes for the reserve below, unlike the length byte, which counts
        // UTF-16 units.
        textBytes += s.size();
    }
    std::string out = pl::Base64Encode(header);
    out.reserve(out.size() + 1 + textBytes);
    out += '|';
    for (const std::string& s : values)
        out += s;
    return out;
}

std::optional<std::vector<std::string>> DecodeStrings(std::string_view key, std::string_view text) {
    // Base64 never holds "|", so the first one ends the header, whatever the strings contain.
    const size_t separator = text.find('|');
    // Even a header with just the tag fills four Base64 characters, so an earlier separator cannot
    // follow a valid one.
    if (separator == std::string_view::npos || separator < 4) {
        LogCorrupt(key);
        return std::nullopt;
    }
    auto header = pl::Base64Decode(text.substr(0, separator));
    if (!header || header->empty()) {
        LogCorrupt(key);
        return std::nullopt;
    }
    if ((*header)[0] != static_cast<std::uint8_t>(ArrayType::String)) {
        pl::Log::Warn(pl::Str(key, " is not a string array"));
        return std::nullopt;
    }
    const std::string_view body = text.substr(separator + 1);
    std::vector<std::string> out;
    out.reserve(header->size() - 1);
    size_t pos = 0;
    // Each length byte cuts the next string off the body: "AwIB|abc" gives lengths 2 and 1, hence
    // "ab" and "c". A length of 0 skips the inner loop and adds an empty string.
    for (size_t i = 1; i < header->size(); ++i) {
        const size_t start = pos;
        size_t units = (*header)[i];
        while (units > 0) {
            CodePoint cp = NextCodePoint(body, pos);
            // Past the end, into broken UTF-8, or half-way through a surrogate pair.
            if (cp.bytes == 0 || cp.units > units) {
                LogCorrupt(key);
                return std::nullopt;
            }
            pos += cp.bytes;
            units -= cp.units;
        }
        // The slice is measured in bytes through `pos`, while the header's length was spent in
        // units.
        out.emplace_back(body.substr(start, pos - start));
    }
    return out;
}

// Returns the byte as stored, without checking that it is a known kind; ArrayTypeName gives null
// for one that is not.
std::optional<std::uint8_t> StoredTag(std::string_view key, std::string_view text) {
    if (text.empty())
        return std::nullopt;
    // A string array is Base64 only up to its separator.
    const std::string_view head = text.substr(0, text.find('|'));
    // Without a separator, find returns npos and substr keeps the whole text, which is what the
    // other kinds need.
    auto bytes = pl::Base64Decode(head);
    if (!bytes || bytes->empty()) {
        LogCorrupt(key);
        return std::nullopt;
    }
    return (*bytes)[0];
}

}  // namespace PrefsArraysCodec
