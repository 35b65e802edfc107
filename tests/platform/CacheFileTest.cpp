// Cache entries: only an entry written for exactly this kind, format version
// and key, whole and undamaged, is handed out; the cache folder follows the
// base directory rules.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/CacheFile.h"
#include "platform/CacheFolder.h"
#include "platform/Log.h"

namespace {

namespace fs = std::filesystem;

// Stream buffer iterators take each byte as it is, without skipping whitespace. A file that cannot
// be opened gives an empty vector.
std::vector<uint8_t> ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}
// Truncates first, so a shortened entry really ends early instead of keeping the old tail.
void WriteAll(const fs::path& file, const std::vector<uint8_t>& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Holds one entry's path, id and payload for the tests below. The initialisers run in declaration
// order, so dir must stay above file, which is built from it.
class CacheFileTest : public ::testing::Test {
protected:
    // One folder per test: ctest runs them side by side.
    fs::path dir = fs::path(PARKLINE_BINARY_DIR) / (std::string("cache-file-test-") +
        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::path file = dir / "sub" / "entry.bin";
    const pl::CacheEntryId id{"TEST", 3, 0x1234abcdull};
    std::vector<uint8_t> payload;

    // Clears what an aborted run may have left, but does not create the folder: writing an entry
    // has to make dir and sub itself. The payload values wrap at 256 (i = 37 gives 259, stored as
    // 3), so bytes next to each other differ.
    void SetUp() override {
        fs::remove_all(dir);
        for (int i = 0; i < 1000; ++i)
            payload.push_back(static_cast<uint8_t>(i * 7));
    }
    void TearDown() override { fs::remove_all(dir); }
};

TEST_F(CacheFileTest, AWrittenEntryReadsBackAndReplacesTheOldOne) {
    ASSERT_TRUE(pl::WriteCacheEntry(file, id, payload));
    pl::CacheReadResult r = pl::ReadCacheEntry(file, id);
    ASSERT_TRUE(r.hit()) << pl::CacheReadName(r.status);
    EXPECT_EQ(r.payload, payload);

    std::vector<uint8_t> other = {1, 2, 3};
    // Three bytes over a thousand: any remains of the longer entry would show up in the payload.
    ASSERT_TRUE(pl::WriteCacheEntry(file, id, other));
    EXPECT_EQ(pl::ReadCacheEntry(file, id).payload, other);
    // Only the entry itself is left: no temporary file beside it.
    int files = 0;
    for (const auto& e : fs::directory_iterator(file.parent_path()))
        files += e.is_regular_file();
    EXPECT_EQ(files, 1);
}

// Each case writes a good entry under id, changes its bytes, then reads it back under the id in
// asked. The status tells the reasons apart: too short is Cut, extra or changed bytes are Damaged,
// another kind or version is Foreign, and a different key alone is Mismatched.
TEST_F(CacheFileTest, AnEntryThatIsNotExactlyWhatWasAskedForIsNeverHandedOut) {
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> damage;
        pl::CacheEntryId asked;
        pl::CacheRead expected;
    };
    // Each differs from id in one field only, so a refusal can be put down to that field.
    const pl::CacheEntryId otherKind{"TSET", 3, id.key}, otherVersion{"TEST", 4, id.key},
        otherKey{"TEST", 3, id.key + 1};
    const std::vector<Case> cases = {
        {"whole", [](auto&) {}, id, pl::CacheRead::Hit},
        {"empty file", [](auto& b) { b.clear(); }, id, pl::CacheRead::Cut},
        {"header cut", [](auto& b) { b.resize(20); }, id, pl::CacheRead::Cut},
        {"payload cut", [](auto& b) { b.pop_back(); }, id, pl::CacheRead::Cut},
        {"bytes after the payload", [](auto& b) { b.push_back(0); }, id, pl::CacheRead::Damaged},
        {"payload byte changed", [](auto& b) { b[b.size() / 2] ^= 0x10; }, id, pl::CacheRead::Damaged},
        {"not a cache file", [](auto& b) { b[0] = 'X'; }, id, pl::CacheRead::Foreign},
        {"another kind", [](auto&) {}, otherKind, pl::CacheRead::Foreign},
        {"another format version", [](auto&) {}, otherVersion, pl::CacheRead::Foreign},
        {"made from other input", [](auto&) {}, otherKey, pl::CacheRead::Mismatched},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from nothing each time, so no case reads bytes damaged by the one before.
        fs::remove_all(dir);
        ASSERT_TRUE(pl::WriteCacheEntry(file, id, payload));
        std::vector<uint8_t> bytes = ReadAll(file);
        c.damage(bytes);
        WriteAll(file, bytes);
        pl::CacheReadResult r = pl::ReadCacheEntry(file, c.asked);
        EXPECT_EQ(r.status, c.expected) << pl::CacheReadName(r.status);
        // A refused read must not hand out partial bytes. This works as a test because the payload
        // written is never empty.
        EXPECT_EQ(r.hit(), !r.payload.empty());
    }
    fs::remove_all(dir);
    EXPECT_EQ(pl::ReadCacheEntry(file, id).status, pl::CacheRead::Missing);
}

TEST_F(CacheFileTest, AFolderThatCannotBeWrittenFailsQuietlyAndOnce) {
    // A file where the folder should be: nothing can be made below it.
    fs::create_directories(dir);
    // The stream is a temporary and closes at once, leaving a plain file named sub in the place of
    // the entry's parent folder.
    std::ofstream(dir / "sub") << "in the way";
    // The failure is expected, so it is kept off the test output; the recent lines are cleared so
    // that only those from the two writes below are counted.
    pl::Log::SetStderrEcho(false);
    pl::Log::ClearRecent();
    EXPECT_FALSE(pl::WriteCacheEntry(file, id, payload));
    EXPECT_FALSE(pl::WriteCacheEntry(dir / "sub" / "other.bin", id, payload));
    pl::Log::SetStderrEcho(true);
    int lines = 0;
    for (const auto& line : pl::Log::Recent())
        lines += line.find("cache: cannot write") != std::string::npos;
    // Two failed writes may log one line at most. None is accepted too, so the test does not
    // depend on whether the failure was already reported earlier in the process.
    EXPECT_LE(lines, 1);
    EXPECT_EQ(pl::ReadCacheEntry(file, id).status, pl::CacheRead::Missing);
}

TEST_F(CacheFileTest, AnOversizedPayloadIsRefusedBeforeItIsRead) {
    ASSERT_TRUE(pl::WriteCacheEntry(file, id, payload));
    // The limit is 999 for a payload of 1000, so an undamaged entry is still reported as Damaged.
    EXPECT_EQ(pl::ReadCacheEntry(file, id, payload.size() - 1).status, pl::CacheRead::Damaged);
}

TEST_F(CacheFileTest, ReadsAndWritesAreCountedPerKind) {
    // The counts are shared by the whole process, so those of earlier tests are cleared first. The
    // four calls then give one of each: a miss with no file yet, a write, a hit, and a rejection
    // for version 9.
    pl::CacheStats::Clear();
    pl::ReadCacheEntry(file, id);
    pl::WriteCacheEntry(file, id, payload);
    pl::ReadCacheEntry(file, id);
    pl::ReadCacheEntry(file, {"TEST", 9, id.key});
    const auto stats = pl::CacheStats::All();
    // Version 9 has the same kind, so it adds no second row. It is an ASSERT because stats[0] is
    // read next.
    ASSERT_EQ(stats.size(), 1u);
    EXPECT_EQ(stats[0].kind, "TEST");
    EXPECT_EQ(stats[0].misses, 1);
    EXPECT_EQ(stats[0].writes, 1);
    EXPECT_EQ(stats[0].hits, 1);
    EXPECT_EQ(stats[0].rejected, 1);
}

// Starts from all zeros and sets one byte at a time, putting it back afterwards, so each
// comparison differs from the base in a single byte.
TEST(CacheHash, DependsOnEveryByteAndTheSeed) {
    std::vector<uint8_t> bytes(101, 0);
    const uint64_t base = pl::CacheHash(bytes);
    EXPECT_EQ(pl::CacheHash(bytes), base);
    EXPECT_NE(pl::CacheHash(bytes, 1), base);
    for (size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = 1;
        EXPECT_NE(pl::CacheHash(bytes), base) << "byte " << i;
        bytes[i] = 0;
    }
    // A length change alone changes it too (trailing zeros are not free).
    EXPECT_NE(pl::CacheHash(bytes.data(), 100), base);
}

TEST(CacheHash, EverySeedGivesItsOwnHashAtEveryLength) {
    const std::vector<uint8_t> bytes(101, 0x5a);
    // Includes no bytes at all and the lengths just around 32, so the seed must matter even when
    // there is no data to mix in.
    for (size_t size : {0, 1, 9, 31, 32, 33, 64, 101}) {
        std::vector<uint64_t> seen;
        // Neighbouring small seeds and one with just the top bit set, so a seed whose high or low
        // bits were dropped would collide. Every pair is compared, 15 for each length.
        for (uint64_t seed : {0ull, 1ull, 2ull, 3ull, 12ull, 0x8000000000000000ull}) {
            const uint64_t h = pl::CacheHash(bytes.data(), size, seed);
            for (uint64_t other : seen)
                EXPECT_NE(h, other) << size << " bytes, seed " << seed;
            seen.push_back(h);
        }
    }
}

// The two values are passed in as arguments, so the process environment is neither read nor
// changed here.
TEST(CacheFolder, FollowsTheBaseDirectoryRules) {
    const std::string v = "/parkline/" + std::to_string(pl::kCacheLayoutVersion);
    struct Case {
        const char* xdg;
        const char* home;
        std::string expected;
    };
    // An absolute first value wins. Unset, empty or relative, it gives way to .cache under the
    // home folder, and when home is unset or relative too the result is an empty path.
    const std::vector<Case> cases = {
        {"/tmp/xdg", "/home/a", "/tmp/xdg" + v},
        {nullptr, "/home/a", "/home/a/.cache" + v},
        {"", "/home/a", "/home/a/.cache" + v},
        {"relative/cache", "/home/a", "/home/a/.cache" + v},
        {nullptr, nullptr, ""},
        {nullptr, "relative", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pl::CacheFolderFrom(c.xdg, c.home).string(), c.expected)
            << (c.xdg ? c.xdg : "(unset)") << " / " << (c.home ? c.home : "(unset)");
}

}  // namespace
