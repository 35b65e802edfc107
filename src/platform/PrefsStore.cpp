#include "platform/PrefsStore.h"

#include <sqlite3.h>

#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <system_error>
#include <utility>

#include "platform/Log.h"

namespace pl {
namespace {

// Bump when the layout changes and add a step to Migrate().
constexpr int kSchemaVersion = 1;
// A second process (the prefs command next to a running game) may hold the
// write lock for a moment; wait for it rather than fail the write.
constexpr int kBusyTimeoutMs = 3000;

constexpr const char* kGetSql = "SELECT type, value FROM prefs WHERE key = ?1";
constexpr const char* kPutSql =
    "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";
constexpr const char* kDeleteSql = "DELETE FROM prefs WHERE key = ?1";
constexpr const char* kDeleteAllSql = "DELETE FROM prefs";
constexpr const char* kListSql = "SELECT key, type, value FROM prefs ORDER BY key";

// Floats are kept as their 32-bit pattern in an integer: bound as a double,
// SQLite turns NaN into NULL, and a REAL column may keep a whole number as an
// integer on disk; the bit pattern reads back exactly whatever was written.
sqlite3_int64 FloatToStored(float value) {
    return static_cast<sqlite3_int64>(std::bit_cast<uint32_t>(value));
}

// A file SQLite cannot read as a database at all, as opposed to one it cannot
// reach right now (locked, disk full, out of memory), which must be left alone.
bool IsUnusableFile(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_CANTOPEN;
}

// Resets a cached statement however the call that used it leaves.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* stmt) : m_stmt(stmt) {}
    ~StatementUse() {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;
    sqlite3_stmt* get() const { return m_stmt; }

private:
    sqlite3_stmt* m_stmt;
};

void BindKey(sqlite3_stmt* stmt, const std::string& key) {
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
}

std::string ColumnBytes(sqlite3_stmt* stmt, int col) {
    const void* data = sqlite3_column_blob(stmt, col);
    int size = sqlite3_column_bytes(stmt, col);
    if (data == nullptr || size <= 0)
        return {};
    return std::string(static_cast<const char*>(data), static_cast<size_t>(size));
}

// Reads (type, value) from columns col and col + 1. A row whose value does not
// fit its type (only possible if something else edited the file) reads as
// missing rather than as a made-up value.
bool ReadValue(sqlite3_stmt* stmt, int col, PrefEntry& entry) {
    sqlite3_int64 type = sqlite3_column_int64(stmt, col);
    int valueType = sqlite3_column_type(stmt, col + 1);
    switch (type) {
        case static_cast<int>(PrefType::Int): {
            if (valueType != SQLITE_INTEGER)
                return false;
            sqlite3_int64 v = sqlite3_column_int64(stmt, col + 1);
            if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
                return false;
            entry.type = PrefType::Int;
            entry.intValue = static_cast<int>(v);
            return true;
        }
        case static_cast<int>(PrefType::Float): {
            if (valueType != SQLITE_INTEGER)
                return false;
            sqlite3_int64 v = sqlite3_column_int64(stmt, col + 1);
            if (v < 0 || v > std::numeric_limits<uint32_t>::max())
                return false;
            entry.type = PrefType::Float;
            entry.floatValue = std::bit_cast<float>(static_cast<uint32_t>(v));
            return true;
        }
        case static_cast<int>(PrefType::String): {
            if (valueType != SQLITE_BLOB && valueType != SQLITE_TEXT)
                return false;
            entry.type = PrefType::String;
            entry.stringValue = ColumnBytes(stmt, col + 1);
            return true;
        }
        default:
            return false;
    }
}

struct OpenError {
    bool unusable = false;  // the file itself is bad: move it aside and start fresh
    std::string reason;
};

}  // namespace

struct PrefsStore::Impl {
    sqlite3* db = nullptr;
    sqlite3_stmt* get = nullptr;
    sqlite3_stmt* put = nullptr;
    sqlite3_stmt* del = nullptr;
    sqlite3_stmt* delAll = nullptr;
    sqlite3_stmt* list = nullptr;

    Impl() = default;
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;
    ~Impl() {
        for (sqlite3_stmt* s : {get, put, del, delAll, list})
            sqlite3_finalize(s);
        // Closing the last connection checkpoints the WAL back into the file.
        sqlite3_close(db);
    }

    std::string ErrorText() const { return db ? sqlite3_errmsg(db) : "out of memory"; }

    OpenError Fail(int rc) const { return {IsUnusableFile(rc), ErrorText()}; }

    // Runs a statement that returns at most one row of text; that text goes to `result`.
    int RunText(const char* sql, std::string* result) {
        sqlite3_stmt* stmt = nullptr;
        int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
        if (rc != SQLITE_OK)
            return rc;
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            if (result)
                *result = ColumnBytes(stmt, 0);
            rc = SQLITE_OK;
        } else if (rc == SQLITE_DONE) {
            rc = SQLITE_OK;
        }
        sqlite3_finalize(stmt);
        return rc;
    }

    // "ok" when SQLite finds nothing wrong, otherwise its first complaint.
    int IntegrityReport(std::string& report) {
        sqlite3_stmt* stmt = nullptr;
        int rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr);
        if (rc != SQLITE_OK)
            return rc;
        report.clear();
        int rows = 0;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            if (rows++ == 0)
                report = ColumnBytes(stmt, 0);
        }
        sqlite3_finalize(stmt);
        if (rows != 1)
            report += pl::Str(" (", rows, " problems)");
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    }

    int Exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

    int Migrate(int version) {
        if (version >= kSchemaVersion)
            return SQLITE_OK;
        // One transaction, so a kill while a new file is set up leaves either
        // nothing or the whole schema.
        int rc = Exec("BEGIN IMMEDIATE");
        if (rc != SQLITE_OK)
            return rc;
        if (version < 1) {
            rc = Exec(
                "CREATE TABLE IF NOT EXISTS prefs ("
                "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value NOT NULL)");
        }
        if (rc == SQLITE_OK)
            rc = Exec(pl::Str("PRAGMA user_version = ", kSchemaVersion).c_str());
        if (rc == SQLITE_OK)
            rc = Exec("COMMIT");
        if (rc != SQLITE_OK)
            Exec("ROLLBACK");
        return rc;
    }

    OpenError Open(const std::string& file, bool inMemory) {
        int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK)
            return Fail(rc);
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, kBusyTimeoutMs);

        // The first statement is the first read of the file: this is where a
        // file that is not a database shows.
        std::string mode;
        rc = RunText("PRAGMA journal_mode = WAL", &mode);
        if (rc != SQLITE_OK)
            return Fail(rc);
        if (!inMemory && mode != "wal") {
            pl::Log::Warn(pl::Str("prefs: journal mode is \"", mode, "\", not WAL, for ", file));
        }
        rc = Exec("PRAGMA synchronous = FULL");
        if (rc != SQLITE_OK)
            return Fail(rc);

        std::string report;
        rc = IntegrityReport(report);
        if (rc != SQLITE_OK)
            return Fail(rc);
        if (report != "ok")
            return {true, "integrity check: " + report};

        std::string versionText;
        rc = RunText("PRAGMA user_version", &versionText);
        if (rc != SQLITE_OK)
            return Fail(rc);
        int version = std::atoi(versionText.c_str());
        if (version > kSchemaVersion) {
            pl::Log::Warn(pl::Str("prefs: ", file, " has layout version ", version, ", newer than ",
                                  kSchemaVersion, "; using it as far as it goes"));
        }
        rc = Migrate(version);
        if (rc != SQLITE_OK)
            return Fail(rc);

        // A database without our table (someone else's file under our name)
        // fails here and counts as unusable.
        for (auto [sql, stmt] :
             {std::pair{kGetSql, &get}, std::pair{kPutSql, &put}, std::pair{kDeleteSql, &del},
              std::pair{kDeleteAllSql, &delAll}, std::pair{kListSql, &list}}) {
            rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
            if (rc != SQLITE_OK) {
                bool busy = (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
                return {!busy, "no usable prefs table: " + ErrorText()};
            }
        }
        return {};
    }

    // Runs one write statement in autocommit mode: it is its own transaction,
    // committed (and, with synchronous FULL, synced) when step returns DONE.
    bool RunWrite(sqlite3_stmt* stmt, const std::string& what) {
        int rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE)
            return true;
        pl::Log::Error(pl::Str("prefs: could not ", what, ": ", ErrorText()));
        return false;
    }
};

namespace {

std::filesystem::path WithSuffix(const std::filesystem::path& file, const std::string& suffix) {
    std::filesystem::path p = file;
    p += suffix;
    return p;
}

// Moves the database and the files SQLite keeps beside it out of the way,
// keeping SQLite's naming so the moved copy can still be opened and examined.
// Returns the new name of the database, or empty if it could not be moved.
std::filesystem::path MoveAside(const std::filesystem::path& file) {
    namespace fs = std::filesystem;
    auto now = std::chrono::system_clock::now().time_since_epoch();
    std::string base = pl::Str(".corrupt-", std::chrono::duration_cast<std::chrono::seconds>(now).count());
    fs::path target = WithSuffix(file, base);
    std::error_code ec;
    for (int n = 2; fs::exists(fs::symlink_status(target, ec)); ++n)
        target = WithSuffix(file, pl::Str(base, "-", n));

    fs::rename(file, target, ec);
    if (ec) {
        pl::Log::Error(
            pl::Str("prefs: ", file.string(), " is unusable and could not be moved aside: ", ec.message()));
        return {};
    }
    // A WAL left behind would be replayed into the fresh database.
    for (const char* side : {"-wal", "-shm", "-journal"}) {
        fs::path from = WithSuffix(file, side);
        if (!fs::exists(fs::symlink_status(from, ec)))
            continue;
        fs::rename(from, WithSuffix(target, side), ec);
        if (ec) {
            pl::Log::Error(pl::Str("prefs: could not move ", from.string(), " aside: ", ec.message()));
            return {};
        }
    }
    return target;
}

}  // namespace

PrefsStore::PrefsStore(std::unique_ptr<Impl> impl, std::filesystem::path path)
    : m_impl(std::move(impl)), m_path(std::move(path)) {}

PrefsStore::~PrefsStore() = default;

std::unique_ptr<PrefsStore> PrefsStore::Open(const std::filesystem::path& dataDir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec) {
        pl::Log::Error(pl::Str("prefs: cannot create data folder ", dataDir.string(), ": ", ec.message()));
        return nullptr;
    }
    fs::path file = dataDir / kFileName;

    auto impl = std::make_unique<Impl>();
    OpenError error = impl->Open(file.string(), false);
    if (error.reason.empty())
        return std::unique_ptr<PrefsStore>(new PrefsStore(std::move(impl), file));
    impl.reset();  // the file must be closed before it can be moved

    if (!error.unusable || !fs::exists(fs::symlink_status(file, ec))) {
        pl::Log::Error(pl::Str("prefs: cannot open ", file.string(), ": ", error.reason));
        return nullptr;
    }
    fs::path movedTo = MoveAside(file);
    if (movedTo.empty())
        return nullptr;
    pl::Log::Warn(pl::Str("prefs: ", file.string(), " was unusable (", error.reason, "); moved it to ",
                          movedTo.filename().string(), " and started a fresh store"));

    impl = std::make_unique<Impl>();
    error = impl->Open(file.string(), false);
    if (!error.reason.empty()) {
        pl::Log::Error(pl::Str("prefs: cannot create a fresh store at ", file.string(), ": ", error.reason));
        return nullptr;
    }
    std::unique_ptr<PrefsStore> store(new PrefsStore(std::move(impl), file));
    store->m_movedAside = movedTo;
    return store;
}

std::unique_ptr<PrefsStore> PrefsStore::OpenInMemory() {
    auto impl = std::make_unique<Impl>();
    OpenError error = impl->Open(":memory:", true);
    if (!error.reason.empty()) {
        pl::Log::Error(pl::Str("prefs: cannot create an in-memory store: ", error.reason));
        return nullptr;
    }
    return std::unique_ptr<PrefsStore>(new PrefsStore(std::move(impl), {}));
}

std::optional<PrefEntry> PrefsStore::Get(const std::string& key) const {
    StatementUse use(m_impl->get);
    BindKey(use.get(), key);
    int rc = sqlite3_step(use.get());
    if (rc == SQLITE_DONE)
        return std::nullopt;
    if (rc != SQLITE_ROW) {
        pl::Log::Error(pl::Str("prefs: could not read \"", key, "\": ", m_impl->ErrorText()));
        return std::nullopt;
    }
    PrefEntry entry;
    if (!ReadValue(use.get(), 0, entry))
        return std::nullopt;
    entry.key = key;
    return entry;
}

int PrefsStore::GetInt(const std::string& key, int fallback) const {
    auto entry = Get(key);
    return entry && entry->type == PrefType::Int ? entry->intValue : fallback;
}

float PrefsStore::GetFloat(const std::string& key, float fallback) const {
    auto entry = Get(key);
    return entry && entry->type == PrefType::Float ? entry->floatValue : fallback;
}

std::string PrefsStore::GetString(const std::string& key, const std::string& fallback) const {
    auto entry = Get(key);
    return entry && entry->type == PrefType::String ? std::move(entry->stringValue) : fallback;
}

bool PrefsStore::HasKey(const std::string& key) const {
    return Get(key).has_value();
}

bool PrefsStore::SetInt(const std::string& key, int value) {
    StatementUse use(m_impl->put);
    BindKey(use.get(), key);
    sqlite3_bind_int(use.get(), 2, static_cast<int>(PrefType::Int));
    sqlite3_bind_int64(use.get(), 3, value);
    return m_impl->RunWrite(use.get(), pl::Str("write \"", key, "\""));
}

bool PrefsStore::SetFloat(const std::string& key, float value) {
    StatementUse use(m_impl->put);
    BindKey(use.get(), key);
    sqlite3_bind_int(use.get(), 2, static_cast<int>(PrefType::Float));
    sqlite3_bind_int64(use.get(), 3, FloatToStored(value));
    return m_impl->RunWrite(use.get(), pl::Str("write \"", key, "\""));
}

bool PrefsStore::SetString(const std::string& key, const std::string& value) {
    StatementUse use(m_impl->put);
    BindKey(use.get(), key);
    sqlite3_bind_int(use.get(), 2, static_cast<int>(PrefType::String));
    // Kept as bytes: a string need not be valid UTF-8 and may hold NULs.
    if (value.empty()) {
        sqlite3_bind_zeroblob(use.get(), 3, 0);
    } else {
        sqlite3_bind_blob(use.get(), 3, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
    }
    return m_impl->RunWrite(use.get(), pl::Str("write \"", key, "\""));
}

bool PrefsStore::DeleteKey(const std::string& key) {
    StatementUse use(m_impl->del);
    BindKey(use.get(), key);
    return m_impl->RunWrite(use.get(), pl::Str("delete \"", key, "\""));
}

bool PrefsStore::DeleteAll() {
    StatementUse use(m_impl->delAll);
    return m_impl->RunWrite(use.get(), "delete all keys");
}

std::vector<PrefEntry> PrefsStore::List() const {
    std::vector<PrefEntry> entries;
    StatementUse use(m_impl->list);
    int rc;
    while ((rc = sqlite3_step(use.get())) == SQLITE_ROW) {
        PrefEntry entry;
        if (!ReadValue(use.get(), 1, entry))
            continue;
        entry.key = ColumnBytes(use.get(), 0);
        entries.push_back(std::move(entry));
    }
    if (rc != SQLITE_DONE)
        pl::Log::Error(pl::Str("prefs: could not list keys: ", m_impl->ErrorText()));
    return entries;
}

bool PrefsStore::IntegrityCheck() const {
    std::string report;
    int rc = m_impl->IntegrityReport(report);
    if (rc != SQLITE_OK) {
        pl::Log::Error(pl::Str("prefs: integrity check could not run: ", m_impl->ErrorText()));
        return false;
    }
    if (report != "ok")
        pl::Log::Warn(pl::Str("prefs: integrity check: ", report));
    return report == "ok";
}

}  // namespace pl
