/*
 * Turns two data files into the menu's words: menu.json through ParseMenuTexts and tricks.md
 * through MarkdownTable and TrickListLinesFrom. The parsers work on text already in memory and
 * touch no file; the two Shared functions do the reading, on first use, and keep the result for
 * the rest of the run. A failure is logged and kept as an empty result, so the file is not tried
 * again before a restart.
 */
#include "content/menu/MenuTexts.h"

#include <nlohmann/json.hpp>

#include <sstream>

#include "content/DataFolder.h"
#include "content/TextFile.h"
#include "platform/JsonNesting.h"
#include "platform/Log.h"

namespace parkline {

namespace {

// Limits both menu.json and tricks.md. The text "256 KiB" passed beside it at each call has to
// change with it.
constexpr std::uintmax_t kMaxMenuFileBytes = 256 * 1024;

// Carriage returns count as blanks because getline leaves them on lines that end in CR LF: "  X-Up
// \r" becomes "X-Up".
std::string Trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t\r");
    // A blank string has to leave here, since substr with npos as its start would throw.
    if (a == std::string::npos)
        return std::string();
    const size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// Appends to `out` as it goes, so after a failure the entries before the bad one are still in it;
// ParseMenuTexts passes scratch lists for that reason. An empty list is accepted here.
bool StringList(const nlohmann::json& doc, const char* key, std::vector<std::string>& out, std::string& error) {
    // The key is tested first because operator[] on a const JSON object must not be given a
    // missing key.
    if (!doc.contains(key) || !doc[key].is_array()) {
        error = std::string(key) + ": a list of texts is needed";
        return false;
    }
    for (const auto& v : doc[key]) {
        if (!v.is_string()) {
            error = std::string(key) + ": every entry must be a text";
            return false;
        }
        out.push_back(v.get<std::string>());
    }
    return true;
}

std::string FileLink(const std::filesystem::path& folder, const std::string& page) {
    return "file://" + (folder / page).lexically_normal().string();
}

}  // namespace

std::filesystem::path MenuDataFolder() { return GameDataFolder() / "menu"; }

// Fills a local MenuTexts and moves it to `out` at the very end, so on false `out` is as the
// caller left it and `error` names the first problem met.
bool ParseMenuTexts(const std::string& text, const std::filesystem::path& pageFolder, MenuTexts& out,
                    std::string& error) {
    // Measured on the raw text before the parser runs; a depth of 16 passes, 17 is refused.
    if (pl::JsonNestingDepth(text) > 16) {
        error = "nested too deeply";
        return false;
    }
    // The last argument turns exceptions off: malformed text comes back as a discarded value,
    // tested next.
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = "not a JSON object";
        return false;
    }
    MenuTexts t;
    std::vector<std::string> skills;
    if (!StringList(doc, "gameModeTitles", t.gameModeTitles, error) ||
        !StringList(doc, "gameModeText", t.gameModeText, error) || !StringList(doc, "tips", t.tips, error) ||
        !StringList(doc, "skillNames", skills, error))
        return false;
    if (t.gameModeTitles.size() != 3 || t.gameModeText.size() != 3) {
        error = "three game mode titles and three explanations are needed";
        return false;
    }
    if (t.tips.empty()) {
        error = "tips: at least one tip is needed";
        return false;
    }
    // skillNames is a fixed array, so the count must match before the copy below or it would write
    // past the end.
    if (skills.size() != t.skillNames.size()) {
        error = "skillNames: six names are needed";
        return false;
    }
    std::copy(skills.begin(), skills.end(), t.skillNames.begin());
    // Links are optional: a missing or non-text entry leaves its address empty and is no error.
    const auto& links = doc.contains("links") ? doc["links"] : nlohmann::json::object();
    for (auto [key, dest] : {std::pair{"howto", &t.howToLink}, std::pair{"privacy", &t.privacyLink},
                             std::pair{"rating", &t.ratingLink}})
        if (links.is_object() && links.contains(key) && links[key].is_string())
            *dest = FileLink(pageFolder, links[key].get<std::string>());
    out = std::move(t);
    return true;
}

const MenuTexts& SharedMenuTexts() {
    static const MenuTexts texts = [] {
        MenuTexts t;
        const std::filesystem::path file = MenuDataFolder() / "menu.json";
        std::string text, error;
        // An empty `error` means the file was read; only then does the parser run, and it reports
        // through the same string.
        error = ReadTextFile(file, kMaxMenuFileBytes, "256 KiB", text);
        if (error.empty() && ParseMenuTexts(text, MenuDataFolder(), t, error))
            return t;
        pl::Log::Error(pl::Str("menu.json: ", error));
        return MenuTexts{};
    }();
    return texts;
}

// Reads one table: the first whose lines start with "|" after the matching heading. Any later
// heading, of whatever level, ends the section, and the first line without a leading "|" ends the
// table. An unknown heading gives no rows.
std::vector<std::vector<std::string>> MarkdownTable(const std::string& markdown, const std::string& heading) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(markdown);
    std::string line;
    bool inSection = false, inTable = false;
    int tableRow = 0;
    while (std::getline(in, line)) {
        if (line.rfind("#", 0) == 0) {
            if (inSection)
                break;
            inSection = Trim(line.substr(line.find_first_not_of('#'))) == heading;
            continue;
        }
        if (!inSection)
            continue;
        if (line.rfind("|", 0) != 0) {
            if (inTable)
                break;
            continue;
        }
        inTable = true;
        if (tableRow++ < 2)
            continue;  // the header and the separator
        std::vector<std::string> cells;
        std::string cell;
        // The leading "|" is cut off first, or every row would start with an empty cell: "| a | b
        // |" gives "a" and "b".
        std::istringstream cellsIn(line.substr(1));
        while (std::getline(cellsIn, cell, '|'))
            cells.push_back(Trim(cell));
        // Blanks or a carriage return after the closing "|" leave one empty cell at the end,
        // dropped here.
        if (!cells.empty() && cells.back().empty())
            cells.pop_back();
        rows.push_back(std::move(cells));
    }
    return rows;
}

// Columns are picked by position, so reordering them in tricks.md changes the lines. Rows with too
// few cells are skipped without a message, and the manuals come before the grind poses in the
// grind list.
TrickListLines TrickListLinesFrom(const std::string& markdown) {
    TrickListLines out;
    for (const auto& r : MarkdownTable(markdown, "Trick inputs"))
        if (r.size() >= 6)
            out.tricks.push_back(r[3] + "   " + r[1] + "   " + r[5]);
    // Keeps the second column up to its first comma, "a, b" becoming "a"; without a comma the
    // whole cell stays, as find then returns npos.
    for (const auto& r : MarkdownTable(markdown, "Manuals"))
        if (r.size() >= 5)
            out.grinds.push_back(r[2] + " / " + r[3] + "   " + r[1].substr(0, r[1].find(',')) + "   " + r[4]);
    for (const auto& r : MarkdownTable(markdown, "Grind poses"))
        if (r.size() >= 4)
            out.grinds.push_back(r[2] + "   " + r[1] + "   " + r[3]);
    return out;
}

const TrickListLines& SharedTrickListLines() {
    static const TrickListLines lines = [] {
        std::string text;
        const std::string error =
            ReadTextFile(GameDataFolder() / "tricks.md", kMaxMenuFileBytes, "256 KiB", text);
        if (!error.empty()) {
            pl::Log::Error(pl::Str("tricks.md: ", error));
            return TrickListLines{};
        }
        return TrickListLinesFrom(text);
    }();
    return lines;
}

}  // namespace parkline
