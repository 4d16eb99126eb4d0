#include "storage/sqlite/SqliteStore.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/Log.h"
#include "storage/sqlite/Salvage.h"

namespace bw {
namespace {

const char* const kTag = "store";
// Opening may wait longer than a write for another connection: it happens once, at launch.
const int kOpenBusyWaitMs = 1000;
// How often an I/O error is met before it counts as lasting (opening, reading, writing).
const int kAttempts = 3;
// Another program opening or writing the same file can hold its lock past the busy wait
// (SQLite answers "locked" at once where waiting could deadlock, as when two programs set up
// the log of a new file together). Opening happens once, before the first frame: it tries
// again every 20 ms for up to 2 s before it gives up on the file.
const int kOpenBusyPauseMs = 20;
const int kOpenBusyAttempts = 100;
// The write-ahead log is folded back into the file once it holds this many pages (256 KB), and
// cut back to this size when it starts over, so that it never fills a small disk.
const int kLogCheckpointPages = 64;
const char* const kLogSizeLimit = "PRAGMA journal_size_limit=262144;";
// Every file of the store is opened without following a link: a link in the data folder could
// lead the store's writes into some other file.
const int kNoFollow = SQLITE_OPEN_NOFOLLOW;

bool isDamage(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// An error that may pass: the disk did not answer, memory ran short, a lock was held.
bool isTransient(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_IOERR || primary == SQLITE_NOMEM || primary == SQLITE_BUSY ||
           primary == SQLITE_LOCKED;
}

bool isBusy(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

bool isReadOnly(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_READONLY || primary == SQLITE_PERM || primary == SQLITE_FULL;
}

bool isFull(int rc) {
    return (rc & 0xff) == SQLITE_FULL;
}

// The file's table refuses what the game writes (a table of a later version: a typed column,
// a constraint, a trigger).
bool isRefusal(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_CONSTRAINT || primary == SQLITE_MISMATCH;
}

bool exists(const std::string& file) {
    struct stat st;
    return ::lstat(file.c_str(), &st) == 0;
}

// The first `<file>.corrupt-<n>` that is not taken yet.
std::string asideName(const std::string& file) {
    for (int n = 1;; ++n) {
        std::string name = file + ".corrupt-" + std::to_string(n);
        if (!exists(name)) return name;
    }
}

std::string folderOf(const std::string& file) {
    size_t slash = file.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : file.substr(0, slash);
}

// Why the store cannot write `file` in its folder ("" when it can), asked of SQLite's file
// layer (access(2) on a plain system; a read-only file system counts for root too). A folder
// that is not there is not "read-only": opening it fails on its own.
std::string whyNotWritable(const std::string& file) {
    sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    if (!vfs || !vfs->xAccess) return "";
    auto check = [vfs](const std::string& path, int what) {
        int result = 0;
        return vfs->xAccess(vfs, path.c_str(), what, &result) == SQLITE_OK && result != 0;
    };
    const std::string folder = folderOf(file);
    if (check(folder, SQLITE_ACCESS_EXISTS) && !check(folder, SQLITE_ACCESS_READWRITE))
        return "is in a folder that cannot be written";
    if (!check(file, SQLITE_ACCESS_EXISTS) || check(file, SQLITE_ACCESS_READWRITE)) return "";
    if (::access(file.c_str(), R_OK) != 0)
        return "cannot be read or written (its permissions allow neither)";
    return "cannot be written (its permissions do not allow it)";
}

// Why `file` is not opened at all ("" when it may be): the store follows no link, and reads
// only a plain file (a pipe would stop the game while it waits on it).
std::string whyRefused(const std::string& file) {
    struct stat st;
    if (::lstat(file.c_str(), &st) != 0) return "";
    if (S_ISLNK(st.st_mode))
        return "is a symbolic link, which the game does not follow (it could lead the store's "
               "writes out of the data folder)";
    if (!S_ISREG(st.st_mode)) return "is not a plain file";
    return "";
}

// Counts the pages in the write-ahead log after each commit (SQLite calls it).
int countLogPages(void* pages, sqlite3*, const char*, int count) {
    *static_cast<int*>(pages) = count;
    return SQLITE_OK;
}

// The shared-memory index of the write-ahead log is a plain file beside the store; anything
// else there (a folder) makes every write fail as "readonly".
bool sharedMemoryUnusable(const std::string& file) {
    struct stat st;
    return ::lstat((file + "-shm").c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

// A quick_check verdict that names an I/O error ("unable to get the page. error code=266")
// says the disk did not answer, not that the file is damaged.
bool verdictIsIoError(const std::string& verdict) {
    for (size_t at = verdict.find("error code="); at != std::string::npos;
         at = verdict.find("error code=", at + 1)) {
        int code = std::atoi(verdict.c_str() + at + 11);
        if (isTransient(code)) return true;
    }
    return false;
}

void closeConnection(sqlite3* db) {
    if (db) sqlite3_close_v2(db);
}

// The file opened read-only for copying what can be read. A write-ahead-log store in a folder
// that cannot be written can be read only as immutable (no shared-memory file can be made).
sqlite3* openForReading(const std::string& file) {
    for (const char* query : {"mode=ro", "mode=ro&immutable=1"}) {
        sqlite3* db = nullptr;
        int rc = sqlite3_open_v2(
            fileUri(file, query).c_str(), &db,
            SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX | kNoFollow, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_extended_result_codes(db, 1);
            sqlite3_busy_timeout(db, kOpenBusyWaitMs);
            rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
            if (rc == SQLITE_OK || isDamage(rc)) return db;
        }
        closeConnection(db);
    }
    return nullptr;
}

void removeWithCompanions(const std::string& file) {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) ::unlink((file + suffix).c_str());
}

}  // namespace

SqliteStore::~SqliteStore() {
    close();
}

void SqliteStore::say(LogLevel level, const char* format, ...) {
    va_list args, again;
    va_start(args, format);
    va_copy(again, args);
    const int n = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text(n > 0 ? static_cast<size_t>(n) : 0, '\0');
    if (n > 0) std::vsnprintf(&text[0], text.size() + 1, format, again);
    va_end(again);
    if (logTo_) {
        logTo_(level, text);
    } else {
        platformLog(level, kTag, "%s", text.c_str());
    }
}

void SqliteStore::finalizeAll() {
    sqlite3_finalize(select_);
    sqlite3_finalize(selectAll_);
    sqlite3_finalize(upsert_);
    sqlite3_finalize(delete_);
    select_ = selectAll_ = upsert_ = delete_ = nullptr;
}

void SqliteStore::close() {
    if (db_) closings_.fetch_add(1);
    finalizeAll();
    closeConnection(db_);
    db_ = nullptr;
    path_.clear();
    inMemory_ = false;
}

void SqliteStore::setBusyWait(int milliseconds) {
    busyWaitMs_ = milliseconds;
    if (db_) sqlite3_busy_timeout(db_, milliseconds);
}

bool SqliteStore::prepareReads() {
    finalizeAll();
    return sqlite3_prepare_v2(db_, "SELECT value FROM kv WHERE key = ?1", -1, &select_, nullptr) ==
               SQLITE_OK &&
           sqlite3_prepare_v2(db_, "SELECT key, value FROM kv", -1, &selectAll_, nullptr) ==
               SQLITE_OK;
}

bool SqliteStore::prepareWrites() {
    return sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO kv (key, value) VALUES (?1, ?2)", -1,
                              &upsert_, nullptr) == SQLITE_OK &&
           sqlite3_prepare_v2(db_, "DELETE FROM kv WHERE key = ?1", -1, &delete_, nullptr) ==
               SQLITE_OK;
}

std::string SqliteStore::whyWritesFail() {
    // A store not made yet takes every write; one that is damaged is found by the check that
    // follows. Only a refusal counts here.
    auto refusal = [](int rc) {
        const int primary = rc & 0xff;
        return isRefusal(rc) || primary == SQLITE_ERROR || primary == SQLITE_READONLY;
    };
    if (!prepareWrites()) {
        const std::string why = sqlite3_errmsg(db_);
        const int rc = sqlite3_errcode(db_);
        finalizeAll();
        return why.find("no such table") == std::string::npos && refusal(rc) ? why : "";
    }
    // Inside a transaction that is rolled back: the file is left as it was.
    int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    const char* const probe = "\x01 can the store be written";
    std::string why;
    for (const StoredValue& value : {StoredValue::ofInteger(1), StoredValue::ofReal(0.5),
                                     StoredValue::ofText("a"), StoredValue()}) {
        if (rc != SQLITE_OK) break;  // busy, or the disk: the writes themselves will tell
        rc = writeOne({probe, value});
        if (rc == SQLITE_DONE) {
            rc = SQLITE_OK;
        } else if (refusal(rc)) {
            why = sqlite3_errmsg(db_);
        }
    }
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    finalizeAll();
    return why;
}

void SqliteStore::rememberFile() {
    struct stat st;
    fileId_ = ::lstat(path_.c_str(), &st) == 0 ? FileId{st.st_dev, st.st_ino} : FileId{};
    logId_ = ::lstat((path_ + "-wal").c_str(), &st) == 0 ? FileId{st.st_dev, st.st_ino} : FileId{};
}

// --- Opening ------------------------------------------------------------------------------------

SqliteStore::OpenResult SqliteStore::tryOpen(const std::string& file, std::string* why) {
    close();
    *why = whyRefused(file);
    if (!why->empty()) return OpenResult::Refused;
    int rc = sqlite3_open_v2(
        file.c_str(), &db_,
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | kNoFollow, nullptr);
    auto fail = [&](int code) {
        *why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
        close();
        if (isDamage(code)) return OpenResult::Damaged;
        if (isBusy(code)) return OpenResult::Busy;
        if (isTransient(code)) return OpenResult::Unreadable;
        if (isReadOnly(code)) return OpenResult::ReadOnly;
        return OpenResult::Failed;
    };
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kOpenBusyWaitMs);
    if (sqlite3_db_readonly(db_, "main") == 1) {
        *why = "cannot be written";
        close();
        return OpenResult::ReadOnly;
    }
    // Without a usable shared-memory file the log's index is kept in this process, which takes
    // the file for itself (exclusive locking, set before the log is first used).
    if (exclusive_) {
        rc = sqlite3_exec(db_, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return fail(rc);
    }
    // A store of a later version (a view, a typed column, a constraint, a trigger) can be read
    // but may refuse every write: then it is read only, as a file that cannot be written, and
    // left exactly as it is (asked before the store switches the file to its own log).
    *why = whyWritesFail();
    if (!why->empty()) {
        close();
        return OpenResult::Unwritable;
    }

    // Write-ahead log with a full sync on every commit: a committed write survives a crash or a
    // power cut, and readers on other connections are never blocked by a writer.
    const std::string setup =
        std::string("PRAGMA journal_mode=WAL;PRAGMA synchronous=FULL;") + kLogSizeLimit;
    rc = sqlite3_exec(db_, setup.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    // The log is folded back by transact itself, after a commit has returned, so that a
    // checkpoint that fails never looks like a commit that failed.
    logPages_ = 0;
    sqlite3_wal_hook(db_, countLogPages, &logPages_);

    // quick_check reads every page, so a truncated or overwritten file is caught here rather
    // than halfway through the game.
    sqlite3_stmt* check = nullptr;
    rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    std::string verdict;
    while ((rc = sqlite3_step(check)) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(check, 0);
        if (verdict.empty() && text) verdict = reinterpret_cast<const char*>(text);
    }
    sqlite3_finalize(check);
    if (rc != SQLITE_DONE) return fail(rc);
    if (verdict != "ok") {
        *why = "integrity check: " + verdict;
        close();
        return verdictIsIoError(verdict) ? OpenResult::Unreadable : OpenResult::Damaged;
    }

    rc = sqlite3_exec(db_, "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value)",
                      nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    // A database of some other shape (no key/value columns) is not ours: treat it as damaged.
    if (!prepareReads()) {
        *why = std::string("not a store: ") + sqlite3_errmsg(db_);
        close();
        return OpenResult::Damaged;
    }
    if (!prepareWrites()) return fail(sqlite3_errcode(db_));
    sqlite3_busy_timeout(db_, busyWaitMs_);
    path_ = file;
    rememberFile();
    return OpenResult::Ok;
}

bool SqliteStore::openMemory() {
    close();
    if (sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
            SQLITE_OK ||
        sqlite3_exec(db_, "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value)", nullptr,
                     nullptr, nullptr) != SQLITE_OK ||
        !prepareReads() || !prepareWrites()) {
        close();
        return false;
    }
    sqlite3_extended_result_codes(db_, 1);
    inMemory_ = true;
    return true;
}

bool SqliteStore::open(const std::string& file) {
    close();
    requested_ = file;
    exclusive_ = sharedMemoryUnusable(file);
    if (exclusive_) {
        say(LogLevel::Warn,
            "%s-shm is not a file: the store keeps its log index in memory and locks "
            "the file for this program alone",
            file.c_str());
    }
    const std::string refused = whyRefused(file);
    if (!refused.empty()) {
        refuse(file, refused);
        return true;
    }
    const std::string notWritable = whyNotWritable(file);
    if (!notWritable.empty()) {
        runOnCopyInMemory(file, notWritable);
        return true;
    }
    std::string why;
    OpenResult result = OpenResult::Failed;
    int attempt = 0, busyAttempt = 0;
    for (;;) {
        result = tryOpen(file, &why);
        if (result == OpenResult::Busy && ++busyAttempt < kOpenBusyAttempts) {
            sqlite3_sleep(kOpenBusyPauseMs);
            continue;
        }
        if (result == OpenResult::Unreadable && ++attempt < kAttempts) continue;
        break;
    }

    switch (result) {
        case OpenResult::Ok:
            if (attempt > 0)
                say(LogLevel::Info, "reading %s failed (%s); read again: fine", file.c_str(),
                    why.c_str());
            return true;
        case OpenResult::Damaged:
            recoverFromDamage(why);
            return true;
        case OpenResult::Unreadable:
        case OpenResult::Busy:
            runOnCopyInMemory(file, "cannot be read (" + why + "); it is left as it is");
            return true;
        case OpenResult::ReadOnly:
            runOnCopyInMemory(file, "cannot be written (" + why + ")");
            return true;
        case OpenResult::Unwritable:
            runOnCopyInMemory(file, "refuses the game's writes (" + why + ")");
            return true;
        case OpenResult::Refused:
            refuse(file, why);
            return true;
        case OpenResult::Failed:
            break;
    }
    say(LogLevel::Error, "cannot open %s (%s): keeping values in memory this run", file.c_str(),
        why.c_str());
    openMemory();
    return false;
}

void SqliteStore::refuse(const std::string& file, const std::string& why) {
    // Nothing of it is read either: a link leads elsewhere, a pipe would never answer.
    openMemory();
    say(LogLevel::Warn, "store file %s %s: it is left alone, and changes will not be kept",
        file.c_str(), why.c_str());
}

void SqliteStore::runOnCopyInMemory(const std::string& file, const std::string& reason) {
    openMemory();
    sqlite3* from = exists(file) ? openForReading(file) : nullptr;
    int kept = from ? copyReadableRows(from, db_) : 0;
    closeConnection(from);
    say(LogLevel::Warn,
        "store file %s %s: its %d saved values are used, but changes will not be kept",
        file.c_str(), reason.c_str(), kept);
}

void SqliteStore::moveIntoMemory(const std::string& why) {
    sqlite3* file = db_;
    db_ = nullptr;
    closings_.fetch_add(1);  // a reader of the file must not be used any more
    finalizeAll();
    openMemory();
    int kept = copyReadableRows(file, db_);
    closeConnection(file);
    say(LogLevel::Warn,
        "store file %s cannot be written any more (%s): its %d values are used, but "
        "changes will not be kept",
        requested_.c_str(), why.c_str(), kept);
}

void SqliteStore::recoverFromDamage(const std::string& why) {
    close();
    const std::string& file = requested_;
    const std::string aside = asideName(file);
    if (std::rename(file.c_str(), aside.c_str()) != 0) {
        runOnCopyInMemory(file, "is damaged (" + why + ") and cannot be moved aside");
        return;
    }
    // The log belongs to the damaged file and goes with it; the index of the log and a stale
    // rollback journal belong to neither.
    if (exists(file + "-wal")) std::rename((file + "-wal").c_str(), (aside + "-wal").c_str());
    ::unlink((file + "-shm").c_str());
    ::unlink((file + "-journal").c_str());

    // Salvage from a copy, so that the file set aside stays exactly as it was found. Damage
    // confined to an index is mended by rebuilding it, and the copy becomes the store;
    // otherwise every row that can still be read goes into a fresh store.
    const std::string salvage = file + ".salvage";
    removeWithCompanions(salvage);
    bool copied = copyFile(aside, salvage) &&
                  (!exists(aside + "-wal") || copyFile(aside + "-wal", salvage + "-wal"));
    sqlite3* from = nullptr;
    bool repaired = false;
    if (copied && sqlite3_open_v2(salvage.c_str(), &from, SQLITE_OPEN_READWRITE | kNoFollow,
                                  nullptr) == SQLITE_OK) {
        sqlite3_extended_result_codes(from, 1);
        std::string verdict;
        sqlite3_stmt* check = nullptr;
        if (sqlite3_exec(from, "REINDEX", nullptr, nullptr, nullptr) == SQLITE_OK &&
            sqlite3_prepare_v2(from, "PRAGMA quick_check", -1, &check, nullptr) == SQLITE_OK &&
            sqlite3_step(check) == SQLITE_ROW && sqlite3_column_text(check, 0))
            verdict = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        sqlite3_finalize(check);
        repaired = verdict == "ok" && countRows(from) >= 0;
    } else {
        closeConnection(from);
        from = openForReading(aside);
    }

    std::string ignored;
    if (repaired) {
        closeConnection(from);  // the last connection folds the log into the file
        from = nullptr;
        if (std::rename(salvage.c_str(), file.c_str()) == 0 &&
            tryOpen(file, &ignored) == OpenResult::Ok) {
            say(LogLevel::Warn,
                "store file %s is damaged (%s): moved to %s; its index was rebuilt and "
                "all %d values were kept",
                file.c_str(), why.c_str(), aside.c_str(), countRows(db_));
            removeWithCompanions(salvage);
            return;
        }
        removeWithCompanions(file);
        from = openForReading(aside);
    }
    if (tryOpen(file, &ignored) == OpenResult::Ok) {
        int kept = from ? copyReadableRows(from, db_) : 0;
        say(LogLevel::Warn,
            "store file %s is damaged (%s): moved to %s; %d values could still be read "
            "and were kept in a fresh store",
            file.c_str(), why.c_str(), aside.c_str(), kept);
    } else {
        openMemory();
        int kept = from ? copyReadableRows(from, db_) : 0;
        say(LogLevel::Error,
            "store file %s is damaged (%s): moved to %s; a fresh store cannot be "
            "started, so %d values that could still be read are kept in memory",
            file.c_str(), why.c_str(), aside.c_str(), kept);
    }
    closeConnection(from);
    removeWithCompanions(salvage);
}

// --- Reading and writing ------------------------------------------------------------------------

namespace {

// Column `column` of the current row, with the type it was stored with.
void readColumn(sqlite3_stmt* statement, int column, StoredValue& out) {
    out.kind = StoredValue::Kind::Absent;
    switch (sqlite3_column_type(statement, column)) {
        case SQLITE_INTEGER:
            out.kind = StoredValue::Kind::Integer;
            out.integer = sqlite3_column_int64(statement, column);
            break;
        case SQLITE_FLOAT:
            out.kind = StoredValue::Kind::Real;
            out.real = sqlite3_column_double(statement, column);
            break;
        case SQLITE_TEXT:
        case SQLITE_BLOB: {
            const void* bytes = sqlite3_column_blob(statement, column);
            int n = sqlite3_column_bytes(statement, column);
            out.kind = StoredValue::Kind::Text;
            out.text.assign(bytes ? static_cast<const char*>(bytes) : "", static_cast<size_t>(n));
            break;
        }
        default:  // NULL (a NaN is stored as NULL): reads as absent
            break;
    }
}

// Steps a (key, value) statement over every row, handing each to `visit` (one value for every
// row: its text keeps its room from row to row), then resets it; `visited`, when given, says
// whether any row came. SQLite's last answer: SQLITE_DONE when every row was read.
int visitEveryRow(sqlite3_stmt* rows,
                  const std::function<void(std::string_view, const StoredValue&)>& visit,
                  bool* visited) {
    StoredValue value;
    int rc;
    while ((rc = sqlite3_step(rows)) == SQLITE_ROW) {
        const void* key = sqlite3_column_blob(rows, 0);
        const int n = sqlite3_column_bytes(rows, 0);
        readColumn(rows, 1, value);
        if (visited) *visited = true;
        visit(std::string_view(key ? static_cast<const char*>(key) : "", static_cast<size_t>(n)),
              value);
    }
    sqlite3_reset(rows);
    return rc;
}

}  // namespace

bool SqliteStore::readFailed(int rc, int attempt, const std::string& what) {
    std::string why = sqlite3_errmsg(db_);
    if (isDamage(rc)) {
        recoverFromDamage(why);  // and read once more, from what was saved
        return true;
    }
    if (isTransient(rc) && attempt < kAttempts - 1) return true;
    say(LogLevel::Error, "reading %s failed: %s", what.c_str(), why.c_str());
    ++failedReads_;
    return false;
}

StoredValue SqliteStore::get(const std::string& key) {
    StoredValue out;
    for (int attempt = 0; attempt < kAttempts && select_; ++attempt) {
        sqlite3_bind_text(select_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        int rc = sqlite3_step(select_);
        if (rc == SQLITE_ROW) readColumn(select_, 0, out);
        sqlite3_reset(select_);
        sqlite3_clear_bindings(select_);
        if (rc == SQLITE_ROW || rc == SQLITE_DONE) return out;
        if (!readFailed(rc, attempt, "\"" + key + "\"")) break;
    }
    return StoredValue();
}

void SqliteStore::forEach(const std::function<void(std::string_view, const StoredValue&)>& visit) {
    if (!selectAll_) return;
    const int rc = visitEveryRow(selectAll_, visit, nullptr);
    if (rc != SQLITE_DONE) readFailed(rc, kAttempts - 1, "every key");
}

int SqliteStore::writeOne(const StoredWrite& write) {
    const bool upsert = write.value.kind != StoredValue::Kind::Absent;
    sqlite3_stmt* stmt = upsert ? upsert_ : delete_;
    const std::string& key = write.key;
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (upsert) {
        const StoredValue& v = write.value;
        switch (v.kind) {
            case StoredValue::Kind::Integer:
                sqlite3_bind_int64(stmt, 2, v.integer);
                break;
            case StoredValue::Kind::Real:
                sqlite3_bind_double(stmt, 2, v.real);
                break;
            default:
                sqlite3_bind_text(stmt, 2, v.text.data(), static_cast<int>(v.text.size()),
                                  SQLITE_TRANSIENT);
                break;
        }
    }
    int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rc;
}

SqliteStore::Commit SqliteStore::transact(const std::function<std::vector<StoredWrite>()>& plan) {
    bool recovered = false, folded = false;
    std::string keys;
    for (int attempt = 0; attempt < kAttempts && db_; ++attempt) {
        int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) {
            const int failedReads = failedReads_;
            const int generation = closings_;
            const std::vector<StoredWrite> writes = plan();
            if (closings_ != generation) {
                // A read in the plan met damage and the store was recovered under it: plan
                // again, on what was saved.
                recovered = true;
                continue;
            }
            // A plan that decided on a read that failed (an absent key that may be there) would
            // write on a guess, perhaps over a value it did not see: it is not carried out.
            if (failedReads_ != failedReads) rc = SQLITE_IOERR_READ;
            keys.clear();
            for (const StoredWrite& w : writes) {
                keys += keys.empty() ? "\"" : ", \"";
                keys += w.key + "\"";
            }
            for (size_t i = 0; i < writes.size() && rc == SQLITE_OK; ++i) {
                rc = writeOne(writes[i]);
                if (rc == SQLITE_DONE) rc = SQLITE_OK;
            }
            if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
            if (rc == SQLITE_OK) {
                foldLogBack();
                return Commit::Done;
            }
        }
        const std::string why = rc == SQLITE_IOERR_READ && sqlite3_errcode(db_) == SQLITE_OK
                                    ? "a read failed"
                                    : sqlite3_errmsg(db_);
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        if (isBusy(rc)) return Commit::Busy;
        if (isDamage(rc) && !recovered) {
            recovered = true;
            recoverFromDamage(why);  // then the writes go into what was saved
        } else if (isFull(rc) && !folded && !inMemory_) {
            // The log may hold most of the room: fold it into the file, cut it to nothing and
            // try once more.
            folded = true;
            --attempt;
            sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
            logPages_ = 0;
        } else if (((rc & 0xff) == SQLITE_READONLY || isRefusal(rc)) && !inMemory_) {
            moveIntoMemory(why);
        } else if (!isTransient(rc) || attempt == kAttempts - 1) {
            say(LogLevel::Error, "writing %s failed: %s", keys.c_str(), why.c_str());
            return Commit::Failed;
        }
    }
    return Commit::Failed;
}

void SqliteStore::foldLogBack() {
    if (logPages_ < kLogCheckpointPages || inMemory_) return;
    // Passive: it copies what no reader still needs and never waits; the next commit starts
    // the log over once all of it is in the file.
    sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    logPages_ = 0;
}

// --- A file replaced or deleted under the store ----------------------------------------------

void SqliteStore::verifyFile() {
    if (!db_ || inMemory_ || path_.empty()) return;
    struct stat st;
    const bool there = ::lstat(path_.c_str(), &st) == 0;
    if (there && S_ISREG(st.st_mode) && st.st_dev == fileId_.device && st.st_ino == fileId_.inode) {
        // Still ours; the log beside it is ours too (it may have been made since).
        logId_ =
            ::lstat((path_ + "-wal").c_str(), &st) == 0 ? FileId{st.st_dev, st.st_ino} : FileId{};
        return;
    }
    rehome(there);
}

void SqliteStore::rehome(bool replaced) {
    const std::string file = path_;
    // Everything this run holds, read from the open file (which lives on while it is open).
    sqlite3* held = nullptr;
    int kept = 0;
    if (sqlite3_open_v2(":memory:", &held, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) ==
            SQLITE_OK &&
        sqlite3_exec(held, "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value)", nullptr,
                     nullptr, nullptr) == SQLITE_OK)
        kept = copyReadableRows(db_, held);
    const FileId ourLog = logId_;
    close();

    // What stands in its place now is set aside untouched (a link is moved, not followed),
    // with a log that is not ours; our own log is in `held` and goes.
    std::string aside;
    struct stat st;
    const std::string log = file + "-wal";
    const bool logIsOurs =
        ::lstat(log.c_str(), &st) == 0 && st.st_dev == ourLog.device && st.st_ino == ourLog.inode;
    if (replaced) {
        for (int n = 1;; ++n) {
            aside = file + ".replaced-" + std::to_string(n);
            if (!exists(aside)) break;
        }
        if (std::rename(file.c_str(), aside.c_str()) != 0) aside.clear();
    }
    if (!aside.empty() && !logIsOurs && exists(log)) {
        std::rename(log.c_str(), (aside + "-wal").c_str());
    } else {
        ::unlink(log.c_str());
    }
    ::unlink((file + "-shm").c_str());
    makeFolders(folderOf(file));

    std::string why;
    const std::string what =
        !replaced       ? "was deleted while the game ran"
        : aside.empty() ? "was replaced while the game ran, and what replaced it cannot be moved"
                        : "was replaced while the game ran (what replaced it is now " + aside + ")";
    if ((!replaced || !aside.empty()) && tryOpen(file, &why) == OpenResult::Ok) {
        copyReadableRows(held, db_);
        say(LogLevel::Warn,
            "store file %s %s: the %d values of this run were written to a fresh store "
            "file",
            file.c_str(), what.c_str(), kept);
    } else {
        openMemory();
        copyReadableRows(held, db_);
        say(LogLevel::Error,
            "store file %s %s, and a fresh one cannot be made%s%s: its %d values are used, "
            "but changes will not be kept",
            file.c_str(), what.c_str(), why.empty() ? "" : ": ", why.c_str(), kept);
    }
    closeConnection(held);
}

// --- A second connection that only reads ----------------------------------------------------

SqliteReader::~SqliteReader() {
    close();
}

bool SqliteReader::open(const std::string& file) {
    close();
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | kNoFollow,
                        nullptr) != SQLITE_OK) {
        close();
        return false;
    }
    sqlite3_extended_result_codes(db_, 1);
    // A reader never waits long: when it would, the store's own connection answers instead.
    sqlite3_busy_timeout(db_, SqliteStore::kBusyWaitMs);
    if (sqlite3_exec(db_, "PRAGMA query_only=1", nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db_, "SELECT value FROM kv WHERE key = ?1", -1, &select_, nullptr) !=
            SQLITE_OK ||
        sqlite3_prepare_v2(db_, "SELECT key, value FROM kv", -1, &selectAll_, nullptr) !=
            SQLITE_OK) {
        close();
        return false;
    }
    return true;
}

void SqliteReader::close() {
    sqlite3_finalize(select_);
    sqlite3_finalize(selectAll_);
    select_ = selectAll_ = nullptr;
    closeConnection(db_);
    db_ = nullptr;
}

bool SqliteReader::get(const std::string& key, StoredValue& out) {
    out = StoredValue();
    if (!select_) return false;
    sqlite3_bind_text(select_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(select_);
    if (rc == SQLITE_ROW) readColumn(select_, 0, out);
    sqlite3_reset(select_);
    sqlite3_clear_bindings(select_);
    return rc == SQLITE_ROW || rc == SQLITE_DONE;
}

bool SqliteReader::forEach(
    const std::function<void(std::string_view key, const StoredValue&)>& visit, bool* visited) {
    *visited = false;
    if (!selectAll_) return false;
    return visitEveryRow(selectAll_, visit, visited) == SQLITE_DONE;
}

bool makeFolders(const std::string& folder) {
    std::string path;
    for (size_t i = 0; i <= folder.size(); ++i) {
        if ((i == folder.size() || folder[i] == '/') && !path.empty() && path != "/")
            ::mkdir(path.c_str(), 0700);
        if (i < folder.size()) path += folder[i];
    }
    struct stat st;
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace bw
