#pragma once
// Cache folders whose entries are named by a hash of what they were made
// from (mesh colliders) gain a file for every mesh ever seen: an edited park,
// a changed map, a test's random ground. A budget keeps such a folder small:
// entries are marked when used, and after a write the ones used longest ago
// go until the folder fits, never the entry just written.
#include <cstdint>
#include <filesystem>
#include <vector>

namespace pl {

struct CacheFileInfo {
    std::filesystem::path file;
    uint64_t bytes = 0;
    int64_t lastUse = 0;  // any clock, larger is later
};

// Which entries to remove, oldest use first, so the rest fit in `budget`
// bytes; `keep` is never chosen (it may be over the budget on its own).
std::vector<std::filesystem::path> CacheEntriesOverBudget(std::vector<CacheFileInfo> entries, uint64_t budget,
                                                          const std::filesystem::path& keep);

// Marks an entry as used now, so trimming keeps it over older ones.
void MarkCacheEntryUsed(const std::filesystem::path& file);

// Removes the folder's entries (files ending in `extension`) over the budget.
// Another copy of the game may be reading or trimming the same folder: an
// entry gone under it is only made again.
void TrimCacheFolder(const std::filesystem::path& folder, const std::string& extension, uint64_t budget,
                     const std::filesystem::path& keep);

}  // namespace pl
