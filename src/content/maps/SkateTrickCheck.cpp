/*
 * Checks whether the trick labels a map's skate spots ask for can be built from the rider's trick
 * table. A label is read from the front: an optional spin, an optional flip word, then parts
 * joined by " to ", each looked up in name sets taken from the table. Reasons travel as text,
 * where an empty string means no objection, and the first objection ends the reading of that
 * label. The reasons for a whole map are gathered in order, and the last step logs the first one
 * with a count of the others.
 */
#include "content/maps/SkateTrickCheck.h"

#include <charconv>
#include <set>

#include "platform/Format.h"
#include "platform/Log.h"

namespace parkline {

namespace {

// The rider's repeat words (multiplier words), from "Double " on.
constexpr const char* kRepeatWords[] = {
    "Double ",  "Triple ",  "Quadruple ", "Quintuple ", "Sextuple ",   "Septuple ",        "Octuple ",
    "Nonuple ", "Decuple ", "Undecuple ", "Duocuple ",  "Tredecuple ", "Quattuordecuple ", "Quindecuple ",
};
// A flip starts at most twice in one air.
constexpr const char* kFlipWords[] = {"Double Flip ", "Flip "};

// The whole text must be a number: "12a" fails although `out` then already holds 12, so use `out`
// only after a true result. Empty text and values too large for an int fail too. A minus sign is
// accepted, so callers check the range themselves.
bool ParseWhole(std::string_view text, int& out) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

bool StartsWith(std::string_view s, std::string_view head) {
    return s.size() >= head.size() && s.substr(0, head.size()) == head;
}

// The std::less<> comparison lets the sets be searched with a string_view, without making a string
// for each lookup.
struct Names {
    std::set<std::string, std::less<>> all;         // every name a trick label shows
    std::set<std::string, std::less<>> repeatable;  // those an alias state repeats
    std::set<std::string, std::less<>> manuals;
};

Names NamesOf(const TrickTable& table) {
    Names n;
    for (size_t i = 0; i < table.TrickNames.size(); ++i) {
        const int index = static_cast<int>(i);
        if (IsAliasState(index)) {
            // An alias state's entry holds the index of another state as text: "12" marks the name
            // at index 12 as repeatable. Entries that are no number or point outside the table are
            // passed over.
            int target = -1;
            if (ParseWhole(table.TrickNames[i], target) && target >= 0 &&
                target < static_cast<int>(table.TrickNames.size()))
                n.repeatable.insert(table.TrickNames[static_cast<size_t>(target)]);
            continue;
        }
        n.all.insert(table.TrickNames[i]);
        if (ManualKindOfState(index) != 0)
            n.manuals.insert(table.TrickNames[i]);
    }
    return n;
}

// Why `part` is no trick of the label (the repeat word included), or "".
std::string WhyNoPart(const Names& names, std::string_view part) {
    // The full name is tried before any repeat word is cut off, so a trick whose own name begins
    // with such a word is still found.
    if (names.all.count(part))
        return {};
    for (const char* word : kRepeatWords)
        if (StartsWith(part, word)) {
            const std::string_view rest = part.substr(std::string_view(word).size());
            if (names.repeatable.count(rest))
                return {};
            // The trick exists but no alias repeats it, which deserves a clearer reason than an
            // unknown name.
            if (names.all.count(rest))
                return pl::Str("\"", rest, "\" is never repeated, so nothing reads \"", part, "\"");
        }
    return pl::Str("\"", part, "\" names no trick");
}

}  // namespace

std::string WhyNoLabelReads(const TrickTable& table, std::string_view label) {
    const Names names = NamesOf(table);
    std::string_view rest = label;

    // The spin: half turns written as a whole number of degrees.
    const size_t space = rest.find(' ');
    // Only a first word made wholly of digits counts as a spin; anything else stays in place and
    // is read as part of a flip or trick.
    if (space != std::string_view::npos && space > 0 &&
        rest.substr(0, space).find_first_not_of("0123456789") == std::string_view::npos) {
        int degrees = 0;
        // 180 and 540 pass; 90, 0 and "0180" do not, nor does a number too large for an int.
        if (!ParseWhole(rest.substr(0, space), degrees) || degrees <= 0 || degrees % 180 != 0 ||
            rest[0] == '0')
            return pl::Str("a spin of \"", rest.substr(0, space), "\" is not a whole number of half turns");
        rest = rest.substr(space + 1);
    }
    // At most one flip word is removed. A plain "Double " before a trick does not match here and
    // is left for WhyNoPart to read as a repeat word.
    for (const char* flip : kFlipWords)
        if (StartsWith(rest, flip)) {
            rest = rest.substr(std::string_view(flip).size());
            break;
        }
    if (rest.empty())
        return "no trick after the spin and flips";

    std::vector<std::string_view> parts;
    // "A to B to C" becomes three parts, and a label without " to " becomes one. The parts are
    // views into `label`, so they are good only while its text lives.
    for (size_t at = 0;;) {
        const size_t join = rest.find(" to ", at);
        parts.push_back(rest.substr(at, join == std::string_view::npos ? std::string_view::npos : join - at));
        if (join == std::string_view::npos)
            break;
        at = join + 4;
    }
    for (size_t i = 0; i < parts.size(); ++i) {
        if (std::string why = WhyNoPart(names, parts[i]); !why.empty())
            return why;
        // A manual may stand alone or come last, but a part after it is refused.
        if (names.manuals.count(parts[i]) && i + 1 < parts.size())
            return pl::Str("a manual's label is never extended, so nothing follows \"", parts[i], "\"");
    }
    return {};
}

std::vector<std::string> ImpossibleSkateTricks(const MapDocument& map, const TrickTable& table) {
    std::vector<std::string> faults;
    if (!map.skate)
        return faults;
    for (size_t s = 0; s < map.skate->size(); ++s) {
        const SkateSpotSpec& spot = (*map.skate)[s];
        for (size_t t = 0; t < spot.tricks.size(); ++t)
            for (const std::string& label : spot.tricks[t]) {
                // An empty label asks for no trick, so it is not a fault.
                if (label.empty())
                    continue;
                const std::string why = WhyNoLabelReads(table, label);
                // Spots are numbered from 0, as in the document's path, but tricks from 1.
                if (!why.empty())
                    faults.push_back(pl::Str("skate.spots[", s, "] (", spot.name, "), trick ", t + 1, ": \"",
                                             label, "\" is no trick label: ", why));
            }
    }
    return faults;
}

// Returns the line it logged as an error. An empty result can also mean that the map has no skate
// part or that the table did not load, so it does not prove the tricks were checked.
std::string CheckSkateTricks(const MapDocument& map, std::string_view sourceName) {
    if (!map.skate)
        return {};
    // Loaded once, at the first map with a skate part, and kept for the whole process. A failed
    // load is kept too, so later maps get the warning again instead of a new attempt.
    static const TrickTableLoadResult table = LoadCheckedTrickTable();
    if (!table.ok()) {
        pl::Log::Warn(pl::Str(sourceName, ": S-K-A-T-E tricks not checked, the trick table does not load"));
        return {};
    }
    const std::vector<std::string> faults = ImpossibleSkateTricks(map, *table.table);
    if (faults.empty())
        return {};
    std::string line = pl::Str(sourceName, ": ", faults.front());
    // With three faults the line shows the first and ends in "(and 2 more)".
    if (faults.size() > 1)
        line += pl::Str(" (and ", faults.size() - 1, " more)");
    pl::Log::Error(line);
    return line;
}

}  // namespace parkline
