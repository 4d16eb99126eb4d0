// The key-value store when its disk or its folder misbehaves: a read that fails while the store
// opens, damage confined to an index or to some table pages, a read-only data folder, another
// program holding the write lock, and a shared-memory file that is a folder. Faults come from a
// test file layer under SQLite (support/FaultVfs), so they are exact and work as root.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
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

// --- The file replaced or deleted while the game runs ------------------------------------------

// Whatever happens to the file under the running game, the next flush sees it (the file is no
// longer the one opened), says so once, and writes everything the store holds to a fresh file
// in the data folder; what stood in the file's place is set aside untouched, never written.
TEST_F(StoreFaults, AFileReplacedOrDeletedWhileTheGameRunsLosesNothing) {
    enum class Swap { FileDeleted, FolderDeleted, OlderCopy, LinkToAnotherDatabase };
    const struct {
        Swap swap;
        const char* name;
        const char* line;
    } cases[] = {
        {Swap::FileDeleted, "the file deleted", "was deleted"},
        {Swap::FolderDeleted, "the data folder deleted", "was deleted"},
        {Swap::OlderCopy, "replaced by an older copy", "was replaced"},
        {Swap::LinkToAnotherDatabase, "replaced by a link", "was replaced"},
    };
    const std::string other = dir_ + ".other.sqlite";  // another program's database
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
        fs::create_directories(dir_);
        writeValues();
        const std::string older = dir_ + "/../" + fs::path(dir_).filename().string() + ".older";
        fs::copy_file(file_, older, fs::copy_options::overwrite_existing);
        fs::remove(other, ignored);
        {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(other.c_str(), &db), SQLITE_OK);
            sqlite3_exec(db, "CREATE TABLE notes (text); INSERT INTO notes VALUES ('mine')",
                         nullptr, nullptr, nullptr);
            sqlite3_close(db);
        }
        const std::string otherBefore = readFile(other);
        lines_.clear();

        KeyValueStore store;
        ASSERT_TRUE(store.open(dir_));
        store.setStringForKey(key(26).c_str(), value(26));  // placed this run
        switch (c.swap) {
            case Swap::FileDeleted:
                fs::remove(file_);
                break;
            case Swap::FolderDeleted:
                fs::remove_all(dir_);
                break;
            case Swap::OlderCopy:
                fs::rename(older, file_);
                break;
            case Swap::LinkToAnotherDatabase:
                fs::remove(file_);
                fs::create_symlink(other, file_);
                break;
        }
        store.setStringForKey(key(27).c_str(), value(27));  // between the swap and the flush
        store.flush();
        store.setIntegerForKey("set_language", 3);  // after it
        store.flush();
        store.close();
        ASSERT_EQ(lines_.size(), 1u);
        EXPECT_EQ(linesContaining(c.line), 1) << lines_[0];
        EXPECT_EQ(readFile(other), otherBefore) << "another program's file was written";
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file_)));
        if (c.swap == Swap::LinkToAnotherDatabase) {
            EXPECT_TRUE(fs::is_symlink(fs::symlink_status(file_ + ".replaced-1")));
        }
        if (c.swap == Swap::OlderCopy) {
            EXPECT_EQ(query(file_ + ".replaced-1", "SELECT count(*) FROM kv").at(0), "26");
        }

        KeyValueStore again;
        ASSERT_TRUE(again.open(dir_));
        EXPECT_EQ(keptValues(again, 27), 27);
        EXPECT_EQ(again.getIntegerForKey("set_language"), 3);
        fs::remove(older, ignored);
    }
    std::error_code ignored;
    fs::remove(other, ignored);
}

// --- Writes in the background ------------------------------------------------------------------

// In a window the store's commits, each with its full sync, are made by its writer thread: here
// the disk holds the writer's sync of the log for as long as the test likes. Meanwhile the
// game's thread writes, reads what it wrote, reads every key and places a toy, none of it
// waiting for that sync; once the disk answers, every write lands, in order.
TEST_F(StoreFaults, WritesInTheBackgroundNeverWaitForTheDisksSync) {
    writeValues();
    FaultVfs vfs;
    std::mutex m;
    std::condition_variable changed;
    bool hold = false, released = false, timedOut = false;
    int held = 0;
    vfs.fault = [&](FaultVfs::Op op, const std::string& file) {
        if (op != FaultVfs::Op::Sync || file != file_ + "-wal") return false;
        std::unique_lock<std::mutex> lock(m);
        if (!hold) return false;
        ++held;
        changed.notify_all();
        // A few seconds at most, so that a store that waits for its sync on the caller's
        // thread fails this test instead of hanging it.
        timedOut = !changed.wait_for(lock, std::chrono::seconds(5), [&] { return released; });
        return false;
    };
    KeyValueStore store;
    store.setWritesInBackground(true);
    ASSERT_TRUE(store.open(dir_));
    {
        std::lock_guard<std::mutex> lock(m);
        hold = true;
    }
    store.setIntegerForKey("set_language", 7);
    {
        std::unique_lock<std::mutex> lock(m);
        changed.wait_for(lock, std::chrono::seconds(5), [&] { return held > 0; });
        ASSERT_EQ(held, 1) << "the writer must be in the middle of its commit's sync";
    }
    // The game's thread meanwhile.
    store.setStringForKey(key(26).c_str(), value(26));
    EXPECT_TRUE(store.writeTogether([](KeyValueStore::Transaction& t) {
        t.setFloatForKey("toy_onBoard_X[40]", 412.5f);
        t.setStringForKey("image_toy_onBoard[40]", "Board_view_Toy_3.png");
    }));
    EXPECT_EQ(store.getIntegerForKey("set_language"), 7);
    EXPECT_EQ(store.getStringForKey(key(26).c_str()), value(26));
    EXPECT_EQ(keptValues(store, 26), 26);  // through the file, while the writer syncs it
    // Every key at once, with a waiting write over a key the file holds: each key once, the
    // waiting value in front of the file's.
    store.setStringForKey(key(5).c_str(), "changed");
    std::map<std::string, std::string> everyKey;
    store.forEachValue([&everyKey](std::string_view k, const StoredValue& v) {
        EXPECT_TRUE(everyKey.emplace(std::string(k), v.asString()).second) << k;
    });
    EXPECT_EQ(everyKey.size(), 29u);
    EXPECT_EQ(everyKey[key(5)], "changed");
    EXPECT_EQ(everyKey[key(26)], value(26));
    store.setStringForKey(key(5).c_str(), value(5));
    store.flush();
    EXPECT_EQ(store.pendingWriteCount(), 5u);  // the three above and key 5's two
    {
        std::lock_guard<std::mutex> lock(m);
        EXPECT_FALSE(timedOut) << "a call on the game's thread waited for the sync";
        EXPECT_EQ(held, 1);
        released = true;
    }
    changed.notify_all();
    store.waitForWrites();
    EXPECT_EQ(store.pendingWriteCount(), 0u);
    EXPECT_EQ(store.failedWriteCount(), 0u);
    EXPECT_EQ(query(file_, "SELECT value FROM kv WHERE key = 'image_toy_onBoard[40]'").at(0),
              "Board_view_Toy_3.png");
    store.setIntegerForKey("set_language", 8);  // the later write wins
    store.close();
    EXPECT_TRUE(lines_.empty()) << lines_.front();

    KeyValueStore again;
    ASSERT_TRUE(again.open(dir_));
    EXPECT_EQ(again.getIntegerForKey("set_language"), 8);
    EXPECT_EQ(keptValues(again, 26), 26);
    EXPECT_EQ(again.getFloatForKey("toy_onBoard_X[40]"), 412.5f);
}

// --- A full disk -------------------------------------------------------------------------------

// The log holds the last writes when the disk fills up: a write that meets the full disk folds
// the log back into the file, cuts it to nothing and is tried once more, so it lands. When even
// that leaves no room, the write fails whole with one log line, and the next one lands once the
// disk has room again.
TEST_F(StoreFaults, AWriteThatMeetsAFullDiskFoldsTheLogBackAndIsTriedOnceMore) {
    writeValues();
    FaultVfs vfs;
    KeyValueStore store;
    ASSERT_TRUE(store.open(dir_));
    for (int i = 1; i <= 20; ++i) store.setIntegerForKey("set_language", i);
    ASSERT_GT(fs::file_size(file_ + "-wal"), 40000u);
    vfs.diskBytes = vfs.bytesUsed();  // not a byte more
    auto write = [&store](const char* key, float value) {
        return store.writeTogether([key, value](KeyValueStore::Transaction& t) {
            t.setFloatForKey(key, value);
            t.setStringForKey("last_toy", "Board_view_Toy_3.png");
        });
    };
    EXPECT_TRUE(write("level_stars_1", 412.5f));
    EXPECT_GT(vfs.fullDisk, 0);
    EXPECT_TRUE(lines_.empty()) << lines_.front();
    EXPECT_LT(fs::file_size(file_ + "-wal"), 20000u);

    vfs.diskBytes = 0;  // no room at all
    EXPECT_FALSE(write("level_stars_2", 240.5f));
    EXPECT_EQ(linesContaining("disk is full"), 1);
    vfs.diskBytes = -1;
    EXPECT_TRUE(write("level_stars_3", 7.25f));
    store.close();

    KeyValueStore again;
    ASSERT_TRUE(again.open(dir_));
    EXPECT_EQ(again.getIntegerForKey("set_language"), 20);
    EXPECT_EQ(again.getFloatForKey("level_stars_1"), 412.5f);
    EXPECT_EQ(again.getFloatForKey("level_stars_2", -1), -1);
    EXPECT_EQ(again.getFloatForKey("level_stars_3"), 7.25f);
    EXPECT_EQ(again.getStringForKey("last_toy"), "Board_view_Toy_3.png");
    EXPECT_EQ(keptValues(again), 25);
}

// --- Stores the game cannot write ----------------------------------------------------------------

// Stores whose writes cannot land: a later version's table that refuses the game's values, a
// view, a file no one may read or write. Each opens as a read-only store does: everything that
// can be read is there, one log line says changes are not kept and names the cause, a write
// lasts for the run, and the file is left exactly as it was.
TEST_F(StoreFaults, AStoreWhoseWritesCannotLandIsReadAndLeftAlone) {
    const char* const rows = "('set_language', 4), ('level_done_1', 1), ('level_done_2', 1)";
    const struct {
        const char* name;
        std::string schema;  // makes the kv the game finds, with `rows` in it
        const char* cause;   // what the log line says
        int readable;
    } cases[] = {
        {"a typed table",
         std::string("CREATE TABLE kv (key TEXT PRIMARY KEY, value INTEGER) STRICT;") +
             "INSERT INTO kv VALUES " + rows,
         "cannot store", 3},
        {"a column that must be given",
         std::string("CREATE TABLE kv (key TEXT PRIMARY KEY, value, added TEXT NOT NULL);") +
             "INSERT INTO kv (key, value, added) SELECT column1, column2, 'then' FROM (VALUES " +
             rows + ")",
         "NOT NULL constraint failed", 3},
        {"a check",
         std::string("CREATE TABLE kv (key TEXT PRIMARY KEY, value CHECK (value < 5));") +
             "INSERT INTO kv VALUES " + rows,
         "CHECK constraint failed", 3},
        {"a trigger",
         std::string("CREATE TABLE kv (key TEXT PRIMARY KEY, value); INSERT INTO kv VALUES ") +
             rows +
             "; CREATE TRIGGER kept BEFORE INSERT ON kv BEGIN SELECT RAISE(ABORT, 'kept as it "
             "is'); END",
         "kept as it is", 3},
        {"a whole-number key",
         "CREATE TABLE kv (key INTEGER PRIMARY KEY, value); INSERT INTO kv VALUES (1, 'a'), (2, "
         "'b'), (3, 'c')",
         "datatype mismatch", 3},
        {"a view",
         std::string("CREATE TABLE saved (k TEXT, v); INSERT INTO saved VALUES ") + rows +
             "; CREATE VIEW kv AS SELECT k AS key, v AS value FROM saved",
         "it is a view", 3},
        {"a file of mode 000",
         std::string("CREATE TABLE kv (key TEXT PRIMARY KEY, value);") + "INSERT INTO kv VALUES " +
             rows,
         "its permissions allow neither", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ignored;
        for (const fs::directory_entry& e : fs::directory_iterator(dir_)) fs::remove(e, ignored);
        {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(db, c.schema.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
                << sqlite3_errmsg(db);
            sqlite3_close(db);
        }
        const bool locked = std::string(c.name) == "a file of mode 000";
        ::chmod(file_.c_str(), locked ? 0 : 0666);
        ::chmod(dir_.c_str(), 0777);
        const std::string before = readFile(file_);
        // Root reads any file whatever its mode: the store is opened by a child that runs as
        // nobody (a child for every case, so they all run alike).
        const ::testing::TestResult* result =
            ::testing::UnitTest::GetInstance()->current_test_info()->result();
        const int failuresBefore = result->total_part_count();
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
            lines_.clear();
            KeyValueStore store;
            store.open(dir_);
            EXPECT_FALSE(store.keepsChanges());
            int found = 0;
            store.forEachValue([&found](std::string_view, const StoredValue&) { ++found; });
            EXPECT_EQ(found, c.readable);
            if (c.readable > 0 && std::string(c.name) != "a whole-number key") {
                EXPECT_EQ(store.getIntegerForKey("set_language"), 4);
                EXPECT_EQ(store.getIntegerForKey("level_done_2"), 1);
            }
            if (c.readable > 0 && std::string(c.name) == "a whole-number key") {
                EXPECT_EQ(store.getStringForKey("2"), "b");
            }
            store.setIntegerForKey("set_language", 9);
            EXPECT_EQ(store.getIntegerForKey("set_language"), 9);  // for this run
            store.flush();
            store.close();
            EXPECT_EQ(lines_.size(), 1u);
            EXPECT_EQ(linesContaining("changes will not be kept"), 1);
            EXPECT_EQ(linesContaining(c.cause), 1);
            for (const std::string& line : lines_) std::printf("[ log      ] %s\n", line.c_str());
            ::_exit(result->total_part_count() > failuresBefore ? 1 : 0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "the store in the child failed (exit " << WEXITSTATUS(status) << ")";
        ::chmod(dir_.c_str(), 0700);
        ::chmod(file_.c_str(), 0600);
        EXPECT_EQ(readFile(file_), before);
        EXPECT_TRUE(setAside().empty());
    }
}

// --- Links and files that are not plain in the data folder --------------------------------------

// The store opens no link in the data folder and no file that is not a plain one: a link to
// another program's database leaves that file as it was (the game used to add its table to it
// and switch it to its own log), a dangling link makes no file where it points, and a pipe does
// not stop the launch. A data folder that is itself reached through a link is used as usual.
TEST_F(StoreFaults, TheStoreFollowsNoLinkAndOpensOnlyAPlainFile) {
    const std::string other = dir_ + ".other.sqlite";
    const std::string nowhere = dir_ + ".nowhere.sqlite";
    enum class Shape { LinkToADatabase, DanglingLink, Pipe };
    const struct {
        Shape shape;
        const char* name;
        const char* cause;
    } cases[] = {
        {Shape::LinkToADatabase, "a link to another database", "symbolic link"},
        {Shape::DanglingLink, "a dangling link", "symbolic link"},
        {Shape::Pipe, "a pipe", "not a plain file"},
    };
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(other.c_str(), &db), SQLITE_OK);
        sqlite3_exec(db, "CREATE TABLE notes (text); INSERT INTO notes VALUES ('mine')", nullptr,
                     nullptr, nullptr);
        sqlite3_close(db);
    }
    const std::string otherBefore = readFile(other);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ignored;
        for (const fs::directory_entry& e : fs::directory_iterator(dir_)) fs::remove(e, ignored);
        lines_.clear();
        if (c.shape == Shape::LinkToADatabase) fs::create_symlink(other, file_);
        if (c.shape == Shape::DanglingLink) fs::create_symlink(nowhere, file_);
        if (c.shape == Shape::Pipe) {
            ASSERT_EQ(::mkfifo(file_.c_str(), 0600), 0);
        }
        KeyValueStore store;
        store.open(dir_);  // a pipe used to stop here for ever
        EXPECT_FALSE(store.keepsChanges());
        store.setIntegerForKey("set_language", 9);
        EXPECT_EQ(store.getIntegerForKey("set_language"), 9);  // for this run
        store.flush();
        store.close();
        ASSERT_EQ(lines_.size(), 1u);
        EXPECT_EQ(linesContaining(file_), 1) << lines_[0];
        EXPECT_EQ(linesContaining(c.cause), 1) << lines_[0];
        EXPECT_EQ(readFile(other), otherBefore);
        EXPECT_FALSE(fs::exists(nowhere));
        EXPECT_FALSE(fs::exists(other + "-wal"));
    }
    std::error_code ignored;
    for (const fs::directory_entry& e : fs::directory_iterator(dir_)) fs::remove(e, ignored);
    lines_.clear();
    const std::string linked = dir_ + ".linked";
    fs::create_directory_symlink(dir_, linked);
    {
        KeyValueStore store;
        ASSERT_TRUE(store.open(linked));
        EXPECT_TRUE(store.keepsChanges());
        store.setIntegerForKey("set_language", 5);
        store.close();
    }
    EXPECT_TRUE(lines_.empty()) << lines_.front();
    EXPECT_EQ(query(file_, "SELECT value FROM kv WHERE key = 'set_language'").at(0), "5");
    fs::remove(linked, ignored);
    fs::remove(other, ignored);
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
