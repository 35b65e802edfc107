/*
 * Turns line-based text into a list of input events stamped with frames, hands those events out
 * frame by frame, and writes the list back as text. Parse and Load both run ParseText, which
 * splits the text into lines and fields and passes them to ParseLine, where a LineReader checks
 * them one by one; the first bad line ends the parse. Parsing fills a local list that replaces the
 * script's own only on success. Collect and Add find their place by binary search, so m_entries
 * must stay sorted by frame. Add refuses values the format cannot hold, which keeps Write's output
 * readable by Parse.
 */
#include "platform/InputScript.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <fstream>
#include <optional>

#include "platform/Log.h"

namespace pl {
namespace {

// Scripts come from files anyone can hand us; quoting a token back must not
// flood the log or write control bytes into it.
std::string Quote(std::string_view token) {
    // The cap counts bytes: a token of 40 letters is shown as its first 32 followed by "..."
    // inside the quotes.
    constexpr size_t kMaxShown = 32;
    std::string out = "\"";
    for (size_t i = 0; i < token.size() && i < kMaxShown; ++i) {
        unsigned char c = static_cast<unsigned char>(token[i]);
        out += (c >= 0x20 && c < 0x7f) ? static_cast<char>(c) : '?';
    }
    if (token.size() > kMaxShown)
        out += "...";
    out += '"';
    return out;
}

bool IsSpace(char c) {
    // '\r' counts as a blank, so files with Windows line endings parse the same way. '\n' is
    // absent because ParseText has already split on it.
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// The fields are views into `line`, not copies, so the script text must outlive them.
std::vector<std::string_view> SplitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsSpace(line[i]))
            ++i;
        size_t start = i;
        while (i < line.size() && !IsSpace(line[i]))
            ++i;
        // Trailing blanks leave start equal to i, and this test keeps them from adding an empty
        // field. " 3  key " gives just "3" and "key".
        if (i > start)
            fields.push_back(line.substr(start, i - start));
    }
    return fields;
}

// A whole number written with digits only (no sign, no spaces), up to `max`.
std::optional<long long> ParseWhole(std::string_view token, long long max) {
    // Eighteen digits always fit in a long long, so the conversion below cannot overflow. Leading
    // zeros count towards the limit.
    if (token.empty() || token.size() > 18)
        return std::nullopt;
    // from_chars would accept a minus sign, so "-0" would pass as 0 without this digit check.
    for (char c : token) {
        if (c < '0' || c > '9')
            return std::nullopt;
    }
    long long value = 0;
    auto [ptr, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
    if (ec != std::errc() || ptr != token.data() + token.size() || value > max)
        return std::nullopt;
    return value;
}

std::optional<float> ParseFinite(std::string_view token) {
    if (token.empty())
        return std::nullopt;
    float value = 0.0f;
    auto [ptr, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
    // ptr must reach the end of the token, or "1.5x" would read as 1.5. from_chars also accepts
    // "inf" and "nan", which the isfinite test turns away; "1e50" already fails in ec as out of
    // float range.
    if (ec != std::errc() || ptr != token.data() + token.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Reads the fields of one line in order; the first problem becomes the error.
class LineReader {
public:
    LineReader(int lineNumber, std::vector<std::string_view> fields)
        : m_line(lineNumber), m_fields(std::move(fields)) {}

    // The error text doubles as the failure flag. Fail puts "line N: " in front, so a recorded
    // error is never empty.
    bool failed() const { return !m_error.empty(); }
    const std::string& error() const { return m_error; }

    std::optional<std::string_view> Next(std::string_view what) {
        // After a failure no more fields are handed out, so a caller may make several reads in a
        // row and check once at the end.
        if (failed())
            return std::nullopt;
        if (m_next >= m_fields.size()) {
            Fail(Str("missing ", what));
            return std::nullopt;
        }
        return m_fields[m_next++];
    }

    std::optional<float> Number(std::string_view what) {
        auto token = Next(what);
        if (!token)
            return std::nullopt;
        auto value = ParseFinite(*token);
        if (!value)
            Fail(Str(what, " must be a finite number in float range, got ", Quote(*token)));
        return value;
    }

    std::optional<Vector2> Position() {
        // Both reads run before the check. If x is bad, the read of y returns nothing at once and
        // the error about x stands.
        auto x = Number("x");
        auto y = Number("y");
        if (!x || !y)
            return std::nullopt;
        return Vector2{*x, *y};
    }

    // Called once all fields are read: anything left over is an error.
    bool Finish() {
        if (failed())
            return false;
        // m_next is the index of the first unread field, so the error quotes the first surplus
        // one.
        if (m_next < m_fields.size()) {
            Fail(Str("unexpected extra field ", Quote(m_fields[m_next])));
            return false;
        }
        return true;
    }

    void Fail(const std::string& what) {
        // Keeps the first error; later calls change nothing.
        if (!failed())
            m_error = Str("line ", m_line, ": ", what);
    }

private:
    int m_line;
    std::vector<std::string_view> m_fields;
    size_t m_next = 0;
    std::string m_error;
};

// Exact, case-sensitive match. The words must stay the same as those in TouchPhaseWord, or Write
// would produce lines that cannot be read back.
std::optional<TouchPhase> TouchPhaseFromWord(std::string_view word) {
    if (word == "began")
        return TouchPhase::Began;
    if (word == "moved")
        return TouchPhase::Moved;
    if (word == "stationary")
        return TouchPhase::Stationary;
    if (word == "ended")
        return TouchPhase::Ended;
    if (word == "canceled")
        return TouchPhase::Canceled;
    return std::nullopt;
}

const char* TouchPhaseWord(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Began:
            return "began";
        case TouchPhase::Moved:
            return "moved";
        case TouchPhase::Stationary:
            return "stationary";
        case TouchPhase::Ended:
            return "ended";
        case TouchPhase::Canceled:
            return "canceled";
    }
    // Reached only for a value outside the enum. Add refuses such phases and parsing yields only
    // the five above.
    return "canceled";
}

const char* PointerWord(PointerEvent::Kind kind) {
    switch (kind) {
        case PointerEvent::Kind::Down:
            return "down";
        case PointerEvent::Kind::Up:
            return "up";
        case PointerEvent::Kind::Move:
            return "move";
    }
    return "move";
}

// One non-blank line after its comment is cut off. Returns the error text, or
// nothing when the event was stored in `frame` and `event`.
std::optional<std::string> ParseLine(int lineNumber, std::vector<std::string_view> fields, int& frame,
                                     InputEvent& event) {
    LineReader in(lineNumber, std::move(fields));

    auto frameToken = in.Next("frame");
    // Dereferenced without a check: ParseText skips lines that have no fields, so the first Next
    // has a token to return. A new caller must keep to that.
    auto frameValue = ParseWhole(*frameToken, InputScript::kMaxFrame);
    if (!frameValue) {
        in.Fail(Str("frame must be a whole number from 0 to ", InputScript::kMaxFrame, ", got ",
                    Quote(*frameToken)));
        return in.error();
    }
    // The cast cannot lose anything, since ParseWhole has capped the value at kMaxFrame. `frame`
    // is set before the rest of the line is checked, so it means something only when no error is
    // returned.
    frame = static_cast<int>(*frameValue);

    auto kind = in.Next("event kind (key, touch, tilt, pointer or pad)");
    if (!kind)
        return in.error();

    if (*kind == "key") {
        auto direction = in.Next("down or up");
        if (!direction)
            return in.error();
        if (*direction != "down" && *direction != "up") {
            in.Fail(Str("key event needs down or up, got ", Quote(*direction)));
            return in.error();
        }
        auto name = in.Next("key name");
        if (!name)
            return in.error();
        // More than one spelling can name a key: "7" and "Alpha7" give the same one, and Write
        // later uses the long form.
        auto key = KeyFromName(*name);
        if (!key) {
            in.Fail(Str("unknown key name ", Quote(*name)));
            return in.error();
        }
        // Finish comes before the assignment, so a line with a surplus field never yields an
        // event.
        if (!in.Finish())
            return in.error();
        event = KeyEvent{*key, *direction == "down"};
    } else if (*kind == "touch") {
        auto idToken = in.Next("finger id");
        if (!idToken)
            return in.error();
        // The INT_MAX limit makes the later cast to int exact; 2147483648 is refused here.
        auto id = ParseWhole(*idToken, INT_MAX);
        if (!id) {
            in.Fail(Str("finger id must be a whole number from 0 to ", INT_MAX, ", got ", Quote(*idToken)));
            return in.error();
        }
        auto phaseWord = in.Next("touch phase");
        if (!phaseWord)
            return in.error();
        auto phase = TouchPhaseFromWord(*phaseWord);
        if (!phase) {
            in.Fail(Str("unknown touch phase ", Quote(*phaseWord),
                        " (expected began, moved, stationary, ended or canceled)"));
            return in.error();
        }
        auto position = in.Position();
        if (!position || !in.Finish())
            return in.error();
        event = TouchEvent{static_cast<int>(*id), *phase, *position};
    } else if (*kind == "tilt") {
        auto x = in.Number("x");
        auto y = in.Number("y");
        auto z = in.Number("z");
        // One check covers all three reads, because the reader keeps the first error and Finish
        // runs only if they all succeeded.
        if (!x || !y || !z || !in.Finish())
            return in.error();
        event = TiltEvent{Vector3{*x, *y, *z}};
    } else if (*kind == "pointer") {
        auto word = in.Next("down, up or move");
        if (!word)
            return in.error();
        PointerEvent::Kind pointerKind;
        if (*word == "down") {
            pointerKind = PointerEvent::Kind::Down;
        } else if (*word == "up") {
            pointerKind = PointerEvent::Kind::Up;
        } else if (*word == "move") {
            pointerKind = PointerEvent::Kind::Move;
        } else {
            in.Fail(Str("pointer event needs down, up or move, got ", Quote(*word)));
            return in.error();
        }
        auto position = in.Position();
        if (!position || !in.Finish())
            return in.error();
        event = PointerEvent{pointerKind, *position};
    } else if (*kind == "pad") {
        auto word = in.Next("button, axis, connected or disconnected");
        if (!word)
            return in.error();
        // These two words take no further fields, so the line must end here. The control and value
        // of the event are unused and set to zero.
        if (*word == "connected" || *word == "disconnected") {
            if (!in.Finish())
                return in.error();
            event = PadEvent{*word == "connected" ? PadEvent::Kind::Connected : PadEvent::Kind::Disconnected,
                             0, 0.0f};
        } else if (*word == "button") {
            auto direction = in.Next("down or up");
            if (!direction)
                return in.error();
            if (*direction != "down" && *direction != "up") {
                in.Fail(Str("pad button event needs down or up, got ", Quote(*direction)));
                return in.error();
            }
            auto name = in.Next("pad button name");
            if (!name)
                return in.error();
            auto button = PadButtonFromName(*name);
            if (!button) {
                in.Fail(Str("unknown pad button ", Quote(*name)));
                return in.error();
            }
            if (!in.Finish())
                return in.error();
            // control holds the button's enum value as an int, and for axis events the axis's.
            // Write casts it back according to kind.
            event = PadEvent{*direction == "down" ? PadEvent::Kind::ButtonDown : PadEvent::Kind::ButtonUp,
                             static_cast<int>(*button), 0.0f};
        } else if (*word == "axis") {
            auto name = in.Next("pad axis name");
            if (!name)
                return in.error();
            auto axis = PadAxisFromName(*name);
            if (!axis) {
                in.Fail(Str("unknown pad axis ", Quote(*name)));
                return in.error();
            }
            auto value = in.Number("axis value");
            if (!value || !in.Finish())
                return in.error();
            // Both ends are allowed, and Number has already refused NaN. As Finish ran first, a
            // line with value 1.5 and a surplus field is reported for the surplus field.
            if (*value < -1.0f || *value > 1.0f) {
                in.Fail(Str("pad axis value must lie from -1 to 1, got ", *value));
                return in.error();
            }
            event = PadEvent{PadEvent::Kind::Axis, static_cast<int>(*axis), *value};
        } else {
            in.Fail(Str("pad event needs button, axis, connected or disconnected, got ", Quote(*word)));
            return in.error();
        }
    } else {
        in.Fail(Str("unknown event ", Quote(*kind), " (expected key, touch, tilt, pointer or pad)"));
        return in.error();
    }
    return std::nullopt;
}

InputScriptParseResult ParseText(std::string_view text, std::vector<InputScript::Entry>& entries) {
    int lineNumber = 0;
    size_t start = 0;
    // The <= gives the text after the last '\n' a turn, even when it is empty. For "a\nb", size 3,
    // start goes 0, 2, 4 and the loop ends after two lines.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        // Stops before the next increment could overflow the signed counter.
        if (lineNumber == INT_MAX)
            return {false, Str("line ", lineNumber, ": too many lines")};

        // The cut happens before splitting and needs no blank in front: "12 key down A#jump" reads
        // as "12 key down A".
        size_t hash = line.find('#');
        if (hash != std::string_view::npos)
            line = line.substr(0, hash);
        std::vector<std::string_view> fields = SplitFields(line);
        // Blank and comment-only lines are skipped after being counted, so line numbers in errors
        // match the file.
        if (fields.empty())
            continue;

        int frame = 0;
        InputEvent event;
        if (auto error = ParseLine(lineNumber, std::move(fields), frame, event))
            return {false, *error};
        entries.push_back({frame, event});
    }
    // Lines may name frames in any order, while Collect and Add need them sorted. The sort must be
    // stable: frames 5, 2, 5 become 2, 5, 5 with the two events of frame 5 still in file order.
    std::stable_sort(
        entries.begin(), entries.end(),
        [](const InputScript::Entry& a, const InputScript::Entry& b) { return a.frame < b.frame; });
    return {true, {}};
}

// Shortest text that reads back as exactly the same float.
void WriteNumber(std::string& out, float v) {
    // Ample for the shortest form of a float: "-1.1754944e-38" takes 14 characters.
    char buffer[32];
    auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    if (ec != std::errc()) {
        out += '0';
        return;
    }
    out.append(buffer, ptr);
}

// The gate for Add. It applies limits like those of ParseLine to events built in code, whose enum
// values and numbers have not been through the parser.
bool Representable(const InputEvent& event) {
    auto finite2 = [](Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); };
    if (const auto* key = std::get_if<KeyEvent>(&event))
        return IsValidKey(key->key);
    if (const auto* touch = std::get_if<TouchEvent>(&event)) {
        int phase = static_cast<int>(touch->phase);
        // The upper bound relies on Canceled being the last phase. A phase added after it would be
        // refused until this test is changed; Move plays the same part for pointer kinds below.
        return touch->fingerId >= 0 && phase >= 0 && phase <= static_cast<int>(TouchPhase::Canceled) &&
               finite2(touch->position);
    }
    if (const auto* tilt = std::get_if<TiltEvent>(&event)) {
        Vector3 a = tilt->acceleration;
        return std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(a.z);
    }
    if (const auto* pointer = std::get_if<PointerEvent>(&event)) {
        int kind = static_cast<int>(pointer->kind);
        return kind >= 0 && kind <= static_cast<int>(PointerEvent::Kind::Move) && finite2(pointer->position);
    }
    if (const auto* pad = std::get_if<PadEvent>(&event)) {
        switch (pad->kind) {
            case PadEvent::Kind::Connected:
            case PadEvent::Kind::Disconnected:
                return true;
            case PadEvent::Kind::ButtonDown:
            case PadEvent::Kind::ButtonUp:
                // Keeps control within the button names, since Write casts it to PadButton without
                // another check. The axis case does the same for PadAxis.
                return pad->control >= 0 && pad->control < kPadButtonCount;
            case PadEvent::Kind::Axis:
                return pad->control >= 0 && pad->control < kPadAxisCount && std::isfinite(pad->value) &&
                       pad->value >= -1.0f && pad->value <= 1.0f;
        }
    }
    // Reached when the event is none of the types above or a pad event has a kind outside its
    // enum.
    return false;
}

}  // namespace

InputScriptParseResult InputScript::Parse(std::string_view text, InputScript& out, bool logError) {
    InputScriptParseResult result;
    std::vector<Entry> entries;
    try {
        // Works on the local list, so a failure halfway through the text leaves `out` untouched.
        // The move further down is the only place `out` changes.
        result = ParseText(text, entries);
    } catch (const std::exception& e) {  // only allocation can throw here
        result = {false, Str("input script could not be read: ", e.what())};
    }
    if (!result.ok) {
        if (logError)
            Log::Warn(Str("input script: ", result.error));
        return result;
    }
    out.m_entries = std::move(entries);
    return result;
}

InputScriptParseResult InputScript::Load(const std::filesystem::path& file, InputScript& out) {
    InputScriptParseResult result;
    std::vector<Entry> entries;
    try {
        std::error_code ec;
        std::ifstream in;
        // A directory is not opened, so it ends in the same "cannot read" error as a missing file.
        if (!std::filesystem::is_directory(file, ec))
            in.open(file, std::ios::binary);
        std::string text;
        char buffer[1 << 16];
        // The last, short read puts the stream in a failed state but still delivers bytes, hence
        // the gcount test. A file of 70000 bytes gives 65536, then 4464, then 0, which ends the
        // loop.
        while (in.is_open() && (in.read(buffer, sizeof buffer) || in.gcount() > 0)) {
            text.append(buffer, static_cast<size_t>(in.gcount()));
        }
        // Reaching the end of the file sets the eof and fail bits but not bad, so bad() singles
        // out a real read error.
        if (!in.is_open() || in.bad()) {
            result = {false, Str("cannot read ", file.string())};
        } else {
            result = ParseText(text, entries);
        }
    } catch (const std::exception& e) {
        result = {false, Str("cannot read ", file.string(), ": ", e.what())};
    }
    if (!result.ok) {
        Log::Warn(Str("input script ", file.string(), ": ", result.error));
        return result;
    }
    out.m_entries = std::move(entries);
    return result;
}

void InputScript::Collect(int frame, std::vector<InputEvent>& out) {
    auto byFrame = [](const Entry& e, int f) { return e.frame < f; };
    // Finds the first entry at or after `frame`. With frames 2, 5, 5, 9 a call for 5 starts at
    // index 1, appends two events and stops at the 9. No position is kept between calls, so frames
    // can be asked for in any order or repeatedly.
    auto it = std::lower_bound(m_entries.begin(), m_entries.end(), frame, byFrame);
    for (; it != m_entries.end() && it->frame == frame; ++it)
        out.push_back(it->event);
}

int InputScript::lastFrame() const {
    // The list is sorted, so the last entry has the highest frame.
    return m_entries.empty() ? -1 : m_entries.back().frame;
}

std::string InputScript::Write() const {
    std::string out;
    // Each branch must write its fields in the order ParseLine reads them, separated by blanks.
    // Entries of one frame come out in list order, which the stable sort keeps when the text is
    // parsed again.
    for (const Entry& entry : m_entries) {
        out += std::to_string(entry.frame);
        if (const auto* key = std::get_if<KeyEvent>(&entry.event)) {
            out += key->down ? " key down " : " key up ";
            out += KeyName(key->key);
        } else if (const auto* touch = std::get_if<TouchEvent>(&entry.event)) {
            out += Str(" touch ", touch->fingerId, ' ', TouchPhaseWord(touch->phase), ' ');
            WriteNumber(out, touch->position.x);
            out += ' ';
            WriteNumber(out, touch->position.y);
        } else if (const auto* tilt = std::get_if<TiltEvent>(&entry.event)) {
            out += " tilt ";
            WriteNumber(out, tilt->acceleration.x);
            out += ' ';
            WriteNumber(out, tilt->acceleration.y);
            out += ' ';
            WriteNumber(out, tilt->acceleration.z);
        } else if (const auto* pointer = std::get_if<PointerEvent>(&entry.event)) {
            out += Str(" pointer ", PointerWord(pointer->kind), ' ');
            WriteNumber(out, pointer->position.x);
            out += ' ';
            WriteNumber(out, pointer->position.y);
        } else if (const auto* pad = std::get_if<PadEvent>(&entry.event)) {
            switch (pad->kind) {
                case PadEvent::Kind::Connected:
                    out += " pad connected";
                    break;
                case PadEvent::Kind::Disconnected:
                    out += " pad disconnected";
                    break;
                case PadEvent::Kind::ButtonDown:
                case PadEvent::Kind::ButtonUp:
                    out += pad->kind == PadEvent::Kind::ButtonDown ? " pad button down " : " pad button up ";
                    out += PadButtonName(static_cast<PadButton>(pad->control));
                    break;
                case PadEvent::Kind::Axis:
                    out += Str(" pad axis ", PadAxisName(static_cast<PadAxis>(pad->control)), ' ');
                    WriteNumber(out, pad->value);
                    break;
            }
        }
        out += '\n';
    }
    return out;
}

bool InputScript::Add(int frame, InputEvent e) {
    // Checked before the list is touched, so a refused event changes nothing beyond one log line.
    if (frame < 0 || frame > kMaxFrame || !Representable(e)) {
        Log::Warn(Str("input script: event for frame ", frame, " cannot be recorded"));
        return false;
    }
    auto after = [](int f, const Entry& entry) { return f < entry.frame; };
    // upper_bound lands behind all entries of the same frame: adding 5 to frames 2, 5, 5, 9
    // inserts at index 3. lower_bound would put the new event ahead of the earlier ones. Recording
    // in rising frame order always inserts at the end.
    auto it = std::upper_bound(m_entries.begin(), m_entries.end(), frame, after);
    m_entries.insert(it, Entry{frame, std::move(e)});
    return true;
}

}  // namespace pl
