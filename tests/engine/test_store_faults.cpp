// The key-value store when its disk or its folder misbehaves: a read that fails while the store
// opens, damage confined to an index or to some table pages, a read-only data folder, another
// program holding the write lock, and a shared-memory file that is a folder. Faults come from a
// test file layer under SQLite (support/FaultVfs), so they are exact and work as root.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "FaultVfs.h"

#include "base/Log.h"
#include "platform/TempFolder.h"
#include "storage/KeyValueStore.h"

namespace bw {
namespace {

namespace fs = std::filesystem;

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string key(int i) {
    return "toy_onBoard_X[" + std::to_string(i) + "]";
}
// Long enough that 25 of them fill several table pages.
std::string value(int i) {
    return "Board_view_Toy_" + std::to_string(i) + ".png:" + std::string(300, 'a' + i % 26);
}

// Runs `sql` on the store file with a connection of its own; the first column of each row.
std::vector<std::string> query(const std::string& file, const std::string& sql) {
    sqlite3* db = nullptr;
    std::vector<std::string> out;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK) {
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                const unsigned char* text = sqlite3_column_text(stmt, 0);
                out.push_back(text ? reinterpret_cast<const char*>(text) : "");
            }
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return out;
}

class StoreFaults : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = makeTempFolder("bw_store_faults");
        ASSERT_FALSE(dir_.empty());
        file_ = dir_ + "/store.sqlite";
        sink_ = addLogSink([this](const LogLine& line) {
            if (line.channel == LogChannel::Platform && line.tag == "store")
                lines_.push_back(line.text);
        });
    }
    void TearDown() override {
        removeLogSink(sink_);
        ::chmod(dir_.c_str(), 0700);
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    // A store of 25 values, closed (everything folded into the file, no log beside it).
    void writeValues(int count = 25) {
        KeyValueStore store;
        ASSERT_TRUE(store.open(dir_));
        for (int i = 1; i <= count; ++i) store.setStringForKey(key(i).c_str(), value(i));
        store.setIntegerForKey("set_language", 4);
        store.close();
        ASSERT_FALSE(fs::exists(file_ + "-wal"));
    }
    std::vector<std::string> setAside() const {
        std::vector<std::string> out;
        for (const fs::directory_entry& e : fs::directory_iterator(dir_))
            if (e.path().filename().string().find(".corrupt-") != std::string::npos)
                out.push_back(e.path().filename().string());
        return out;
    }
    int linesContaining(const std::string& text) const {
        int n = 0;
        for (const std::string& line : lines_) n += line.find(text) != std::string::npos;
        return n;
    }
    // Every value that is there is the one written; returns how many are there.
    int keptValues(KeyValueStore& store, int count = 25) {
        int kept = 0;
        for (int i = 1; i <= count; ++i) {
            std::string v = store.getStringForKey(key(i).c_str());
            if (v.empty()) continue;
            EXPECT_EQ(v, value(i)) << key(i);
            ++kept;
        }
        return kept;
    }
    // Overwrites the last `bytes` bytes of a page (0: all of it), where its cells are kept.
    void overwritePage(int page, char with, int bytes = 0) {
        const int size = std::stoi(query(file_, "PRAGMA page_size").at(0));
        if (bytes == 0) bytes = size;
        std::fstream f(file_, std::ios::binary | std::ios::in | std::ios::out);
        f.seekp(static_cast<std::streamoff>(page) * size - bytes);
        const std::string junk(static_cast<size_t>(bytes), with);
        f.write(junk.data(), bytes);
    }

    std::string dir_, file_;
    std::vector<std::string> lines_;
    int sink_ = 0;
};

// --- A read that fails while the store opens ---------------------------------------------------

// One failed read at any point of opening (the integrity check reads every page) is an I/O
// error, not damage: it is read again and nothing is set aside.
TEST_F(StoreFaults, OneFailedReadWhileOpeningIsReadAgain) {
    writeValues();
    const std::string before = readFile(file_);
    int readsToOpen = 0;
    {
        FaultVfs vfs;
        KeyValueStore store;
        ASSERT_TRUE(store.open(dir_));
        readsToOpen = vfs.reads;
    }
    ASSERT_GT(readsToOpen, 5);
    for (int failing = 1; failing <= readsToOpen; ++failing) {
        SCOPED_TRACE("read " + std::to_string(failing) + " of " + std::to_string(readsToOpen));
        lines_.clear();
        FaultVfs vfs;
        int n = 0;
        vfs.fault = [&n, failing](FaultVfs::Op op, const std::string&) {
            return op == FaultVfs::Op::Read && ++n == failing;
        };
        KeyValueStore store;
        EXPECT_TRUE(store.open(dir_));
        EXPECT_TRUE(store.keepsChanges());
        EXPECT_EQ(keptValues(store), 25);
        EXPECT_EQ(store.getIntegerForKey("set_language"), 4);
        EXPECT_TRUE(setAside().empty());
        EXPECT_EQ(linesContaining("damaged"), 0);
        store.close();
        ASSERT_EQ(readFile(file_), before);
    }
}

// A read error that lasts leaves the file exactly as it is: the game runs on in memory, with
// one log line, and the values are all there again once the disk answers.
TEST_F(StoreFaults, AReadErrorThatLastsLeavesTheFileAlone) {
    writeValues();
    const std::string before = readFile(file_);
    {
        FaultVfs vfs;
        vfs.fault = [this](FaultVfs::Op op, const std::string& file) {
            return op == FaultVfs::Op::Read && file == file_;
        };
        KeyValueStore store;
        store.open(dir_);
        EXPECT_FALSE(store.keepsChanges());
        EXPECT_EQ(lines_.size(), 1u);
        EXPECT_EQ(linesContaining("cannot be read"), 1);
        store.setIntegerForKey("set_language", 7);  // for this run
        EXPECT_EQ(store.getIntegerForKey("set_language"), 7);
        store.close();
    }
    EXPECT_TRUE(setAside().empty());
    EXPECT_EQ(readFile(file_), before);
    KeyValueStore store;
    ASSERT_TRUE(store.open(dir_));
    EXPECT_EQ(keptValues(store), 25);
    EXPECT_EQ(store.getIntegerForKey("set_language"), 4);
}

// --- Damage: salvage before setting aside ------------------------------------------------------

TEST_F(StoreFaults, DamageToTheIndexAloneKeepsEveryValue) {
    writeValues();
    const std::vector<std::string> root =
        query(file_, "SELECT rootpage FROM sqlite_master WHERE name = 'sqlite_autoindex_kv_1'");
    ASSERT_EQ(root.size(), 1u);
    ASSERT_EQ(
        query(file_, "SELECT count(*) FROM dbstat WHERE name = 'sqlite_autoindex_kv_1'").at(0),
        "1");  // one page: the whole index
    // As a cut file loses them: the last 288 bytes of the index's page, its newest cells.
    overwritePage(std::stoi(root[0]), '\0', 288);
    const std::string damaged = readFile(file_);

    KeyValueStore store;
    ASSERT_TRUE(store.open(dir_));
    EXPECT_EQ(keptValues(store), 25);
    EXPECT_EQ(store.getIntegerForKey("set_language"), 4);
    EXPECT_EQ(setAside(), std::vector<std::string>{"store.sqlite.corrupt-1"});
    EXPECT_EQ(readFile(dir_ + "/store.sqlite.corrupt-1"), damaged);
    ASSERT_EQ(lines_.size(), 1u);
    EXPECT_EQ(linesContaining("all 26 values"), 1) << lines_[0];
    store.close();
    EXPECT_EQ(query(file_, "PRAGMA quick_check").at(0), "ok");
}

TEST_F(StoreFaults, DamageToATablePageKeepsEveryRowThatCanBeRead) {
    writeValues();
    // A leaf page of the table in the middle: the rows before and after it must be kept.
    const std::vector<std::string> leaves =
        query(file_,
              "SELECT pageno || ' ' || ncell FROM dbstat WHERE name = 'kv' AND pagetype = 'leaf' "
              "ORDER BY pageno");
    ASSERT_GE(leaves.size(), 3u);
    const std::string& middle = leaves[leaves.size() / 2];
    const int page = std::stoi(middle);
    const int lost = std::stoi(middle.substr(middle.find(' ') + 1));
    overwritePage(page, '\xff');

    KeyValueStore store;
    ASSERT_TRUE(store.open(dir_));
    const int kept = keptValues(store) + (store.getIntegerForKey("set_language") == 4);
    EXPECT_EQ(kept, 26 - lost);
    EXPECT_EQ(setAside().size(), 1u);
    ASSERT_EQ(lines_.size(), 1u);
    EXPECT_EQ(linesContaining(std::to_string(26 - lost) + " values could still be read"), 1)
        << lines_[0];
    // The fresh store is whole and keeps new writes.
    store.setStringForKey("set_language", "5");
    store.close();
    EXPECT_EQ(query(file_, "PRAGMA quick_check").at(0), "ok");
    KeyValueStore again;
    ASSERT_TRUE(again.open(dir_));
    EXPECT_EQ(again.getIntegerForKey("set_language"), 5);
    EXPECT_EQ(keptValues(again) + 1, kept);
}

// --- A folder that cannot be written -----------------------------------------------------------

// Both ways a folder is read-only: as the file layer reports it (a read-only mount; works for
// root), and by permissions (only where they bind, that is not as root).
TEST_F(StoreFaults, AReadOnlyFolderShowsEverythingSavedAndSaysOnceThatChangesAreNotKept) {
    for (bool byPermissions : {false, true}) {
        SCOPED_TRACE(byPermissions ? "by permissions" : "as the file layer reports it");
        if (byPermissions && ::geteuid() == 0) continue;  // root writes through chmod
        ::chmod(dir_.c_str(), 0700);
        std::error_code ignored;
        for (const fs::directory_entry& e : fs::directory_iterator(dir_)) fs::remove(e, ignored);
        writeValues();
        lines_.clear();
        const std::string before = readFile(file_);
        {
            FaultVfs vfs;
            if (byPermissions) {
                ::chmod(file_.c_str(), 0444);
                ::chmod(dir_.c_str(), 0555);
            } else {
                vfs.readOnlyFolders.insert(dir_);
            }
            KeyValueStore store;
            store.open(dir_);
            EXPECT_EQ(keptValues(store), 25);
            EXPECT_EQ(store.getIntegerForKey("set_language"), 4);
            EXPECT_FALSE(store.keepsChanges());
            store.setIntegerForKey("set_language", 9);
            store.setStringForKey(key(26).c_str(), value(26));
            EXPECT_EQ(store.getIntegerForKey("set_language"), 9);  // for this run
            store.close();
            ASSERT_EQ(lines_.size(), 1u);
            EXPECT_EQ(linesContaining("changes will not be kept"), 1) << lines_[0];
            ::chmod(dir_.c_str(), 0700);
            ::chmod(file_.c_str(), 0600);
        }
        EXPECT_EQ(readFile(file_), before);
        KeyValueStore store;
        ASSERT_TRUE(store.open(dir_));
        EXPECT_EQ(store.getIntegerForKey("set_language"), 4);
        EXPECT_EQ(store.getStringForKey(key(26).c_str()), "");
    }
}

// --- Another program holds the write lock ------------------------------------------------------

// A child process takes the write lock and holds it until told to let go. While it holds it,
// every write returns at once (it never waits out a long timeout), is kept and read back; once
// the lock is free the kept writes land, in order, and none is lost.
TEST_F(StoreFaults, AWriteThatMeetsAnotherProgramsLockIsKeptAndLandsLater) {
    writeValues(3);
    int locked[2], release[2];
    ASSERT_EQ(::pipe(locked), 0);
    ASSERT_EQ(::pipe(release), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        sqlite3* db = nullptr;
        char byte = 1;
        if (sqlite3_open(file_.c_str(), &db) != SQLITE_OK ||
            sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
            ::_exit(1);
        (void)!::write(locked[1], &byte, 1);
        (void)!::read(release[0], &byte, 1);
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        ::_exit(0);
    }
    char byte = 0;
    ASSERT_EQ(::read(locked[0], &byte, 1), 1);

    KeyValueStore store;
    ASSERT_TRUE(store.open(dir_));
    store.setIntegerForKey("set_language", 6);
    store.setIntegerForKey("set_language", 8);  // the later write wins
    EXPECT_TRUE(store.writeTogether([](KeyValueStore::Transaction& t) {
        t.setStringForKey("image_toy_onBoard[1]", "Board_view_Toy_3.png");
        t.setFloatForKey("toy_onBoard_X[1]", 412.5f);
    }));
    EXPECT_EQ(store.pendingWriteCount(), 3u);
    EXPECT_EQ(store.getIntegerForKey("set_language"), 8);
    EXPECT_EQ(store.getFloatForKey("toy_onBoard_X[1]"), 412.5f);
    store.retryPendingWrites();
    EXPECT_EQ(store.pendingWriteCount(), 3u);  // still locked: kept, not dropped
    EXPECT_EQ(query(file_, "SELECT value FROM kv WHERE key = 'set_language'").at(0), "4");

    ASSERT_EQ(::write(release[1], &byte, 1), 1);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    store.retryPendingWrites();
    EXPECT_EQ(store.pendingWriteCount(), 0u);
    store.close();
    EXPECT_TRUE(lines_.empty());

    KeyValueStore again;
    ASSERT_TRUE(again.open(dir_));
    EXPECT_EQ(again.getIntegerForKey("set_language"), 8);
    EXPECT_EQ(again.getStringForKey("image_toy_onBoard[1]"), "Board_view_Toy_3.png");
    EXPECT_EQ(again.getFloatForKey("toy_onBoard_X[1]"), 412.5f);
    for (int fd : {locked[0], locked[1], release[0], release[1]}) ::close(fd);
}

// --- A shared-memory file that is a folder -----------------------------------------------------

TEST_F(StoreFaults, ASharedMemoryFileThatIsAFolderIsReportedOnceAndWritesStillLand) {
    writeValues();
    ASSERT_EQ(::mkdir((file_ + "-shm").c_str(), 0700), 0);
    {
        KeyValueStore store;
        ASSERT_TRUE(store.open(dir_));
        EXPECT_EQ(keptValues(store), 25);
        store.setIntegerForKey("set_language", 2);
        store.setStringForKey(key(26).c_str(), value(26));
        store.close();
    }
    ASSERT_EQ(lines_.size(), 1u);
    EXPECT_EQ(linesContaining("-shm is not a file"), 1) << lines_[0];
    KeyValueStore store;
    ASSERT_TRUE(store.open(dir_));
    EXPECT_EQ(store.getIntegerForKey("set_language"), 2);
    EXPECT_EQ(store.getStringForKey(key(26).c_str()), value(26));
}

}  // namespace
}  // namespace bw
