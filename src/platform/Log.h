#pragma once
// Diagnostic log: one line per call, to stderr and (once a data folder is
// known) to "parkline.log" in it. Never shown to the player.
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace pl {

enum class LogLevel { Info, Warning, Error };

namespace Log {
void Write(LogLevel level, std::string_view line);
inline void Info(std::string_view line) { Write(LogLevel::Info, line); }
inline void Warn(std::string_view line) { Write(LogLevel::Warning, line); }
inline void Error(std::string_view line) { Write(LogLevel::Error, line); }

// Opens (appending) the log file; lines logged before this stay on stderr only.
bool OpenFile(const std::filesystem::path& file);
void CloseFile();
void SetStderrEcho(bool on);

// The last lines written, for tests that check what was logged.
std::vector<std::string> Recent(size_t count = 64);
void ClearRecent();
}  // namespace Log

// Builds a string from streamable parts: Str("speed ", 3.5f, " at ", frame).
template <typename... Parts>
std::string Str(const Parts&... parts) {
    std::ostringstream out;
    (out << ... << parts);
    return out.str();
}

}  // namespace pl
