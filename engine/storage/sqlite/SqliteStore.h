#pragma once
// The SQLite file behind KeyValueStore: one table of (key, value) rows where the value keeps the
// SQLite type it was written with. Internal to storage/; the SQLite header stays in the .cpp.
//
// It runs in one of two ways: on the file (changes are kept), or on a database in memory that
// holds a copy of what could be read from the file (changes last for this run). The second is
// for a file that cannot be written (a read-only data folder) or cannot be read for now (an I/O
// error that persists); the file itself is then left exactly as it is.

#include <sys/types.h>

#include <atomic>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Log.h"
#include "storage/StoredValue.h"

struct sqlite3;
struct sqlite3_stmt;

namespace bw {

class SqliteStore {
public:
    enum class Commit {
        Done,    ///< committed (on the file with a full sync, or in memory)
        Busy,    ///< another connection holds the write lock: nothing was written
        Failed,  ///< an error that persisted: nothing was written
    };

    SqliteStore() = default;
    ~SqliteStore();
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    /// Opens `file`: a damaged file is set aside and what can be read of it goes into a fresh
    /// one; a file that cannot be written or read is copied into memory. False only when
    /// nothing of the file could be used (the store then starts empty in memory).
    bool open(const std::string& file);
    void close();
    /// The file in use; "" when the store lives in memory or is closed.
    const std::string& path() const { return path_; }
    bool isOpen() const { return db_ != nullptr; }
    /// False while the store runs in memory.
    bool keepsChanges() const { return db_ != nullptr && !inMemory_; }

    StoredValue get(const std::string& key);
    /// Calls `visit` for every row, in one statement.
    void forEach(const std::function<void(std::string_view key, const StoredValue&)>& visit);
    /// Takes the write lock (an immediate transaction), asks `plan` for the writes (plan may
    /// read with get, and sees the file as it is under the lock), makes them and commits. A
    /// transient I/O error is retried (plan runs again); a damaged file is recovered and a file
    /// that turned read-only is copied into memory, and the writes are made there.
    Commit transact(const std::function<std::vector<StoredWrite>()>& plan);
    /// How long a write waits for another connection's lock by default, milliseconds: a few,
    /// so that a frame never stalls on it (the caller keeps the write and retries it).
    static constexpr int kBusyWaitMs = 3;
    /// Sets that wait (closing waits longer, as no frame waits on it).
    void setBusyWait(int milliseconds);
    /// Checks (one lstat) that the file in use is still there and still the one opened. When
    /// it was deleted or replaced (by another file, a link), everything the store holds is
    /// written to a fresh file at the same place, with one log line; what replaced it is set
    /// aside untouched as `<file>.replaced-<n>`.
    void verifyFile();

    /// Where the store's log lines go ("" tag "store"); empty: the platform log at once. The
    /// store's own writer thread sends them to the game's thread this way.
    using LogTo = std::function<void(LogLevel level, const std::string& text)>;
    void setLogTo(LogTo logTo) { logTo_ = std::move(logTo); }
    /// Counts the connections closed (the file set aside, moved into memory, replaced): a
    /// reader on the file opened before must open it again. Safe from any thread.
    int generation() const { return closings_.load(); }
    /// Whether another connection may read the file in use (it is on disk and not locked for
    /// this connection alone).
    bool othersMayRead() const { return db_ != nullptr && !inMemory_ && !exclusive_; }

private:
    /// Busy: another program holds the file's lock (it is opening or writing the store).
    /// Unwritable: it can be read, but its table refuses the game's writes. Refused: a link or
    /// not a plain file, which the store does not open at all.
    enum class OpenResult { Ok, Damaged, Unreadable, Busy, ReadOnly, Unwritable, Refused, Failed };
    OpenResult tryOpen(const std::string& file, std::string* why);
    bool prepareReads();
    bool prepareWrites();
    /// Tries each kind of write in a transaction that is rolled back: why they fail, or "".
    std::string whyWritesFail();
    /// Notes which file (and log) the store has open, for verifyFile.
    void rememberFile();
    /// Runs on an empty store in memory: `file` is not opened at all.
    void refuse(const std::string& file, const std::string& why);
    /// After a commit: folds a long log back into the file.
    void foldLogBack();
    /// The file in use went (or, `replaced`, something else stands there): see verifyFile.
    void rehome(bool replaced);
    void say(LogLevel level, const char* format, ...) __attribute__((format(printf, 3, 4)));
    void finalizeAll();
    /// A fresh, empty database in memory.
    bool openMemory();
    /// Runs in memory on a copy of what can be read of `file`, which stays untouched; one
    /// platform log line says why (`reason` completes "store file <file> ...").
    void runOnCopyInMemory(const std::string& file, const std::string& reason);
    /// The open file turned read-only: goes on in memory with a copy of it.
    void moveIntoMemory(const std::string& why);
    /// Moves the damaged file (and its write-ahead log) aside and starts a fresh one with every
    /// value that can still be read from it.
    void recoverFromDamage(const std::string& why);
    int writeOne(const StoredWrite& write);
    /// After a read failed with `rc`: true when it is worth reading again (a damaged file was
    /// recovered, or an I/O error may pass); else logs the failure.
    bool readFailed(int rc, int attempt, const std::string& what);

    sqlite3* db_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* selectAll_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    std::string path_;
    std::string requested_;  // the file asked for, kept while we run in memory
    bool inMemory_ = false;
    bool exclusive_ = false;  // the shared-memory file cannot be used: lock the file instead
    int busyWaitMs_ = kBusyWaitMs;
    int logPages_ = 0;  // pages in the write-ahead log after the last commit
    struct FileId {
        dev_t device = 0;
        ino_t inode = 0;
    };
    FileId fileId_, logId_;  // the store file opened, and its log when last seen
    LogTo logTo_;
    std::atomic<int> closings_{0};  // connections closed: a transaction's went under it
    int failedReads_ = 0;  // reads that gave up on an error: a transaction must not trust them
};

/// A second connection that only reads the file a SqliteStore has open: reads through it never
/// wait for that store's commits (the write-ahead log lets readers and a writer work at once).
/// It reports a failed read instead of mending anything; the caller then reads through the
/// store itself, which knows what to do.
class SqliteReader {
public:
    SqliteReader() = default;
    ~SqliteReader();
    SqliteReader(const SqliteReader&) = delete;
    SqliteReader& operator=(const SqliteReader&) = delete;

    /// Opens `file`, which must be there (nothing is made); false when it cannot.
    bool open(const std::string& file);
    void close();
    bool isOpen() const { return db_ != nullptr; }
    /// False when the read failed (`out` is then absent).
    bool get(const std::string& key, StoredValue& out);
    /// Calls `visit` for every row; false when the read failed, and `visited` says whether
    /// some rows were seen before it did.
    bool forEach(const std::function<void(std::string_view key, const StoredValue&)>& visit,
                 bool* visited);

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* selectAll_ = nullptr;
};

/// mkdir -p; true when the folder exists afterwards.
bool makeFolders(const std::string& folder);

}  // namespace bw
