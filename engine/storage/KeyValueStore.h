#pragma once
// The persistent key-value store: named integers, floats, doubles, booleans and texts that outlive
// the process. It is one SQLite file, `store.sqlite`, in the user's data folder. Every flushed
// write survives a crash; a damaged file is moved aside (`store.sqlite.corrupt-<n>`) with a
// platform log line and a fresh, empty store takes its place, so the game never stops over it.
// Calls come from the game thread; the store also guards itself with a lock.

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "storage/StoredValue.h"

namespace bw {

class SqliteStore;

class KeyValueStore {
public:
    /// Sees every change: op "set" (key, value as text), "delete" (key, ""), "flush" ("", "").
    using Observer =
        std::function<void(const char* op, const std::string& key, const std::string& value)>;

    KeyValueStore();
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    /// The shared store; opened at FileUtils::defaultDataFolder() on first use if open() was
    /// never called.
    static KeyValueStore* getInstance();

    /// Opens (or creates) `<dataFolder>/store.sqlite`, creating the folder. A damaged file is set
    /// aside and a fresh one started. False only when no file can be used at all; the store then
    /// keeps its values in memory for this run.
    bool open(const std::string& dataFolder);
    /// Closes the file; the next access reopens the last folder (or the default one).
    void close();
    /// The database file in use ("" before the first open).
    std::string path() const;
    bool isOpen() const;

    /// The stored value converted to the type asked; `def` when the key is absent.
    int getIntegerForKey(const char* key, int def = 0);
    float getFloatForKey(const char* key, float def = 0);
    double getDoubleForKey(const char* key, double def = 0);
    bool getBoolForKey(const char* key, bool def = false);
    std::string getStringForKey(const char* key, const std::string& def = "");
    /// Calls `visit(key, value)` for every stored key, in the order the file keeps them: the
    /// whole store in one read, for a screen that needs many keys at once (a read a key costs
    /// far more). value.asFloat() is what getFloatForKey(key) gives, and so on. Both arguments
    /// are valid only during the call, and `visit` must not write to the store. A failed read
    /// stops early, with a log line.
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
    /// Makes every write so far durable. Each write is already its own transaction committed with
    /// a full sync, so this only marks the point for the trace; it stays the game's contract.
    void flush();

    /// Installs the trace observer (empty function: none).
    void setObserver(Observer observer);

private:
    SqliteStore& db();  // opens lazily; caller holds mutex_
    void notify(const char* op, const std::string& key, const std::string& value);

    mutable std::recursive_mutex mutex_;
    std::unique_ptr<SqliteStore> db_;
    std::string folder_;
    Observer observer_;
};

}  // namespace bw
