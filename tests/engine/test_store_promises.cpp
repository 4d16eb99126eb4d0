// What the store promises the game, seen from outside it: a flush lands the writes it kept while
// another program held the file, and a store whose file could not be read when it opened writes
// nothing to its folder (it runs in memory). Faults come from the test file layer under SQLite
// (support/FaultVfs), another program's lock from a connection of the test's own.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "FaultVfs.h"

#include "platform/TempFolder.h"
#include "storage/KeyValueStore.h"

namespace bw {
namespace {

namespace fs = std::filesystem;

// Every file of a folder with a hash of its bytes.
std::map<std::string, size_t> filesIn(const std::string& dir) {
    std::map<std::string, size_t> out;
    for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
        std::ifstream in(e.path(), std::ios::binary);
        out[e.path().filename().string()] = std::hash<std::string>()(
            std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    }
    return out;
}

// Another program on the store's file: reads its values, and can hold its write lock.
class OtherProgram {
public:
    explicit OtherProgram(const std::string& file) {
        EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK);
    }
    ~OtherProgram() { sqlite3_close(db_); }
    bool holdWriteLock() { return exec("BEGIN IMMEDIATE"); }
    bool letGo() { return exec("ROLLBACK"); }
    // The value stored under `key` as text ("(none)" when absent).
    std::string valueOf(const std::string& key) {
        std::string out = "(none)";
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, "SELECT CAST(value AS TEXT) FROM kv WHERE key = ?", -1, &stmt,
                               nullptr) == SQLITE_OK) {
            sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(stmt) == SQLITE_ROW) {
                const unsigned char* text = sqlite3_column_text(stmt, 0);
                out = text ? reinterpret_cast<const char*>(text) : "";
            }
        }
        sqlite3_finalize(stmt);
        return out;
    }

private:
    bool exec(const char* sql) {
        return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    sqlite3* db_ = nullptr;
};

class StorePromises : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = makeTempFolder("bw_store_promises");
        ASSERT_FALSE(dir_.empty());
        file_ = dir_ + "/store.sqlite";
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    std::string dir_, file_;
};

// Writes made while another program holds the lock are kept (and read back at once); the
// game's flush after the lock is free puts them in the file, without any other call first.
TEST_F(StorePromises, AFlushLandsTheWritesKeptWhileAnotherProgramHeldTheFile) {
    KeyValueStore store;
    ASSERT_TRUE(store.open(dir_));
    store.setIntegerForKey("set_language", 4);
    store.flush();
    OtherProgram other(file_);
    ASSERT_EQ(other.valueOf("set_language"), "4");

    ASSERT_TRUE(other.holdWriteLock());
    store.setIntegerForKey("set_language", 8);
    EXPECT_TRUE(store.writeTogether([](KeyValueStore::Transaction& t) {
        t.setStringForKey("image_toy_onBoard[1]", "Board_view_Toy_3.png");
        t.setFloatForKey("toy_onBoard_X[1]", 412.5f);
    }));
    store.deleteValueForKey("chack_lock");
    EXPECT_EQ(store.getIntegerForKey("set_language"), 8);
    EXPECT_EQ(other.valueOf("set_language"), "4");
    ASSERT_TRUE(other.letGo());

    store.flush();
    EXPECT_EQ(other.valueOf("set_language"), "8");
    EXPECT_EQ(other.valueOf("image_toy_onBoard[1]"), "Board_view_Toy_3.png");
    EXPECT_EQ(other.valueOf("toy_onBoard_X[1]"), "412.5");
    EXPECT_EQ(other.valueOf("chack_lock"), "(none)");
    EXPECT_EQ(store.pendingWriteCount(), 0u);
}

// A file that cannot be read when the store opens is left exactly as it is: the game plays on
// with its values in memory, and nothing of what it sets, flushes or closes reaches the folder
// (no write, sync or truncate of any file, no file made or removed).
TEST_F(StorePromises, AStoreWhoseFileCannotBeReadAtOpenWritesNothing) {
    {
        KeyValueStore store;
        ASSERT_TRUE(store.open(dir_));
        for (int i = 1; i <= 5; ++i)
            store.setStringForKey(("image_toy_onBoard[" + std::to_string(i) + "]").c_str(),
                                  "Board_view_Toy_" + std::to_string(i) + ".png");
        store.close();
    }
    const std::map<std::string, size_t> before = filesIn(dir_);

    std::mutex mutex;
    std::vector<std::string> written;
    {
        FaultVfs vfs;
        vfs.fault = [&](FaultVfs::Op op, const std::string& file) {
            if (file.rfind(dir_, 0) != 0) return false;
            if (op == FaultVfs::Op::Read) return file == file_;
            std::lock_guard<std::mutex> lock(mutex);
            written.push_back(file);
            return false;
        };
        KeyValueStore store;
        store.open(dir_);
        EXPECT_FALSE(store.keepsChanges());
        store.setIntegerForKey("set_language", 7);
        EXPECT_TRUE(store.writeTogether([](KeyValueStore::Transaction& t) {
            t.setStringForKey("image_toy_onBoard[6]", "Board_view_Toy_6.png");
            t.deleteValueForKey("image_toy_onBoard[1]");
        }));
        EXPECT_EQ(store.getIntegerForKey("set_language"), 7);  // for this run
        store.flush();
        store.retryPendingWrites();
        store.close();
    }
    EXPECT_EQ(written, std::vector<std::string>{});
    EXPECT_EQ(filesIn(dir_), before);
}

}  // namespace
}  // namespace bw
