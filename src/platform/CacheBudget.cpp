/*
 * Keeps a folder within a byte budget, using each file's modification time as its time of last
 * use. Trimming lists the matching files, leaves the choice to a function that does not touch the
 * disk, then deletes what it named. File errors do not throw: the file concerned is passed over.
 */
#include "platform/CacheBudget.h"

#include <algorithm>
#include <string>
#include <system_error>

namespace pl {

std::vector<std::filesystem::path> CacheEntriesOverBudget(std::vector<CacheFileInfo> entries, uint64_t budget,
                                                          const std::filesystem::path& keep) {
    uint64_t total = 0;
    for (const CacheFileInfo& e : entries)
        total += e.bytes;
    // Oldest use first; the name breaks ties so every run chooses alike.
    std::sort(entries.begin(), entries.end(), [](const CacheFileInfo& a, const CacheFileInfo& b) {
        return a.lastUse != b.lastUse ? a.lastUse < b.lastUse : a.file < b.file;
    });
    std::vector<std::filesystem::path> remove;
    for (const CacheFileInfo& e : entries) {
        // With 40, 30 and 50 bytes, oldest first, and a budget of 90, the total of 120 falls to 80
        // after one removal and the loop ends.
        if (total <= budget)
            break;
        // Its bytes stay in the total, so other entries make room for it.
        if (e.file == keep)
            continue;
        remove.push_back(e.file);
        total -= e.bytes;
    }
    return remove;
}

void MarkCacheEntryUsed(const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now(), ec);
}

void TrimCacheFolder(const std::filesystem::path& folder, const std::string& extension, uint64_t budget,
                     const std::filesystem::path& keep) {
    std::error_code ec;
    std::vector<CacheFileInfo> entries;
    // A folder that cannot be opened sets ec, and the loop body never runs.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::filesystem::path& file = it->path();
        if (file.extension() != extension)
            continue;
        std::error_code fileError;
        const uint64_t bytes = it->file_size(fileError);
        const auto used = it->last_write_time(fileError);
        if (fileError)
            continue;  // gone under us
        entries.push_back({file, bytes, static_cast<int64_t>(used.time_since_epoch().count())});
    }
    for (const std::filesystem::path& file : CacheEntriesOverBudget(std::move(entries), budget, keep))
        std::filesystem::remove(file, ec);
}

}  // namespace pl
