/*
 * Turns bytes into Base64 text and back, three bytes to four characters through one 24-bit group.
 * The encoder picks characters from kAlphabet by six-bit value, and the decoder uses a table
 * inverted from that same string at compile time, so the two cannot disagree. Decoding gives up
 * with nullopt at the first group that breaks a rule, dropping what it had decoded so far.
 */
#include "platform/Base64.h"

#include <array>

namespace pl {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::uint8_t kInvalid = 0xFF;

// Entries start as kInvalid because zero is a real value, that of 'A'. '=' stays invalid as well,
// so padding outside the final places is refused by the ordinary lookup.
constexpr std::array<std::uint8_t, 256> MakeDecodeTable() {
    std::array<std::uint8_t, 256> table{};
    for (auto& entry : table)
        entry = kInvalid;
    for (std::uint8_t i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = i;
    return table;
}
constexpr std::array<std::uint8_t, 256> kDecode = MakeDecodeTable();

}  // namespace

std::string Base64Encode(std::span<const std::uint8_t> bytes) {
    std::string out;
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        std::uint32_t group =
            (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
        out += kAlphabet[(group >> 18) & 63];
        out += kAlphabet[(group >> 12) & 63];
        out += kAlphabet[(group >> 6) & 63];
        out += kAlphabet[group & 63];
    }
    size_t rest = bytes.size() - i;
    if (rest == 1) {
        std::uint32_t group = std::uint32_t{bytes[i]} << 16;
        out += kAlphabet[(group >> 18) & 63];
        out += kAlphabet[(group >> 12) & 63];
        out += "==";
    } else if (rest == 2) {
        std::uint32_t group = (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8);
        out += kAlphabet[(group >> 18) & 63];
        out += kAlphabet[(group >> 12) & 63];
        out += kAlphabet[(group >> 6) & 63];
        out += '=';
    }
    return out;
}

std::optional<std::vector<std::uint8_t>> Base64Decode(std::string_view text) {
    if (text.size() % 4 != 0)
        return std::nullopt;
    std::vector<std::uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        // Padding may only fill the last one or two places of the final group.
        size_t pad = 0;
        if (last && text[i + 3] == '=')
            pad = text[i + 2] == '=' ? 2 : 1;
        std::uint32_t group = 0;
        for (size_t j = 0; j < 4 - pad; ++j) {
            std::uint8_t v = kDecode[static_cast<unsigned char>(text[i + j])];
            if (v == kInvalid)
                return std::nullopt;
            group |= std::uint32_t{v} << (18 - 6 * j);
        }
        out.push_back(static_cast<std::uint8_t>(group >> 16));
        // Two characters carry 12 bits, of which the top 8 are data: "QQ==" gives 0x410000 and
        // passes, "QR==" gives 0x411000 and is refused.
        if (pad == 2) {
            if ((group & 0xFFFF) != 0)
                return std::nullopt;
        } else if (pad == 1) {
            out.push_back(static_cast<std::uint8_t>(group >> 8));
            if ((group & 0xFF) != 0)
                return std::nullopt;
        } else {
            out.push_back(static_cast<std::uint8_t>(group >> 8));
            out.push_back(static_cast<std::uint8_t>(group));
        }
    }
    return out;
}

}  // namespace pl
