#pragma once
// Persistent typed key-value store (int, float, string per key) on SQLite.
// Every write is its own committed transaction: once a Set call returns, the
// value survives a crash or a kill of the process.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pl {

enum class PrefType { Int = 0, Float = 1, String = 2 };

struct PrefEntry {
    std::string key;
    PrefType type = PrefType::Int;
    int intValue = 0;
    float floatValue = 0.0f;
    std::string stringValue;
};

class PrefsStore {
public:
    static constexpr const char* kFileName = "prefs.sqlite3";

    // Opens or creates the store in `dataDir` (created if missing). A database
    // that fails to open or to pass its integrity check is moved aside (with a
    // log line) and a fresh one started. Returns null only if no store can be
    // made at all; a file that is only out of reach for now (locked, disk
    // error) is left where it is and gives null too, so nothing is lost.
    static std::unique_ptr<PrefsStore> Open(const std::filesystem::path& dataDir);
    // A store that lives in memory only, for tests and for running without a data folder.
    static std::unique_ptr<PrefsStore> OpenInMemory();

    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    // A missing key, or a key stored with another type, reads as `fallback`.
    int GetInt(const std::string& key, int fallback = 0) const;
    float GetFloat(const std::string& key, float fallback = 0.0f) const;
    std::string GetString(const std::string& key, const std::string& fallback = "") const;
    bool HasKey(const std::string& key) const;
    std::optional<PrefEntry> Get(const std::string& key) const;

    // Return false (and log) when the write could not be committed.
    bool SetInt(const std::string& key, int value);
    bool SetFloat(const std::string& key, float value);
    bool SetString(const std::string& key, const std::string& value);
    bool DeleteKey(const std::string& key);
    bool DeleteAll();

    std::vector<PrefEntry> List() const;  // sorted by key
    bool IntegrityCheck() const;          // SQLite's "PRAGMA integrity_check" says ok
    const std::filesystem::path& path() const { return m_path; }
    // Where Open moved an unusable database before starting fresh; empty when
    // the existing file was fine (or there was none).
    const std::filesystem::path& movedAside() const { return m_movedAside; }

private:
    struct Impl;
    explicit PrefsStore(std::unique_ptr<Impl> impl, std::filesystem::path path);
    std::unique_ptr<Impl> m_impl;
    std::filesystem::path m_path;
    std::filesystem::path m_movedAside;
};

}  // namespace pl
