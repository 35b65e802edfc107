/*
 * Carries out the array words of the prefs command and the backup command, turning text arguments
 * into values and values into text. Split and ParseNumber do the parsing for the list readers,
 * which return nullopt on the first bad part. Each command checks and parses its arguments
 * completely before it writes to the store or a file, so a usage error changes nothing. Results go
 * to `out`, messages to `err`, and the return value is the exit code.
 */
#include "save/SaveCommands.h"

#include <charconv>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "save/AtomicFile.h"
#include "save/PrefsArrays.h"
#include "save/ProgressBackup.h"
#include "save/SaveClass.h"

namespace {

constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

// Keeps empty parts: "1,,2" gives "1", "" and "2", and an empty text gives one empty part. The
// list parsers therefore handle empty text before they call this.
std::vector<std::string_view> Split(std::string_view text, char at) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (size_t pos; (pos = text.find(at, start)) != std::string_view::npos; start = pos + 1)
        parts.push_back(text.substr(start, pos - start));
    parts.push_back(text.substr(start));
    return parts;
}

// The whole text must be a number: "3x", " 3" and an int out of range all give nullopt.
template <typename T>
std::optional<T> ParseNumber(std::string_view text) {
    T value{};
    if (text.empty())
        return std::nullopt;
    // std::from_chars does not take a leading plus sign, so one is dropped here. The empty check
    // above has to come first, as text[0] needs a character.
    if (text[0] == '+')
        text.remove_prefix(1);
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// An empty list is written as an empty argument.
std::optional<std::vector<int>> ParseInts(std::string_view text) {
    // An empty list is a value, not a failure, so it comes back as an engaged optional. "1,2," is
    // a failure, because its last part is empty.
    std::vector<int> values;
    if (text.empty())
        return values;
    for (std::string_view part : Split(text, ',')) {
        auto v = ParseNumber<int>(part);
        if (!v)
            return std::nullopt;
        values.push_back(*v);
    }
    return values;
}

std::optional<std::vector<pl::Vector3>> ParseVector3s(std::string_view text) {
    std::vector<pl::Vector3> values;
    if (text.empty())
        return values;
    // "1,2,3;4,5,6" gives two vectors. A trailing semicolon leaves an empty triple, which splits
    // into one part instead of three and is refused.
    for (std::string_view triple : Split(text, ';')) {
        auto parts = Split(triple, ',');
        if (parts.size() != 3)
            return std::nullopt;
        pl::Vector3 v;
        for (int i = 0; i < 3; ++i) {
            auto f = ParseNumber<float>(parts[static_cast<size_t>(i)]);
            if (!f)
                return std::nullopt;
            v[i] = *f;
        }
        values.push_back(v);
    }
    return values;
}

// Shortest text that reads back as the same float.
std::string FloatText(float v) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc{} ? std::string(buf, end) : std::string("nan");
}

constexpr const char* kPrefsUsage =
    "usage: prefs set-int-array KEY 1,2,3 | prefs set-vector3-array KEY 'x,y,z;x,y,z' |\n"
    "       prefs get-int-array KEY | prefs get-vector3-array KEY\n";
constexpr const char* kBackupUsage = "usage: backup show FILE | backup write FILE --xp N --board a,b,c,d,e\n";

// Besides naming the words, this decides the argument count: a set word takes a key and a value, a
// get word only a key.
bool IsSetWord(const std::string& word) {
    return word == "set-int-array" || word == "set-vector3-array";
}
bool IsGetWord(const std::string& word) {
    return word == "get-int-array" || word == "get-vector3-array";
}

}  // namespace

bool IsPrefsArraysCommand(const std::vector<std::string>& args) {
    return !args.empty() && (IsSetWord(args[0]) || IsGetWord(args[0]));
}

int RunPrefsArraysCommand(const std::vector<std::string>& args, const std::filesystem::path& dataDir,
                          std::ostream& out, std::ostream& err) {
    // The word is checked before the store is opened, so an unknown one gets the usage text
    // without touching `dataDir`. In these returns << binds tighter than the comma, so the message
    // is printed first and the exit code is the value returned.
    if (!IsPrefsArraysCommand(args))
        return err << kPrefsUsage, kUsage;
    auto prefs = pl::PrefsStore::Open(dataDir);
    if (!prefs)
        return err << "cannot open the preference store in " << dataDir.string() << '\n', kFailed;
    return RunPrefsArraysCommand(args, *prefs, out, err);
}

int RunPrefsArraysCommand(const std::vector<std::string>& args, pl::PrefsStore& prefs, std::ostream& out,
                          std::ostream& err) {
    // The first test must stay first: it guarantees that args[0] exists for the second. The counts
    // include the word itself.
    if (!IsPrefsArraysCommand(args) || args.size() != (IsSetWord(args[0]) ? 3u : 2u))
        return err << kPrefsUsage, kUsage;
    const std::string& op = args[0];
    const std::string& key = args[1];

    if (op == "set-int-array") {
        auto values = ParseInts(args[2]);
        if (!values)
            return err << "not a list of ints: " << args[2] << '\n', kUsage;
        if (!PrefsArrays::SetIntArray(prefs, key, *values))
            return err << "the store refused the write\n", kFailed;
        return kOk;
    }
    if (op == "set-vector3-array") {
        auto values = ParseVector3s(args[2]);
        if (!values)
            return err << "not a list of x,y,z: " << args[2] << '\n', kUsage;
        if (!PrefsArrays::SetVector3Array(prefs, key, *values))
            return err << "the store refused the write\n", kFailed;
        return kOk;
    }
    // Tells a missing key from a stored empty array: the first is an error with exit code 1, the
    // second prints an empty line and succeeds.
    if (!prefs.HasKey(key))
        return err << "no such key: " << key << '\n', kFailed;
    std::string line;
    if (op == "get-int-array") {
        for (int v : PrefsArrays::GetIntArray(prefs, key)) {
            // Each number adds at least one character, so an empty line means the first element,
            // which takes no separator.
            if (!line.empty())
                line += ',';
            line += std::to_string(v);
        }
    } else {
        // Only get-vector3-array reaches this branch, as the other three words are handled above.
        for (const pl::Vector3& v : PrefsArrays::GetVector3Array(prefs, key)) {
            if (!line.empty())
                line += ';';
            line += FloatText(v.x) + ',' + FloatText(v.y) + ',' + FloatText(v.z);
        }
    }
    out << line << '\n';
    return kOk;
}

int RunBackupCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() < 2)
        return err << kBackupUsage, kUsage;
    const std::string& op = args[0];
    const std::string& file = args[1];
    if (op == "show" && args.size() == 2) {
        std::string error;
        auto bytes = ReadFileCapped(file, ProgressBackup::kMaxFileBytes, &error);
        // Stays empty if the file could not be read or its bytes were refused, so one failure
        // branch below serves both steps, which share `error`.
        std::optional<SaveClass> record;
        if (bytes)
            record = ReadSaveClass(*bytes, &error);
        if (!record)
            return err << "no backup record: " << error << '\n', kFailed;
        // The ordered type prints the keys in the order they are assigned; plain nlohmann::json
        // would sort them.
        nlohmann::ordered_json j;
        j["NoAds"] = record->NoAds;
        j["BoughtMaxLevel"] = record->BoughtMaxLevel;
        j["SavedXP"] = record->SavedXP;
        j["SavedChallengeBoard"] = record->SavedChallengeBoard;
        out << j.dump() << '\n';
        return kOk;
    }
    if (op == "write") {
        std::optional<int> xp;
        std::optional<std::vector<int>> board;
        // Options come in pairs after the word and the file. A flag without its value is a usage
        // error, and a repeated flag replaces the earlier value.
        for (size_t i = 2; i < args.size(); i += 2) {
            if (i + 1 >= args.size())
                return err << kBackupUsage, kUsage;
            if (args[i] == "--xp") {
                xp = ParseNumber<int>(args[i + 1]);
                if (!xp)
                    return err << "not an int: " << args[i + 1] << '\n', kUsage;
            } else if (args[i] == "--board") {
                board = ParseInts(args[i + 1]);
                // An empty argument parses as an empty list, so the size test is what refuses it.
                // It also keeps the copy into the record within bounds.
                if (!board || board->size() != SaveClass::kBoardSize)
                    return err << "the board needs five ints: " << args[i + 1] << '\n', kUsage;
            } else {
                return err << kBackupUsage, kUsage;
            }
        }
        if (!xp || !board)
            return err << kBackupUsage, kUsage;
        // Filled as the menu fills it.
        SaveClass record;
        record.NoAds = true;
        record.SavedXP = *xp;
        // An XP equal to ProgressBackup::kMaxXP already counts as the maximum level; one less does
        // not.
        record.BoughtMaxLevel = *xp > ProgressBackup::kMaxXP - 1;
        for (size_t i = 0; i < record.SavedChallengeBoard.size(); ++i)
            record.SavedChallengeBoard[i] = (*board)[i];
        std::string error;
        if (!WriteFileAtomically(file, WriteSaveClass(record), &error))
            return err << error << '\n', kFailed;
        return kOk;
    }
    // Reached by unknown words and by "show" with extra arguments.
    return err << kBackupUsage, kUsage;
}
