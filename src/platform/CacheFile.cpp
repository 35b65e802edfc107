/*
 * Stores each cache entry as one file, a 40-byte header followed by the payload. Reading checks
 * the header's format, version and key, then the size, and last the payload's hash; a failed check
 * gives a status and an empty payload. Writing fills a temporary file and renames it over the
 * target, so a reader does not meet a half-written entry under the real name. Both sides count
 * their outcomes per kind in one table behind a mutex.
 */
#include "platform/CacheFile.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <system_error>

#include "platform/ByteStream.h"
#include "platform/Log.h"

namespace pl {

namespace {

constexpr char kMagic[4] = {'P', 'L', 'C', 'F'};
// magic, kind, kind version, reserved, key, payload size, payload hash
constexpr size_t kHeaderBytes = 4 + 4 + 4 + 4 + 8 + 8 + 8;

// Spreads the input bits over the whole word. Each step can be undone (the multipliers are odd),
// so different inputs never give the same output; zero maps to zero.
uint64_t Mix(uint64_t h) {
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    h ^= h >> 33;
    return h;
}

std::mutex g_statsMutex;
std::vector<CacheKindStats> g_stats;

// Finds the row of a kind, adding one at first sight. It takes no lock itself: callers hold
// g_statsMutex for as long as they use the reference, since a later push_back may move the rows.
CacheKindStats& StatsOf(std::string_view kind) {
    for (auto& s : g_stats)
        if (s.kind == kind)
            return s;
    g_stats.push_back({std::string(kind)});
    return g_stats.back();
}

// Counts the outcome and returns it with an empty payload, so a failed check can leave the reader
// in one line. Whatever is neither a hit nor missing counts as rejected.
CacheReadResult Count(std::string_view kind, CacheRead status) {
    std::lock_guard lock(g_statsMutex);
    CacheKindStats& s = StatsOf(kind);
    if (status == CacheRead::Hit)
        ++s.hits;
    else if (status == CacheRead::Missing)
        ++s.misses;
    else
        ++s.rejected;
    return CacheReadResult{status, {}};
}

// A cache folder that cannot be written (full disk, read-only home) costs
// only time; one line says so, not one per entry.
void WarnCannotWrite(const std::filesystem::path& file) {
    static std::atomic<bool> warned{false};
    if (!warned.exchange(true))
        Log::Warn(Str("cache: cannot write ", file.filename().string(), " in ", file.parent_path().string(),
                      "; what is not kept is made again at the next start"));
}

bool KindMatches(const uint8_t* at, std::string_view kind) {
    return kind.size() == 4 && std::memcmp(at, kind.data(), 4) == 0;
}

}  // namespace

// Takes blocks of 32 bytes through the lanes, then whole 8-byte words, then up to 7 single bytes:
// 45 bytes are one block, one word and a tail of 5. The size goes into the start value because a
// tail padded with zeros would otherwise look like a shorter input. Changing any of this
// arithmetic makes the hashes in existing files fail, so those entries are rejected as damaged.
uint64_t CacheHash(const void* data, size_t size, uint64_t seed) {
    const auto* p = static_cast<const uint8_t*>(data);
    const uint64_t start = Mix(seed ^ 0x9e3779b97f4a7c15ull) ^ (size * 0x87c37b91114253d5ull);
    // Four independent lanes keep the multiplier latency out of the way on
    // the megabyte-sized inputs (the animation graph).
    uint64_t lane[4];
    for (int k = 0; k < 4; ++k)
        lane[k] = Mix(start + uint64_t(k + 1) * 0x9e3779b97f4a7c15ull);
    size_t i = 0;
    for (; i + 32 <= size; i += 32) {
        for (int k = 0; k < 4; ++k) {
            uint64_t w;
            std::memcpy(&w, p + i + 8 * k, 8);
            lane[k] = (lane[k] ^ (w * 0x87c37b91114253d5ull)) * 0x4cf5ad432745937full;
            lane[k] = (lane[k] << 31) | (lane[k] >> 33);
        }
    }
    // Chained, not xor-ed together: equal lanes must not cancel out.
    uint64_t h = start;
    for (uint64_t l : lane)
        h = Mix(h ^ l);
    for (; i + 8 <= size; i += 8) {
        uint64_t w;
        std::memcpy(&w, p + i, 8);
        h = Mix(h ^ w);
    }
    uint64_t tail = 0;
    for (size_t k = 0; i + k < size; ++k)
        tail |= uint64_t(p[i + k]) << (8 * k);
    return Mix(h ^ tail ^ 0x5bd1e995ull);
}

const char* CacheReadName(CacheRead r) {
    switch (r) {
        case CacheRead::Hit: return "hit";
        case CacheRead::Missing: return "missing";
        case CacheRead::Cut: return "cut short";
        case CacheRead::Foreign: return "of another format";
        case CacheRead::Mismatched: return "made from other input";
        case CacheRead::Damaged: return "damaged";
    }
    return "?";
}

CacheReadResult ReadCacheEntry(const std::filesystem::path& file, const CacheEntryId& id, size_t maxPayload) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return Count(id.kind, CacheRead::Missing);
    uint8_t header[kHeaderBytes];
    in.read(reinterpret_cast<char*>(header), kHeaderBytes);
    if (static_cast<size_t>(in.gcount()) != kHeaderBytes)
        return Count(id.kind, CacheRead::Cut);
    ByteReader h({header, kHeaderBytes});
    uint8_t magic[4], kind[4];
    for (auto& b : magic)
        b = h.Get<uint8_t>();
    for (auto& b : kind)
        b = h.Get<uint8_t>();
    const uint32_t version = h.Get<uint32_t>();
    // The reserved word has to be read, or the fields after it would be taken from the wrong
    // place.
    h.Get<uint32_t>();
    const uint64_t key = h.Get<uint64_t>();
    const uint64_t size = h.Get<uint64_t>();
    const uint64_t payloadHash = h.Get<uint64_t>();
    if (std::memcmp(magic, kMagic, 4) != 0 || !KindMatches(kind, id.kind) || version != id.version)
        return Count(id.kind, CacheRead::Foreign);
    if (key != id.key)
        return Count(id.kind, CacheRead::Mismatched);
    // Must come before the resize: the size is read from the file, and a damaged one could ask for
    // a huge allocation.
    if (size > maxPayload)
        return Count(id.kind, CacheRead::Damaged);
    CacheReadResult r;
    r.payload.resize(static_cast<size_t>(size));
    in.read(reinterpret_cast<char*>(r.payload.data()), static_cast<std::streamsize>(size));
    if (static_cast<uint64_t>(in.gcount()) != size)
        return Count(id.kind, CacheRead::Cut);
    // Bytes after the payload mean the file is not what was written either.
    if (in.peek() != std::ifstream::traits_type::eof())
        return Count(id.kind, CacheRead::Damaged);
    if (CacheHash(r.payload) != payloadHash)
        return Count(id.kind, CacheRead::Damaged);
    // The result is dropped because its payload is empty; r holds the real one.
    Count(id.kind, CacheRead::Hit);
    r.status = CacheRead::Hit;
    return r;
}

bool WriteCacheEntry(const std::filesystem::path& file, const CacheEntryId& id,
                     std::span<const uint8_t> payload) {
    // The header takes exactly four bytes from the kind, so a shorter one would be read past its
    // end.
    if (id.kind.size() != 4 || file.empty())
        return false;
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    ByteWriter h;
    h.PutBytes(kMagic, 4);
    h.PutBytes(id.kind.data(), 4);
    h.Put<uint32_t>(id.version);
    h.Put<uint32_t>(0);
    h.Put<uint64_t>(id.key);
    h.Put<uint64_t>(payload.size());
    h.Put<uint64_t>(CacheHash(payload));

    // A name of its own per process and write, so two writers never share a
    // temporary file. No flush to disk: an entry torn by a power cut fails
    // its payload check and is simply made again.
    static std::atomic<unsigned> serial{0};
    std::filesystem::path temp = file;
    // Appending to the full path keeps the temporary file in the target's folder, so the rename
    // does not have to cross file systems.
    temp += Str(".tmp", ::getpid(), "-", serial++);
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) {
            WarnCannotWrite(file);
            return false;
        }
        out.write(reinterpret_cast<const char*>(h.bytes().data()), static_cast<std::streamsize>(h.bytes().size()));
        out.write(reinterpret_cast<const char*>(payload.data()), static_cast<std::streamsize>(payload.size()));
        out.close();
        // Tested after close(), which writes out what is still buffered: a full disk may show only
        // then.
        if (!out) {
            std::filesystem::remove(temp, ec);
            WarnCannotWrite(file);
            return false;
        }
    }
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        WarnCannotWrite(file);
        return false;
    }
    std::lock_guard lock(g_statsMutex);
    ++StatsOf(id.kind).writes;
    return true;
}

namespace CacheStats {
std::vector<CacheKindStats> All() {
    std::lock_guard lock(g_statsMutex);
    return g_stats;
}
void Clear() {
    std::lock_guard lock(g_statsMutex);
    g_stats.clear();
}
}  // namespace CacheStats

}  // namespace pl
