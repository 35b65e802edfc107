/*
 * Exercises the preferences store and the command front end built on it, against real SQLite files
 * in temporary folders. The store tests write through one PrefsStore, let it close, then open the
 * same folder again, so the values they compare have come back from disk and not from the live
 * object. The damage tests edit the closed database file by hand and then expect Open to set it
 * aside and start empty. The command tests call RunPrefsCommand in process with string streams and
 * check exit code, output and error text. Log checks rely on the shared recent-lines buffer, which
 * has to be cleared just before the Open under test.
 */
#include "platform/PrefsStore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <sqlite3.h>
#include <unistd.h>

#include "platform/Log.h"
#include "platform/PrefsCommand.h"

namespace fs = std::filesystem;

namespace {

// A fresh folder per test, removed afterwards.
class TempDir {
public:
    // The pid keeps parallel test processes apart and the counter keeps folders within one process
    // apart. current_test_info() is null when no test is running, so a TempDir must be created
    // inside a test, as the fixtures do by holding it as a member.
    TempDir() {
        static std::atomic<int> counter{0};
        m_path = fs::temp_directory_path() /
                 pl::Str("parkline-prefs-", getpid(), "-", counter++, "-",
                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A pid can be reused, so a folder left by a run that was killed may have this very name;
        // its old store would otherwise be read as this test's data.
        fs::remove_all(m_path);
        fs::create_directories(m_path);
    }
    ~TempDir() {
        // The error_code overload keeps a failed removal from throwing, which inside a destructor
        // would end the whole test process.
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

// Looks only at the top level of dir and matches the marker anywhere in the name, so a side file
// moved under such a name counts too. The order of the result is whatever the directory iteration
// gives; callers use only the count.
std::vector<fs::path> MovedAsideFiles(const fs::path& dir) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().filename().string().find(".corrupt-") != std::string::npos)
            found.push_back(entry.path());
    }
    return found;
}

// Searches up to 512 recent log lines, which may include those of earlier tests in the same
// process. Call pl::Log::ClearRecent() before the action being checked, or an old line can satisfy
// the search.
bool LoggedLineContaining(const std::string& needle) {
    for (const std::string& line : pl::Log::Recent(512)) {
        if (line.find(needle) != std::string::npos)
            return true;
    }
    return false;
}

// Comparing floats with == would accept -0.0f for 0.0f and reject a NaN that came back unchanged.
// The bit patterns tell them apart: 0.0f is 0x00000000 and -0.0f is 0x80000000.
uint32_t Bits(float f) {
    return std::bit_cast<uint32_t>(f);
}

class PrefsStoreTest : public ::testing::Test {
protected:
    TempDir m_dir;
    // Uses EXPECT because the ASSERT macros return without a value and so do not compile in a
    // function that returns one. A failed Open is reported here but the null pointer still reaches
    // the caller.
    std::unique_ptr<pl::PrefsStore> OpenStore() {
        auto store = pl::PrefsStore::Open(m_dir.path());
        EXPECT_NE(store, nullptr);
        return store;
    }
};

TEST_F(PrefsStoreTest, IntsRoundTripAcrossReopen) {
    const std::vector<std::pair<std::string, int>> cases = {
        {"Zero", 0},
        {"One", 1},
        {"Negative", -42},
        {"IntMin", INT_MIN},
        {"IntMax", INT_MAX},
        {"AccPoints", 3900000},
        {"", 7},  // an empty key is still a key
    };
    {
        // The inner block ends the store's life before the reopen below, so the second round of
        // reads cannot be answered by the same object.
        auto store = OpenStore();
        for (const auto& [key, value] : cases)
            ASSERT_TRUE(store->SetInt(key, value)) << key;
        // The fallback 99 is not among the stored values. With the default fallback of 0, a lost
        // "Zero" entry would still look right.
        for (const auto& [key, value] : cases)
            EXPECT_EQ(store->GetInt(key, 99), value) << key;
    }
    auto reopened = OpenStore();
    EXPECT_EQ(reopened->path(), m_dir.path() / "prefs.sqlite3");
    for (const auto& [key, value] : cases)
        EXPECT_EQ(reopened->GetInt(key, 99), value) << key;
}

TEST_F(PrefsStoreTest, FloatsRoundTripBitExactAcrossReopen) {
    // 16777217 is 2^24 + 1, which a float cannot hold, so the literal is already rounded to
    // 16777216 before it is stored. The denormals, infinities and NaNs would be altered by a store
    // that went through short decimal text or normalised its values.
    const std::vector<float> cases = {
        0.0f,
        -0.0f,
        0.1f,
        -1.5f,
        1.0f / 3.0f,
        16777217.0f,
        std::numeric_limits<float>::min(),
        std::numeric_limits<float>::denorm_min(),
        -std::numeric_limits<float>::denorm_min(),
        std::numeric_limits<float>::max(),
        std::numeric_limits<float>::lowest(),
        std::numeric_limits<float>::infinity(),
        -std::numeric_limits<float>::infinity(),
        std::numeric_limits<float>::quiet_NaN(),
        std::bit_cast<float>(0x7FC12345u),  // NaN with a payload
    };
    {
        auto store = OpenStore();
        for (size_t i = 0; i < cases.size(); ++i)
            ASSERT_TRUE(store->SetFloat(pl::Str("F", i), cases[i]));
    }
    auto store = OpenStore();
    for (size_t i = 0; i < cases.size(); ++i) {
        // Get exposes the stored type beside the value, so this catches a float kept as another
        // type; the GetFloat check below covers the same value through the typed getter, with a
        // fallback of 5 that is not in the table.
        auto entry = store->Get(pl::Str("F", i));
        ASSERT_TRUE(entry.has_value()) << i;
        EXPECT_EQ(entry->type, pl::PrefType::Float);
        EXPECT_EQ(Bits(entry->floatValue), Bits(cases[i])) << "case " << i << " = " << cases[i];
        EXPECT_EQ(Bits(store->GetFloat(pl::Str("F", i), 5.0f)), Bits(cases[i])) << i;
    }
}

TEST_F(PrefsStoreTest, StringsRoundTripByteExactAcrossReopen) {
    // Holds the bytes 1 to 255 in order, 255 in total. NUL is left out, so this test makes no
    // statement about strings that contain one.
    std::string allBytes;
    for (int c = 1; c < 256; ++c)
        allBytes += static_cast<char>(c);
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Empty", ""},
        {"Quotes", "it's \"quoted\" ''; DROP TABLE prefs; --"},
        {"Lines", "line one\nline two\r\n\ttabbed\\backslash"},
        {"Utf8", "Grüße, ニャー, \xF0\x9F\x9A\xB2"},
        {"InvalidUtf8", "\xFF\xFE\xC0\x80 lone \x80 bytes"},
        {"EveryByteButNul", allBytes},
        {"Long", std::string(100000, 'x')},
        {"GUIPositions", "0.1,0.2|0.3,0.4|"},
        {"key with \"quotes\" and 'ticks'", "v"},
        {"Ключ", "значение"},
    };
    {
        auto store = OpenStore();
        for (const auto& [key, value] : cases)
            ASSERT_TRUE(store->SetString(key, value)) << key;
    }
    auto store = OpenStore();
    for (const auto& [key, value] : cases) {
        // The fallback is not a stored value, so the "Empty" case proves that a stored empty
        // string is returned as such and is not taken for a missing key.
        EXPECT_EQ(store->GetString(key, "fallback"), value) << key;
        EXPECT_TRUE(store->HasKey(key)) << key;
    }
}

TEST_F(PrefsStoreTest, MissingAndWrongTypeReadAsFallback) {
    auto store = OpenStore();
    ASSERT_TRUE(store->SetInt("I", 5));
    ASSERT_TRUE(store->SetFloat("F", 2.5f));
    ASSERT_TRUE(store->SetString("S", "12"));

    // With no fallback given, a missing key reads as 0, 0.0f or an empty string. Such a result
    // alone cannot tell a missing key from a stored zero; HasKey or Get can.
    EXPECT_EQ(store->GetInt("Nope"), 0);
    EXPECT_EQ(store->GetInt("Nope", -3), -3);
    EXPECT_EQ(store->GetFloat("Nope"), 0.0f);
    EXPECT_EQ(store->GetString("Nope"), "");
    EXPECT_FALSE(store->Get("Nope").has_value());

    // No conversions between types: "12" is not the int 12, 5 is not 5.0.
    EXPECT_EQ(store->GetInt("F", -1), -1);
    EXPECT_EQ(store->GetInt("S", -1), -1);
    EXPECT_EQ(store->GetFloat("I", -1.0f), -1.0f);
    EXPECT_EQ(store->GetFloat("S", -1.0f), -1.0f);
    EXPECT_EQ(store->GetString("I", "fb"), "fb");
    EXPECT_EQ(store->GetString("F", "fb"), "fb");
    // Keys are exact, not case-folded.
    EXPECT_EQ(store->GetInt("i", -1), -1);
}

TEST_F(PrefsStoreTest, OverwriteReplacesValueAndType) {
    auto store = OpenStore();
    ASSERT_TRUE(store->SetInt("K", 1));
    ASSERT_TRUE(store->SetInt("K", 2));
    EXPECT_EQ(store->GetInt("K"), 2);
    ASSERT_TRUE(store->SetString("K", "now a string"));
    EXPECT_EQ(store->GetInt("K", -1), -1);
    EXPECT_EQ(store->GetString("K"), "now a string");
    ASSERT_TRUE(store->SetFloat("K", 0.25f));
    EXPECT_EQ(store->GetString("K", "fb"), "fb");
    EXPECT_EQ(store->GetFloat("K"), 0.25f);
    // One entry after four writes of three types shows that a key has a single slot: a new type
    // replaces the old row instead of sitting beside it.
    EXPECT_EQ(store->List().size(), 1u);
}

TEST_F(PrefsStoreTest, HasKeyDeleteKeyAndDeleteAll) {
    auto store = OpenStore();
    EXPECT_FALSE(store->HasKey("A"));
    ASSERT_TRUE(store->SetInt("A", 0));  // a stored 0 is present, unlike a missing key
    ASSERT_TRUE(store->SetString("B", ""));
    ASSERT_TRUE(store->SetFloat("C", 0.0f));
    EXPECT_TRUE(store->HasKey("A"));
    EXPECT_TRUE(store->HasKey("B"));

    ASSERT_TRUE(store->DeleteKey("A"));
    EXPECT_FALSE(store->HasKey("A"));
    EXPECT_TRUE(store->HasKey("B"));
    EXPECT_TRUE(store->DeleteKey("A"));  // deleting what is not there is not a failure

    ASSERT_TRUE(store->DeleteAll());
    EXPECT_TRUE(store->List().empty());
    // Closes the store so that the next line checks the emptied state from disk.
    store.reset();
    EXPECT_TRUE(OpenStore()->List().empty());
}

TEST_F(PrefsStoreTest, ListIsSortedAndTyped) {
    auto store = OpenStore();
    ASSERT_TRUE(store->SetString("b", "bee"));
    ASSERT_TRUE(store->SetInt("a", -1));
    ASSERT_TRUE(store->SetFloat("c", 1.5f));
    ASSERT_TRUE(store->SetInt("B", 2));
    // The keys were written as b, a, c, B and come back as B, a, b, c. That is byte order, where
    // 'B' (0x42) sorts before 'a' (0x61); an order that ignores case would put "a" first.
    auto list = store->List();
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].key, "B");
    EXPECT_EQ(list[0].intValue, 2);
    EXPECT_EQ(list[1].key, "a");
    EXPECT_EQ(list[1].type, pl::PrefType::Int);
    EXPECT_EQ(list[1].intValue, -1);
    EXPECT_EQ(list[2].key, "b");
    EXPECT_EQ(list[2].type, pl::PrefType::String);
    EXPECT_EQ(list[2].stringValue, "bee");
    EXPECT_EQ(list[3].key, "c");
    EXPECT_EQ(list[3].type, pl::PrefType::Float);
    EXPECT_EQ(list[3].floatValue, 1.5f);
}

TEST_F(PrefsStoreTest, CreatesMissingDataFolderAndUsesWal) {
    // Neither "a" nor "b" exists yet, so Open has to create more than one level of folders.
    fs::path nested = m_dir.path() / "a" / "b";
    auto store = pl::PrefsStore::Open(nested);
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(store->SetInt("X", 1));
    EXPECT_TRUE(fs::exists(nested / "prefs.sqlite3"));
    // While the store is open in WAL mode, commits go to the -wal file.
    EXPECT_TRUE(fs::exists(nested / "prefs.sqlite3-wal"));
    EXPECT_TRUE(store->IntegrityCheck());
    EXPECT_TRUE(store->movedAside().empty());
}

TEST_F(PrefsStoreTest, InMemoryStoreWorksAndLeavesNoFile) {
    auto store = pl::PrefsStore::OpenInMemory();
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(store->SetString("S", "v"));
    ASSERT_TRUE(store->SetFloat("F", -0.0f));
    EXPECT_EQ(store->GetString("S"), "v");
    // The fallback 1.0f differs from the stored value, and comparing bits makes sure the sign of
    // the zero survives in memory as well.
    EXPECT_EQ(Bits(store->GetFloat("F", 1.0f)), Bits(-0.0f));
    EXPECT_TRUE(store->path().empty());
    EXPECT_TRUE(store->IntegrityCheck());
}

TEST_F(PrefsStoreTest, GarbageFileIsMovedAsideAndFreshStoreStarted) {
    const fs::path file = m_dir.path() / "prefs.sqlite3";
    // Since 37 is odd, the pattern runs through all 256 byte values and then repeats: it starts
    // 11, 48, 85. The first byte is not the 'S' that opens an SQLite header, so the file cannot
    // pass for a database.
    std::string garbage;
    for (int i = 0; i < 5000; ++i)
        garbage += static_cast<char>((i * 37 + 11) & 0xff);
    // The temporary stream is destroyed at the end of the statement, which flushes and closes it,
    // so the bytes are in the file before Open runs.
    std::ofstream(file, std::ios::binary) << garbage;
    // SQLite discards a WAL whose header is not valid; it must not end up in the fresh store.
    std::ofstream(m_dir.path() / "prefs.sqlite3-wal", std::ios::binary) << "not a wal either";
    // The exact line count further down only holds if the buffer is empty at this point.
    pl::Log::ClearRecent();

    auto store = OpenStore();
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(store->SetInt("AccPoints", 10));
    EXPECT_EQ(store->GetInt("AccPoints"), 10);
    EXPECT_TRUE(store->IntegrityCheck());

    // Only the key written above is present, so nothing from the garbage file or the stray -wal
    // was carried into the new store.
    EXPECT_EQ(store->List().size(), 1u);
    ASSERT_EQ(MovedAsideFiles(m_dir.path()).size(), 1u);
    EXPECT_EQ(store->movedAside().parent_path(), m_dir.path());
    // rfind with position 0 can match only at the very start, so a result of 0 means the name
    // begins with this prefix.
    EXPECT_EQ(store->movedAside().filename().string().rfind("prefs.sqlite3.corrupt-", 0), 0u);
    std::ifstream in(store->movedAside(), std::ios::binary);
    std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, garbage);  // kept as it was, for whoever wants to look

    auto lines = pl::Log::Recent(512);
    ASSERT_EQ(lines.size(), 1u);  // one line says what happened
    EXPECT_EQ(lines[0].rfind("[warn] prefs:", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(store->movedAside().filename().string()), std::string::npos) << lines[0];

    // The fresh store is an ordinary one: reopening it moves nothing.
    store.reset();
    auto again = OpenStore();
    EXPECT_TRUE(again->movedAside().empty());
    EXPECT_EQ(again->GetInt("AccPoints"), 10);
    EXPECT_EQ(MovedAsideFiles(m_dir.path()).size(), 1u);
}

TEST_F(PrefsStoreTest, DamagedPagesAreMovedAside) {
    const fs::path file = m_dir.path() / "prefs.sqlite3";
    {
        auto store = OpenStore();
        // 400 values of 200 bytes make about 80,000 bytes, which spreads the tree over many
        // 4096-byte pages. Closing the last connection at the end of the block moves the WAL
        // contents into the main file, which the size check and the edits below depend on.
        for (int i = 0; i < 400; ++i)
            ASSERT_TRUE(store->SetString(pl::Str("Key", i), std::string(200, 'v')));
    }
    // A valid header with damaged pages behind it: SQLite opens the file, and
    // only reading the tree shows the damage.
    auto size = fs::file_size(file);
    ASSERT_GT(size, 8u * 4096u);
    {
        // Opening with both in and out keeps the existing contents; out alone would truncate the
        // file and leave an empty one instead of a damaged one.
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        // Pages count from 0 here, so the first one, with the database header, stays intact. Every
        // second page after it is hit from its ninth byte: page 1 at offset 4104, page 3 at 12296.
        // A leaf page keeps its 8-byte header and loses the start of its cell pointers behind it.
        for (std::uintmax_t page = 1; page * 4096 < size; page += 2) {
            f.seekp(static_cast<std::streamoff>(page * 4096 + 8));
            for (int i = 0; i < 64; ++i)
                f.put(static_cast<char>(0xA5 ^ i));
        }
    }
    pl::Log::ClearRecent();
    auto store = OpenStore();
    ASSERT_NE(store, nullptr);
    EXPECT_FALSE(store->movedAside().empty());
    EXPECT_EQ(MovedAsideFiles(m_dir.path()).size(), 1u);
    EXPECT_TRUE(store->List().empty());
    EXPECT_TRUE(LoggedLineContaining("started a fresh store"));
    EXPECT_TRUE(store->SetInt("A", 1));
}

TEST_F(PrefsStoreTest, TableAndIndexDisagreeingIsMovedAside) {
    // Every page is well formed, so reads succeed; only the integrity check
    // notices that the key index no longer matches the table.
    const fs::path file = m_dir.path() / "prefs.sqlite3";
    {
        // The block closes the store before the file is read as bytes; until then the rows may sit
        // only in the -wal file, and the search below would find nothing.
        auto store = OpenStore();
        ASSERT_TRUE(store->SetString("Target", "VALUEMARK"));
        ASSERT_TRUE(store->SetInt("Other", 1));
    }
    std::string bytes;
    {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // In the table row the key is followed by the type (2, one byte) and the value.
    size_t at = bytes.find(std::string("Target\x02VALUEMARK"));
    // The pattern includes the type byte and the value, so it finds the table row and not the copy
    // of the key in the index, which has no value behind it.
    ASSERT_NE(at, std::string::npos);
    // Turns "Target" into "Tarxet" in the table while the index still says "Target". The length
    // stays the same, so no offset in the page moves and the page remains well formed.
    bytes[at + 3] = 'x';
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;

    pl::Log::ClearRecent();
    auto store = OpenStore();
    ASSERT_NE(store, nullptr);
    EXPECT_FALSE(store->movedAside().empty());
    EXPECT_TRUE(LoggedLineContaining("integrity check"));
    EXPECT_TRUE(store->List().empty());
}

TEST_F(PrefsStoreTest, UnreachableFolderGivesNullWithoutMovingAnything) {
    // A file where the data folder should be: nothing can be created, and
    // nothing is lost either.
    fs::path notAFolder = m_dir.path() / "plain-file";
    std::ofstream(notAFolder) << "x";
    EXPECT_EQ(pl::PrefsStore::Open(notAFolder), nullptr);
    EXPECT_TRUE(fs::is_regular_file(notAFolder));
    // Checks the parent folder, since a moved copy of plain-file would appear beside it.
    EXPECT_TRUE(MovedAsideFiles(m_dir.path()).empty());
}

// ---- parkline prefs ----

struct CommandResult {
    // Starts at a value the tests never expect. The codes they do expect are 0 for success, 1 for
    // a missing key or a store that cannot be read, and 2 for arguments that are refused.
    int code = -1;
    std::string out;
    std::string err;
};

// Takes the folder as a parameter so that a test can aim the command at a path other than the
// fixture's own folder. The first element of args is the subcommand, with no program name before
// it.
CommandResult RunCommand(const fs::path& dir, std::vector<std::string> args) {
    std::ostringstream out, err;
    CommandResult r;
    r.code = pl::RunPrefsCommand(args, dir, out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
}

class PrefsCommandTest : public ::testing::Test {
protected:
    TempDir m_dir;
    // Passes nothing but the folder and the arguments, so what one call sets can reach the next
    // only through the store on disk.
    CommandResult Run(std::vector<std::string> args) { return RunCommand(m_dir.path(), std::move(args)); }
};

TEST_F(PrefsCommandTest, SetThenGetAndList) {
    struct Case {
        std::vector<std::string> set;
        std::string key;
        std::string got;  // what get prints
    };
    // The integers include both ends of the int range. "-0" must keep its sign and "1e-45" must
    // survive as the smallest denormal float. get adds one newline to the value, so the empty
    // string prints as a lone newline.
    const std::vector<Case> cases = {
        {{"set-int", "AccPoints", "3900000"}, "AccPoints", "3900000\n"},
        {{"set-int", "Neg", "-2147483648"}, "Neg", "-2147483648\n"},
        {{"set-int", "Max", "2147483647"}, "Max", "2147483647\n"},
        {{"set-float", "Chal0", "3"}, "Chal0", "3\n"},
        {{"set-float", "Tenth", "0.1"}, "Tenth", "0.1\n"},
        {{"set-float", "NegZero", "-0"}, "NegZero", "-0\n"},
        {{"set-float", "Tiny", "1e-45"}, "Tiny", "1e-45\n"},
        {{"set-string", "GUIColor", "RGBA(1.000, 0.000, 0.000, 1.000)"},
         "GUIColor",
         "RGBA(1.000, 0.000, 0.000, 1.000)\n"},
        {{"set-string", "Multi", "a\tb\nc\\d"}, "Multi", "a\tb\nc\\d\n"},  // get prints as stored
        {{"set-string", "Empty", ""}, "Empty", "\n"},
    };
    for (const Case& c : cases) {
        auto set = Run(c.set);
        EXPECT_EQ(set.code, 0) << c.key << ": " << set.err;
        auto get = Run({"get", c.key});
        EXPECT_EQ(get.code, 0) << c.key;
        EXPECT_EQ(get.out, c.got) << c.key;
    }
    // All ten keys from the loop are in the store by now, so this also checks the key order, with
    // "Neg" before "NegZero". Unlike get, list escapes: the tab in "Multi" is printed as a
    // backslash and a t.
    auto list = Run({"list"});
    EXPECT_EQ(list.code, 0);
    EXPECT_EQ(list.out,
              "AccPoints\tint\t3900000\n"
              "Chal0\tfloat\t3\n"
              "Empty\tstring\t\n"
              "GUIColor\tstring\tRGBA(1.000, 0.000, 0.000, 1.000)\n"
              "Max\tint\t2147483647\n"
              "Multi\tstring\ta\\tb\\nc\\\\d\n"
              "Neg\tint\t-2147483648\n"
              "NegZero\tfloat\t-0\n"
              "Tenth\tfloat\t0.1\n"
              "Tiny\tfloat\t1e-45\n");
}

TEST_F(PrefsCommandTest, PrintedFloatsReadBackBitExact) {
    // Covers the largest float, the smallest normal one, a denormal and values with no short exact
    // decimal form. Printing too few digits would make some of them read back as a neighbouring
    // float.
    const std::vector<float> values = {0.1f,        1.0f / 3.0f, 3.4028235e38f, 1.17549435e-38f,
                                       123456.789f, -7.0e-42f,   16777216.0f};
    for (float v : values) {
        auto store = pl::PrefsStore::Open(m_dir.path());
        ASSERT_TRUE(store->SetFloat("F", v));
        store.reset();
        auto printed = Run({"get", "F"});
        ASSERT_EQ(printed.code, 0);
        ASSERT_FALSE(printed.out.empty());
        // Drops the newline that get appends; set-float refuses text with anything after the
        // number.
        std::string text = printed.out.substr(0, printed.out.size() - 1);
        // Writes to a second key, "G", so the comparison cannot be satisfied by the original value
        // still stored under "F".
        ASSERT_EQ(Run({"set-float", "G", text}).code, 0) << text;
        EXPECT_EQ(Bits(pl::PrefsStore::Open(m_dir.path())->GetFloat("G")), Bits(v)) << text;
    }
}

TEST_F(PrefsCommandTest, ListEscapesKeysAndValuesOneEntryPerLine) {
    auto store = pl::PrefsStore::Open(m_dir.path());
    ASSERT_TRUE(store->SetString("odd\tkey\n", "x\r\ny\\"));
    ASSERT_TRUE(store->SetString("quote", "say \"hi\""));
    store.reset();
    auto list = Run({"list"});
    EXPECT_EQ(list.code, 0);
    // Tabs and newlines inside a key or value come out as backslash sequences, which leaves a real
    // tab to mean a column break and a real newline to mean the end of an entry. Backslashes are
    // doubled to keep the two apart, while quotes stay as they are.
    EXPECT_EQ(list.out, "odd\\tkey\\n\tstring\tx\\r\\ny\\\\\nquote\tstring\tsay \"hi\"\n");
}

TEST_F(PrefsCommandTest, DeleteRemovesKey) {
    ASSERT_EQ(Run({"set-int", "K", "1"}).code, 0);
    auto del = Run({"delete", "K"});
    EXPECT_EQ(del.code, 0) << del.err;
    auto get = Run({"get", "K"});
    EXPECT_EQ(get.code, 1);
    EXPECT_EQ(get.out, "");
    EXPECT_NE(get.err.find("K"), std::string::npos);
    // The command reports a missing key as code 1, although PrefsStore::DeleteKey returns true for
    // it. The command therefore has to find out for itself whether the key was there.
    EXPECT_EQ(Run({"delete", "K"}).code, 1);
}

TEST_F(PrefsCommandTest, ErrorsGiveExitCodesAndWriteNothing) {
    // Gives the failing set commands an existing value to damage; the list at the end must still
    // show it as the int 5.
    ASSERT_EQ(Run({"set-int", "Keep", "5"}).code, 0);
    struct Case {
        std::vector<std::string> args;
        int code;
        // Checked in one direction only: true requires the usage text, while false does not
        // require its absence.
        bool usage;  // usage text on err
    };
    // A wrong number of arguments or an unknown command brings the usage text; a value of the
    // wrong form does not have to. The limits are missed by one: 2147483648 is INT_MAX + 1 and
    // -2147483649 is INT_MIN - 1. 1e39 is beyond the largest float, about 3.4e38.
    const std::vector<Case> cases = {
        {{}, 2, true},
        {{"frobnicate"}, 2, true},
        {{"list", "extra"}, 2, true},
        {{"get"}, 2, true},
        {{"get", "a", "b"}, 2, true},
        {{"set-int", "Keep"}, 2, true},
        {{"set-int", "Keep", "12abc"}, 2, false},
        {{"set-int", "Keep", ""}, 2, false},
        {{"set-int", "Keep", " 12"}, 2, false},
        {{"set-int", "Keep", "1.5"}, 2, false},
        {{"set-int", "Keep", "2147483648"}, 2, false},
        {{"set-int", "Keep", "-2147483649"}, 2, false},
        {{"set-float", "Keep", "abc"}, 2, false},
        {{"set-float", "Keep", "1.5x"}, 2, false},
        {{"set-float", "Keep", "1e39"}, 2, false},
        {{"set-float", "Keep", ""}, 2, false},
        // The game would apply them: a camera at NaN shows only sky.
        {{"set-float", "Keep", "nan"}, 2, false},
        {{"set-float", "Keep", "-nan"}, 2, false},
        {{"set-float", "Keep", "inf"}, 2, false},
        {{"set-float", "Keep", "-infinity"}, 2, false},
        // A replay could not name the key.
        {{"set-int", "", "1"}, 2, false},
        {{"set-float", "", "1"}, 2, false},
        {{"set-string", "", "x"}, 2, false},
        {{"set-string", "Keep"}, 2, true},
        {{"delete"}, 2, true},
        {{"get", "Missing"}, 1, false},
        {{"delete", "Missing"}, 1, false},
    };
    for (const Case& c : cases) {
        std::string label;
        for (const auto& a : c.args)
            label += "[" + a + "]";
        auto r = Run(c.args);
        EXPECT_EQ(r.code, c.code) << label;
        EXPECT_FALSE(r.err.empty()) << label;
        EXPECT_EQ(r.out, "") << label;
        if (c.usage) {
            EXPECT_NE(r.err.find("usage:"), std::string::npos) << label;
        }
    }
    // An exact match also rules out a new entry, such as one with an empty key, and a change of
    // Keep's type by the set-float and set-string cases.
    EXPECT_EQ(Run({"list"}).out, "Keep\tint\t5\n");
}

// A store that cannot be read is not an empty profile: list must fail with
// the reason rather than print nothing and succeed.
TEST_F(PrefsCommandTest, UnreadableStoreIsNotListedAsEmpty) {
    fs::path plainFile = m_dir.path() / "plain-file";
    std::ofstream(plainFile) << "x";
    auto r = RunCommand(plainFile, {"list"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("is not a folder"), std::string::npos) << r.err;

    // A store that exists in a folder this user may not look into.
    fs::path closed = m_dir.path() / "closed";
    // The store has to be created while the folder is still open to this user; the permissions are
    // taken away afterwards.
    ASSERT_EQ(RunCommand(closed, {"set-int", "K", "4"}).code, 0);
    fs::permissions(closed, fs::perms::none);
    // Root passes permission checks regardless of the mode bits, so the refusal cannot be observed
    // when the tests run as root.
    if (::geteuid() != 0) {
        auto listed = RunCommand(closed, {"list"});
        EXPECT_EQ(listed.code, 1);
        EXPECT_NE(listed.err.find("Permission denied"), std::string::npos) << listed.err;
        EXPECT_EQ(listed.out, "");
    }
    // Gives the folder back its permissions so that TempDir can look inside and delete it.
    fs::permissions(closed, fs::perms::owner_all);
}

TEST_F(PrefsCommandTest, ReadingAnAbsentStoreCreatesNothing) {
    fs::path missing = m_dir.path() / "not-there";
    auto list = RunCommand(missing, {"list"});
    // An absent store lists as an empty profile with code 0, in contrast to one that exists but
    // cannot be read. get on the same folder still returns 1, because the key is missing.
    EXPECT_EQ(list.code, 0);
    EXPECT_EQ(list.out, "");
    EXPECT_EQ(RunCommand(missing, {"get", "K"}).code, 1);
    // Must come before the set-int below, which does create the folder and the store.
    EXPECT_FALSE(fs::exists(missing));
    EXPECT_EQ(RunCommand(missing, {"set-int", "K", "4"}).code, 0);
    EXPECT_EQ(RunCommand(missing, {"get", "K"}).out, "4\n");
}

}  // namespace
