#include "storage/KeyValueStore.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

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

}  // namespace

KeyValueStore::KeyValueStore() = default;
KeyValueStore::~KeyValueStore() = default;

KeyValueStore* KeyValueStore::getInstance() {
    static KeyValueStore instance;
    return &instance;
}

bool KeyValueStore::open(const std::string& dataFolder) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    folder_ = dataFolder.empty() ? "." : dataFolder;
    db_ = std::make_unique<SqliteStore>();
    if (!makeFolders(folder_)) {
        platformLog(LogLevel::Error, "store", "cannot create the data folder %s: %s",
                    folder_.c_str(), std::strerror(errno));
    }
    std::string file = folder_;
    if (file.back() != '/') file += '/';
    file += kFileName;
    return db_->open(file);
}

void KeyValueStore::close() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    db_.reset();
}

std::string KeyValueStore::path() const {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return db_ ? db_->path() : "";
}

bool KeyValueStore::isOpen() const {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return db_ && db_->isOpen();
}

SqliteStore& KeyValueStore::db() {
    if (!db_) open(folder_.empty() ? FileUtils::defaultDataFolder() : folder_);
    return *db_;
}

void KeyValueStore::notify(const char* op, const std::string& key, const std::string& value) {
    Observer observer;
    {
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        observer = observer_;
    }
    if (observer) observer(op, key, value);
}

void KeyValueStore::setObserver(Observer observer) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    observer_ = std::move(observer);
}

// ---------------------------------------------------------------------------------------------
// Reads: the stored value converted to the type asked.

int KeyValueStore::getIntegerForKey(const char* key, int def) {
    if (!key) return def;
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return db().get(key).asInteger(def);
}

double KeyValueStore::getDoubleForKey(const char* key, double def) {
    if (!key) return def;
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return db().get(key).asDouble(def);
}

float KeyValueStore::getFloatForKey(const char* key, float def) {
    return static_cast<float>(getDoubleForKey(key, def));
}

bool KeyValueStore::getBoolForKey(const char* key, bool def) {
    if (!key) return def;
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return db().get(key).asBool(def);
}

std::string KeyValueStore::getStringForKey(const char* key, const std::string& def) {
    if (!key) return def;
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return db().get(key).asString(def);
}

void KeyValueStore::forEachValue(const Visitor& visit) {
    if (!visit) return;
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    db().forEach(visit);
}

// ---------------------------------------------------------------------------------------------
// Writes: each is committed at once (see flush).

void KeyValueStore::setIntegerForKey(const char* key, int value) {
    if (!key) return;
    {
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        db().putInteger(key, value);
    }
    notify("set", key, std::to_string(value));
}

void KeyValueStore::setFloatForKey(const char* key, float value) {
    if (!key) return;
    {
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        db().putReal(key, value);
    }
    notify("set", key, shortestNumberText(value));
}

void KeyValueStore::setDoubleForKey(const char* key, double value) {
    if (!key) return;
    {
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        db().putReal(key, value);
    }
    notify("set", key, shortestNumberText(value));
}

void KeyValueStore::setBoolForKey(const char* key, bool value) {
    if (!key) return;
    {
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        db().putInteger(key, value ? 1 : 0);
    }
    notify("set", key, value ? "true" : "false");
}

void KeyValueStore::setStringForKey(const char* key, const std::string& value) {
    if (!key) return;
    {
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        db().putText(key, value);
    }
    notify("set", key, value);
}

void KeyValueStore::deleteValueForKey(const char* key) {
    if (!key) return;
    {
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        db().remove(key);
    }
    notify("delete", key, "");
}

void KeyValueStore::flush() {
    // Every write above is its own transaction, committed with a full sync of the write-ahead
    // log before it returns, so by now everything is durable; flush is the point the trace sees.
    {
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        db();
    }
    notify("flush", "", "");
}

}  // namespace bw
