// The store in environments it cannot fully use: only a file that is provably
// corrupt may ever be moved aside; anything else leaves every file as it was,
// and a store that can be read is read even when it cannot be written.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "OtherUser.h"
#include "platform/Log.h"
#include "platform/PrefsStore.h"

namespace fs = std::filesystem;

namespace {

constexpr int kKeys = 300;

// Every file of a folder with its bytes (links as their target text).
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name == "parkline.log") continue;
        if (entry.is_symlink()) {
            files[name] = "-> " + fs::read_symlink(entry.path()).string();
        } else if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            files[name] = std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        } else {
            files[name] = "<folder>";
        }
    }
    return files;
}

class PrefsEnvironmentTest : public ::testing::Test {
protected:
    fs::path dir;
    fs::path file;

    void SetUp() override {
        static std::atomic<int> counter{0};
        dir = fs::temp_directory_path() / pl::Str("parkline-prefs-env-", getpid(), "-", counter++);
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
        file = dir / pl::PrefsStore::kFileName;
    }
    void TearDown() override {
        std::error_code ec;
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir, ec);
    }

    void FillStore() {
        auto store = pl::PrefsStore::Open(dir);
        ASSERT_NE(store, nullptr);
        for (int i = 0; i < kKeys; ++i) ASSERT_TRUE(store->SetInt(pl::Str("K", i), i));
        ASSERT_TRUE(store->SetInt("HighScoreMap3", 4242));
    }

    // Leaves -wal and -shm behind as a process that dies with the store open does.
    void DieWithStoreOpen(const std::string& key, int value) {
        int code = other_user::RunUnprivileged([&]() {
            auto store = pl::PrefsStore::Open(dir);
            _exit(store && store->SetInt(key, value) ? 0 : 1);
            return 1;
        });
        ASSERT_EQ(code, 0);
        ASSERT_TRUE(fs::exists(file.string() + "-wal"));
        ASSERT_TRUE(fs::exists(file.string() + "-shm"));
    }
};

// Cases where the file is out of reach or not ours: nothing moves, nothing
// changes, and Open says so in one line.
TEST_F(PrefsEnvironmentTest, FilesItCannotUseAreLeftUntouched) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& dir, const fs::path& file)> make;
        const char* said;  // part of the one line
    };
    const std::vector<Case> cases = {
        {"a folder in its place, with side files",
         [](const fs::path&, const fs::path& f) {
             fs::create_directories(f / "inside");
             std::ofstream(f.string() + "-wal") << "stray wal";
         },
         "not a regular file"},
        {"a dangling link",
         [](const fs::path& d, const fs::path& f) { fs::create_symlink(d / "gone" / "prefs.sqlite3", f); },
         "does not exist"},
        {"an empty file", [](const fs::path&, const fs::path& f) { std::ofstream{f}; }, "empty"},
        {"another program's database",
         [](const fs::path&, const fs::path& f) {
             sqlite3* db = nullptr;
             sqlite3_open(f.c_str(), &db);
             sqlite3_exec(db, "CREATE TABLE notes(text TEXT); INSERT INTO notes VALUES('mine')", nullptr, nullptr,
                          nullptr);
             sqlite3_close(db);
         },
         "another program's database (tables: notes)"},
        {"a database with a prefs table of another shape",
         [](const fs::path&, const fs::path& f) {
             sqlite3* db = nullptr;
             sqlite3_open(f.c_str(), &db);
             sqlite3_exec(db, "CREATE TABLE prefs(name TEXT); INSERT INTO prefs VALUES('x'); PRAGMA user_version = 1",
                          nullptr, nullptr, nullptr);
             sqlite3_close(db);
         },
         "not ours"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        c.make(dir, file);
        const auto before = Snapshot(dir);
        std::string problem;
        auto store = pl::PrefsStore::Open(dir, &problem);
        EXPECT_EQ(store, nullptr);
        EXPECT_TRUE(Snapshot(dir) == before) << "files changed";
        EXPECT_NE(problem.find(c.said), std::string::npos) << problem;
        EXPECT_NE(problem.find("left as it is"), std::string::npos) << problem;
        EXPECT_EQ(problem.find('\n'), std::string::npos) << problem;
    }
}

// Too few file descriptors make SQLite say "unable to open": a healthy
// profile must come through whatever the limit.
TEST_F(PrefsEnvironmentTest, TooFewDescriptorsNeverMoveAHealthyStore) {
    FillStore();
    const auto before = Snapshot(dir);
    int openNow = 0;
    for ([[maybe_unused]] const auto& fd : fs::directory_iterator("/proc/self/fd")) ++openNow;
    for (int spare = 0; spare <= 4; ++spare) {
        SCOPED_TRACE(pl::Str(spare, " descriptors to spare"));
        pid_t pid = fork();
        if (pid == 0) {
            rlimit limit{static_cast<rlim_t>(openNow + spare), static_cast<rlim_t>(openNow + spare)};
            setrlimit(RLIMIT_NOFILE, &limit);
            std::string problem;
            auto store = pl::PrefsStore::Open(dir, &problem);
            if (store && !store->movedAside().empty()) _exit(3);
            // Whatever opened must hold the profile, not a fresh one.
            if (store && store->GetInt("HighScoreMap3") != 4242) _exit(4);
            if (!store && problem.find("left as it is") == std::string::npos) _exit(5);
            _exit(0);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
        for (const auto& entry : fs::directory_iterator(dir))
            EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos) << entry.path();
        auto store = pl::PrefsStore::Open(dir);
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(store->List().size(), static_cast<size_t>(kKeys + 1));
    }
    EXPECT_EQ(Snapshot(dir).count("prefs.sqlite3"), before.count("prefs.sqlite3"));
}

// A data folder the player cannot write: the stored record is still read (a
// run compares against it), and writes are refused naming the folder.
TEST_F(PrefsEnvironmentTest, ReadOnlyFolderIsReadAndRefusesWrites) {
    FillStore();
    if (!other_user::IsRoot()) fs::permissions(dir, fs::perms::owner_write, fs::perm_options::remove);
    const auto before = Snapshot(dir);
    int code = other_user::RunUnprivileged([&]() {
        std::string problem;
        auto store = pl::PrefsStore::Open(dir, &problem);
        if (!store) return 10;
        if (!store->readOnly()) return 11;
        if (store->GetInt("HighScoreMap3") != 4242) return 12;
        if (store->List().size() != static_cast<size_t>(kKeys + 1)) return 13;
        if (store->SetInt("HighScoreMap3", 5000) || store->DeleteKey("K1")) return 14;
        if (problem.find("the data folder " + dir.string() + " is read-only") == std::string::npos) return 15;
        if (problem.find("nothing will be saved") == std::string::npos) return 16;
        return 0;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(Snapshot(dir) == before) << "files changed";
}

// Side files of ours left read-only (restored from a backup, chmod) made
// every write fail; they are made writable again and writes go through.
TEST_F(PrefsEnvironmentTest, StaleReadOnlySideFilesAreMended) {
    other_user::GiveToChild(dir);
    DieWithStoreOpen("Before", 1);
    for (const char* side : {"-wal", "-shm"})
        fs::permissions(file.string() + side, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    int code = other_user::RunUnprivileged([&]() {
        auto store = pl::PrefsStore::Open(dir);
        if (!store) return 10;
        if (store->readOnly()) return 11;
        if (store->GetInt("Before") != 1) return 12;
        return store->SetInt("After", 2) ? 0 : 13;
    });
    EXPECT_EQ(code, 0);
    auto store = pl::PrefsStore::Open(dir);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetInt("Before"), 1);
    EXPECT_EQ(store->GetInt("After"), 2);
}

// A side file that belongs to another user cannot be mended from here: the
// store is read, and the line names exactly that file.
TEST_F(PrefsEnvironmentTest, SideFileOfAnotherUserIsNamed) {
    if (!other_user::IsRoot()) GTEST_SKIP() << "needs root to hand a file to another user";
    other_user::GiveToChild(dir);
    DieWithStoreOpen("Before", 1);
    ASSERT_EQ(::chown((file.string() + "-shm").c_str(), 0, 0), 0);
    const auto before = Snapshot(dir);
    int code = other_user::RunUnprivileged([&]() {
        std::string problem;
        auto store = pl::PrefsStore::Open(dir, &problem);
        if (!store) return 10;
        if (!store->readOnly()) return 11;
        if (store->GetInt("Before") != 1) return 12;
        if (store->SetInt("After", 2)) return 13;
        return problem.find(file.string() + "-shm belongs to user root") != std::string::npos ? 0 : 14;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(Snapshot(dir) == before) << "files changed";
}

}  // namespace
