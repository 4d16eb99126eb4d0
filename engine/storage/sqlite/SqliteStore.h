#pragma once
// The SQLite file behind KeyValueStore: one table of (key, value) rows where the value keeps the
// SQLite type it was written with. Internal to storage/; the SQLite header stays in the .cpp.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "storage/StoredValue.h"

struct sqlite3;
struct sqlite3_stmt;

namespace bw {

class SqliteStore {
public:
    using Kind = StoredValue::Kind;
    using Value = StoredValue;

    SqliteStore() = default;
    ~SqliteStore();
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    /// Opens `file`, setting it aside when it is damaged; falls back to an in-memory database
    /// when no file can be used. False in that last case.
    bool open(const std::string& file);
    void close();
    /// The file in use; "" when the store lives in memory or is closed.
    const std::string& path() const { return path_; }
    bool isOpen() const { return db_ != nullptr; }

    Value get(const std::string& key);
    /// Calls `visit` for every row, in one statement.
    void forEach(const std::function<void(std::string_view key, const Value&)>& visit);
    void putInteger(const std::string& key, int64_t value);
    void putReal(const std::string& key, double value);
    void putText(const std::string& key, const std::string& value);
    void remove(const std::string& key);

private:
    enum class OpenResult { Ok, Damaged, Failed };
    OpenResult tryOpen(const std::string& file, std::string* why);
    bool openMemory();
    void finalizeAll();
    /// Logs a failed read; a damaged file is set aside and a fresh one started.
    void readFailed(int rc, const std::string& what);
    /// Moves the damaged file (and its write-ahead log) aside and starts a fresh one.
    void recoverFromDamage(const std::string& why);
    /// Runs the upsert (or the delete) for `key`; `bindValue` binds parameter 2 of the upsert.
    /// On a damaged file it recovers and runs the write once more, on the fresh store.
    template <class Bind>
    void write(bool upsert, const std::string& key, Bind bindValue);

    sqlite3* db_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* selectAll_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    std::string path_;
    std::string requested_;  // the file asked for, kept when we had to fall back to memory
};

}  // namespace bw
