/*
 * Turns a name, the maker's inputs and a shape into a cache file and a key, then reads or writes
 * the entry through the cache file functions. The folder and build key are shared and guarded by
 * one mutex; Where copies what it needs under the lock, so file access happens outside it. While
 * the folder is empty, loads return false and stores do nothing.
 */
#include "platform/AssetCache.h"

#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/CacheFile.h"
#include "platform/ProgramPath.h"

namespace pl::AssetCache {

namespace {

std::mutex g_mutex;
std::filesystem::path g_folder;
uint64_t g_buildKey = 0;

// Names become file names: anything but letters, digits and a few marks is replaced.
std::string FileName(const std::string& name, const char* extension) {
    // The cut keeps file names short. The hash below covers the whole name, so long names that
    // share their first 120 characters still differ in the tail.
    std::string out;
    for (char c : name.substr(0, 120)) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '_';
        out += plain ? c : '_';
    }
    // Names that differ only in replaced marks still get files of their own.
    char tail[24];
    std::snprintf(tail, sizeof(tail), "-%08x", static_cast<unsigned>(CacheHash(name.data(), name.size())));
    return out + tail + extension;
}

// `file` and `key` are filled in only when `on` is true.
struct Place {
    std::filesystem::path file;
    uint64_t key = 0;
    bool on = false;
};

// The path depends on the kind and name alone, so a new build or another size leads to the same
// file and is told apart by the key. Each shape value is hashed on top of the result so far.
Place Where(const char* sub, const char* extension, const std::string& name, uint64_t inputs,
            std::initializer_list<int64_t> shape) {
    std::lock_guard lock(g_mutex);
    Place p;
    if (g_folder.empty())
        return p;
    p.on = true;
    p.file = g_folder / sub / FileName(name, extension);
    uint64_t k = CacheHash(name.data(), name.size(), g_buildKey ^ inputs);
    for (int64_t v : shape)
        k = CacheHash(&v, sizeof(v), k);
    p.key = k;
    return p;
}

}  // namespace

void Enable(std::filesystem::path folder, uint64_t buildKey) {
    std::lock_guard lock(g_mutex);
    g_folder = std::move(folder);
    g_buildKey = buildKey;
}

// An empty folder is the off state that Where and enabled() test.
void Disable() {
    Enable({}, 0);
}

bool enabled() {
    std::lock_guard lock(g_mutex);
    return !g_folder.empty();
}

uint64_t FileIdentity(const std::filesystem::path& file) {
    const std::string path = file.string();
    uint64_t h = CacheHash(path.data(), path.size());
    // The error_code overloads do not throw, so a missing file still gets an identity. The +1 and
    // +2 give a failed lookup a different hash start from a successful one.
    std::error_code ec;
    const int64_t size = static_cast<int64_t>(std::filesystem::file_size(file, ec));
    h = CacheHash(&size, sizeof(size), ec ? h + 1 : h);
    const int64_t time = std::filesystem::last_write_time(file, ec).time_since_epoch().count();
    return CacheHash(&time, sizeof(time), ec ? h + 2 : h);
}

uint64_t ProgramBuildKey(std::string_view version) {
    const uint64_t v = CacheHash(version.data(), version.size());
    const auto program = ProgramPath();
    // Without a known program path the version text alone makes the key.
    return program ? FileIdentity(*program) ^ v : v;
}

bool LoadPixels(const std::string& name, uint64_t inputs, int width, int height, std::vector<uint8_t>& pixels) {
    const Place p = Where("pictures", ".pic", name, inputs, {width, height});
    if (!p.on)
        return false;
    // Four bytes per pixel: 64 x 32 needs 8192. The dimensions must not be negative, since they
    // are converted to size_t.
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    CacheReadResult r = ReadCacheEntry(p.file, {"PICT", kPictureFormatVersion, p.key}, bytes);
    if (!r.hit() || r.payload.size() != bytes)
        return false;
    pixels = std::move(r.payload);
    return true;
}

void StorePixels(const std::string& name, uint64_t inputs, int width, int height,
                 const std::vector<uint8_t>& pixels) {
    const Place p = Where("pictures", ".pic", name, inputs, {width, height});
    // A buffer of the wrong size is not written, as LoadPixels would refuse it anyway.
    if (p.on && pixels.size() == static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        WriteCacheEntry(p.file, {"PICT", kPictureFormatVersion, p.key}, pixels);
}

bool LoadSamples(const std::string& name, uint64_t inputs, int sampleRate, int channels, int64_t frames,
                 std::vector<int16_t>& samples) {
    const Place p = Where("sounds", ".pcm", name, inputs, {sampleRate, channels, frames});
    // Checked before the size_t conversion, which would turn a negative count into a huge one.
    if (!p.on || frames < 0)
        return false;
    const size_t bytes = static_cast<size_t>(frames) * static_cast<size_t>(channels) * sizeof(int16_t);
    CacheReadResult r = ReadCacheEntry(p.file, {"SNDC", kSoundFormatVersion, p.key}, bytes);
    if (!r.hit() || r.payload.size() != bytes)
        return false;
    // The payload is bytes, so it is copied rather than moved. 100 stereo frames are 400 bytes and
    // become 200 samples.
    samples.resize(bytes / sizeof(int16_t));
    std::memcpy(samples.data(), r.payload.data(), bytes);
    return true;
}

void StoreSamples(const std::string& name, uint64_t inputs, int sampleRate, int channels, int64_t frames,
                  const std::vector<int16_t>& samples) {
    const Place p = Where("sounds", ".pcm", name, inputs, {sampleRate, channels, frames});
    if (!p.on || samples.size() != static_cast<size_t>(frames) * static_cast<size_t>(channels))
        return;
    // A view of the samples in memory order, without a copy.
    const auto* bytes = reinterpret_cast<const uint8_t*>(samples.data());
    WriteCacheEntry(p.file, {"SNDC", kSoundFormatVersion, p.key},
                    std::span<const uint8_t>(bytes, samples.size() * sizeof(int16_t)));
}

}  // namespace pl::AssetCache
