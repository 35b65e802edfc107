#include "platform/PrefsStore.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <bit>
#include <cerrno>
#include <cstring>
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

// SQLite's own word that the file is not a database, or is damaged. Only
// these let a file be moved aside: anything else (cannot open, no
// permission, locked, out of memory or descriptors) says nothing about the
// file and must leave it alone.
bool IsCorruptFile(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Marks the files this game makes, so another program's database under our
// name is never taken for a profile ("PkLn").
constexpr int kApplicationId = 0x506B4C6E;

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

enum class OpenKind { Ok, Corrupt, NotOurs, Failed };

struct OpenError {
    OpenKind kind = OpenKind::Ok;
    std::string reason;
    bool ok() const { return kind == OpenKind::Ok; }
};

enum class OpenMode { ReadWrite, ReadOnly, Create, Memory };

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

    // SQLite's message, with the system's reason when there is one ("unable
    // to open database file" alone does not say that descriptors ran out).
    std::string ErrorText() const {
        if (!db)
            return "out of memory";
        std::string text = sqlite3_errmsg(db);
        int err = sqlite3_system_errno(db);
        if (err != 0)
            text += pl::Str(" (", std::strerror(err), ")");
        return text;
    }

    OpenError Fail(int rc) const {
        return {IsCorruptFile(rc) ? OpenKind::Corrupt : OpenKind::Failed, ErrorText()};
    }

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

    // Sets up the layout of a new, empty file. One transaction, so a kill
    // while it is set up leaves either nothing or the whole schema.
    int CreateSchema() {
        int rc = Exec("BEGIN IMMEDIATE");
        if (rc != SQLITE_OK)
            return rc;
        rc = Exec(
            "CREATE TABLE IF NOT EXISTS prefs ("
            "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value NOT NULL)");
        if (rc == SQLITE_OK)
            rc = Exec(pl::Str("PRAGMA user_version = ", kSchemaVersion).c_str());
        if (rc == SQLITE_OK)
            rc = Exec(pl::Str("PRAGMA application_id = ", kApplicationId).c_str());
        if (rc == SQLITE_OK)
            rc = Exec("COMMIT");
        if (rc != SQLITE_OK)
            Exec("ROLLBACK");
        return rc;
    }

    // Whether the database is a store of ours: marked as ours, or (made by an
    // early build, before the mark) holding exactly our one table.
    OpenError CheckOwnership(const std::string& file) {
        std::string text;
        int rc = RunText("PRAGMA application_id", &text);
        if (rc != SQLITE_OK)
            return Fail(rc);
        const int appId = std::atoi(text.c_str());
        rc = RunText("PRAGMA user_version", &text);
        if (rc != SQLITE_OK)
            return Fail(rc);
        const int version = std::atoi(text.c_str());

        std::vector<std::string> tables;
        sqlite3_stmt* stmt = nullptr;
        rc = sqlite3_prepare_v2(db, "SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY name", -1,
                                &stmt, nullptr);
        if (rc != SQLITE_OK)
            return Fail(rc);
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
            tables.push_back(ColumnBytes(stmt, 0));
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE)
            return Fail(rc);

        std::string tableList;
        for (const std::string& t : tables)
            tableList += (tableList.empty() ? "" : ", ") + t;
        if (appId != kApplicationId) {
            const bool earlyStore = appId == 0 && version == 1 && tables == std::vector<std::string>{"prefs"};
            if (!earlyStore) {
                return {OpenKind::NotOurs,
                        tables.empty() ? std::string("it is an empty database, not a store this game made")
                                       : pl::Str("it is another program's database (tables: ", tableList, ")")};
            }
        }
        if (version > kSchemaVersion) {
            pl::Log::Warn(pl::Str("prefs: ", file, " has layout version ", version, ", newer than ",
                                  kSchemaVersion, "; using it as far as it goes"));
        }
        return {};
    }

    int PrepareStatements() {
        for (auto [sql, stmt] :
             {std::pair{kGetSql, &get}, std::pair{kPutSql, &put}, std::pair{kDeleteSql, &del},
              std::pair{kDeleteAllSql, &delAll}, std::pair{kListSql, &list}}) {
            int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
            if (rc != SQLITE_OK)
                return rc;
        }
        return SQLITE_OK;
    }

    // WAL, with every commit synced: a kill mid-write loses nothing acknowledged.
    OpenError UseWal(OpenMode mode) {
        std::string journal;
        int rc = RunText("PRAGMA journal_mode = WAL", &journal);
        if (rc != SQLITE_OK)
            return Fail(rc);
        // Without WAL a kill mid-write relies on a journal this folder may not
        // hold; such a store is only read.
        if (mode != OpenMode::Memory && journal != "wal")
            return {OpenKind::Failed, pl::Str("cannot switch it to WAL (journal mode stays \"", journal, "\")")};
        rc = Exec("PRAGMA synchronous = FULL");
        if (rc != SQLITE_OK)
            return Fail(rc);
        return {};
    }

    // Opens `file` and makes it ready for use. ReadOnly takes a "file:" URI.
    OpenError Open(const std::string& file, OpenMode mode) {
        int flags = SQLITE_OPEN_READWRITE;
        if (mode == OpenMode::Create || mode == OpenMode::Memory)
            flags |= SQLITE_OPEN_CREATE;
        if (mode == OpenMode::ReadOnly)
            flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
        int rc = sqlite3_open_v2(file.c_str(), &db, flags, nullptr);
        if (rc != SQLITE_OK)
            return Fail(rc);
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, kBusyTimeoutMs);

        if (mode == OpenMode::Create || mode == OpenMode::Memory) {
            OpenError error = UseWal(mode);
            if (!error.ok())
                return error;
            rc = CreateSchema();
            if (rc == SQLITE_OK)
                rc = PrepareStatements();
            return rc == SQLITE_OK ? OpenError{} : Fail(rc);
        }

        // The first read of the file: this is where a file that is not a
        // database, or a damaged one, shows.
        std::string report;
        rc = IntegrityReport(report);
        if (rc != SQLITE_OK)
            return Fail(rc);
        if (report != "ok")
            return {OpenKind::Corrupt, "integrity check: " + report};
        // Nothing is changed in a file until it is known to be ours: even
        // switching the journal mode rewrites a database's header.
        OpenError owner = CheckOwnership(file);
        if (!owner.ok())
            return owner;
        rc = PrepareStatements();
        if (rc != SQLITE_OK) {
            const int primary = rc & 0xff;
            if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
                return Fail(rc);
            return {OpenKind::NotOurs, "its prefs table is not ours: " + ErrorText()};
        }
        if (mode == OpenMode::ReadOnly)
            return {};

        OpenError error = UseWal(mode);
        if (!error.ok())
            return error;
        // Taking the write lock shows what a read does not: side files that
        // cannot be written (a read-only -shm) make every later write fail.
        rc = Exec("BEGIN IMMEDIATE");
        if (rc == SQLITE_OK)
            rc = Exec("COMMIT");
        const int primary = rc & 0xff;
        if (rc != SQLITE_OK && primary != SQLITE_BUSY && primary != SQLITE_LOCKED) {
            error = Fail(rc);
            error.kind = OpenKind::Failed;
            return error;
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
// Returns the new name of the database, or empty (and why) if it could not be moved.
std::filesystem::path MoveAside(const std::filesystem::path& file, std::string& why) {
    namespace fs = std::filesystem;
    auto now = std::chrono::system_clock::now().time_since_epoch();
    std::string base = pl::Str(".corrupt-", std::chrono::duration_cast<std::chrono::seconds>(now).count());
    fs::path target = WithSuffix(file, base);
    std::error_code ec;
    for (int n = 2; fs::exists(fs::symlink_status(target, ec)); ++n)
        target = WithSuffix(file, pl::Str(base, "-", n));

    fs::rename(file, target, ec);
    if (ec) {
        why = "it could not be moved aside: " + ec.message();
        return {};
    }
    // A WAL left behind would be replayed into the fresh database.
    for (const char* side : {"-wal", "-shm", "-journal"}) {
        fs::path from = WithSuffix(file, side);
        if (!fs::exists(fs::symlink_status(from, ec)))
            continue;
        fs::rename(from, WithSuffix(target, side), ec);
        if (ec) {
            why = pl::Str("it was moved to ", target.filename().string(), " but ", from.filename().string(),
                          " could not follow: ", ec.message());
            return {};
        }
    }
    return target;
}

// A path as a "file:" URI, for opening read-only with URI parameters.
std::string FileUri(const std::filesystem::path& file, const char* parameters) {
    std::string uri = "file:";
    for (unsigned char c : std::filesystem::absolute(file).string()) {
        if (c == '%' || c == '?' || c == '#' || c < 0x21 || c >= 0x7f)
            uri += pl::Str('%', "0123456789ABCDEF"[c >> 4], "0123456789ABCDEF"[c & 15]);
        else
            uri += static_cast<char>(c);
    }
    return uri + "?" + parameters;
}

bool Writable(const std::filesystem::path& p) {
    return ::access(p.c_str(), W_OK) == 0;
}

// Side files this user owns but left read-only (a copy, a chmod, a restore
// from a backup) keep every write failing; giving the owner write access back
// loses nothing, unlike deleting them, which could drop a WAL's commits.
// True when a file was mended.
bool RepairSideFiles(const std::filesystem::path& file) {
    bool mended = false;
    for (const char* side : {"-wal", "-shm"}) {
        const std::filesystem::path p = WithSuffix(file, side);
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || Writable(p))
            continue;
        if (::chmod(p.c_str(), (st.st_mode & 07777) | S_IWUSR) == 0) {
            pl::Log::Info(pl::Str("prefs: ", p.string(), " was read-only; made it writable again"));
            mended = true;
        }
    }
    return mended;
}

// Why a store that reads fine cannot be written, naming what to fix.
std::string ReadOnlyReason(const std::filesystem::path& file, const std::string& sqliteReason) {
    const std::filesystem::path dir = file.parent_path().empty() ? "." : file.parent_path();
    if (!Writable(dir))
        return pl::Str("the data folder ", dir.string(), " is read-only");
    if (!Writable(file))
        return pl::Str(file.string(), " is read-only");
    for (const char* side : {"-wal", "-shm"}) {
        const std::filesystem::path p = WithSuffix(file, side);
        struct stat st {};
        if (::lstat(p.c_str(), &st) == 0 && !Writable(p)) {
            const passwd* owner = ::getpwuid(st.st_uid);
            return pl::Str(p.string(), " belongs to user ",
                           owner ? std::string(owner->pw_name) : std::to_string(st.st_uid),
                           " and cannot be written; give it to this user, or delete it while no game runs");
        }
    }
    return pl::Str(file.string(), " cannot be written: ", sqliteReason);
}

void Report(std::string* problem, pl::LogLevel level, const std::string& line) {
    if (problem)
        *problem = line;
    else
        pl::Log::Write(level, line);
}

}  // namespace

// A fresh store is built under a temporary name and linked into place only
// once its layout is committed, so a store file of ours is never empty or
// half made, and an empty file under our name is never ours.
std::string PrefsStore::CreateFresh(const std::filesystem::path& file) {
    static std::atomic<int> counter{0};
    const std::filesystem::path temp = WithSuffix(file, pl::Str(".new-", ::getpid(), "-", counter++));
    auto cleanUp = [&]() {
        for (const char* side : {"", "-wal", "-shm", "-journal"})
            ::unlink(WithSuffix(temp, side).c_str());
    };
    cleanUp();
    {
        Impl impl;
        OpenError error = impl.Open(temp.string(), OpenMode::Create);
        if (!error.ok()) {
            cleanUp();
            return error.reason;
        }
    }  // closing checkpoints the WAL into the file and syncs it
    // link() never replaces: if another process made the store meanwhile, its one stands.
    if (::link(temp.c_str(), file.c_str()) != 0 && errno != EEXIST) {
        const int linkError = errno;
        std::error_code ec;
        if (linkError != EPERM && linkError != ENOTSUP && linkError != EOPNOTSUPP) {
            cleanUp();
            return std::strerror(linkError);
        }
        // A file system without hard links: a rename, unless a store appeared.
        if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec)))
            std::filesystem::rename(temp, file, ec);
        if (ec) {
            cleanUp();
            return ec.message();
        }
    }
    cleanUp();
    const std::filesystem::path dir = file.parent_path().empty() ? "." : file.parent_path();
    int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return {};
}

PrefsStore::PrefsStore(std::unique_ptr<Impl> impl, std::filesystem::path path)
    : m_impl(std::move(impl)), m_path(std::move(path)) {}

PrefsStore::~PrefsStore() = default;

std::unique_ptr<PrefsStore> PrefsStore::Open(const std::filesystem::path& dataDir, std::string* problem) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::exists(dataDir, ec) && !fs::is_directory(dataDir, ec)) {
        Report(problem, pl::LogLevel::Error, pl::Str("prefs: the data folder ", dataDir.string(), " is not a folder"));
        return nullptr;
    }
    fs::create_directories(dataDir, ec);
    if (ec) {
        Report(problem, pl::LogLevel::Error,
               pl::Str("prefs: cannot create the data folder ", dataDir.string(), ": ", ec.message()));
        return nullptr;
    }
    const fs::path file = dataDir / kFileName;
    auto cannotOpen = [&](const std::string& why) {
        Report(problem, pl::LogLevel::Error, pl::Str("prefs: cannot open ", file.string(), ": ", why,
                                                     "; the file was left as it is"));
        return nullptr;
    };

    fs::path movedTo;
    std::string movedReason;
    bool triedRepair = false;
    // At most: move a corrupt file aside, create a fresh one, mend side files, open.
    for (int attempt = 0; attempt < 5; ++attempt) {
        struct stat st {};
        if (::lstat(file.c_str(), &st) != 0) {
            if (errno != ENOENT)
                return cannotOpen(std::strerror(errno));
            std::string why = CreateFresh(file);
            if (!why.empty()) {
                if (!movedTo.empty())
                    return cannotOpen(pl::Str("it was unusable (", movedReason, ") and was moved to ",
                                              movedTo.filename().string(), ", but a fresh store cannot be made: ", why));
                Report(problem, pl::LogLevel::Error,
                       pl::Str("prefs: cannot create ", file.string(), ": ", why));
                return nullptr;
            }
            continue;  // open what was made (or what another process made first)
        }
        if (S_ISLNK(st.st_mode)) {
            struct stat target {};
            if (::stat(file.c_str(), &target) != 0) {
                std::error_code linkEc;
                return cannotOpen(pl::Str("it is a link to ", fs::read_symlink(file, linkEc).string(), ", which ",
                                          errno == ENOENT ? "does not exist" : std::strerror(errno)));
            }
            st = target;
        }
        if (!S_ISREG(st.st_mode))
            return cannotOpen("it is not a regular file");
        if (st.st_size == 0)
            return cannotOpen("it is empty, so it is not a store this game made");

        auto impl = std::make_unique<Impl>();
        OpenError error = impl->Open(file.string(), OpenMode::ReadWrite);
        if (error.ok()) {
            std::unique_ptr<PrefsStore> store(new PrefsStore(std::move(impl), file));
            store->m_movedAside = movedTo;
            if (!movedTo.empty()) {
                Report(problem, pl::LogLevel::Warning,
                       pl::Str("prefs: ", file.string(), " was unusable (", movedReason, "); moved it to ",
                               movedTo.filename().string(), " and started a fresh store"));
            }
            return store;
        }
        impl.reset();  // the file must be closed before it can be moved or reopened

        if (error.kind == OpenKind::NotOurs)
            return cannotOpen(error.reason);
        if (error.kind == OpenKind::Corrupt) {
            if (!movedTo.empty())
                return cannotOpen(pl::Str("the fresh store is unusable too: ", error.reason));
            std::string why;
            movedTo = MoveAside(file, why);
            if (movedTo.empty())
                return cannotOpen(pl::Str("it is unusable (", error.reason, ") and ", why));
            movedReason = error.reason;
            continue;
        }

        // Our store, but not writable: side files of this user's left
        // read-only are mended once, then it is opened again.
        if (!triedRepair) {
            triedRepair = true;
            if (RepairSideFiles(file))
                continue;
        }
        // It could not be opened for writing: a readable store is still read,
        // so records are compared against what it holds.
        auto reader = std::make_unique<Impl>();
        OpenError readError = reader->Open(FileUri(file, "mode=ro"), OpenMode::ReadOnly);
        if (!readError.ok()) {
            // A read-only folder cannot hold the -shm a WAL store needs; with no
            // WAL content beside it the file alone is the whole store.
            struct stat wal {};
            const bool walHoldsData = ::stat(WithSuffix(file, "-wal").c_str(), &wal) == 0 && wal.st_size > 0;
            reader.reset();
            if (!walHoldsData && readError.kind == OpenKind::Failed) {
                reader = std::make_unique<Impl>();
                readError = reader->Open(FileUri(file, "mode=ro&immutable=1"), OpenMode::ReadOnly);
            }
        }
        if (!readError.ok()) {
            if (readError.kind == OpenKind::NotOurs)
                return cannotOpen(readError.reason);
            return cannotOpen(error.reason);
        }
        std::unique_ptr<PrefsStore> store(new PrefsStore(std::move(reader), file));
        store->m_readOnlyReason = ReadOnlyReason(file, error.reason);
        Report(problem, pl::LogLevel::Warning,
               pl::Str("prefs: ", store->m_readOnlyReason,
                       "; the profile is read from it, but nothing will be saved this session"));
        return store;
    }
    return cannotOpen("it kept changing while it was opened");
}

std::unique_ptr<PrefsStore> PrefsStore::OpenInMemory() {
    auto impl = std::make_unique<Impl>();
    OpenError error = impl->Open(":memory:", OpenMode::Memory);
    if (!error.ok()) {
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
    if (readOnly())
        return false;  // said once, when the store was opened
    StatementUse use(m_impl->put);
    BindKey(use.get(), key);
    sqlite3_bind_int(use.get(), 2, static_cast<int>(PrefType::Int));
    sqlite3_bind_int64(use.get(), 3, value);
    return m_impl->RunWrite(use.get(), pl::Str("write \"", key, "\""));
}

bool PrefsStore::SetFloat(const std::string& key, float value) {
    if (readOnly())
        return false;  // said once, when the store was opened
    StatementUse use(m_impl->put);
    BindKey(use.get(), key);
    sqlite3_bind_int(use.get(), 2, static_cast<int>(PrefType::Float));
    sqlite3_bind_int64(use.get(), 3, FloatToStored(value));
    return m_impl->RunWrite(use.get(), pl::Str("write \"", key, "\""));
}

bool PrefsStore::SetString(const std::string& key, const std::string& value) {
    if (readOnly())
        return false;  // said once, when the store was opened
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
    if (readOnly())
        return false;  // said once, when the store was opened
    StatementUse use(m_impl->del);
    BindKey(use.get(), key);
    return m_impl->RunWrite(use.get(), pl::Str("delete \"", key, "\""));
}

bool PrefsStore::DeleteAll() {
    if (readOnly())
        return false;  // said once, when the store was opened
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
