#include "storage/sqlite/SqliteStore.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "base/Log.h"

namespace bw {
namespace {

const char* const kTag = "store";
// How long a write waits for another connection on the same file before giving up.
const int kBusyTimeoutMs = 5000;

bool isDamage(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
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

}  // namespace

SqliteStore::~SqliteStore() {
    close();
}

void SqliteStore::finalizeAll() {
    sqlite3_finalize(select_);
    sqlite3_finalize(selectAll_);
    sqlite3_finalize(upsert_);
    sqlite3_finalize(delete_);
    select_ = selectAll_ = upsert_ = delete_ = nullptr;
}

void SqliteStore::close() {
    finalizeAll();
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
    path_.clear();
}

SqliteStore::OpenResult SqliteStore::tryOpen(const std::string& file, std::string* why) {
    close();
    int rc =
        sqlite3_open_v2(file.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    auto fail = [&](int code) {
        *why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
        close();
        return isDamage(code) ? OpenResult::Damaged : OpenResult::Failed;
    };
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);

    // Write-ahead log with a full sync on every commit: a committed write survives a crash or a
    // power cut, and readers on other connections are never blocked by a writer.
    const char* setup =
        "PRAGMA journal_mode=WAL;"
        "PRAGMA synchronous=FULL;";
    rc = sqlite3_exec(db_, setup, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc);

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
        return OpenResult::Damaged;
    }

    rc = sqlite3_exec(db_, "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value)",
                      nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    // A database of some other shape (no key/value columns) is not ours: treat it as damaged.
    if (sqlite3_prepare_v2(db_, "SELECT value FROM kv WHERE key = ?1", -1, &select_, nullptr) ||
        sqlite3_prepare_v2(db_, "SELECT key, value FROM kv", -1, &selectAll_, nullptr) ||
        sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO kv (key, value) VALUES (?1, ?2)", -1,
                           &upsert_, nullptr) ||
        sqlite3_prepare_v2(db_, "DELETE FROM kv WHERE key = ?1", -1, &delete_, nullptr)) {
        *why = std::string("not a store: ") + sqlite3_errmsg(db_);
        close();
        return OpenResult::Damaged;
    }
    path_ = file;
    return OpenResult::Ok;
}

bool SqliteStore::openMemory() {
    std::string why;
    if (tryOpen(":memory:", &why) != OpenResult::Ok) return false;
    path_.clear();
    return true;
}

bool SqliteStore::open(const std::string& file) {
    requested_ = file;
    std::string why;
    OpenResult result = tryOpen(file, &why);
    if (result == OpenResult::Damaged) {
        recoverFromDamage(why);
        if (db_) return true;
    } else if (result == OpenResult::Ok) {
        return true;
    }
    platformLog(LogLevel::Error, kTag, "cannot open %s (%s): keeping values in memory this run",
                file.c_str(), why.c_str());
    openMemory();
    return false;
}

void SqliteStore::recoverFromDamage(const std::string& why) {
    close();
    const std::string& file = requested_;
    std::string aside = asideName(file);
    bool moved = std::rename(file.c_str(), aside.c_str()) == 0;
    if (moved) {
        // The log and the shared-memory index belong to the damaged file, not to the new one.
        if (exists(file + "-wal")) std::rename((file + "-wal").c_str(), (aside + "-wal").c_str());
        ::unlink((file + "-shm").c_str());
        ::unlink((file + "-journal").c_str());
        platformLog(LogLevel::Warn, kTag,
                    "store file %s is damaged (%s): moved to %s, starting a fresh store",
                    file.c_str(), why.c_str(), aside.c_str());
    } else {
        platformLog(LogLevel::Warn, kTag, "store file %s is damaged (%s) and cannot be moved aside",
                    file.c_str(), why.c_str());
    }
    std::string again;
    if (moved && tryOpen(file, &again) == OpenResult::Ok) return;
    platformLog(LogLevel::Error, kTag, "cannot start a fresh store at %s: keeping values in memory",
                file.c_str());
    openMemory();
}

namespace {

// Column `column` of the current row, with the type it was stored with.
void readColumn(sqlite3_stmt* statement, int column, SqliteStore::Value& out) {
    out.kind = SqliteStore::Kind::Absent;
    switch (sqlite3_column_type(statement, column)) {
        case SQLITE_INTEGER:
            out.kind = SqliteStore::Kind::Integer;
            out.integer = sqlite3_column_int64(statement, column);
            break;
        case SQLITE_FLOAT:
            out.kind = SqliteStore::Kind::Real;
            out.real = sqlite3_column_double(statement, column);
            break;
        case SQLITE_TEXT:
        case SQLITE_BLOB: {
            const void* bytes = sqlite3_column_blob(statement, column);
            int n = sqlite3_column_bytes(statement, column);
            out.kind = SqliteStore::Kind::Text;
            out.text.assign(bytes ? static_cast<const char*>(bytes) : "", static_cast<size_t>(n));
            break;
        }
        default:  // NULL (a NaN is stored as NULL): reads as absent
            break;
    }
}

}  // namespace

void SqliteStore::readFailed(int rc, const std::string& what) {
    std::string why = sqlite3_errmsg(db_);
    if (isDamage(rc)) {
        recoverFromDamage(why);
    } else {
        platformLog(LogLevel::Error, kTag, "reading \"%s\" failed: %s", what.c_str(), why.c_str());
    }
}

SqliteStore::Value SqliteStore::get(const std::string& key) {
    Value out;
    if (!select_) return out;
    sqlite3_bind_text(select_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(select_);
    if (rc == SQLITE_ROW) readColumn(select_, 0, out);
    sqlite3_reset(select_);
    sqlite3_clear_bindings(select_);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) readFailed(rc, key);
    return out;
}

void SqliteStore::forEach(const std::function<void(std::string_view, const Value&)>& visit) {
    if (!selectAll_) return;
    // One value for every row: its text keeps its room from row to row.
    Value value;
    int rc;
    while ((rc = sqlite3_step(selectAll_)) == SQLITE_ROW) {
        const void* key = sqlite3_column_blob(selectAll_, 0);
        const int n = sqlite3_column_bytes(selectAll_, 0);
        readColumn(selectAll_, 1, value);
        visit(std::string_view(key ? static_cast<const char*>(key) : "", static_cast<size_t>(n)),
              value);
    }
    sqlite3_reset(selectAll_);
    if (rc != SQLITE_DONE) readFailed(rc, "every key");
}

template <class Bind>
void SqliteStore::write(bool upsert, const std::string& key, Bind bindValue) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        sqlite3_stmt* stmt = upsert ? upsert_ : delete_;
        if (!stmt) return;
        sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        if (upsert) bindValue(stmt);
        int rc = sqlite3_step(stmt);
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        if (rc == SQLITE_DONE) return;
        std::string why = sqlite3_errmsg(db_);
        if (!isDamage(rc) || attempt == 1) {
            platformLog(LogLevel::Error, kTag, "writing \"%s\" failed: %s", key.c_str(),
                        why.c_str());
            return;
        }
        recoverFromDamage(why);
    }
}

void SqliteStore::putInteger(const std::string& key, int64_t value) {
    write(true, key, [value](sqlite3_stmt* s) { sqlite3_bind_int64(s, 2, value); });
}

void SqliteStore::putReal(const std::string& key, double value) {
    write(true, key, [value](sqlite3_stmt* s) { sqlite3_bind_double(s, 2, value); });
}

void SqliteStore::putText(const std::string& key, const std::string& value) {
    write(true, key, [&value](sqlite3_stmt* s) {
        sqlite3_bind_text(s, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    });
}

void SqliteStore::remove(const std::string& key) {
    write(false, key, [](sqlite3_stmt*) {});
}

}  // namespace bw
