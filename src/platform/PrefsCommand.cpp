/*
 * Runs one preference command from start to finish and turns its outcome into an exit code. The
 * words are checked first, then the value is parsed, then the folder and file are examined, and
 * only after that is the store opened; each stage returns early on failure, so later ones can rely
 * on what earlier ones proved. Results go to `out` and complaints to `err`, which keeps piped
 * output free of messages. The helpers turn entries into text and text into numbers.
 */
#include "platform/PrefsCommand.h"

#include <charconv>
#include <cmath>
#include <memory>
#include <optional>
#include <system_error>

#include "platform/PrefsStore.h"

namespace pl {
namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

constexpr const char* kUsage =
    "usage: parkline prefs COMMAND\n"
    "  list                   every key, sorted: KEY<TAB>int|float|string<TAB>VALUE\n"
    "                         (\\ tab newline CR in keys and strings written as \\\\ \\t \\n \\r)\n"
    "  get KEY                print the value of KEY\n"
    "  set-int KEY VALUE      store a 32-bit integer\n"
    "  set-float KEY VALUE    store a 32-bit float\n"
    "  set-string KEY VALUE   store a string\n"
    "  delete KEY             remove KEY\n"
    "exit code: 0 done, 1 key missing or store unusable, 2 usage error or bad value\n";

// The backslash is escaped too, or a newline and the two characters \n would look alike: the
// newline becomes \n, the two characters become \\n.
std::string Escape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string FormatFloat(float value) {
    char buffer[64];
    // Without a precision argument to_chars picks the shortest text that round-trips, so 0.1f
    // gives 0.1. That always fits in 64 bytes, so the error code is not looked at.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// The whole text must be the number: "12abc", " 12" and "" are refused.
// from_chars ignores the locale, so a backup reads the same everywhere.
template <typename T>
std::optional<T> ParseWhole(const std::string& text) {
    T value{};
    const char* end = text.data() + text.size();
    auto result = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character it can't use: "12abc" yields 12 with ptr at the a,
    // which the end test refuses. As an int, 2147483648 is refused through ec as out of range. A
    // leading plus sign is refused as well.
    if (text.empty() || result.ec != std::errc() || result.ptr != end)
        return std::nullopt;
    return value;
}

std::string TypeName(PrefType type) {
    switch (type) {
        case PrefType::Int:
            return "int";
        case PrefType::Float:
            return "float";
        case PrefType::String:
            return "string";
    }
    // Reached only by a value outside the enumerators; the switch has no default, so compilers can
    // warn when a new type isn't handled.
    return "?";
}

// Returns strings raw. `get` prints them that way, while `list` escapes the result itself.
std::string ValueText(const PrefEntry& entry) {
    switch (entry.type) {
        case PrefType::Int:
            return std::to_string(entry.intValue);
        case PrefType::Float:
            return FormatFloat(entry.floatValue);
        case PrefType::String:
            return entry.stringValue;
    }
    return {};
}

// Returns the exit code so that a caller can report and leave in one statement.
int Usage(std::ostream& err, const std::string& problem) {
    if (!problem.empty())
        err << "parkline prefs: " << problem << "\n";
    err << kUsage;
    return kExitUsage;
}

}  // namespace

int RunPrefsCommand(const std::vector<std::string>& args, const std::filesystem::path& dataDir,
                    std::ostream& out, std::ostream& err) {
    if (args.empty())
        return Usage(err, "no command given");
    const std::string& command = args[0];
    // Tested before the word count, so help followed by extra words still succeeds. The text goes
    // to `out` because it was asked for.
    if (command == "help" || command == "--help" || command == "-h") {
        out << kUsage;
        return kExitOk;
    }

    // Counts the command word itself, so `get` needs 2 and the message subtracts one. Once the
    // count matches, args[1] and args[2] can be read wherever the command calls for them.
    size_t wanted = 0;
    if (command == "list") {
        wanted = 1;
    } else if (command == "get" || command == "delete") {
        wanted = 2;
    } else if (command == "set-int" || command == "set-float" || command == "set-string") {
        wanted = 3;
    } else {
        return Usage(err, "unknown command \"" + command + "\"");
    }
    if (args.size() != wanted) {
        return Usage(err, "\"" + command + "\" takes " + std::to_string(wanted - 1) + " argument(s)");
    }

    // Parse before opening, so a bad value never touches the store.
    std::optional<int> intValue;
    std::optional<float> floatValue;
    // Only the set commands refuse an empty key; `get` and `delete` simply look it up.
    if (command.rfind("set-", 0) == 0 && args[1].empty())
        return Usage(err, "the key must not be empty");
    // At most one of the two optionals gets filled. The write further down chooses by which one it
    // is, and set-string leaves both empty.
    if (command == "set-int") {
        intValue = ParseWhole<int>(args[2]);
        if (!intValue)
            return Usage(err, "\"" + args[2] + "\" is not a 32-bit integer");
    } else if (command == "set-float") {
        floatValue = ParseWhole<float>(args[2]);
        if (!floatValue)
            return Usage(err, "\"" + args[2] + "\" is not a 32-bit float");
        // The game would put the camera at NaN; nothing it stores is infinite.
        if (!std::isfinite(*floatValue))
            return Usage(err, "\"" + args[2] + "\" is not a finite number");
    }

    // Reading needs no store; don't leave an empty one behind a mistyped
    // folder. But a folder that cannot be read is not an empty profile.
    namespace fs = std::filesystem;
    // `delete` belongs here although it writes: with no store there is nothing to remove, so none
    // should be created for it.
    bool readOnly = command == "list" || command == "get" || command == "delete";
    std::error_code ec;
    const fs::file_status dirStatus = fs::status(dataDir, ec);
    // A missing path can set ec as well, so the type is what separates absent from unreadable. An
    // absent folder passes, since a set command may still create it.
    if (ec && dirStatus.type() != fs::file_type::not_found) {
        err << "parkline prefs: cannot read the data folder " << dataDir.string() << ": " << ec.message() << "\n";
        return kExitFailed;
    }
    if (fs::exists(dirStatus) && !fs::is_directory(dirStatus)) {
        err << "parkline prefs: " << dataDir.string() << " is not a folder\n";
        return kExitFailed;
    }
    const fs::path file = dataDir / PrefsStore::kFileName;
    // Does not follow links, so a link to a missing file counts as present and reaches Open, which
    // reports the broken link instead of it passing for an empty profile.
    const fs::file_status fileStatus = fs::symlink_status(file, ec);
    if (ec && fileStatus.type() != fs::file_type::not_found) {
        err << "parkline prefs: cannot read " << file.string() << ": " << ec.message() << "\n";
        return kExitFailed;
    }
    // An absent store lists as nothing and succeeds, but a named key is missing from it. Set
    // commands go on, and Open creates the folder and file.
    if (readOnly && !fs::exists(fileStatus)) {
        if (command == "list")
            return kExitOk;
        err << "parkline prefs: no key \"" << args[1] << "\"\n";
        return kExitFailed;
    }

    std::string problem;
    // Given a string, Open puts its message there instead of in the log. The message already
    // starts with "prefs: ", so only the program name is added when it is printed.
    std::unique_ptr<PrefsStore> store = PrefsStore::Open(dataDir, &problem);
    if (!store) {
        err << "parkline " << problem << "\n";
        return kExitFailed;
    }
    // A store that was moved aside is news to whoever runs the command; a
    // read-only one is said when a write is refused.
    if (!store->movedAside().empty())
        err << "parkline " << problem << "\n";

    if (command == "list") {
        for (const PrefEntry& entry : store->List()) {
            // Escaping changes nothing in numbers, so every type takes the same path.
            out << Escape(entry.key) << '\t' << TypeName(entry.type) << '\t' << Escape(ValueText(entry))
                << '\n';
        }
        return kExitOk;
    }

    const std::string& key = args[1];
    if (command == "get" || command == "delete") {
        // `delete` looks first because DeleteKey also succeeds when no row matched, which would
        // hide a mistyped key.
        std::optional<PrefEntry> entry = store->Get(key);
        if (!entry) {
            err << "parkline prefs: no key \"" << key << "\"\n";
            return kExitFailed;
        }
        if (command == "get") {
            out << ValueText(*entry) << '\n';
            return kExitOk;
        }
    }

    bool written = false;
    // Has to come before the optionals: for `delete` both are empty, and the last branch would
    // read args[2], which it doesn't have.
    if (command == "delete") {
        written = store->DeleteKey(key);
    } else if (intValue) {
        written = store->SetInt(key, *intValue);
    } else if (floatValue) {
        written = store->SetFloat(key, *floatValue);
    } else {
        written = store->SetString(key, args[2]);
    }
    // One test covers all four writes; a read-only store refuses each of them and can say why.
    if (!written) {
        if (store->readOnly())
            err << "parkline prefs: nothing was written: " << store->readOnlyReason() << "\n";
        else
            err << "parkline prefs: could not write to the preference store (see the log)\n";
        return kExitFailed;
    }
    return kExitOk;
}

}  // namespace pl
