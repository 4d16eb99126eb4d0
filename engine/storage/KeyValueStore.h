#pragma once
// The persistent key-value store: named integers, floats, doubles, booleans and texts that outlive
// the process. It is one SQLite file, `store.sqlite`, in the user's data folder. Every write is a
// transaction committed with a full sync, so it survives a crash or a power cut once the call
// returns; writeTogether makes several writes land together or not at all.
//
// What it does when things go wrong (the game never stops over its store):
// - a damaged file is moved aside (`store.sqlite.corrupt-<n>`) and every value that can still be
//   read is kept in the fresh store (an index is rebuilt when that is all that is wrong);
// - a file that cannot be read for now (an I/O error that persists), or that cannot be written
//   (a read-only data folder), is left as it is: the store runs on a copy in memory of what can
//   be read, says so once in the platform log, and changes last for this run only;
// - a file whose table refuses the game's writes (a later version's) is treated the same way;
// - a link or anything but a plain file in the file's place is not opened at all (nothing is
//   read through it, nothing written), with one log line; the store runs empty in memory;
// - the write-ahead log is folded back into the file every 64 pages and kept small, and a write
//   that meets a full disk folds it back, cuts it to nothing and is tried once more;
// - a file deleted or replaced while the game runs is found at the next flush: everything the
//   store holds goes into a fresh file in its place, and what replaced it is set aside;
// - another program holding the write lock never stalls the caller for more than a few
//   milliseconds: the write is kept, reads see it at once, and it is retried on every later call
//   and by retryPendingWrites() (the frame loop's owner calls it once a frame) until it lands.
//
// Writes in the background (in a window, where the game draws a frame every 16 ms): a commit's
// full sync takes 15 to 90 ms on a real disk, so the store's own writer thread makes them. A
// write returns at once, reads see it at once (as they see a write another program held up),
// and the writer lands the writes in order, each with its full sync, as they would land on the
// game's thread; a write that fails there is logged and dropped, as a held-up write that fails
// is. A toy is kept once its commit has returned: waitForWrites() waits for that. Reads never
// wait for the writer's sync: they go through a second connection to the same file. Headless
// (tests, tools) the writes are made on the game's thread, as before.
//
// Every call comes from the game's one thread (builds, touches, timers and actions all run
// there); only the writer thread, when there is one, shares the store's state with it.

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "base/Log.h"
#include "storage/StoredValue.h"

namespace bw {

class SqliteReader;
class SqliteStore;

class KeyValueStore {
public:
    /// Sees every change: op "set" (key, value as text), "delete" (key, ""), "flush" ("", "").
    using Observer =
        std::function<void(const char* op, const std::string& key, const std::string& value)>;

    /// The reads and writes of one writeTogether call. Reads see the store with this
    /// transaction's own earlier writes; no other writer comes in between.
    class Transaction {
    public:
        int getIntegerForKey(const char* key, int def = 0) const;
        float getFloatForKey(const char* key, float def = 0) const;
        double getDoubleForKey(const char* key, double def = 0) const;
        bool getBoolForKey(const char* key, bool def = false) const;
        std::string getStringForKey(const char* key, const std::string& def = "") const;

        void setIntegerForKey(const char* key, int value);
        void setFloatForKey(const char* key, float value);
        void setDoubleForKey(const char* key, double value);
        void setBoolForKey(const char* key, bool value);
        void setStringForKey(const char* key, const std::string& value);
        void deleteValueForKey(const char* key);

    private:
        friend class KeyValueStore;
        struct Write {
            StoredWrite write;
            std::string traceText;  // the value as the observer sees it
        };
        explicit Transaction(std::function<StoredValue(const std::string&)> read)
            : read_(std::move(read)) {}
        StoredValue lookup(const char* key) const;
        void add(const char* key, StoredValue value, std::string traceText);

        std::function<StoredValue(const std::string&)> read_;
        std::vector<Write> writes_;
    };
    /// A group of reads and writes for writeTogether. It may run more than once (again when the
    /// store was busy, and on the writer thread when writes are in the background), so it must
    /// take what it needs by value and decide only from its reads.
    using Change = std::function<void(Transaction&)>;

    KeyValueStore();
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    /// The shared store; opened at FileUtils::defaultDataFolder() on first use if open() was
    /// never called.
    static KeyValueStore* getInstance();

    /// Opens (or creates) `<dataFolder>/store.sqlite`, creating the folder. A damaged file is set
    /// aside and a fresh one started with what could be saved of it. False only when nothing of
    /// the file can be used at all; the store then keeps its values in memory for this run.
    bool open(const std::string& dataFolder);
    /// Lands the kept writes (waiting up to two seconds for another program's lock), then
    /// closes the file; the next access reopens the last folder (or the default one).
    void close();
    /// The database file in use ("" before the first open, and while the store runs in memory).
    std::string path() const;
    bool isOpen() const;
    /// False when changes last for this run only (the store runs on a copy in memory).
    bool keepsChanges() const;

    /// The stored value converted to the type asked; `def` when the key is absent.
    int getIntegerForKey(const char* key, int def = 0);
    float getFloatForKey(const char* key, float def = 0);
    double getDoubleForKey(const char* key, double def = 0);
    bool getBoolForKey(const char* key, bool def = false);
    std::string getStringForKey(const char* key, const std::string& def = "");
    /// Calls `visit(key, value)` for every stored key, in the order the file keeps them (the
    /// writes kept for a retry come last): the whole store in one read, for a screen that needs
    /// many keys at once (a read a key costs far more). value.asFloat() is what
    /// getFloatForKey(key) gives, and so on. Both arguments are valid only during the call, and
    /// `visit` must not write to the store. A failed read stops early, with a log line.
    using Visitor = std::function<void(std::string_view key, const StoredValue& value)>;
    void forEachValue(const Visitor& visit);

    /// Stores the value under the key, replacing any value of any type.
    void setIntegerForKey(const char* key, int value);
    void setFloatForKey(const char* key, float value);
    void setDoubleForKey(const char* key, double value);
    void setBoolForKey(const char* key, bool value);
    void setStringForKey(const char* key, const std::string& value);
    /// Removes the key; later reads give the default.
    void deleteValueForKey(const char* key);
    /// Runs `change` as one transaction: its writes land together or not at all, and no other
    /// writer (another program on the same file) comes between its reads and its writes. True
    /// when its writes are in the store (committed; or kept for a retry because another program
    /// holds the lock; or in memory when the store runs there); false when they failed (an I/O
    /// error that persisted, a full disk) and none of them was made.
    bool writeTogether(const Change& change);
    /// Tries once more to land the writes that were kept because the store was busy.
    void retryPendingWrites();
    /// Writes kept for a retry (0 when everything has landed).
    size_t pendingWriteCount() const;
    /// Makes every write so far durable: each landed write is already its own transaction
    /// committed with a full sync, so this only retries the kept ones, checks that the file is
    /// still the one opened (see above) and marks the point for the trace; it stays the game's
    /// contract.
    void flush();

    /// Installs the trace observer (empty function: none).
    void setObserver(Observer observer);

    /// Makes the writes in the background (see above) or on the caller's thread (the default),
    /// until the store is closed. Takes effect at once; turning it off first lands what the
    /// writer holds.
    void setWritesInBackground(bool on);
    bool writesInBackground() const { return background_; }
    /// Waits until every write so far has landed or failed (or waits on another program's
    /// lock) and the last flush's check of the file is done; at once when writes are not in the
    /// background. Then writes that landed are kept, whatever happens to the process.
    void waitForWrites();
    /// Writes that failed since the store was opened (after their retries), wherever they ran.
    size_t failedWriteCount() const;

private:
    struct Pending {
        Change change;
        std::vector<StoredWrite> writes;  // what it wrote when it was kept; reads see these
    };
    enum class Outcome { Landed, Busy, Failed };

    SqliteStore& db();                         // opens lazily
    StoredValue read(const std::string& key);  // kept writes first, then the file
    Outcome land(const Change& change, std::vector<Transaction::Write>* made);
    void retryKept();  // lands the kept writes, oldest first, until one meets the lock
    void set(const char* key, const StoredValue& value, const std::string& traceText);
    void notify(const char* op, const std::string& key, const std::string& value);

    // The writer thread.
    void startWriter();
    void stopWriter();  // the write it is making lands first; the rest stay in pending_
    void writerLoop();
    void sayLater(LogLevel level, const std::string& text);  // from the writer thread
    void sayWhatTheWriterSaid();                             // on the game's thread
    // Background reads: through the reader, or the store itself when it cannot answer.
    StoredValue readFile(const std::string& key);
    bool readerIsCurrent();

    std::unique_ptr<SqliteStore> db_;
    std::unique_ptr<SqliteReader> reader_;
    int readerGeneration_ = -1;
    std::string folder_;
    std::deque<Pending> pending_;  // shared with the writer: guarded by pendingMutex_
    bool heldUp_ = false;          // the last write met another program's lock: try, do not wait
    int lockWaitMs_;  // how long a write waits for the lock (a few ms; longer on closing)
    Observer observer_;
    size_t failedWrites_ = 0;

    bool background_ = false;
    std::thread writer_;
    mutable std::mutex dbMutex_;       // db_ while the writer runs
    mutable std::mutex pendingMutex_;  // pending_ and the writer's flags below
    std::condition_variable wake_, idle_;
    bool stopping_ = false, poked_ = false, verifyWanted_ = false;
    bool busy_ = false;        // the writer is landing a write or checking the file
    bool writerHeld_ = false;  // the writer's front write met another program's lock
    std::mutex sayMutex_;
    std::vector<std::pair<LogLevel, std::string>> said_;
};

}  // namespace bw
