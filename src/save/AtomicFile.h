#pragma once
// Whole-file replacement that a crash cannot tear: the bytes go to a fresh
// temporary file beside the target, which is flushed to disk and then renamed
// over the target, and the folder is flushed so the rename itself lasts.
// Whatever moment the process or machine dies, the target holds either its
// old content or the new one, never a part.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

enum class AtomicWriteStep { TempCreated, HalfWritten, Written, Synced, Renamed };

struct AtomicWriteOptions {
    // Test hook, asked at each step: returning true stops the write right
    // there and leaves everything as a crash at that moment would (no clean-up).
    std::function<bool(AtomicWriteStep)> crashAt;
};

// False, with the reason in `error`, when the new content could not be put in place.
bool WriteFileAtomically(const std::filesystem::path& file, std::span<const std::uint8_t> bytes,
                         std::string* error = nullptr, const AtomicWriteOptions& options = {});

// Reads a whole file of at most `maxBytes`; nullopt (reason in `error`) when
// it cannot be read or is larger, so a huge file is never taken into memory.
std::optional<std::vector<std::uint8_t>> ReadFileCapped(const std::filesystem::path& file, size_t maxBytes,
                                                        std::string* error = nullptr);
