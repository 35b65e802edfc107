/*
 * Turns the JSON text of the trick table into parallel arrays, one slot per trick state index, or
 * into a single error line. Control runs from file to text to JSON document to entries: the
 * checked loader calls the file loader, which calls the parser, which reads the entries one by one
 * in index order. Checks of size and nesting come before the JSON parser, and checks of shape and
 * range after it. The first fault ends the load, is logged once and leaves the result without a
 * table. The game rules are applied last, and only by the checked loader.
 */
#include "content/TrickTable.h"
#include "content/DataFolder.h"
#include "content/TextFile.h"

#include <cstdint>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/JsonNesting.h"
#include "platform/Log.h"

namespace parkline {

// ---- loading -----------------------------------------------------------------

namespace {

using Json = nlohmann::json;

// The table is a few kilobytes; anything near this is not a trick table.
constexpr std::uintmax_t kMaxFileBytes = 1u << 20;
// The document nests three levels deep; the limit keeps hostile nesting from
// ever reaching the parser.
constexpr int kMaxNesting = 16;
constexpr size_t kMaxTextBytes = 64;

// Logs the line and returns a result whose table is unset, so it tests false. Callers pass such a
// result on unchanged, which keeps it to one log line per failure.
TrickTableLoadResult Fail(std::string_view source, const std::string& what) {
    TrickTableLoadResult result;
    result.error = pl::Str(source, ": ", what);
    pl::Log::Error(result.error);
    return result;
}

// The values of such keys are not inspected, but writing the same one twice in an object is still
// refused by the parser callback.
bool IsComment(const std::string& key) {
    return !key.empty() && key[0] == '_';
}

// Accepts lo and hi themselves and refuses fractions, even 5.0. The bounds must fit an int, since
// the final cast relies on them. On failure `out` keeps its old value.
bool ReadInt(const Json& v, long long lo, long long hi, int& out) {
    if (!v.is_number_integer())
        return false;
    long long value = 0;
    if (v.is_number_unsigned()) {
        auto u = v.get<std::uint64_t>();
        // Without this test the cast could wrap a huge number into range: 18446744073709551615
        // would become -1 and pass as a wall ride.
        if (u > static_cast<std::uint64_t>(std::numeric_limits<long long>::max()))
            return false;
        value = static_cast<long long>(u);
    } else {
        value = v.get<std::int64_t>();
    }
    if (value < lo || value > hi)
        return false;
    out = static_cast<int>(value);
    return true;
}

// Empty text passes here; the header leaves names to ValidateTrickTable. `out` changes only on
// success.
bool ReadText(const Json& v, std::string& out) {
    if (!v.is_string())
        return false;
    const auto& s = v.get_ref<const std::string&>();
    if (s.size() > kMaxTextBytes)
        return false;
    // Only ASCII from space to tilde passes, so tabs, line breaks and every byte of a UTF-8
    // accented letter are refused.
    for (unsigned char c : s) {
        if (c < 0x20 || c > 0x7E)
            return false;
    }
    out = s;
    return true;
}

struct EntryReader {
    std::string where;  // "tricks[12]"
    std::string error;  // set on the first fault

    // Always returns false, so a check can record its fault and leave in one statement. `where`
    // must be set before each entry is read.
    bool Bad(const std::string& what) {
        error = where + what;
        return false;
    }
};

// Checks one entry completely, then appends it to the table; `position` is its place in the array.
bool ReadEntry(const Json& e, int position, EntryReader& r, TrickTable& t) {
    if (!e.is_object())
        return r.Bad(": expected an object");
    static const std::set<std::string> kKnown = {"index", "state", "name",   "points",   "grab",
                                                 "input", "pose",  "manual", "wallRide", "fakie"};
    for (const auto& [key, value] : e.items()) {
        if (!IsComment(key) && !kKnown.count(key))
            return r.Bad(pl::Str(": unknown key \"", key, "\""));
    }
    // Must come before the lookups below: operator[] on a const JSON object requires the key to
    // exist.
    for (const char* required : {"index", "state", "name", "points", "grab"}) {
        if (!e.contains(required))
            return r.Bad(pl::Str(": missing \"", required, "\""));
    }
    int index = -1;
    if (!ReadInt(e["index"], 0, kTrickCount - 1, index))
        return r.Bad(".index: expected a whole number 0..56");
    // Entries are appended in reading order, so this equality is what makes array slot and state
    // index agree. An entry at position 12 that says 13 is refused.
    if (index != position)
        return r.Bad(pl::Str(".index: ", index, ", expected ", position, " (entries go in index order)"));

    std::string state;
    std::string name;
    if (!ReadText(e["state"], state))
        return r.Bad(".state: expected text of at most 64 printable characters");
    if (!ReadText(e["name"], name))
        return r.Bad(".name: expected text of at most 64 printable characters");
    int points = 0;
    if (!ReadInt(e["points"], -1000000, 1000000, points))
        return r.Bad(".points: expected a whole number");
    if (!e["grab"].is_boolean())
        return r.Bad(".grab: expected true or false");

    TrickMeta meta;
    // An absent optional key skips the read and leaves the field at 0, which means none.
    if (e.contains("input") && !ReadInt(e["input"], 1, kTrickInputCount, meta.input))
        return r.Bad(".input: expected a trick input 1..24");
    if (e.contains("pose") && !ReadInt(e["pose"], 1, kGrindPoseCount, meta.pose))
        return r.Bad(".pose: expected a grind pose 1..16");
    if (e.contains("manual") && !ReadInt(e["manual"], 1, 2, meta.manualKind))
        return r.Bad(".manual: expected a manual kind 1 or 2");
    // Zero lies inside the range but stands for no wall ride, so it needs its own refusal; leaving
    // the key out is the way to say none.
    if (e.contains("wallRide") && (!ReadInt(e["wallRide"], -2, 2, meta.wallRide) || meta.wallRide == 0))
        return r.Bad(".wallRide: expected -2, -1, 1 or 2");
    if (e.contains("fakie")) {
        if (!e["fakie"].is_boolean())
            return r.Bad(".fakie: expected true or false");
        meta.fakie = e["fakie"].get<bool>();
    }

    // Nothing is appended until every check has passed, so the five arrays stay equally long.
    t.TrickStateNames.push_back(std::move(state));
    t.TrickNames.push_back(std::move(name));
    t.TrickPoints.push_back(points);
    t.IsGrab.push_back(e["grab"].get<bool>());
    t.meta.push_back(meta);
    return true;
}

}  // namespace

std::filesystem::path DefaultTrickTablePath() {
    return GameDataFolder() / "rider" / "tricks.json";
}

TrickTableLoadResult ParseTrickTable(std::string_view text, std::string_view sourceName) {
    if (text.size() > kMaxFileBytes)
        return Fail(sourceName, "larger than 1 MiB");
    // Measured on the raw text, because the limit has to act before the parser runs.
    if (pl::JsonNestingDepth(text) > kMaxNesting)
        return Fail(sourceName, pl::Str("nested deeper than ", kMaxNesting, " levels"));

    // The parser keeps the last of two equal keys; the callback notices the
    // first so a key written twice by mistake is refused instead.
    std::vector<std::set<std::string>> openObjects;
    std::string duplicateKey;
    // Keeps one key set per open object, pushed at its start and popped at its end. "index" may
    // thus recur in each of the entries, but not twice within one.
    auto watch = [&](int, Json::parse_event_t event, Json& parsed) {
        if (event == Json::parse_event_t::object_start) {
            openObjects.emplace_back();
        } else if (event == Json::parse_event_t::object_end) {
            if (!openObjects.empty())
                openObjects.pop_back();
        } else if (event == Json::parse_event_t::key && !openObjects.empty() && parsed.is_string()) {
            const auto& key = parsed.get_ref<const std::string&>();
            if (!openObjects.back().insert(key).second && duplicateKey.empty())
                duplicateKey = key;
        }
        // True keeps every parsed value; the callback only observes.
        return true;
    };
    // With exceptions off, a syntax error yields a discarded value, which must be tested before
    // the document is used.
    Json doc = Json::parse(text.begin(), text.end(), watch, /*allow_exceptions=*/false);
    if (doc.is_discarded())
        return Fail(sourceName, "not valid JSON");
    if (!duplicateKey.empty())
        return Fail(sourceName, pl::Str("key \"", duplicateKey, "\" written twice"));
    if (!doc.is_object())
        return Fail(sourceName, "expected an object at the top");
    for (const auto& [key, value] : doc.items()) {
        if (!IsComment(key) && key != "tricks")
            return Fail(sourceName, pl::Str("unknown key \"", key, "\""));
    }
    if (!doc.contains("tricks"))
        return Fail(sourceName, "missing \"tricks\"");
    const Json& tricks = doc["tricks"];
    if (!tricks.is_array())
        return Fail(sourceName, "tricks: expected an array");
    // The exact count also keeps the indexing in the loop below within the array.
    if (tricks.size() != static_cast<size_t>(kTrickCount))
        return Fail(sourceName, pl::Str("tricks: ", tricks.size(), " entries, expected ", kTrickCount));

    TrickTable table;
    EntryReader reader;
    for (int i = 0; i < kTrickCount; ++i) {
        reader.where = pl::Str("tricks[", i, "]");
        if (!ReadEntry(tricks[static_cast<size_t>(i)], i, reader, table))
            return Fail(sourceName, reader.error);
    }
    TrickTableLoadResult result;
    result.table = std::move(table);
    return result;
}

TrickTableLoadResult LoadTrickTableFile(const std::filesystem::path& file) {
    const std::string source = file.string();
    std::string text;
    if (std::string failure = ReadTextFile(file, kMaxFileBytes, "1 MiB", text); !failure.empty())
        return Fail(source, failure);
    return ParseTrickTable(text, source);
}

// A load failure is returned as it came, already logged. A table that loads but breaks a rule is
// dropped in favour of an error result, so callers never receive it.
TrickTableLoadResult LoadCheckedTrickTable(const std::filesystem::path& file) {
    TrickTableLoadResult result = LoadTrickTableFile(file);
    if (!result)
        return result;
    const std::vector<TrickViolation> violations = ValidateTrickTable(*result.table);
    if (violations.empty())
        return result;
    return Fail(file.string(),
                pl::Str(violations.size(), " rule violation(s), first: ", violations.front().message));
}

}  // namespace parkline
