/*
 * Fans each logged line out to stderr, an optional append-mode file and a bounded in-memory list.
 * The functions share one state object and hold its mutex for their whole body, so lines from
 * different threads cannot mix. The mutex is not recursive, so none of them may call another while
 * holding it.
 */
#include "platform/Log.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <fstream>
#include <iostream>
#include <mutex>

namespace pl::Log {
namespace {

constexpr size_t kRecentCapacity = 512;

struct LogState {
    std::mutex mutex;
    std::ofstream file;
    bool echo = true;
    std::deque<std::string> recent;
};

LogState& State() {
    // Built on first use, so logging already works from other static initialisers.
    static LogState state;
    return state;
}

const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "[info] ";
        case LogLevel::Warning: return "[warn] ";
        case LogLevel::Error: return "[error] ";
    }
    return "";
}

}  // namespace

void Write(LogLevel level, std::string_view line) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    std::string text = std::string(Prefix(level)) + std::string(line);
    if (s.echo) std::cerr << text << '\n';
    if (s.file.is_open()) {
        s.file << text << '\n';
        // Flushed per line so the text survives a crash right afterwards.
        s.file.flush();
    }
    // Moves the text away, so this must follow both outputs.
    s.recent.push_back(std::move(text));
    if (s.recent.size() > kRecentCapacity) s.recent.pop_front();
}

bool OpenFile(const std::filesystem::path& file) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // Opening an already open stream fails, hence the close.
    if (s.file.is_open()) s.file.close();
    s.file.open(file, std::ios::app);
    return s.file.is_open();
}

void CloseFile() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.file.close();
}

void SetStderrEcho(bool on) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.echo = on;
}

std::vector<std::string> Recent(size_t count) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // Asking for 64 with 10 stored gives 10, oldest first.
    size_t n = std::min(count, s.recent.size());
    return {s.recent.end() - static_cast<std::ptrdiff_t>(n), s.recent.end()};
}

void ClearRecent() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.recent.clear();
}

}  // namespace pl::Log
