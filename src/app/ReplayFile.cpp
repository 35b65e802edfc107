#include "app/ReplayFile.h"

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

bool Unescape(std::string_view text, std::string& out) {
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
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

std::string FloatText(float v) {
    char buffer[32];
    auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    return ec == std::errc() ? std::string(buffer, ptr) : std::string("0");
}

template <typename T>
bool ReadNumber(std::string_view word, T& out) {
    if (word.empty()) return false;
    auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
    return ec == std::errc() && ptr == word.data() + word.size();
}

bool ReadFloat(std::string_view word, float& out) {
    return ReadNumber(word, out) && std::isfinite(out);
}

bool ReadFrame(std::string_view word, int& frame) {
    return ReadNumber(word, frame) && frame >= 0 && frame <= pl::InputScript::kMaxFrame;
}

bool ReadHash(std::string_view word, uint64_t& out) {
    if (word.size() != 16) return false;
    auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), out, 16);
    return ec == std::errc() && ptr == word.data() + word.size();
}

// Splits at runs of spaces into at most `maxWords` words; the last keeps the rest of the line.
std::vector<std::string_view> Words(std::string_view line, size_t maxWords) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ') ++i;
        if (i >= line.size()) break;
        if (words.size() + 1 == maxWords) {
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
    return "int";
}

std::string Strip(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // A pref line is taken as it stands: its values may hold '#' and end in spaces.
    if (line.rfind("pref\t", 0) == 0) return std::string(line);
    size_t hash = line.find('#');
    if (hash != std::string_view::npos) line = line.substr(0, hash);
    while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
    size_t start = line.find_first_not_of(' ');
    return start == std::string_view::npos ? std::string() : std::string(line.substr(start));
}

}  // namespace

float ReplayData::FrameTime(int frame) const {
    auto it = frameTimes.upper_bound(frame);
    if (it == frameTimes.begin()) return 1.0f / 60.0f;
    return std::prev(it)->second;
}

std::optional<std::pair<float, float>> ReplayData::Screen(int frame) const {
    auto it = screens.upper_bound(frame);
    if (it == screens.begin()) return std::nullopt;
    return std::prev(it)->second;
}

ReplayLoadResult ParseReplay(std::string_view text, ReplayData& out) {
    ReplayData data;
    ReplayLoadResult result;
    int lineNumber = 0;
    bool sawMagic = false, sawFrameLine = false, sawFrames = false;
    int lastFrameNamed = -1;
    auto fail = [&](const std::string& what) {
        result.ok = false;
        result.error = pl::Str("line ", lineNumber, ": ", what);
        return result;
    };

    size_t pos = 0;
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string line = Strip(text.substr(pos, end - pos));
        pos = end + 1;
        ++lineNumber;
        if (line.empty()) {
            if (end == text.size()) break;
            continue;
        }
        if (!sawMagic) {
            auto w = Words(line, 3);
            int format = 0;
            if (w.size() != 2 || w[0] != kMagic || !ReadNumber(w[1], format))
                return fail("not a replay file (it must start with \"parkline-replay 1\")");
            if (format != kReplayFormatVersion)
                return fail(pl::Str("replay format ", format, " is not supported (this build reads ",
                                    kReplayFormatVersion, ")"));
            sawMagic = true;
            continue;
        }
        if (sawFrames) return fail("nothing may follow the \"frames\" line");

        if (line.rfind("pref\t", 0) == 0) {
            if (sawFrameLine) return fail("pref lines belong before the first frame line");
            auto f = SplitTabs(line);
            if (f.size() != 4) return fail("a pref line is pref, type, key and value, separated by tabs");
            pl::PrefEntry entry;
            if (!Unescape(f[2], entry.key) || entry.key.empty()) return fail("bad pref key");
            std::string value;
            if (!Unescape(f[3], value)) return fail("bad escape in a pref value");
            if (f[1] == "int") {
                entry.type = pl::PrefType::Int;
                if (!ReadNumber(std::string_view(value), entry.intValue)) return fail("bad int pref value");
            } else if (f[1] == "float") {
                entry.type = pl::PrefType::Float;
                if (!ReadFloat(value, entry.floatValue)) return fail("bad float pref value");
            } else if (f[1] == "string") {
                entry.type = pl::PrefType::String;
                entry.stringValue = value;
            } else {
                return fail("pref type must be int, float or string");
            }
            data.header.prefs.push_back(std::move(entry));
            continue;
        }

        auto head = Words(line, 2);
        const std::string_view keyword = head[0];
        const std::string_view rest = head.size() > 1 ? head[1] : std::string_view();
        auto header = [&]() { return !sawFrameLine; };
        if (keyword == "version") {
            if (!header()) return fail("header lines belong before the first frame line");
            data.header.version = std::string(rest);
        } else if (keyword == "scene" || keyword == "mode" || keyword == "seed" || keyword == "touch") {
            if (!header()) return fail("header lines belong before the first frame line");
            uint64_t v = 0;
            if (!ReadNumber(rest, v)) return fail(pl::Str("\"", keyword, "\" needs a whole number"));
            if (keyword == "scene") {
                if (v > 999) return fail("scene must be 0 to 999");
                data.header.scene = static_cast<int>(v);
            } else if (keyword == "mode") {
                if (v > 2) return fail("mode must be 0 to 2");
                data.header.gameMode = static_cast<int>(v);
            } else if (keyword == "seed") {
                data.header.seed = v;
            } else {
                if (v > 1) return fail("touch must be 0 or 1");
                data.header.touch = v == 1;
            }
        } else if (keyword == "frames") {
            int frames = 0;
            if (!ReadFrame(rest, frames)) return fail("\"frames\" needs a frame count");
            if (frames <= lastFrameNamed) return fail("\"frames\" is less than a frame named before it");
            data.frames = frames;
            sawFrames = true;
        } else {
            auto w = Words(rest, keyword == "input" || keyword == "failure" ? 2 : 4);
            int frame = 0;
            if (w.empty() || !ReadFrame(w[0], frame)) return fail(pl::Str("\"", keyword, "\" needs a frame number"));
            sawFrameLine = true;
            if (keyword == "frame-time") {
                float dt = 0;
                if (w.size() != 2 || !ReadFloat(w[1], dt) || dt < 0.0f)
                    return fail("frame-time needs a frame and seconds of at least 0");
                data.frameTimes[frame] = dt;
            } else if (keyword == "screen") {
                float width = 0, height = 0;
                if (w.size() != 3 || !ReadFloat(w[1], width) || !ReadFloat(w[2], height) || width < 1 ||
                    height < 1 || width > 65536 || height > 65536)
                    return fail("screen needs a frame, a width and a height");
                data.screens[frame] = {width, height};
            } else if (keyword == "reset") {
                if (w.size() != 1) return fail("reset takes only a frame");
                data.resets.insert(frame);
            } else if (keyword == "input") {
                if (w.size() != 2) return fail("input needs a frame and an event");
                pl::InputScript one;
                auto parsed = pl::InputScript::Parse(pl::Str(frame, ' ', w[1]), one);
                if (!parsed.ok || one.entries().size() != 1) return fail("bad input event: " + std::string(w[1]));
                data.input.Add(frame, one.entries()[0].event);
            } else if (keyword == "hash") {
                uint64_t value = 0;
                if (w.size() != 2 || !ReadHash(w[1], value)) return fail("hash needs a frame and 16 hex digits");
                if (!data.hashes.empty() && data.hashes.back().frame >= frame)
                    return fail("hash frames must increase");
                data.hashes.push_back({frame, value});
            } else if (keyword == "failure") {
                data.failures.emplace_back(frame, w.size() > 1 ? std::string(w[1]) : std::string());
            } else {
                return fail(pl::Str("unknown line \"", keyword, "\""));
            }
            // A hash after N frames names frame N; every other line names a frame that runs.
            lastFrameNamed = std::max(lastFrameNamed, keyword == "hash" ? frame - 1 : frame);
        }
        if (end == text.size()) break;
    }
    if (!sawMagic) {
        lineNumber = 1;
        return fail("not a replay file (it must start with \"parkline-replay 1\")");
    }
    if (!sawFrames) data.frames = lastFrameNamed + 1;
    out = std::move(data);
    result.ok = true;
    return result;
}

ReplayLoadResult LoadReplay(const std::filesystem::path& file, ReplayData& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        ReplayLoadResult r;
        r.error = "cannot read " + file.string();
        pl::Log::Warn("replay: " + r.error);
        return r;
    }
    std::ostringstream text;
    text << in.rdbuf();
    ReplayLoadResult r = ParseReplay(text.str(), out);
    if (!r.ok) pl::Log::Warn(pl::Str("replay ", file.string(), ": ", r.error));
    return r;
}

void ReplayWriter::Header(const ReplayHeader& h) {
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
}

void ReplayWriter::BeginFrame(int frame, float frameTime, float screenWidth, float screenHeight) {
    if (!m_frameTime || std::memcmp(&*m_frameTime, &frameTime, sizeof frameTime) != 0) {
        m_out << "frame-time " << frame << ' ' << FloatText(frameTime) << '\n';
        m_frameTime = frameTime;
    }
    std::pair<float, float> screen{screenWidth, screenHeight};
    if (!m_screen || *m_screen != screen) {
        m_out << "screen " << frame << ' ' << FloatText(screenWidth) << ' ' << FloatText(screenHeight) << '\n';
        m_screen = screen;
    }
}

void ReplayWriter::Reset(int frame) { m_out << "reset " << frame << '\n'; }

bool ReplayWriter::Input(int frame, const pl::InputEvent& event) {
    pl::InputScript one;
    if (!one.Add(frame, event)) return false;
    // The script writes "<frame> <event>"; the replay prefixes its keyword.
    m_out << "input " << one.Write();
    return true;
}

void ReplayWriter::Hash(int frame, uint64_t value) {
    m_out << "hash " << frame << ' ' << HashText(value) << '\n';
    m_out.flush();
}

void ReplayWriter::Failure(int frame, const std::string& text) {
    std::string oneLine = text;
    for (char& c : oneLine)
        if (c == '\n' || c == '\r' || c == '#') c = ' ';
    m_out << "failure " << frame << ' ' << oneLine << '\n';
}

void ReplayWriter::End(int frames) {
    m_out << "frames " << frames << '\n';
    m_out.flush();
}

bool ReplayWriter::good() const { return static_cast<bool>(m_out); }

std::string HashText(uint64_t value) {
    char buffer[17];
    static const char* kDigits = "0123456789abcdef";
    for (int i = 15; i >= 0; --i) {
        buffer[i] = kDigits[value & 0xf];
        value >>= 4;
    }
    buffer[16] = '\0';
    return buffer;
}

}  // namespace parkline
