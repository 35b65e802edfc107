/*
 * Reads and writes replays as text, one record per line. ParseReplay cleans each line and feeds it
 * to a ReplayParser, which gathers a ReplayData and uses a few flags to enforce the order: magic
 * line, header and launch lines, frame lines, then a closing frame count. ReplayWriter produces
 * the same lines while a game runs, naming frame time and screen size only when they change;
 * FrameTime and Screen fill the gaps by looking back to the latest entry. Free text in prefs and
 * item names is escaped, and floating-point numbers are written so that they read back exactly,
 * because a replay must repeat the run bit for bit.
 */
#include "app/ReplayFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <ostream>
#include <sstream>

#include "platform/Log.h"

namespace parkline {

namespace {

constexpr const char* kMagic = "parkline-replay";

// Keeps tabs and line breaks out of a field, so the ones left in the file are separators. The
// backslash is escaped as well; otherwise a value holding a backslash followed by the letter t
// would read back as a tab.
std::string Escape(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            default: out += c;
        }
    }
    return out;
}

// Undoes Escape. On failure `out` holds the part read so far, so callers must not use it.
bool Unescape(std::string_view text, std::string& out) {
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        // A backslash as the last character has nothing to escape, and the text is refused.
        if (++i >= text.size()) return false;
        switch (text[i]) {
            case '\\': out += '\\'; break;
            case 't': out += '\t'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            default: return false;
        }
    }
    return true;
}

// Replays come from files anyone can hand us; quoting their text back must
// not flood the log or send control bytes to a terminal.
std::string Quote(std::string_view text) {
    constexpr size_t kMaxShown = 32;
    std::string out = "\"";
    for (size_t i = 0; i < text.size() && i < kMaxShown; ++i) {
        // Without the unsigned cast, bytes from 0x80 up could compare as negative. A multi-byte
        // UTF-8 character shows as one question mark per byte.
        unsigned char c = static_cast<unsigned char>(text[i]);
        out += (c >= 0x20 && c < 0x7f) ? static_cast<char>(c) : '?';
    }
    if (text.size() > kMaxShown) out += "...";
    out += '"';
    return out;
}

// Gives the shortest text that reads back as the same double, whatever the locale. That takes at
// most 24 characters, so the buffer is large enough.
std::string DoubleText(double v) {
    char buffer[40];
    auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    return ec == std::errc() ? std::string(buffer, ptr) : std::string("0");
}

// The float overload matters: 0.1f becomes "0.1", where widening to double first would spell out
// 0.10000000149011612. Infinity and NaN come out as words that ReadNumber accepts.
std::string FloatText(float v) {
    char buffer[32];
    auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    return ec == std::errc() ? std::string(buffer, ptr) : std::string("0");
}

// The whole word must be the number: "12x", "+5" and an empty word fail, as does a value too large
// for T. Like the writing side, this does not depend on the locale.
template <typename T>
bool ReadNumber(std::string_view word, T& out) {
    if (word.empty()) return false;
    auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
    return ec == std::errc() && ptr == word.data() + word.size();
}

// from_chars accepts "inf" and "nan", so the finite test is needed to keep them out of frame
// times, sizes and colours.
bool ReadFloat(std::string_view word, float& out) {
    return ReadNumber(word, out) && std::isfinite(out);
}

bool ReadFrame(std::string_view word, int& frame) {
    return ReadNumber(word, frame) && frame >= 0 && frame <= pl::InputScript::kMaxFrame;
}

// Takes exactly the width HashText writes, so a hash cut short is refused instead of being read as
// a smaller number.
bool ReadHash(std::string_view word, uint64_t& out) {
    if (word.size() != 16) return false;
    auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), out, 16);
    return ec == std::errc() && ptr == word.data() + word.size();
}

// Splits at runs of spaces into at most `maxWords` words; the last keeps the rest of the line.
std::vector<std::string_view> Words(std::string_view line, size_t maxWords) {
    // The words are views into `line`, so the caller's text must outlive them.
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ') ++i;
        if (i >= line.size()) break;
        // With maxWords 2, "5 key  down" gives "5" and "key  down", inner spaces kept. Callers
        // that want a fixed count ask for one word more, so that surplus text shows up as a wrong
        // size.
        if (words.size() + 1 == maxWords) {
            // The character at i is not a space, so this search always finds something.
            size_t end = line.find_last_not_of(' ');
            words.push_back(line.substr(i, end + 1 - i));
            break;
        }
        size_t j = line.find(' ', i);
        if (j == std::string_view::npos) j = line.size();
        words.push_back(line.substr(i, j - i));
        i = j;
    }
    return words;
}

// Empty fields are kept, unlike in Words: a pref line whose value is empty still has four fields.
// The result holds at least one field, which makes f[0] valid for callers.
std::vector<std::string_view> SplitTabs(std::string_view line) {
    std::vector<std::string_view> fields;
    size_t start = 0;
    for (;;) {
        size_t tab = line.find('\t', start);
        if (tab == std::string_view::npos) {
            fields.push_back(line.substr(start));
            return fields;
        }
        fields.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
}

const char* PrefTypeWord(pl::PrefType type) {
    switch (type) {
        case pl::PrefType::Int: return "int";
        case pl::PrefType::Float: return "float";
        case pl::PrefType::String: return "string";
    }
    // Reached only if the value is none of the enumerators; the switch handles each named type.
    return "int";
}

std::string Strip(std::string_view line) {
    // Done before the pref test so that files with CRLF line ends work for those lines too. A
    // carriage return that belongs to a value is escaped and is not touched here.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // A pref line is taken as it stands: its values may hold '#' and end in spaces.
    if (line.rfind("pref\t", 0) == 0 || line.rfind("launch-items\t", 0) == 0) return std::string(line);
    // Everything from the first '#' on is a comment, which is why Failure replaces that character
    // in its text.
    size_t hash = line.find('#');
    if (hash != std::string_view::npos) line = line.substr(0, hash);
    while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
    size_t start = line.find_first_not_of(' ');
    // A blank or comment-only line becomes empty, and ParseReplay skips it while still counting
    // it.
    return start == std::string_view::npos ? std::string() : std::string(line.substr(start));
}

}  // namespace

float ReplayData::FrameTime(int frame) const {
    // Entries mark changes. With entries at frames 0 and 10, frame 9 finds 10 as the first later
    // entry and steps back to 0, while frame 10 uses its own. A frame before the first entry gets
    // 1/60 s.
    auto it = frameTimes.upper_bound(frame);
    if (it == frameTimes.begin()) return 1.0f / 60.0f;
    return std::prev(it)->second;
}

std::optional<std::pair<float, float>> ReplayData::Screen(int frame) const {
    // The same lookup as FrameTime, but with no default: the caller decides what to do before the
    // first size is known.
    auto it = screens.upper_bound(frame);
    if (it == screens.begin()) return std::nullopt;
    return std::prev(it)->second;
}

namespace {

// Reads a replay line by line; `data` and the flags are the state so far.
struct ReplayParser {
    ReplayData data;
    // Each flag closes a stage: before sawMagic only the first line is accepted, after
    // sawFrameLine header lines are refused, and after sawFrames everything is.
    bool sawMagic = false, sawFrameLine = false, sawFrames = false;
    // Starts at -1 so that a recording that names no frame comes out as 0 frames long.
    int lastFrameNamed = -1;

    // Empty when the line was read, else what is wrong with it.
    std::optional<std::string> Line(const std::string& line);

private:
    std::optional<std::string> Pref(const std::string& line);
    std::optional<std::string> Header(std::string_view keyword, std::string_view rest);
    std::optional<std::string> Launch(std::string_view keyword, std::string_view rest, const std::string& line);
    std::optional<std::string> Frames(std::string_view rest);
    std::optional<std::string> FrameLine(std::string_view keyword, std::string_view rest);
};

std::optional<std::string> ReplayParser::Line(const std::string& line) {
    if (!sawMagic) {
        // Asking for three words lets a stray third one fail the size test below.
        auto w = Words(line, 3);
        int format = 0;
        if (w.size() != 2 || w[0] != kMagic || !ReadNumber(w[1], format))
            return "not a replay file (it must start with \"parkline-replay 1\")";
        // The format must match exactly; older and newer numbers are both refused.
        if (format != kReplayFormatVersion)
            return pl::Str("replay format ", format, " is not supported (this build reads ", kReplayFormatVersion, ")");
        sawMagic = true;
        return std::nullopt;
    }
    if (sawFrames) return "nothing may follow the \"frames\" line";
    if (line.rfind("pref\t", 0) == 0) return Pref(line);
    // A prefix test only, so a word such as "launchpad" lands in Launch as well and is refused
    // there.
    if (line.rfind("launch", 0) == 0 || line.rfind("summary", 0) == 0) {
        // Item names are separated by tabs and may hold spaces, so the whole line is passed on
        // rather than split into words.
        if (line.rfind("launch-items", 0) == 0) return Launch("launch-items", {}, line);
        auto words = Words(line, 2);
        return Launch(words[0], words.size() > 1 ? words[1] : std::string_view(), line);
    }

    auto head = Words(line, 2);
    // There is a first word because ParseReplay skips empty lines and Strip removes leading
    // spaces.
    const std::string_view keyword = head[0];
    const std::string_view rest = head.size() > 1 ? head[1] : std::string_view();
    if (keyword == "version" || keyword == "scene" || keyword == "mode" || keyword == "seed" || keyword == "touch")
        return Header(keyword, rest);
    if (keyword == "frames") return Frames(rest);
    return FrameLine(keyword, rest);
}

std::optional<std::string> ReplayParser::Pref(const std::string& line) {
    if (sawFrameLine) return "pref lines belong before the first frame line";
    auto f = SplitTabs(line);
    // Tabs inside a key or value are escaped, so a valid line splits into exactly four fields.
    if (f.size() != 4) return "a pref line is pref, type, key and value, separated by tabs";
    // Whatever the store holds the recorder writes, and this reads back: an
    // empty key and a non-finite float are values a profile can hold.
    pl::PrefEntry entry;
    if (!Unescape(f[2], entry.key)) return "bad escape in a pref key";
    std::string value;
    if (!Unescape(f[3], value)) return "bad escape in a pref value";
    if (f[1] == "int") {
        entry.type = pl::PrefType::Int;
        if (!ReadNumber(std::string_view(value), entry.intValue)) return "bad int pref value " + Quote(value);
    } else if (f[1] == "float") {
        entry.type = pl::PrefType::Float;
        if (!ReadNumber(std::string_view(value), entry.floatValue)) return "bad float pref value " + Quote(value);
    } else if (f[1] == "string") {
        entry.type = pl::PrefType::String;
        entry.stringValue = value;
    } else {
        return "pref type must be int, float or string, not " + Quote(f[1]);
    }
    // The entry is added only once it has been read in full. Repeated keys are kept in file order;
    // nothing is merged here.
    data.header.prefs.push_back(std::move(entry));
    return std::nullopt;
}

std::optional<std::string> ReplayParser::Header(std::string_view keyword, std::string_view rest) {
    if (sawFrameLine) return "header lines belong before the first frame line";
    if (keyword == "version") {
        // Taken as free text: it may be empty or hold spaces.
        data.header.version = std::string(rest);
        return std::nullopt;
    }
    // Read at full width first, so the range tests below come before the casts to int and a huge
    // number cannot wrap into range. The unsigned type also makes a minus sign an error. If a
    // keyword is repeated, the last line wins.
    uint64_t v = 0;
    if (!ReadNumber(rest, v)) return pl::Str("\"", keyword, "\" needs a whole number, not ", Quote(rest));
    if (keyword == "scene") {
        if (v > 999) return "scene must be 0 to 999";
        data.header.scene = static_cast<int>(v);
    } else if (keyword == "mode") {
        if (v > 2) return "mode must be 0 to 2";
        data.header.gameMode = static_cast<int>(v);
    } else if (keyword == "seed") {
        data.header.seed = v;
    } else {
        if (v > 1) return "touch must be 0 or 1";
        data.header.touch = v == 1;
    }
    return std::nullopt;
}

std::optional<std::string> ReplayParser::Launch(std::string_view keyword, std::string_view rest,
                                                const std::string& line) {
    if (sawFrameLine) return "header lines belong before the first frame line";
    // Handled before the check for a launch line, so a summary may stand in a replay that has
    // none.
    if (keyword == "summary") {
        auto w = Words(rest, 4);
        ReplaySummary s;
        int record = 0;
        if (w.size() != 3 || !ReadNumber(w[0], s.score) || !ReadNumber(w[1], record) || record < 0 || record > 1 ||
            !ReadNumber(w[2], s.recordedAt))
            return "summary needs a score, a record flag 0 or 1 and a time";
        s.record = record == 1;
        data.header.summary = s;
        return std::nullopt;
    }
    if (keyword == "launch") {
        auto w = Words(rest, 4);
        ReplayLaunch l;
        if (w.size() != 3 || !ReadNumber(w[0], l.startFrame) || l.startFrame < 0 || !ReadNumber(w[1], l.startTime) ||
            !std::isfinite(l.startTime) || l.startTime < 0.0 || !ReadNumber(w[2], l.accumulator) ||
            !std::isfinite(l.accumulator) || l.accumulator < 0.0 || l.accumulator > 1.0)
            return "launch needs a frame count, game seconds and a physics carry of 0 to 1 s";
        // The choices start from the scene and mode read so far, so those lines must come before
        // "launch" to count. A launch-mode line can then replace the mode. A second launch line
        // starts over and drops the details gathered before it.
        l.choices.scene = data.header.scene;
        l.choices.gameMode = data.header.gameMode;
        data.header.launch = std::move(l);
        return std::nullopt;
    }
    if (!data.header.launch) return pl::Str("\"", keyword, "\" needs a \"launch\" line before it");
    run::RunChoices& c = data.header.launch->choices;
    if (keyword == "launch-items") {
        auto f = SplitTabs(line);
        // Line matched only the prefix, so the exact keyword is checked here.
        if (f[0] != "launch-items") return "unknown line " + Quote(f[0]);
        // A repeated line replaces the list instead of adding to it. The keyword alone gives an
        // empty list, while the keyword and one tab give a single empty name.
        c.itemNames.clear();
        for (size_t i = 1; i < f.size(); ++i) {
            std::string name;
            if (!Unescape(f[i], name)) return "bad escape in an item name";
            c.itemNames.push_back(std::move(name));
        }
        if (c.itemNames.size() > 64) return "too many item names";
        return std::nullopt;
    }
    // Six is one more than the longest line that uses these words, launch-hud with five, so extra
    // words are noticed.
    auto w = Words(rest, 6);
    if (keyword == "launch-mode") {
        if (w.size() != 1 || !ReadNumber(w[0], c.gameMode) || c.gameMode < 0 || c.gameMode > 2)
            return "launch-mode must be 0 to 2";
        return std::nullopt;
    }
    if (keyword == "launch-board") {
        c.challengeBoard.clear();
        for (std::string_view word : Words(rest, 64)) {
            int level = 0;
            if (!ReadNumber(word, level) || level < 0 || level > 5) return "launch-board levels must be 0 to 5";
            c.challengeBoard.push_back(level);
        }
        // The writer leaves the line out for any other size, so a board read from a replay has
        // five levels or is empty.
        if (c.challengeBoard.size() != 5) return "launch-board needs five levels";
        return std::nullopt;
    }
    if (keyword == "launch-color") {
        float v[4];
        if (w.size() != 4) return "launch-color needs four numbers";
        for (int i = 0; i < 4; ++i)
            if (!ReadFloat(w[static_cast<size_t>(i)], v[i])) return "launch-color needs four numbers";
        c.guiColor = pl::Color(v[0], v[1], v[2], v[3]);
        return std::nullopt;
    }
    if (keyword == "launch-hud") {
        int element = 0;
        float v[4];
        if (w.size() != 5 || !ReadNumber(w[0], element) || element < 0 || element > 63)
            return "launch-hud needs an element 0 to 63 and four numbers";
        for (int i = 0; i < 4; ++i)
            if (!ReadFloat(w[static_cast<size_t>(i + 1)], v[i])) return "launch-hud needs four numbers";
        const size_t k = static_cast<size_t>(element);
        // Lines may come in any order because the lists only grow. Element 3 on empty lists makes
        // both four long, with 0 to 2 at their defaults; the limit of 63 on the element bounds the
        // growth.
        if (c.guiPositions.size() <= k) c.guiPositions.resize(k + 1);
        if (c.guiSizes.size() <= k) c.guiSizes.resize(k + 1);
        c.guiPositions[k] = {v[0], v[1]};
        c.guiSizes[k] = {v[2], v[3]};
        return std::nullopt;
    }
    return "unknown line " + Quote(keyword);
}

std::optional<std::string> ReplayParser::Frames(std::string_view rest) {
    int frames = 0;
    if (!ReadFrame(rest, frames)) return "\"frames\" needs a frame count, not " + Quote(rest);
    // A count of N runs frames 0 to N - 1, so after a line naming frame 9 the count must be at
    // least 10.
    if (frames <= lastFrameNamed) return "\"frames\" is less than a frame named before it";
    // The recorder hashes at least every kHashInterval frames and at the end:
    // frames far past the last hash would play unchecked under --verify.
    if (!data.hashes.empty() && frames > data.hashes.back().frame + kHashInterval)
        return pl::Str("\"frames ", frames, "\" is far beyond the last state hash (after frame ",
                       data.hashes.back().frame, ")");
    data.frames = frames;
    sawFrames = true;
    return std::nullopt;
}

std::optional<std::string> ReplayParser::FrameLine(std::string_view keyword, std::string_view rest) {
    const bool known = keyword == "frame-time" || keyword == "screen" || keyword == "reset" || keyword == "input" ||
                       keyword == "hash" || keyword == "failure";
    if (!known) return "unknown line " + Quote(keyword);
    // Events and failure texts may contain spaces, so they stay in one piece. For the rest, four
    // is one more than the three words of a screen line.
    auto w = Words(rest, keyword == "input" || keyword == "failure" ? 2 : 4);
    int frame = 0;
    if (w.empty() || !ReadFrame(w[0], frame))
        return pl::Str("\"", keyword, "\" needs a frame number 0 to ", pl::InputScript::kMaxFrame);
    // From here on header, pref and launch lines are refused, so the settings are complete before
    // the first frame line.
    sawFrameLine = true;
    if (keyword == "frame-time") {
        float dt = 0;
        if (w.size() != 2 || !ReadFloat(w[1], dt) || dt < kMinFrameTime || dt > kMaxFrameTime)
            return pl::Str("frame-time needs a frame and seconds from ", kMinFrameTimeText, " to ",
                           kMaxFrameTimeText, ", not ", Quote(w.size() > 1 ? w[1] : std::string_view()));
        // A later line for the same frame replaces the earlier one; screens work the same way.
        data.frameTimes[frame] = dt;
    } else if (keyword == "screen") {
        float width = 0, height = 0;
        if (w.size() != 3 || !ReadFloat(w[1], width) || !ReadFloat(w[2], height) || width < kMinScreenSide ||
            height < kMinScreenSide || width > kMaxScreenSide || height > kMaxScreenSide)
            return "screen needs a frame, a width and a height, each 1 to 65536";
        data.screens[frame] = {width, height};
    } else if (keyword == "reset") {
        if (w.size() != 1) return "reset takes only a frame";
        data.resets.insert(frame);
    } else if (keyword == "input") {
        if (w.size() != 2) return "input needs a frame and an event";
        // The event goes through the input script's own parser as a one-line script, such as "5 "
        // followed by the event, so both formats share one syntax. Exactly one entry must come
        // out.
        pl::InputScript one;
        auto parsed = pl::InputScript::Parse(pl::Str(frame, ' ', w[1]), one, false);
        if (!parsed.ok || one.entries().size() != 1) {
            // The script reader quotes safely; its own line number means nothing here.
            std::string why = parsed.error;
            if (why.rfind("line 1: ", 0) == 0) why.erase(0, 8);
            return "bad input event: " + (why.empty() ? Quote(w[1]) : why);
        }
        data.input.Add(frame, one.entries()[0].event);
    } else if (keyword == "hash") {
        uint64_t value = 0;
        if (w.size() != 2 || !ReadHash(w[1], value)) return "hash needs a frame and 16 hex digits";
        // A hash is taken after a frame has run; "hash 0" could never be checked.
        if (frame < 1) return "a hash names the frames run before it, at least 1";
        // Strict order makes the last element the latest hash, which both checks against
        // kHashInterval rely on.
        if (!data.hashes.empty() && data.hashes.back().frame >= frame) return "hash frames must increase";
        data.hashes.push_back({frame, value});
    } else {
        // The text is optional; a failure line with only a frame keeps an empty one.
        data.failures.emplace_back(frame, w.size() > 1 ? std::string(w[1]) : std::string());
    }
    // A hash after N frames names frame N; every other line names a frame that runs.
    lastFrameNamed = std::max(lastFrameNamed, keyword == "hash" ? frame - 1 : frame);
    return std::nullopt;
}

}  // namespace

// `out` is assigned only on success, so after an error the caller's data is as it was. Errors go
// in result.error, while notes describe a replay that still loads.
ReplayLoadResult ParseReplay(std::string_view text, ReplayData& out) {
    ReplayParser parser;
    ReplayLoadResult result;
    // Every line the recorder writes ends in a newline; a last line without
    // one was cut off by a kill or a full disk. If it does not read, it is
    // dropped (and said so) and the rest plays, as a cut-short recording should.
    const size_t lastNewline = text.rfind('\n');
    // If the text ends in a newline, this is its full length and no line counts as unfinished. For
    // "a\nb" it is 2, where the cut-off line starts.
    const size_t unfinishedFrom = lastNewline == std::string_view::npos ? 0 : lastNewline + 1;

    int lineNumber = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string line = Strip(text.substr(pos, end - pos));
        const bool unfinished = end == text.size() && pos >= unfinishedFrom;
        pos = end + 1;
        ++lineNumber;
        if (line.empty()) continue;
        // Before the magic line nothing is forgiven: a single broken line without a newline is
        // reported as not being a replay.
        if (unfinished && parser.sawMagic) {
            // The whole parser is copied because Line may change flags or launch details before it
            // finds the error, and moving the copy back undoes all of that.
            ReplayParser kept = parser;
            if (auto error = parser.Line(line)) {
                parser = std::move(kept);
                result.notes.push_back(pl::Str("line ", lineNumber, " was cut off (", *error, "); it is dropped"));
            }
            break;
        }
        if (auto error = parser.Line(line)) {
            result.error = pl::Str("line ", lineNumber, ": ", *error);
            return result;
        }
    }
    if (!parser.sawMagic) {
        result.error = "line 1: not a replay file (it must start with \"parkline-replay 1\")";
        return result;
    }
    if (!parser.sawFrames) {
        // Without a closing count, the run ends after the last frame named: frame 41 gives 42
        // frames. A final "hash 42" names frame 41 too, so its check is still reached.
        parser.data.frames = parser.lastFrameNamed + 1;
        const auto& hashes = parser.data.hashes;
        // The limit for a replay with a closing count applies here too. Exactly kHashInterval
        // frames past the last hash is still accepted, and a replay without hashes is not limited.
        if (!hashes.empty() && parser.data.frames > hashes.back().frame + kHashInterval) {
            result.error = pl::Str("line ", lineNumber, ": the recording names frame ", parser.lastFrameNamed,
                                   ", far beyond the last state hash (after frame ", hashes.back().frame, ")");
            return result;
        }
    }
    out = std::move(parser.data);
    result.ok = true;
    return result;
}

ReplayLoadResult LoadReplay(const std::filesystem::path& file, ReplayData& out) {
    // The caller reports an error (once); only notes on a replay that loads go to the log.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        ReplayLoadResult r;
        r.error = "cannot read " + file.string();
        return r;
    }
    std::ostringstream text;
    // An empty file adds no text, and ParseReplay then refuses it for lacking the magic line.
    text << in.rdbuf();
    ReplayLoadResult r = ParseReplay(text.str(), out);
    for (const std::string& note : r.notes) pl::Log::Warn(pl::Str("replay ", file.string(), ": ", note));
    return r;
}

void ReplayWriter::Header(const ReplayHeader& h) {
    // Must come before any frame line, and the magic line must be first, because the parser
    // insists on both.
    m_out << kMagic << ' ' << kReplayFormatVersion << '\n'
          << "version " << h.version << '\n'
          << "scene " << h.scene << '\n'
          << "mode " << h.gameMode << '\n'
          << "seed " << h.seed << '\n'
          << "touch " << (h.touch ? 1 : 0) << '\n';
    for (const pl::PrefEntry& p : h.prefs) {
        std::string value;
        switch (p.type) {
            case pl::PrefType::Int: value = std::to_string(p.intValue); break;
            case pl::PrefType::Float: value = FloatText(p.floatValue); break;
            case pl::PrefType::String: value = p.stringValue; break;
        }
        m_out << "pref\t" << PrefTypeWord(p.type) << '\t' << Escape(p.key) << '\t' << Escape(value) << '\n';
    }
    if (h.launch) {
        const ReplayLaunch& l = *h.launch;
        const run::RunChoices& c = l.choices;
        // Written before the other launch lines because the parser refuses those without it. Plain
        // stream output would keep only six digits of the two times, and the replay would start
        // from a slightly different clock.
        m_out << "launch " << l.startFrame << ' ' << DoubleText(l.startTime) << ' ' << DoubleText(l.accumulator)
              << '\n'
              << "launch-mode " << c.gameMode << '\n';
        if (c.challengeBoard.size() == 5) {
            m_out << "launch-board";
            for (int level : c.challengeBoard) m_out << ' ' << level;
            m_out << '\n';
        }
        // Written even with no names; the bare keyword reads back as an empty list.
        m_out << "launch-items";
        for (const std::string& name : c.itemNames) m_out << '\t' << Escape(name);
        m_out << '\n';
        // Each line carries a position and a size, so elements that have only one of the two are
        // left out.
        for (size_t k = 0; k < c.guiPositions.size() && k < c.guiSizes.size(); ++k)
            m_out << "launch-hud " << k << ' ' << FloatText(c.guiPositions[k].x) << ' '
                  << FloatText(c.guiPositions[k].y) << ' ' << FloatText(c.guiSizes[k].x) << ' '
                  << FloatText(c.guiSizes[k].y) << '\n';
        m_out << "launch-color " << FloatText(c.guiColor.r) << ' ' << FloatText(c.guiColor.g) << ' '
              << FloatText(c.guiColor.b) << ' ' << FloatText(c.guiColor.a) << '\n';
    }
    if (h.summary)
        m_out << "summary " << h.summary->score << ' ' << (h.summary->record ? 1 : 0) << ' ' << h.summary->recordedAt
              << '\n';
}

void ReplayWriter::BeginFrame(int frame, float frameTime, float screenWidth, float screenHeight) {
    // The game cuts longer frames to kMaxFrameTime itself, so recording the cut
    // value plays the same; the reader takes nothing outside the range.
    frameTime = std::clamp(std::isfinite(frameTime) ? frameTime : kMaxFrameTime, kMinFrameTime, kMaxFrameTime);
    // Compares the bits, so even the smallest change is recorded. A steady 0.02 s for 100 frames
    // takes one line at the first frame, and FrameTime supplies the rest.
    if (!m_frameTime || std::memcmp(&*m_frameTime, &frameTime, sizeof frameTime) != 0) {
        m_out << "frame-time " << frame << ' ' << FloatText(frameTime) << '\n';
        m_frameTime = frameTime;
    }
    std::pair<float, float> screen{screenWidth, screenHeight};
    // A size the reader refuses (a minimised window) keeps the last one.
    const bool usable = std::isfinite(screenWidth) && std::isfinite(screenHeight) && screenWidth >= kMinScreenSide &&
                        screenHeight >= kMinScreenSide && screenWidth <= kMaxScreenSide && screenHeight <= kMaxScreenSide;
    // The first usable size is always written, since m_screen is still empty then.
    if (usable && (!m_screen || *m_screen != screen)) {
        m_out << "screen " << frame << ' ' << FloatText(screenWidth) << ' ' << FloatText(screenHeight) << '\n';
        m_screen = screen;
    }
}

void ReplayWriter::Reset(int frame) { m_out << "reset " << frame << '\n'; }

bool ReplayWriter::Input(int frame, const pl::InputEvent& event) {
    pl::InputScript one;
    // An event the script cannot hold writes nothing, and the caller is told through the result.
    if (!one.Add(frame, event)) return false;
    // The script writes "<frame> <event>"; the replay prefixes its keyword.
    m_out << "input " << one.Write();
    return true;
}

void ReplayWriter::Hash(int frame, uint64_t value) {
    m_out << "hash " << frame << ' ' << HashText(value) << '\n';
    // Hands everything up to this hash to the system, so a recording that is killed later can
    // still be played that far.
    m_out.flush();
}

void ReplayWriter::Failure(int frame, const std::string& text) {
    // The text is not escaped, so this loses detail: "a#b" reads back as "a b". A line break would
    // start a new record, and Strip would cut the text at a '#'.
    std::string oneLine = text;
    for (char& c : oneLine)
        if (c == '\n' || c == '\r' || c == '#') c = ' ';
    m_out << "failure " << frame << ' ' << oneLine << '\n';
}

// Must be the last call, since the parser accepts nothing after this line.
void ReplayWriter::End(int frames) {
    m_out << "frames " << frames << '\n';
    m_out.flush();
}

// A failed stream stays failed until it is cleared, so one check at the end also covers the
// earlier writes.
bool ReplayWriter::good() const { return static_cast<bool>(m_out); }

std::string HashText(uint64_t value) {
    char buffer[17];
    static const char* kDigits = "0123456789abcdef";
    // Fills from the right, lowest four bits first, and keeps leading zeros: 255 becomes
    // "00000000000000ff", the fixed width ReadHash requires.
    for (int i = 15; i >= 0; --i) {
        buffer[i] = kDigits[value & 0xf];
        value >>= 4;
    }
    buffer[16] = '\0';
    return buffer;
}

}  // namespace parkline
