#pragma once
// One cache entry per file: a fixed header naming what the file holds (a
// four-letter kind and that kind's format version), the key it was made for
// (a hash of everything it was made from) and a hash of its payload. A read
// hands out the payload only when all of these match, so a file that is
// missing, cut short, written by another format version, made from other
// input or damaged on disk is never trusted: the caller makes the thing again
// and writes a fresh entry. Writes go to a temporary file renamed into place,
// so readers (another copy of the game, a parallel test) see the old entry or
// the new one, never half of one.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pl {

// A 64-bit hash of bytes, fast enough for megabytes at start-up. Stable across
// runs and builds of the same machine byte order: keys and payload checks rely on it.
uint64_t CacheHash(const void* data, size_t size, uint64_t seed = 0);
inline uint64_t CacheHash(std::span<const uint8_t> bytes, uint64_t seed = 0) {
    return CacheHash(bytes.data(), bytes.size(), seed);
}

enum class CacheRead { Hit, Missing, Cut, Foreign, Mismatched, Damaged };
const char* CacheReadName(CacheRead r);

struct CacheEntryId {
    std::string_view kind;  // four letters
    uint32_t version = 0;   // the kind's format version
    uint64_t key = 0;       // what the entry was made from
};

struct CacheReadResult {
    CacheRead status = CacheRead::Missing;
    std::vector<uint8_t> payload;  // only on a hit
    bool hit() const { return status == CacheRead::Hit; }
};

// Reads the entry at `file`; payloads over `maxPayload` bytes count as damaged.
// Every outcome is counted under the kind (see CacheStats).
CacheReadResult ReadCacheEntry(const std::filesystem::path& file, const CacheEntryId& id,
                               size_t maxPayload = size_t(256) << 20);
// Writes (replaces) the entry, making the folders it needs; false when it
// could not, which costs only the next start the time to make it again.
bool WriteCacheEntry(const std::filesystem::path& file, const CacheEntryId& id,
                     std::span<const uint8_t> payload);

// What the caches did in this process, per kind, for the timing runs' report.
struct CacheKindStats {
    std::string kind;
    int hits = 0;
    int misses = 0;    // missing entries
    int rejected = 0;  // entries there but not trusted (cut, foreign, mismatched, damaged)
    int writes = 0;
};
namespace CacheStats {
std::vector<CacheKindStats> All();
void Clear();
}  // namespace CacheStats

}  // namespace pl
