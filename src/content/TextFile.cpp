/*
 * Reads a file in one go, checking its kind and size before any memory is set aside for it.
 */
#include "content/TextFile.h"

#include <fstream>

namespace parkline {

std::string ReadTextFile(const std::filesystem::path& file, std::uintmax_t maxBytes, std::string_view limitName,
                         std::string& text) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return "no such file";
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec) return "cannot read the file size";
    if (size > maxBytes) return "larger than " + std::string(limitName);
    std::ifstream in(file, std::ios::binary);
    if (!in) return "cannot open";
    text.assign(static_cast<size_t>(size), '\0');
    in.read(text.data(), static_cast<std::streamsize>(size));
    // Cuts the text to the bytes that arrived, so a file that shrank after it was measured leaves
    // no trailing zeros.
    text.resize(static_cast<size_t>(in.gcount()));
    if (in.bad()) return "read error";
    return {};
}

}  // namespace parkline
