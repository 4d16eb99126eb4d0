#include "storage/KeyValueStore.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>

#include "base/Log.h"
#include "platform/FileUtils.h"
#include "storage/sqlite/SqliteStore.h"

namespace bw {
namespace {

const char* const kFileName = "store.sqlite";

// How long close() waits for another program's write lock to land the kept writes.
const int kClosingWaitMs = 2000;
// How often the writer tries again a write that met another program's lock (about a frame, as
// the game's thread does), unless the frame loop asks sooner.
const auto kHeldUpRetry = std::chrono::milliseconds(16);

// Set on the store's writer thread: its log lines wait for the game's thread.
thread_local bool tOnWriterThread = false;

}  // namespace

KeyValueStore::KeyValueStore() : lockWaitMs_(SqliteStore::kBusyWaitMs) {}
// Not close(): the shared store dies with the process's statics, when the log may be gone; the
// program closes the store itself at its end. A writer still running only stops.
KeyValueStore::~KeyValueStore() {
    if (writer_.joinable()) {
        {
            std::lock_guard<std::mutex> lock(pendingMutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        writer_.join();
    }
    reader_.reset();
}

KeyValueStore* KeyValueStore::getInstance() {
    static KeyValueStore instance;
    return &instance;
}

bool KeyValueStore::open(const std::string& dataFolder) {
    const bool background = background_;
    if (db_) close();
    background_ = background;
    folder_ = dataFolder.empty() ? "." : dataFolder;
    db_ = std::make_unique<SqliteStore>();
    if (!makeFolders(folder_)) {
        platformLog(LogLevel::Error, "store", "cannot create the data folder %s: %s",
                    folder_.c_str(), std::strerror(errno));
    }
    // The folder given is followed wherever it leads (links in it were made on purpose); in
    // it, the store follows no link.
    std::string file = folder_;
    if (char* real = ::realpath(folder_.c_str(), nullptr)) {
        file = real;
        std::free(real);
    }
    if (file.back() != '/') file += '/';
    file += kFileName;
    failedWrites_ = 0;
    const bool opened = db_->open(file);
    if (background_) startWriter();
    return opened;
}

void KeyValueStore::close() {
    stopWriter();
    reader_.reset();  // before the store's own connection, which folds the log back
    readerGeneration_ = -1;
    if (db_) db_->verifyFile();
    if (db_ && !pending_.empty()) {
        // Closing is no frame: wait longer for the other program, so nothing kept is lost.
        lockWaitMs_ = kClosingWaitMs;
        heldUp_ = false;
        db_->setBusyWait(lockWaitMs_);
        retryKept();
        if (!pending_.empty()) {
            platformLog(LogLevel::Error, "store",
                        "%zu writes could not be saved: another program kept the store locked",
                        pending_.size());
        }
    }
    pending_.clear();
    db_.reset();
    lockWaitMs_ = SqliteStore::kBusyWaitMs;
    heldUp_ = false;
    background_ = false;  // the next opening chooses again
}

std::string KeyValueStore::path() const {
    std::lock_guard<std::mutex> lock(dbMutex_);
    return db_ ? db_->path() : "";
}

bool KeyValueStore::isOpen() const {
    std::lock_guard<std::mutex> lock(dbMutex_);
    return db_ && db_->isOpen();
}

bool KeyValueStore::keepsChanges() const {
    std::lock_guard<std::mutex> lock(dbMutex_);
    return db_ && db_->keepsChanges();
}

SqliteStore& KeyValueStore::db() {
    if (!db_) open(folder_.empty() ? FileUtils::defaultDataFolder() : folder_);
    return *db_;
}

void KeyValueStore::notify(const char* op, const std::string& key, const std::string& value) {
    Observer observer;
    observer = observer_;
    if (observer) observer(op, key, value);
}

void KeyValueStore::setObserver(Observer observer) {
    observer_ = std::move(observer);
}

// ---------------------------------------------------------------------------------------------
// Reads: the kept writes (newest first) stand in front of the file.

StoredValue KeyValueStore::read(const std::string& key) {
    // No retry here: a read never waits for another program's lock.
    SqliteStore& store = db();
    {
        std::lock_guard<std::mutex> lock(pendingMutex_);
        for (auto p = pending_.rbegin(); p != pending_.rend(); ++p) {
            for (auto w = p->writes.rbegin(); w != p->writes.rend(); ++w)
                if (w->key == key) return w->value;
        }
    }
    // A write the writer lands leaves pending_ only once its commit has returned, so a read
    // that did not find it there finds it in the file.
    return writer_.joinable() ? readFile(key) : store.get(key);
}

bool KeyValueStore::readerIsCurrent() {
    if (reader_ && db_->generation() == readerGeneration_) return reader_->isOpen();
    // The first read, or the store's file changed under the reader (set aside, replaced, gone
    // into memory): open the reader on what the store uses now.
    std::lock_guard<std::mutex> lock(dbMutex_);
    readerGeneration_ = db_->generation();
    if (!reader_) reader_ = std::make_unique<SqliteReader>();
    reader_->close();
    if (db_->othersMayRead()) reader_->open(db_->path());
    return reader_->isOpen();
}

StoredValue KeyValueStore::readFile(const std::string& key) {
    StoredValue value;
    if (readerIsCurrent() && reader_->get(key, value)) return value;
    // In memory, locked for this connection alone, or a read that failed: the store itself
    // answers (it mends what it can), once the writer's commit in progress is done.
    std::lock_guard<std::mutex> lock(dbMutex_);
    return db_->get(key);
}

int KeyValueStore::getIntegerForKey(const char* key, int def) {
    if (!key) return def;
    return read(key).asInteger(def);
}

double KeyValueStore::getDoubleForKey(const char* key, double def) {
    if (!key) return def;
    return read(key).asDouble(def);
}

float KeyValueStore::getFloatForKey(const char* key, float def) {
    return static_cast<float>(getDoubleForKey(key, def));
}

bool KeyValueStore::getBoolForKey(const char* key, bool def) {
    if (!key) return def;
    return read(key).asBool(def);
}

std::string KeyValueStore::getStringForKey(const char* key, const std::string& def) {
    if (!key) return def;
    return read(key).asString(def);
}

void KeyValueStore::forEachValue(const Visitor& visit) {
    if (!visit) return;
    SqliteStore& store = db();
    // The kept writes stand in front of the file's rows, as they do for a single read.
    std::map<std::string, StoredValue, std::less<>> kept;
    {
        std::lock_guard<std::mutex> lock(pendingMutex_);
        for (const Pending& p : pending_)
            for (const StoredWrite& w : p.writes) kept[w.key] = w.value;
    }
    // A row's key is looked up as it stands, with no copy made of it, and only when a kept key
    // has its length (the board reads tens of thousands of rows, the kept writes are a few);
    // without kept writes each row goes straight to `visit`.
    uint64_t keptLengths = 0;  // bit n: a kept key's length is n, modulo 64
    for (const auto& entry : kept) keptLengths |= uint64_t(1) << (entry.first.size() % 64);
    const Visitor keptFirst = [&](std::string_view key, const StoredValue& value) {
        if (!((keptLengths >> (key.size() % 64)) & 1) || kept.find(key) == kept.end())
            visit(key, value);
    };
    const Visitor& fileRow = kept.empty() ? visit : keptFirst;
    bool done = false;
    if (writer_.joinable() && readerIsCurrent()) {
        bool visited = false;
        done = reader_->forEach(fileRow, &visited);
        if (!done && visited) {
            platformLog(LogLevel::Error, "store", "reading every key failed part way");
            done = true;  // the rows seen stay seen; as the store's own read, it stops early
        }
    }
    if (!done) {
        std::unique_lock<std::mutex> lock(dbMutex_, std::defer_lock);
        if (writer_.joinable()) lock.lock();
        store.forEach(fileRow);
    }
    for (const auto& [key, value] : kept)
        if (value.kind != StoredValue::Kind::Absent) visit(key, value);
}

// ---------------------------------------------------------------------------------------------
// The transaction a change runs in.

StoredValue KeyValueStore::Transaction::lookup(const char* key) const {
    for (auto w = writes_.rbegin(); w != writes_.rend(); ++w)
        if (w->write.key == key) return w->write.value;
    return read_(key);
}

void KeyValueStore::Transaction::add(const char* key, StoredValue value, std::string traceText) {
    if (!key) return;
    writes_.push_back({{key, std::move(value)}, std::move(traceText)});
}

int KeyValueStore::Transaction::getIntegerForKey(const char* key, int def) const {
    return key ? lookup(key).asInteger(def) : def;
}
float KeyValueStore::Transaction::getFloatForKey(const char* key, float def) const {
    return static_cast<float>(getDoubleForKey(key, def));
}
double KeyValueStore::Transaction::getDoubleForKey(const char* key, double def) const {
    return key ? lookup(key).asDouble(def) : def;
}
bool KeyValueStore::Transaction::getBoolForKey(const char* key, bool def) const {
    return key ? lookup(key).asBool(def) : def;
}
std::string KeyValueStore::Transaction::getStringForKey(const char* key,
                                                        const std::string& def) const {
    return key ? lookup(key).asString(def) : def;
}

void KeyValueStore::Transaction::setIntegerForKey(const char* key, int value) {
    add(key, StoredValue::ofInteger(value), std::to_string(value));
}
void KeyValueStore::Transaction::setFloatForKey(const char* key, float value) {
    add(key, StoredValue::ofReal(value), shortestNumberText(value));
}
void KeyValueStore::Transaction::setDoubleForKey(const char* key, double value) {
    add(key, StoredValue::ofReal(value), shortestNumberText(value));
}
void KeyValueStore::Transaction::setBoolForKey(const char* key, bool value) {
    add(key, StoredValue::ofInteger(value ? 1 : 0), value ? "true" : "false");
}
void KeyValueStore::Transaction::setStringForKey(const char* key, const std::string& value) {
    add(key, StoredValue::ofText(value), value);
}
void KeyValueStore::Transaction::deleteValueForKey(const char* key) {
    add(key, StoredValue(), "");
}

// ---------------------------------------------------------------------------------------------
// Writes: each change is one transaction; a change that meets another program's lock is kept,
// in order, and retried until it lands.

KeyValueStore::Outcome KeyValueStore::land(const Change& change,
                                           std::vector<Transaction::Write>* made) {
    SqliteStore& store = db();
    SqliteStore::Commit commit = store.transact([&] {
        // Inside the transaction: reads see the file as it is now, under the write lock.
        Transaction t([&store](const std::string& key) { return store.get(key); });
        change(t);
        std::vector<StoredWrite> writes;
        writes.reserve(t.writes_.size());
        for (const Transaction::Write& w : t.writes_) writes.push_back(w.write);
        if (made) *made = std::move(t.writes_);
        return writes;
    });
    // Only the first write that meets another program's lock waits for it: until a write gets
    // the lock again, the others only try, so a frame full of writes stalls a few ms at most.
    if (commit == SqliteStore::Commit::Busy) {
        if (!heldUp_) store.setBusyWait(0);
        heldUp_ = true;
        return Outcome::Busy;
    }
    if (heldUp_) store.setBusyWait(lockWaitMs_);
    heldUp_ = false;
    return commit == SqliteStore::Commit::Done ? Outcome::Landed : Outcome::Failed;
}

void KeyValueStore::retryKept() {
    // On the game's thread, with no writer running.
    while (!pending_.empty() && db_) {
        Outcome outcome = land(pending_.front().change, nullptr);
        if (outcome == Outcome::Busy) return;
        if (outcome == Outcome::Failed) {
            platformLog(LogLevel::Error, "store", "a kept write could not be saved");
            ++failedWrites_;
        }
        pending_.pop_front();
    }
}

bool KeyValueStore::writeTogether(const Change& change) {
    if (!change) return false;
    std::vector<Transaction::Write> made;
    db();
    if (writer_.joinable()) {
        // Decided now on what reads see, to be seen at once; the writer makes it again under
        // the file's write lock, in order.
        sayWhatTheWriterSaid();
        Transaction t([this](const std::string& key) { return read(key); });
        change(t);
        Pending kept{change, {}};
        for (const Transaction::Write& w : t.writes_) kept.writes.push_back(w.write);
        {
            std::lock_guard<std::mutex> lock(pendingMutex_);
            pending_.push_back(std::move(kept));
        }
        wake_.notify_one();
        made = std::move(t.writes_);
    } else {
        retryKept();
        Outcome outcome = pending_.empty() ? land(change, &made) : Outcome::Busy;
        if (outcome == Outcome::Failed) {
            ++failedWrites_;
            return false;
        }
        if (outcome == Outcome::Busy) {
            // Kept behind the older kept writes, never ahead of them; reads see it at once.
            Transaction t([this](const std::string& key) { return read(key); });
            change(t);
            Pending kept{change, {}};
            for (const Transaction::Write& w : t.writes_) kept.writes.push_back(w.write);
            pending_.push_back(std::move(kept));
            made = std::move(t.writes_);
        }
    }
    for (const Transaction::Write& w : made)
        notify(w.write.value.kind == StoredValue::Kind::Absent ? "delete" : "set", w.write.key,
               w.traceText);
    return true;
}

void KeyValueStore::set(const char* key, const StoredValue& value, const std::string& traceText) {
    if (!key) return;
    const std::string name = key;
    writeTogether(
        [name, value, traceText](Transaction& t) { t.add(name.c_str(), value, traceText); });
}

void KeyValueStore::setIntegerForKey(const char* key, int value) {
    set(key, StoredValue::ofInteger(value), std::to_string(value));
}

void KeyValueStore::setFloatForKey(const char* key, float value) {
    set(key, StoredValue::ofReal(value), shortestNumberText(value));
}

void KeyValueStore::setDoubleForKey(const char* key, double value) {
    set(key, StoredValue::ofReal(value), shortestNumberText(value));
}

void KeyValueStore::setBoolForKey(const char* key, bool value) {
    set(key, StoredValue::ofInteger(value ? 1 : 0), value ? "true" : "false");
}

void KeyValueStore::setStringForKey(const char* key, const std::string& value) {
    set(key, StoredValue::ofText(value), value);
}

void KeyValueStore::deleteValueForKey(const char* key) {
    set(key, StoredValue(), "");
}

void KeyValueStore::retryPendingWrites() {
    if (!writer_.joinable()) {
        retryKept();
        return;
    }
    sayWhatTheWriterSaid();
    {
        std::lock_guard<std::mutex> lock(pendingMutex_);
        poked_ = true;
    }
    wake_.notify_one();
}

size_t KeyValueStore::pendingWriteCount() const {
    std::lock_guard<std::mutex> lock(pendingMutex_);
    return pending_.size();
}

size_t KeyValueStore::failedWriteCount() const {
    std::lock_guard<std::mutex> lock(pendingMutex_);
    return failedWrites_;
}

void KeyValueStore::flush() {
    // Every landed write is its own transaction, committed with a full sync of the write-ahead
    // log before it returned; flush lands what was kept and is the point the trace sees.
    db();
    if (writer_.joinable()) {
        sayWhatTheWriterSaid();
        {
            std::lock_guard<std::mutex> lock(pendingMutex_);
            verifyWanted_ = true;
        }
        wake_.notify_one();
    } else {
        retryKept();
        db_->verifyFile();  // still the file it opened: else all it holds goes to a fresh one
    }
    notify("flush", "", "");
}

// ---------------------------------------------------------------------------------------------
// The writer thread: it lands the writes in pending_, oldest first, each in its own transaction
// with its full sync; a write leaves pending_ once its commit has returned (or it failed).

void KeyValueStore::setWritesInBackground(bool on) {
    if (on == background_) return;
    background_ = on;
    if (!db_) return;
    if (on) {
        startWriter();
    } else {
        stopWriter();
        retryKept();  // what the writer held goes on the caller's thread from now on
    }
}

void KeyValueStore::startWriter() {
    if (writer_.joinable() || !db_) return;
    db_->setLogTo([this](LogLevel level, const std::string& text) {
        if (tOnWriterThread) {
            sayLater(level, text);
        } else {
            platformLog(level, "store", "%s", text.c_str());
        }
    });
    stopping_ = poked_ = verifyWanted_ = busy_ = writerHeld_ = false;
    readerIsCurrent();  // opened now, while no commit holds the store
    writer_ = std::thread([this] { writerLoop(); });
}

void KeyValueStore::stopWriter() {
    if (!writer_.joinable()) return;
    bool verify = false;
    {
        std::lock_guard<std::mutex> lock(pendingMutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    writer_.join();
    {
        std::lock_guard<std::mutex> lock(pendingMutex_);
        verify = verifyWanted_;
        stopping_ = verifyWanted_ = busy_ = writerHeld_ = false;
    }
    db_->setLogTo(nullptr);
    sayWhatTheWriterSaid();
    if (verify) db_->verifyFile();
}

void KeyValueStore::writerLoop() {
    tOnWriterThread = true;
    std::unique_lock<std::mutex> lock(pendingMutex_);
    for (;;) {
        if (writerHeld_) {
            wake_.wait_for(lock, kHeldUpRetry, [this] { return stopping_ || poked_; });
            writerHeld_ = false;  // try again
        } else {
            wake_.wait(lock, [this] { return stopping_ || verifyWanted_ || !pending_.empty(); });
        }
        poked_ = false;
        if (stopping_) break;
        busy_ = true;
        if (verifyWanted_) {
            verifyWanted_ = false;
            lock.unlock();
            {
                std::lock_guard<std::mutex> db(dbMutex_);
                db_->verifyFile();
            }
            lock.lock();
        }
        if (!pending_.empty() && !stopping_) {
            const Change change = pending_.front().change;
            lock.unlock();
            Outcome outcome;
            {
                std::lock_guard<std::mutex> db(dbMutex_);
                outcome = land(change, nullptr);
            }
            lock.lock();
            if (outcome == Outcome::Busy) {
                writerHeld_ = true;
            } else {
                failedWrites_ += outcome == Outcome::Failed;
                pending_.pop_front();
            }
        }
        busy_ = false;
        idle_.notify_all();
    }
    idle_.notify_all();
}

void KeyValueStore::waitForWrites() {
    if (writer_.joinable()) {
        std::unique_lock<std::mutex> lock(pendingMutex_);
        idle_.wait(
            lock, [this] { return (pending_.empty() || writerHeld_) && !verifyWanted_ && !busy_; });
    }
    sayWhatTheWriterSaid();
}

void KeyValueStore::sayLater(LogLevel level, const std::string& text) {
    std::lock_guard<std::mutex> lock(sayMutex_);
    said_.emplace_back(level, text);
}

void KeyValueStore::sayWhatTheWriterSaid() {
    std::vector<std::pair<LogLevel, std::string>> lines;
    {
        std::lock_guard<std::mutex> lock(sayMutex_);
        lines.swap(said_);
    }
    for (const auto& [level, text] : lines) platformLog(level, "store", "%s", text.c_str());
}

}  // namespace bw
