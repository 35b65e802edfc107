/*
 * Runs ProgressBackup against real files in a new temporary folder and an in-memory preference
 * store. The restore tests place bytes at backup->path(), call BackupCheckForData and compare what
 * comes out: the returned progress, the caller's SaveClass record and the preference entries. The
 * save tests go the other way and decode the file SaveData wrote with ReadSaveClass. The crash
 * tests stop a write part way, first through a callback and then by ending a child process, and
 * check that the earlier file is intact. Recent log lines are shared by the whole process, so
 * tests that count them rely on SetUp clearing them.
 */
#include "save/ProgressBackup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "platform/Log.h"
#include "save/AtomicFile.h"
#include "save/PrefKeys.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened yields an empty vector, because the two iterators then compare
// equal at once. A comparison with the bytes of a written record still fails in that case.
std::vector<std::uint8_t> ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteRaw(const fs::path& file, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// NoAds is fixed to true because SaveData stores true as well, so a Record can be compared
// directly with what SaveData fills in. maxLevel is independent of xp, which allows pairs such as
// XP 10 with the flag set.
SaveClass Record(std::int32_t xp, std::array<std::int32_t, 5> board, bool maxLevel = false) {
    SaveClass r;
    r.NoAds = true;
    r.BoughtMaxLevel = maxLevel;
    r.SavedXP = xp;
    r.SavedChallengeBoard = board;
    return r;
}

class ProgressBackupTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so it needs a writable buffer, and
        // pattern holds the real folder name afterwards.
        std::string pattern = (fs::temp_directory_path() / "parkline-backup-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        prefs = pl::PrefsStore::OpenInMemory();
        ASSERT_TRUE(prefs);
        backup = std::make_unique<ProgressBackup>(*prefs, dir);
        pl::Log::ClearRecent();
    }
    void TearDown() override {
        // Passing an error code keeps a failed removal from throwing out of the teardown.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Bypasses SaveData, so a test can store combinations SaveData does not produce, such as the
    // maximum level flag with a low XP.
    void PutBackup(const SaveClass& r) { WriteRaw(backup->path(), WriteSaveClass(r)); }
    std::vector<std::string> FilesInDir() {
        std::vector<std::string> names;
        for (auto& e : fs::directory_iterator(dir))
            names.push_back(e.path().filename().string());
        // Directory iteration order is unspecified; sorting makes the list comparable.
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir;
    // Declared before backup and so destroyed after it: the store outlives the object built on it.
    std::unique_ptr<pl::PrefsStore> prefs;
    std::unique_ptr<ProgressBackup> backup;
};

TEST_F(ProgressBackupTest, FileLivesInTheDataFolder) {
    EXPECT_EQ(backup->path(), dir / "PlayerData.dat");
}

TEST_F(ProgressBackupTest, RestoresXpAndBoardIntoAFreshProfile) {
    PutBackup(Record(120000, {1, 2, 3, 4, 5}));
    SaveClass saved;
    auto restored = backup->BackupCheckForData(saved);
    ASSERT_TRUE(restored);
    EXPECT_EQ(*restored, (BackupProgress{120000, {1, 2, 3, 4, 5}}));
    EXPECT_EQ(saved, Record(120000, {1, 2, 3, 4, 5}));
    EXPECT_EQ(prefs->GetInt(PrefKeys::AccPoints), 120000);
    for (int i = 0; i < 5; ++i) {
        auto entry = prefs->Get(PrefKeys::Chal(i));
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->type, pl::PrefType::Float) << "challenge levels are stored as floats";
        EXPECT_EQ(entry->floatValue, static_cast<float>(i + 1));
    }
    // Levels 1 to 5 are all within range, so no clamping warning is due.
    EXPECT_TRUE(pl::Log::Recent().empty());
}

TEST_F(ProgressBackupTest, MaxLevelFlagRestoresTheTopXp) {
    PutBackup(Record(10, {0, 0, 0, 0, 0}, true));
    SaveClass saved;
    auto restored = backup->BackupCheckForData(saved);
    ASSERT_TRUE(restored);
    // The flag wins over the stored number: 10 in the file becomes 3900000 in the result and in
    // the preferences.
    EXPECT_EQ(restored->AccumulatedPoints, 3900000);
    EXPECT_EQ(prefs->GetInt(PrefKeys::AccPoints), 3900000);
    EXPECT_EQ(saved.SavedXP, 10) << "the record itself is kept as read";
}

TEST_F(ProgressBackupTest, NoPositiveXpRestoresNothingButTheRecordIsTaken) {
    // Both records carry the maximum level flag, which shows that the XP is tested first: with XP
    // 0 or -5 the flag does not bring the top XP. The caller's record is still replaced by the one
    // read.
    for (std::int32_t xp : {0, -5}) {
        PutBackup(Record(xp, {1, 1, 1, 1, 1}, true));
        SaveClass saved;
        EXPECT_FALSE(backup->BackupCheckForData(saved));
        EXPECT_EQ(saved, Record(xp, {1, 1, 1, 1, 1}, true));
    }
    EXPECT_FALSE(prefs->HasKey(PrefKeys::AccPoints));
    EXPECT_FALSE(prefs->HasKey(PrefKeys::Chal(0)));
}

TEST_F(ProgressBackupTest, MissingFileRestoresNothingSilently) {
    // Recognisable values in the caller's record show that a missing file leaves it untouched.
    SaveClass saved = Record(7, {1, 0, 0, 0, 0});
    EXPECT_FALSE(backup->BackupCheckForData(saved));
    EXPECT_EQ(saved, Record(7, {1, 0, 0, 0, 0}));
    EXPECT_TRUE(prefs->List().empty());
    EXPECT_TRUE(pl::Log::Recent().empty());
}

TEST_F(ProgressBackupTest, CorruptOrForeignFilesRestoreNothing) {
    auto good = WriteSaveClass(Record(5000, {1, 2, 3, 4, 5}));
    auto truncated = good;
    truncated.resize(good.size() / 2);
    auto foreign = good;
    // Turn the class name "SaveClass" into "SaveClasz".
    const std::string name = "SaveClass";
    auto at = std::search(foreign.begin(), foreign.end(), name.begin(), name.end());
    // Guards the write through at[8] below, which needs a real match.
    ASSERT_NE(at, foreign.end());
    at[8] = 'z';
    const std::vector<std::vector<std::uint8_t>> files = {{},
                                                          truncated,
                                                          foreign,
                                                          {'{', '"', 'x', 'p', '"', ':', '1', '}'},
                                                          std::vector<std::uint8_t>(100000, 0)};
    for (const auto& bytes : files) {
        WriteRaw(backup->path(), bytes);
        // Cleared on each pass, so every bad file has to produce exactly one warning of its own.
        pl::Log::ClearRecent();
        SaveClass saved = Record(1, {0, 0, 0, 0, 0});
        EXPECT_FALSE(backup->BackupCheckForData(saved));
        EXPECT_EQ(saved, Record(1, {0, 0, 0, 0, 0})) << "the menu's own record stays as it was";
        auto lines = pl::Log::Recent();
        ASSERT_EQ(lines.size(), 1u);
        // rfind with start position 0 can match only at the beginning, so this is a prefix test.
        EXPECT_EQ(lines[0].rfind("[warn] Progress backup ignored: ", 0), 0u) << lines[0];
    }
    EXPECT_TRUE(prefs->List().empty());
}

TEST_F(ProgressBackupTest, AHugeFileIsRefusedWithoutReadingIt) {
    // Sparse: a gigabyte claimed, nothing on disk.
    { std::ofstream touch(backup->path()); }
    // resize_file needs an existing file, which is why the stream above creates one and closes it
    // first. The claimed size is 1073741824 bytes.
    fs::resize_file(backup->path(), std::uintmax_t{1} << 30);
    std::string error;
    // Calling the reader directly exposes the error text; BackupCheckForData returns only an empty
    // result, which would not show that size was the reason.
    EXPECT_FALSE(ReadFileCapped(backup->path(), ProgressBackup::kMaxFileBytes, &error));
    EXPECT_NE(error.find("larger than"), std::string::npos) << error;
    SaveClass saved;
    EXPECT_FALSE(backup->BackupCheckForData(saved));
}

TEST_F(ProgressBackupTest, APipeOrFolderInThePlaceOfTheFileIsRefused) {
    // Opening a pipe for reading normally blocks until a writer appears, so a wrong implementation
    // would hang here instead of failing.
    ASSERT_EQ(::mkfifo(backup->path().c_str(), 0600), 0);
    SaveClass saved;
    EXPECT_FALSE(backup->BackupCheckForData(saved));  // must not wait for a writer
    fs::remove(backup->path());
    fs::create_directory(backup->path());
    EXPECT_FALSE(backup->BackupCheckForData(saved));
}

TEST_F(ProgressBackupTest, ChallengeLevelsOutsideTheirRangeAreClamped) {
    PutBackup(Record(900, {-3, 9, 5, 0, 2147483647}));
    SaveClass saved;
    auto restored = backup->BackupCheckForData(saved);
    ASSERT_TRUE(restored);
    // Each level is limited to 0 to 5: -3 becomes 0, 9 and 2147483647 become 5, and 5 and 0 pass
    // unchanged.
    EXPECT_EQ(restored->ChallengeBoard, (std::array<int, 5>{0, 5, 5, 0, 5}));
    EXPECT_EQ(prefs->GetFloat(PrefKeys::Chal(1)), 5.0f);
    // Three levels were clamped, yet they share a single log line.
    EXPECT_EQ(pl::Log::Recent().size(), 1u);
}

TEST_F(ProgressBackupTest, SaveDataWritesTheProfileAndFillsTheRecord) {
    SaveClass saved;
    ASSERT_TRUE(backup->SaveData({120000, {1, 2, 3, 4, 5}}, saved));
    EXPECT_EQ(saved, Record(120000, {1, 2, 3, 4, 5}));
    auto onDisk = ReadSaveClass(ReadAll(backup->path()));
    ASSERT_TRUE(onDisk);
    EXPECT_EQ(*onDisk, saved);
    EXPECT_EQ(FilesInDir(), std::vector<std::string>{"PlayerData.dat"}) << "no temporary file is left behind";
}

TEST_F(ProgressBackupTest, MaxLevelFlagFollowsTheXp) {
    // The threshold is inclusive: 3899999 leaves the flag off and 3900000 turns it on. XP above it
    // is stored as given, so 5000000 stays 5000000.
    const std::pair<int, bool> cases[] = {{0, false}, {3899999, false}, {3900000, true}, {5000000, true}};
    for (auto [xp, flag] : cases) {
        SaveClass saved;
        ASSERT_TRUE(backup->SaveData({xp, {}}, saved));
        auto onDisk = ReadSaveClass(ReadAll(backup->path()));
        ASSERT_TRUE(onDisk);
        EXPECT_EQ(onDisk->BoughtMaxLevel, flag) << xp;
        EXPECT_TRUE(onDisk->NoAds);
        EXPECT_EQ(onDisk->SavedXP, xp);
    }
}

TEST_F(ProgressBackupTest, SaveThenRestoreGivesTheSameProgress) {
    SaveClass saved;
    // The XP is below 3900000, so the flag stays off and does not alter the number on the way
    // back. The board includes both limits, 0 and 5.
    ASSERT_TRUE(backup->SaveData({64321, {5, 4, 0, 1, 3}}, saved));
    SaveClass read;
    auto restored = backup->BackupCheckForData(read);
    ASSERT_TRUE(restored);
    EXPECT_EQ(*restored, (BackupProgress{64321, {5, 4, 0, 1, 3}}));
    EXPECT_EQ(read, saved);
}

TEST_F(ProgressBackupTest, AFailedWriteIsReportedNotThrown) {
    // The parent folders do not exist and SaveData is not expected to create them.
    ProgressBackup nowhere(*prefs, dir / "missing" / "folder");
    SaveClass saved;
    EXPECT_FALSE(nowhere.SaveData({100, {}}, saved));
    auto lines = pl::Log::Recent();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("[warn] Progress backup not written: ", 0), 0u) << lines[0];

    // A folder where the file should be: the rename fails, nothing is left behind.
    fs::create_directory(backup->path());
    EXPECT_FALSE(backup->SaveData({100, {}}, saved));
    // The one entry is the folder created above; a leftover temporary file would be a second name.
    EXPECT_EQ(FilesInDir(), std::vector<std::string>{"PlayerData.dat"});
}

// A crash at any step of a write leaves the previous backup whole.
TEST_F(ProgressBackupTest, ACrashWhileWritingKeepsTheOldBackup) {
    SaveClass saved;
    ASSERT_TRUE(backup->SaveData({111, {1, 1, 1, 1, 1}}, saved));
    const auto before = ReadAll(backup->path());
    const auto next = WriteSaveClass(Record(222, {2, 2, 2, 2, 2}));

    // These are the steps before the rename. Returning true from crashAt ends the write at that
    // step, and the call reports false.
    for (AtomicWriteStep step : {AtomicWriteStep::TempCreated, AtomicWriteStep::HalfWritten,
                                 AtomicWriteStep::Written, AtomicWriteStep::Synced}) {
        AtomicWriteOptions options;
        options.crashAt = [step](AtomicWriteStep s) { return s == step; };
        EXPECT_FALSE(WriteFileAtomically(backup->path(), next, nullptr, options));
        EXPECT_EQ(ReadAll(backup->path()), before) << static_cast<int>(step);
        SaveClass read;
        auto restored = backup->BackupCheckForData(read);
        ASSERT_TRUE(restored);
        EXPECT_EQ(restored->AccumulatedPoints, 111);
    }
    // Past the rename the new backup is in place.
    AtomicWriteOptions options;
    options.crashAt = [](AtomicWriteStep s) { return s == AtomicWriteStep::Renamed; };
    WriteFileAtomically(backup->path(), next, nullptr, options);
    EXPECT_EQ(ReadAll(backup->path()), next);
}

TEST_F(ProgressBackupTest, AProcessKilledMidWriteKeepsTheOldBackup) {
    SaveClass saved;
    ASSERT_TRUE(backup->SaveData({333, {3, 3, 3, 3, 3}}, saved));
    const auto before = ReadAll(backup->path());
    // The child gets its own copy of memory but shares the file system, so it writes to the same
    // folder as the parent.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        AtomicWriteOptions options;
        options.crashAt = [](AtomicWriteStep s) {
            // _exit skips destructors and exit handlers, so the child does not run the fixture's
            // teardown and delete the folder the parent still needs. Status 0 means the half-way
            // step was reached; falling through to the end gives 1.
            if (s == AtomicWriteStep::HalfWritten)
                ::_exit(0);  // the process dies with half the bytes out
            return false;
        };
        WriteFileAtomically(backup->path(), WriteSaveClass(Record(444, {4, 4, 4, 4, 4})), nullptr, options);
        ::_exit(1);
    }
    int status = 0;
    // Waiting first ensures the child has finished before the file is read.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the child did not reach the half-way point";
    EXPECT_EQ(ReadAll(backup->path()), before);
    // The dead writer's temporary file is never mistaken for the backup.
    SaveClass read;
    auto restored = backup->BackupCheckForData(read);
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->AccumulatedPoints, 333);
}

}  // namespace
