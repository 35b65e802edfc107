#pragma once
// The text form of the arrays that PrefsArrays keeps in string preferences:
// a byte block (kind tag, then the elements, every 4-byte field
// little-endian whatever the processor) written as Base64. These functions
// never touch the store; PrefsArrays adds the store around them, and the
// fuzz targets drive them directly.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"

// The first byte of every encoded array.
enum class ArrayType : std::uint8_t {
    Float = 0,
    Int32 = 1,
    Bool = 2,
    String = 3,
    Vec2 = 4,
    Vec3 = 5,
    Rotation = 6,
    Color = 7,
};

// The kind's name as log lines give it ("Int32", "Vec3", ...); null for a tag outside the table.
const char* ArrayTypeName(std::uint8_t tag);

namespace PrefsArraysCodec {

std::string EncodeFloats(std::span<const float> values);
std::string EncodeInts(std::span<const int> values);
std::string EncodeVector2s(std::span<const pl::Vector2> values);
std::string EncodeVector3s(std::span<const pl::Vector3> values);
std::string EncodeQuaternions(std::span<const pl::Quaternion> values);
std::string EncodeColors(std::span<const pl::Color> values);
std::string EncodeBools(const std::vector<bool>& values);
// Nullopt (with a log line naming `key`) when an entry cannot be stored:
// longer than 255 UTF-16 code units, or not valid UTF-8.
std::optional<std::string> EncodeStrings(std::string_view key, std::span<const std::string> values);

// Decoders take the stored text of `key` (the key only names the value in
// log lines). Nullopt means the text was rejected, after one log line:
// "Corrupt preference file for KEY" or "KEY is not a KIND array".
std::optional<std::vector<float>> DecodeFloats(std::string_view key, std::string_view text);
std::optional<std::vector<int>> DecodeInts(std::string_view key, std::string_view text);
std::optional<std::vector<pl::Vector2>> DecodeVector2s(std::string_view key, std::string_view text);
std::optional<std::vector<pl::Vector3>> DecodeVector3s(std::string_view key, std::string_view text);
std::optional<std::vector<pl::Quaternion>> DecodeQuaternions(std::string_view key, std::string_view text);
std::optional<std::vector<pl::Color>> DecodeColors(std::string_view key, std::string_view text);
std::optional<std::vector<bool>> DecodeBools(std::string_view key, std::string_view text);
std::optional<std::vector<std::string>> DecodeStrings(std::string_view key, std::string_view text);

// The kind tag at the front of a stored value of any kind (string arrays
// included); nullopt for an empty value, and for an unreadable one after a
// "Corrupt preference file for KEY" line.
std::optional<std::uint8_t> StoredTag(std::string_view key, std::string_view text);

// Length of a UTF-8 string in UTF-16 code units; nullopt when it is not valid UTF-8.
std::optional<size_t> Utf16Length(std::string_view utf8);

}  // namespace PrefsArraysCodec
