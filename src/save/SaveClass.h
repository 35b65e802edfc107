#pragma once
// The progress backup record and its file form: one object graph in the
// published MS-NRBF binary serialization format, little-endian,
// strings as UTF-8 behind a 7-bit-encoded length. The record order is fixed:
//   serialization header (0), library (12), class with members and types (5)
//   followed by its member values, array of single primitive (15), message end (11).
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

class SaveClass {
public:
    static constexpr int kBoardSize = 5;

    bool NoAds = false;  // always written true; ignored when read
    bool BoughtMaxLevel = false;
    std::int32_t SavedXP = 0;
    std::array<std::int32_t, kBoardSize> SavedChallengeBoard{};

    bool operator==(const SaveClass&) const = default;
};

// The name written into the library record; readers ignore it.
inline constexpr const char* kSaveClassLibraryName =
    "Parkline, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

std::vector<std::uint8_t> WriteSaveClass(const SaveClass& record);

// Accepts exactly the records above, with the class name "SaveClass", its
// four members (by name, each with its own type), a five-element Int32 board
// reached through its member reference, and nothing after the message end.
// Every length and count is checked against the bytes present before use.
// Nullopt for anything else, with the reason in `error` when given.
std::optional<SaveClass> ReadSaveClass(std::span<const std::uint8_t> bytes, std::string* error = nullptr);
