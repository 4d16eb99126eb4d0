#include "storage/KeyValueStore.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>

#include "base/Log.h"
#include "platform/FileUtils.h"
#include "storage/sqlite/SqliteStore.h"

namespace bw {
namespace {

const char* const kFileName = "store.sqlite";

// mkdir -p; true when the folder exists afterwards.
bool makeFolders(const std::string& folder) {
    std::string path;
    for (size_t i = 0; i <= folder.size(); ++i) {
        if (i == folder.size() || folder[i] == '/') {
            if (!path.empty() && path != "/") ::mkdir(path.c_str(), 0700);
        }
        if (i < folder.size()) path += folder[i];
    }
    struct stat st;
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// How long close() waits for another program's write lock to land the kept writes.
const int kClosingWaitMs = 2000;

}  // namespace

KeyValueStore::KeyValueStore() : lockWaitMs_(SqliteStore::kBusyWaitMs) {}
// Not close(): the shared store dies with the process's statics, when the log may be gone; the
// program closes the store itself at its end.
KeyValueStore::~KeyValueStore() = default;

KeyValueStore* KeyValueStore::getInstance() {
    static KeyValueStore instance;
    return &instance;
}

bool KeyValueStore::open(const std::string& dataFolder) {
    if (db_) close();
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
    return db_->open(file);
}

void KeyValueStore::close() {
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
}

std::string KeyValueStore::path() const {
    return db_ ? db_->path() : "";
}

bool KeyValueStore::isOpen() const {
    return db_ && db_->isOpen();
}

bool KeyValueStore::keepsChanges() const {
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
    for (auto p = pending_.rbegin(); p != pending_.rend(); ++p) {
        for (auto w = p->writes.rbegin(); w != p->writes.rend(); ++w)
            if (w->key == key) return w->value;
    }
    return store.get(key);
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
    if (pending_.empty()) {
        store.forEach(visit);
        return;
    }
    // The kept writes stand in front of the file's rows, as they do for a single read.
    std::map<std::string, StoredValue> kept;
    for (const Pending& p : pending_)
        for (const StoredWrite& w : p.writes) kept[w.key] = w.value;
    store.forEach([&](std::string_view key, const StoredValue& value) {
        if (!kept.count(std::string(key))) visit(key, value);
    });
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
    while (!pending_.empty() && db_) {
        Outcome outcome = land(pending_.front().change, nullptr);
        if (outcome == Outcome::Busy) return;
        if (outcome == Outcome::Failed)
            platformLog(LogLevel::Error, "store", "a kept write could not be saved");
        pending_.pop_front();
    }
}

bool KeyValueStore::writeTogether(const Change& change) {
    if (!change) return false;
    std::vector<Transaction::Write> made;
    {
        db();
        retryKept();
        Outcome outcome = pending_.empty() ? land(change, &made) : Outcome::Busy;
        if (outcome == Outcome::Failed) return false;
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
    retryKept();
}

size_t KeyValueStore::pendingWriteCount() const {
    return pending_.size();
}

void KeyValueStore::flush() {
    // Every landed write is its own transaction, committed with a full sync of the write-ahead
    // log before it returned; flush lands what was kept and is the point the trace sees.
    {
        db();
        retryKept();
        db_->verifyFile();  // still the file it opened: else all it holds goes to a fresh one
    }
    notify("flush", "", "");
}

}  // namespace bw
