// A cache folder named by keys stays within its budget: the entries used
// longest ago go first, the one just written never does.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/CacheBudget.h"

namespace {

namespace fs = std::filesystem;

// Tests the choice alone, on made-up entries of name, size and time of use, without touching the
// disk.
TEST(CacheBudget, TheOldestUsesGoUntilTheRestFit) {
    struct Case {
        const char* what;
        std::vector<pl::CacheFileInfo> entries;
        uint64_t budget;
        const char* keep;
        std::vector<std::string> removed;
    };
    // The removed list is in order of removal. With 30 bytes against 10, a goes (20 left), then b
    // (10 left, which fits). When "new" is both oldest and kept, it is passed over and b goes
    // instead, leaving 20.
    const std::vector<Case> cases = {
        {"under the budget", {{"a", 10, 1}, {"b", 10, 2}}, 20, "b", {}},
        {"one over", {{"a", 10, 1}, {"b", 10, 2}, {"c", 10, 3}}, 20, "c", {"a"}},
        {"oldest first, whatever the order given", {{"c", 10, 3}, {"a", 10, 1}, {"b", 10, 2}}, 10, "c", {"a", "b"}},
        {"the kept entry is never chosen even when oldest", {{"new", 10, 1}, {"b", 10, 2}, {"c", 10, 3}}, 20, "new",
         {"b"}},
        {"a kept entry over the budget alone leaves the folder with it", {{"big", 50, 5}, {"a", 1, 1}}, 10, "big",
         {"a"}},
        {"a large old entry may free room for many", {{"big", 40, 1}, {"a", 5, 2}, {"b", 5, 3}}, 20, "b", {"big"}},
        {"equal uses break ties by name", {{"y", 10, 1}, {"x", 10, 1}, {"k", 10, 9}}, 20, "k", {"x"}},
        {"an empty folder", {}, 0, "k", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> got;
        for (const fs::path& p : pl::CacheEntriesOverBudget(c.entries, c.budget, c.keep))
            got.push_back(p.string());
        EXPECT_EQ(got, c.removed);
    }
}

TEST(CacheBudget, TrimmingAFolderKeepsTheEntriesUsedLatest) {
    // The process id keeps runs at the same time apart; the folder is cleared first in case an
    // ended process with that id left one.
    const fs::path dir = fs::temp_directory_path() / ("parkline-cache-budget-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const auto write = [&](const std::string& name, size_t bytes) {
        // The temporary stream closes at the end of the statement, so the bytes are on file before
        // the caller sets the write time.
        std::ofstream(dir / name, std::ios::binary) << std::string(bytes, 'x');
    };
    // An hour back, so that even e3, three minutes later, is clearly older than anything marked or
    // written during the test.
    const auto base = fs::file_time_type::clock::now() - std::chrono::hours(1);
    const char* names[] = {"e0.bin", "e1.bin", "e2.bin", "e3.bin"};
    for (int i = 0; i < 4; ++i) {
        write(names[i], 100);
        fs::last_write_time(dir / names[i], base + std::chrono::minutes(i));
    }
    write("other.txt", 1000);  // not an entry: never counted or removed
    // e0 is the oldest written but used just now: e1 becomes the oldest use.
    pl::MarkCacheEntryUsed(dir / "e0.bin");
    write("fresh.bin", 100);

    // Five .bin files of 100 bytes make 500 against 300, so the two oldest uses, e1 and e2, must
    // go. If other.txt counted too, the total would be 1500 and e3 and e0 would be lost as well.
    pl::TrimCacheFolder(dir, ".bin", 300, dir / "fresh.bin");

    EXPECT_TRUE(fs::exists(dir / "fresh.bin"));
    EXPECT_TRUE(fs::exists(dir / "e0.bin"));
    EXPECT_FALSE(fs::exists(dir / "e1.bin"));
    EXPECT_FALSE(fs::exists(dir / "e2.bin"));
    EXPECT_TRUE(fs::exists(dir / "e3.bin"));
    EXPECT_TRUE(fs::exists(dir / "other.txt"));
    pl::TrimCacheFolder(dir / "missing", ".bin", 0, {});  // no folder: nothing happens
    fs::remove_all(dir);
}

}  // namespace
