#include "platform/PrefsCommand.h"

#include <charconv>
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
    return "?";
}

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
    if (command == "help" || command == "--help" || command == "-h") {
        out << kUsage;
        return kExitOk;
    }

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
    if (command == "set-int") {
        intValue = ParseWhole<int>(args[2]);
        if (!intValue)
            return Usage(err, "\"" + args[2] + "\" is not a 32-bit integer");
    } else if (command == "set-float") {
        floatValue = ParseWhole<float>(args[2]);
        if (!floatValue)
            return Usage(err, "\"" + args[2] + "\" is not a 32-bit float");
    }

    // Reading needs no store; don't leave an empty one behind a mistyped folder.
    bool readOnly = command == "list" || command == "get" || command == "delete";
    std::error_code ec;
    if (readOnly && !std::filesystem::exists(dataDir / PrefsStore::kFileName, ec)) {
        if (command == "list")
            return kExitOk;
        err << "parkline prefs: no key \"" << args[1] << "\"\n";
        return kExitFailed;
    }

    std::unique_ptr<PrefsStore> store = PrefsStore::Open(dataDir);
    if (!store) {
        err << "parkline prefs: cannot open the preference store in " << dataDir.string() << "\n";
        return kExitFailed;
    }

    if (command == "list") {
        for (const PrefEntry& entry : store->List()) {
            out << Escape(entry.key) << '\t' << TypeName(entry.type) << '\t' << Escape(ValueText(entry))
                << '\n';
        }
        return kExitOk;
    }

    const std::string& key = args[1];
    if (command == "get" || command == "delete") {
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
    if (command == "delete") {
        written = store->DeleteKey(key);
    } else if (intValue) {
        written = store->SetInt(key, *intValue);
    } else if (floatValue) {
        written = store->SetFloat(key, *floatValue);
    } else {
        written = store->SetString(key, args[2]);
    }
    if (!written) {
        err << "parkline prefs: could not write to the preference store\n";
        return kExitFailed;
    }
    return kExitOk;
}

}  // namespace pl
