#include "save/SaveCommands.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "save/PrefsArrays.h"
#include "save/SaveClass.h"

namespace fs = std::filesystem;

namespace {

struct Outcome {
    int code;
    std::string out;
    std::string err;
};

class SaveCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "parkline-cmd-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        prefs = pl::PrefsStore::OpenInMemory();
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    Outcome Prefs(std::vector<std::string> args) {
        std::ostringstream out, err;
        int code = RunPrefsArraysCommand(args, *prefs, out, err);
        return {code, out.str(), err.str()};
    }
    Outcome Backup(std::vector<std::string> args) {
        std::ostringstream out, err;
        int code = RunBackupCommand(args, out, err);
        return {code, out.str(), err.str()};
    }
    fs::path dir;
    std::unique_ptr<pl::PrefsStore> prefs;
};

TEST_F(SaveCommandsTest, RecognisesOnlyTheArrayWords) {
    EXPECT_TRUE(IsPrefsArraysCommand({"set-int-array", "K", "1"}));
    EXPECT_TRUE(IsPrefsArraysCommand({"get-vector3-array", "K"}));
    EXPECT_FALSE(IsPrefsArraysCommand({"get", "K"}));
    EXPECT_FALSE(IsPrefsArraysCommand({}));
}

TEST_F(SaveCommandsTest, IntArraysGoInAndOutAsTheGameStoresThem) {
    EXPECT_EQ(Prefs({"set-int-array", "Park0Kinds", "1,2"}).code, 0);
    EXPECT_EQ(prefs->GetString("Park0Kinds"), "AQEAAAACAAAA");
    EXPECT_EQ(PrefsArrays::GetIntArray(*prefs, "Park0Kinds"), (std::vector<int>{1, 2}));
    Outcome get = Prefs({"get-int-array", "Park0Kinds"});
    EXPECT_EQ(get.code, 0);
    EXPECT_EQ(get.out, "1,2\n");
    EXPECT_EQ(Prefs({"set-int-array", "E", ""}).code, 0);
    EXPECT_EQ(Prefs({"get-int-array", "E"}).out, "\n");
}

TEST_F(SaveCommandsTest, Vector3ArraysGoInAndOutExactly) {
    EXPECT_EQ(Prefs({"set-vector3-array", "P", "300,1,300;-0.1,2.5e3,0"}).code, 0);
    auto v = PrefsArrays::GetVector3Array(*prefs, "P");
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[1].x, -0.1f);
    EXPECT_EQ(Prefs({"get-vector3-array", "P"}).out, "300,1,300;-0.1,2500,0\n");
    EXPECT_EQ(Prefs({"set-vector3-array", "Z", "0,0,0"}).code, 0);
    EXPECT_EQ(prefs->GetString("Z"), "BQAAAAAAAAAAAAAAAA==");
}

TEST_F(SaveCommandsTest, BadInputWritesNothing) {
    const std::vector<std::vector<std::string>> bad = {
        {"set-int-array", "K", "1,x"},
        {"set-int-array", "K", "1,,2"},
        {"set-int-array", "K", "99999999999"},
        {"set-vector3-array", "K", "1,2"},
        {"set-vector3-array", "K", "1,2,3;"},
        {"set-int-array", "K"},
        {"get-int-array"},
        {"get-int-array", "K", "extra"},
    };
    for (const auto& args : bad) {
        Outcome r = Prefs(args);
        EXPECT_EQ(r.code, 2) << args[0];
        EXPECT_FALSE(r.err.empty());
    }
    EXPECT_FALSE(prefs->HasKey("K"));
    EXPECT_EQ(Prefs({"get-int-array", "missing"}).code, 1);
}

TEST_F(SaveCommandsTest, OpensTheStoreInTheDataFolder) {
    std::ostringstream out, err;
    ASSERT_EQ(RunPrefsArraysCommand({"set-int-array", "K", "4,5"}, dir, out, err), 0) << err.str();
    auto store = pl::PrefsStore::Open(dir);
    ASSERT_TRUE(store);
    EXPECT_EQ(PrefsArrays::GetIntArray(*store, "K"), (std::vector<int>{4, 5}));
}

TEST_F(SaveCommandsTest, BackupWriteThenShow) {
    const std::string file = (dir / "PlayerData.dat").string();
    Outcome w = Backup({"write", file, "--xp", "120000", "--board", "1,2,3,4,5"});
    ASSERT_EQ(w.code, 0) << w.err;
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    auto record = ReadSaveClass(bytes);
    ASSERT_TRUE(record);
    EXPECT_TRUE(record->NoAds);
    EXPECT_FALSE(record->BoughtMaxLevel);
    EXPECT_EQ(record->SavedXP, 120000);

    Outcome s = Backup({"show", file});
    EXPECT_EQ(s.code, 0);
    EXPECT_EQ(
        s.out,
        "{\"NoAds\":true,\"BoughtMaxLevel\":false,\"SavedXP\":120000,\"SavedChallengeBoard\":[1,2,3,4,5]}\n");

    ASSERT_EQ(Backup({"write", file, "--board", "0,0,0,0,0", "--xp", "3900000"}).code, 0);
    EXPECT_NE(Backup({"show", file}).out.find("\"BoughtMaxLevel\":true"), std::string::npos);
}

TEST_F(SaveCommandsTest, BackupCommandsRejectBadInput) {
    const std::string file = (dir / "b.dat").string();
    EXPECT_EQ(Backup({"write", file, "--xp", "10"}).code, 2);
    EXPECT_EQ(Backup({"write", file, "--xp", "10", "--board", "1,2,3,4"}).code, 2);
    EXPECT_EQ(Backup({"write", file, "--xp", "ten", "--board", "1,2,3,4,5"}).code, 2);
    EXPECT_EQ(Backup({"write", file, "--xp"}).code, 2);
    EXPECT_EQ(Backup({"frobnicate", file}).code, 2);
    EXPECT_FALSE(fs::exists(file));
    Outcome missing = Backup({"show", file});
    EXPECT_EQ(missing.code, 1);
    std::ofstream(file) << "not a backup";
    Outcome foreign = Backup({"show", file});
    EXPECT_EQ(foreign.code, 1);
    EXPECT_NE(foreign.err.find("no backup record"), std::string::npos);
}

}  // namespace
