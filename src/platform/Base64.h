#pragma once
// Base64 text with the standard alphabet ("A"-"Z", "a"-"z", "0"-"9", "+", "/"),
// padded with "=" to a multiple of four characters and without line breaks.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pl {

std::string Base64Encode(std::span<const std::uint8_t> bytes);

// Strict: accepts only what Base64Encode can produce (no blanks or line
// breaks, padding only at the end, unused bits of the last group zero), so
// a value that decodes also re-encodes to the very same text. Anything else
// gives nullopt.
std::optional<std::vector<std::uint8_t>> Base64Decode(std::string_view text);

}  // namespace pl
