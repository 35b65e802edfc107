#pragma once
// Reads a designer data file whole, refusing anything too big to be ours.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace parkline {

// Empty on success, with the file in `text`; otherwise the reason, one of
// "no such file", "cannot read the file size", "larger than <limitName>",
// "cannot open" or "read error".
std::string ReadTextFile(const std::filesystem::path& file, std::uintmax_t maxBytes, std::string_view limitName,
                         std::string& text);

}  // namespace parkline
