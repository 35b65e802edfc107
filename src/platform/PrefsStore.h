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

    // Opens or creates the store in `dataDir` (created if missing).
    // - Only a file that is provably not a database, or is corrupt (its pages
    //   or its integrity check say so), is moved aside and a fresh one started.
    // - A file that cannot be reached (too few file descriptors, owned by
    //   another user, a dangling link, locked), that is another program's
    //   database, or that is empty is left exactly as it is, and Open gives null.
    // - A store that can be read but not written (read-only folder or file,
    //   side files owned by someone else) opens read-only: reads work, every
    //   write is refused (false). readOnlyReason() says why, naming what to fix.
    // Side files (-wal, -shm) of ours left read-only are made writable again.
    // Every problem is one line in `problem`; with no `problem` it is logged.
    static std::unique_ptr<PrefsStore> Open(const std::filesystem::path& dataDir, std::string* problem = nullptr);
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
    // True when the store could only be opened for reading; every Set and
    // Delete then returns false without touching the file.
    bool readOnly() const { return !m_readOnlyReason.empty(); }
    // Why the store is read-only, naming the folder or file to fix; empty when writable.
    const std::string& readOnlyReason() const { return m_readOnlyReason; }
    // Where Open moved an unusable database before starting fresh; empty when
    // the existing file was fine (or there was none).
    const std::filesystem::path& movedAside() const { return m_movedAside; }

private:
    struct Impl;
    explicit PrefsStore(std::unique_ptr<Impl> impl, std::filesystem::path path);
    // Makes a new store at `file`; empty on success, else why not.
    static std::string CreateFresh(const std::filesystem::path& file);
    std::unique_ptr<Impl> m_impl;
    std::filesystem::path m_path;
    std::filesystem::path m_movedAside;
    std::string m_readOnlyReason;
};

}  // namespace pl
