// The key-value store against real SQLite files in a temporary folder.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/Log.h"
#include "platform/FileUtils.h"
#include "platform/TempFolder.h"
#include "storage/KeyValueStore.h"

namespace bw {
namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

bool exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = bw::makeTempFolder("bw_store");
        ASSERT_FALSE(dir_.empty());
        file_ = dir_ + "/store.sqlite";
        sink_ = addLogSink([this](const LogLine& line) {
            if (line.channel == LogChannel::Platform && line.tag == "store")
                storeLines_.push_back(line);
        });
    }
    void TearDown() override {
        removeLogSink(sink_);
        std::string cmd = "rm -rf '" + dir_ + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }
    std::unique_ptr<KeyValueStore> openStore() {
        auto store = std::make_unique<KeyValueStore>();
        EXPECT_TRUE(store->open(dir_));
        return store;
    }

    std::string dir_, file_;
    std::vector<LogLine> storeLines_;
    int sink_ = 0;
};

TEST_F(StoreTest, ValuesSurviveCloseAndReopenInTheirOwnType) {
    {
        auto store = openStore();
        EXPECT_EQ(store->path(), file_);
        store->setIntegerForKey("level_open", 7);
        store->setFloatForKey("toy_onBoard_X[1]", 312.25f);
        store->setDoubleForKey("d", 0.1);
        store->setBoolForKey("b", true);
        store->setStringForKey("set_language", "Deutsch");
        store->setIntegerForKey("level_open", 8);  // overwrite
        store->flush();
        store->close();
    }
    auto store = openStore();
    EXPECT_EQ(store->getIntegerForKey("level_open"), 8);
    EXPECT_EQ(store->getFloatForKey("toy_onBoard_X[1]"), 312.25f);
    EXPECT_EQ(store->getDoubleForKey("d"), 0.1);
    EXPECT_TRUE(store->getBoolForKey("b"));
    EXPECT_EQ(store->getStringForKey("set_language"), "Deutsch");
    EXPECT_TRUE(storeLines_.empty());
}

TEST_F(StoreTest, AbsentAndDeletedKeysGiveTheDefault) {
    auto store = openStore();
    EXPECT_EQ(store->getIntegerForKey("never"), 0);
    EXPECT_EQ(store->getFloatForKey("never"), 0.0f);
    EXPECT_EQ(store->getDoubleForKey("never"), 0.0);
    EXPECT_FALSE(store->getBoolForKey("never"));
    EXPECT_EQ(store->getStringForKey("never"), "");
    EXPECT_EQ(store->getIntegerForKey("never", 5), 5);
    EXPECT_EQ(store->getStringForKey("never", "x"), "x");

    store->setStringForKey("gone", "soon");
    store->deleteValueForKey("gone");
    store->deleteValueForKey("was never there");
    EXPECT_EQ(store->getStringForKey("gone"), "");
    EXPECT_EQ(store->getIntegerForKey("gone", -1), -1);
}

TEST_F(StoreTest, ValuesOfAnotherTypeReadConverted) {
    auto store = openStore();
    store->setIntegerForKey("i", 3);
    store->setFloatForKey("f", 2.75f);
    store->setStringForKey("s", "42");
    store->setStringForKey("word", "hello");
    store->setBoolForKey("b", true);
    EXPECT_EQ(store->getFloatForKey("i"), 3.0f);
    EXPECT_EQ(store->getStringForKey("i"), "3");
    EXPECT_TRUE(store->getBoolForKey("i"));
    EXPECT_EQ(store->getIntegerForKey("f"), 2);  // toward zero
    EXPECT_EQ(store->getStringForKey("f"), "2.75");
    EXPECT_EQ(store->getIntegerForKey("s"), 42);
    EXPECT_EQ(store->getDoubleForKey("s"), 42.0);
    EXPECT_EQ(store->getIntegerForKey("word", 9), 9);  // not a number: the default
    EXPECT_EQ(store->getIntegerForKey("b"), 1);
}

TEST_F(StoreTest, ReadingEveryKeyAtOnceGivesWhatEachGetterGives) {
    auto store = openStore();
    store->setIntegerForKey("i", -3);
    store->setFloatForKey("toy_onBoard_X[1]", 312.25f);
    store->setDoubleForKey("d", 0.1);
    store->setBoolForKey("b", true);
    store->setStringForKey("image_toy_onBoard[1]", "Board_view_Toy_3.png");
    store->setStringForKey("number text", "42.5");
    store->setStringForKey("gone", "soon");
    store->deleteValueForKey("gone");
    std::map<std::string, StoredValue> seen;
    store->forEachValue([&](std::string_view key, const StoredValue& value) {
        EXPECT_TRUE(seen.emplace(std::string(key), value).second) << key;
    });
    ASSERT_EQ(seen.size(), 6u);  // the deleted key is not there
    for (const auto& [key, value] : seen) {
        SCOPED_TRACE(key);
        EXPECT_EQ(value.asInteger(), store->getIntegerForKey(key.c_str()));
        EXPECT_EQ(value.asFloat(), store->getFloatForKey(key.c_str()));
        EXPECT_EQ(value.asDouble(), store->getDoubleForKey(key.c_str()));
        EXPECT_EQ(value.asBool(), store->getBoolForKey(key.c_str()));
        EXPECT_EQ(value.asString(), store->getStringForKey(key.c_str()));
    }
    EXPECT_EQ(seen.at("image_toy_onBoard[1]").asString(), "Board_view_Toy_3.png");
    EXPECT_EQ(seen.at("toy_onBoard_X[1]").asFloat(), 312.25f);
}

TEST_F(StoreTest, KeysAndValuesWithSqlCharactersArePlainText) {
    const std::vector<std::string> keys = {
        "it's",       "\"quoted\"",       "x'); DROP TABLE kv; --",
        "a%d_b",      "image_toy_no[%d]", "",
        "with space", "naïve ключ",       "?1",
        "semi;colon",
    };
    {
        auto store = openStore();
        for (size_t i = 0; i < keys.size(); ++i) {
            store->setStringForKey(keys[i].c_str(), "v'" + std::to_string(i) + "; DELETE FROM kv");
            store->flush();
        }
    }
    auto store = openStore();
    for (size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(store->getStringForKey(keys[i].c_str()),
                  "v'" + std::to_string(i) + "; DELETE FROM kv")
            << "key " << keys[i];
    EXPECT_EQ(store->getStringForKey("it"), "");
    EXPECT_EQ(store->getStringForKey("a1_b"), "");  // "%d" is not formatted by the store
}

TEST_F(StoreTest, TwoStoresOnOneFileSeeEachOthersFlushedWrites) {
    auto a = openStore();
    auto b = openStore();
    a->setIntegerForKey("level_open", 4);
    a->flush();
    EXPECT_EQ(b->getIntegerForKey("level_open"), 4);
    b->setIntegerForKey("level_open", 5);
    b->setStringForKey("set_language", "Français");
    b->flush();
    EXPECT_EQ(a->getIntegerForKey("level_open"), 5);
    EXPECT_EQ(a->getStringForKey("set_language"), "Français");
    b->deleteValueForKey("level_open");
    b->flush();
    EXPECT_EQ(a->getIntegerForKey("level_open", -1), -1);
}

// Each damaged file is set aside under its own name with a warning, and a fresh store works.
TEST_F(StoreTest, DamagedFilesAreSetAsideAndAFreshStoreStarts) {
    struct Damage {
        const char* name;
        std::string (*make)(const std::string& goodFile);
        bool somethingReadable;  // values that can still be read are kept in the fresh store
    };
    const Damage damages[] = {
        {"random bytes",
         [](const std::string&) {
             std::string bytes(20000, '\0');
             uint32_t x = 12345;
             for (char& c : bytes) c = static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
             return bytes;
         },
         false},
        {"truncated to half",
         [](const std::string& good) {
             std::string bytes = readFile(good);
             return bytes.substr(0, bytes.size() / 2);
         },
         true},
        {"not a database", [](const std::string&) { return std::string("level_open=7\n"); }, false},
        {"header only",
         [](const std::string& good) {
             return readFile(good).substr(0, 100) + std::string(4000, 'x');
         },
         false},
    };
    int n = 0;
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        {
            auto store = openStore();
            for (int i = 0; i < 400; ++i)
                store->setStringForKey(("key" + std::to_string(i)).c_str(), std::string(50, 'v'));
            store->flush();
        }  // closing the last connection folds the log into the file
        ASSERT_FALSE(exists(file_ + "-wal"));
        std::string bad = damage.make(file_);
        writeFile(file_, bad);
        storeLines_.clear();

        auto store = openStore();
        ++n;
        std::string aside = file_ + ".corrupt-" + std::to_string(n);
        EXPECT_EQ(readFile(aside), bad);
        ASSERT_EQ(storeLines_.size(), 1u);
        EXPECT_EQ(storeLines_[0].level, LogLevel::Warn);
        EXPECT_NE(storeLines_[0].text.find("corrupt-" + std::to_string(n)), std::string::npos);
        int kept = 0;
        for (int i = 0; i < 400; ++i) {
            std::string v = store->getStringForKey(("key" + std::to_string(i)).c_str());
            if (v.empty()) continue;
            EXPECT_EQ(v, std::string(50, 'v'));  // what was kept is what was written
            ++kept;
        }
        EXPECT_EQ(kept > 0, damage.somethingReadable) << kept << " kept";
        EXPECT_LT(kept, 400);
        store->setIntegerForKey("level_open", 3);
        store->flush();
        store->close();
        EXPECT_EQ(openStore()->getIntegerForKey("level_open"), 3);
    }
}

TEST_F(StoreTest, AFlushedWriteSurvivesAKilledProcess) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        KeyValueStore store;
        store.open(dir_);
        store.setIntegerForKey("level_open", 11);
        store.setStringForKey("image_toy_no[1]", "toy_3.png");
        store.flush();
        char byte = 1;
        (void)!::write(ready[1], &byte, 1);
        ::pause();  // killed here, with the database still open
        ::_exit(0);
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    ASSERT_TRUE(WIFSIGNALED(status));

    auto store = openStore();
    EXPECT_EQ(store->getIntegerForKey("level_open"), 11);
    EXPECT_EQ(store->getStringForKey("image_toy_no[1]"), "toy_3.png");
    EXPECT_TRUE(storeLines_.empty());
}

TEST_F(StoreTest, AFolderThatCannotBeCreatedKeepsValuesInMemory) {
    writeFile(dir_ + "/plain", "a file, not a folder");
    KeyValueStore store;
    EXPECT_FALSE(store.open(dir_ + "/plain/sub"));
    EXPECT_FALSE(storeLines_.empty());
    store.setIntegerForKey("level_open", 2);
    EXPECT_EQ(store.getIntegerForKey("level_open"), 2);
    EXPECT_EQ(store.path(), "");
}

// The shared store is one of these for the whole process (a closed one reopens where it was),
// so a store of the test's own shows what a first use without open() does.
TEST_F(StoreTest, AStoreNeverOpenedOpensLazilyInTheDataFolder) {
    const char* old = std::getenv("XDG_DATA_HOME");
    std::string saved = old ? old : "";
    ::setenv("XDG_DATA_HOME", dir_.c_str(), 1);
    FileUtils::setDataFolderName("bramblewick");
    KeyValueStore lazy;
    EXPECT_FALSE(lazy.isOpen());
    lazy.setIntegerForKey("level_open", 6);
    lazy.flush();
    if (old)
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(openStore()->getIntegerForKey("level_open"), 0);  // dir_ itself holds no store
    KeyValueStore check;
    ASSERT_TRUE(check.open(dir_ + "/bramblewick"));
    EXPECT_EQ(check.getIntegerForKey("level_open"), 6);
}

TEST_F(StoreTest, ObserverSeesSetsDeletesAndFlushes) {
    auto store = openStore();
    std::vector<std::string> seen;
    store->setObserver([&](const char* op, const std::string& key, const std::string& value) {
        seen.push_back(std::string(op) + "|" + key + "|" + value);
    });
    store->setIntegerForKey("level_open", 3);
    store->setFloatForKey("toy_onBoard_Y[2]", 0.1f);
    store->setBoolForKey("b", false);
    store->setStringForKey("set_language", "English");
    store->deleteValueForKey("level_open");
    store->flush();
    EXPECT_EQ(seen, (std::vector<std::string>{"set|level_open|3", "set|toy_onBoard_Y[2]|0.1",
                                              "set|b|false", "set|set_language|English",
                                              "delete|level_open|", "flush||"}));
}

TEST(StoreDefaults, DataFolderFollowsXdgDataHome) {
    const char* old = std::getenv("XDG_DATA_HOME");
    std::string saved = old ? old : "";
    std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    FileUtils::setDataFolderName("bramblewick");
    ::setenv("XDG_DATA_HOME", "/var/tmp/xdg", 1);
    EXPECT_EQ(FileUtils::defaultDataFolder(), "/var/tmp/xdg/bramblewick/");
    ::setenv("XDG_DATA_HOME", "relative/ignored", 1);
    ::setenv("HOME", "/home/kid", 1);
    EXPECT_EQ(FileUtils::defaultDataFolder(), "/home/kid/.local/share/bramblewick/");
    ::setenv("HOME", home.c_str(), 1);
    if (old)
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
}

}  // namespace
}  // namespace bw
