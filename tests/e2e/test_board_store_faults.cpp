// Every toy placed on the board survives the store's faults: writes and syncs that fail now and
// then, two programs placing toys on one data folder at once, and power cuts that drop every
// write the disk had not made durable. Toys are placed through the game's own placement
// (placeBoardToy) on the shared store; faults come from the test file layer (support/FaultVfs).

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "FaultVfs.h"
#include "app/Globals.h"

#include "base/Log.h"
#include "platform/TempFolder.h"
#include "storage/KeyValueStore.h"

namespace {

namespace fs = std::filesystem;

struct Toy {
    std::string picture;
    float x, y;
};
bool operator==(const Toy& a, const Toy& b) {
    return a.picture == b.picture && a.x == b.x && a.y == b.y;
}
std::ostream& operator<<(std::ostream& out, const Toy& t) {
    return out << '"' << t.picture << "\" at (" << t.x << ", " << t.y << ")";
}

// The k-th toy a test places: different for every k, exact in a float.
Toy toy(int k) {
    return {"Board_view_Toy_" + std::to_string(k % 21 + 1) + ".png#" + std::to_string(k),
            100.25f + static_cast<float>(k % 800), 240.5f + static_cast<float>(k / 800)};
}

Toy storedToy(bw::KeyValueStore& store, int n) {
    return {store.getStringForKey(stored_key::image_toy_onBoard(n).c_str()),
            store.getFloatForKey(stored_key::toy_onBoard_X(n).c_str(), -1),
            store.getFloatForKey(stored_key::toy_onBoard_Y(n).c_str(), -1)};
}

class BoardStoreFaults : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = bw::makeTempFolder("bw-board-faults");
        ASSERT_FALSE(folder_.empty());
        bw::KeyValueStore::getInstance()->close();
        _no_of_toy_Board = 0;
        sink_ = bw::addLogSink([this](const bw::LogLine& line) {
            if (line.channel == bw::LogChannel::Platform && line.tag == "store")
                lines_.push_back(line.text);
        });
    }
    void TearDown() override {
        bw::removeLogSink(sink_);
        bw::KeyValueStore::getInstance()->close();
        _no_of_toy_Board = 0;
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    // Opens the shared store the way the game does at launch.
    void launch() {
        bw::KeyValueStore::getInstance()->open(folder_);
        restoreBoardCount();
    }
    bool anySetAside() const {
        for (const fs::directory_entry& e : fs::directory_iterator(folder_))
            if (e.path().filename().string().find(".corrupt-") != std::string::npos) return true;
        return false;
    }

    std::string folder_;
    std::vector<std::string> lines_;
    int sink_ = 0;
};

// With 2 % of the writes (or the syncs) failing, a placement lands whole or not at all: every
// toy the board counts has its own picture and drop point, every placement reported done is
// there, and one that failed is not counted.
TEST_F(BoardStoreFaults, APlacementLandsWholeOrNotAtAllWhenWritesFail) {
    for (FaultVfs::Op failing : {FaultVfs::Op::Write, FaultVfs::Op::Sync}) {
        SCOPED_TRACE(failing == FaultVfs::Op::Write ? "writes fail" : "syncs fail");
        std::mt19937 random(failing == FaultVfs::Op::Write ? 16u : 61u);
        std::map<int, std::vector<Toy>> tried;  // entry -> every toy a placement tried there
        std::map<int, Toy> placed;              // entry -> the toy reported placed there
        int failed = 0, faults = 0, k = 0;
        for (int round = 0; round < 40; ++round) {
            {
                FaultVfs vfs;
                vfs.fault = [&random, &faults, failing](FaultVfs::Op op, const std::string&) {
                    const bool fail = op == failing && random() % 50 == 0;
                    faults += fail;
                    return fail;
                };
                launch();
                for (int i = 0; i < 5; ++i, ++k) {
                    const int before = _no_of_toy_Board;
                    tried[before + 1].push_back(toy(k));
                    const int n = placeBoardToy(toy(k).picture, toy(k).x, toy(k).y);
                    if (n == 0) {
                        ++failed;
                        EXPECT_EQ(_no_of_toy_Board, before) << "a failed placement is not counted";
                    } else {
                        EXPECT_EQ(n, before + 1);
                        EXPECT_EQ(_no_of_toy_Board, n);
                        placed[n] = toy(k);
                    }
                }
                bw::KeyValueStore::getInstance()->close();
            }
            // Looked at without faults, as the next launch sees it.
            bw::KeyValueStore store;
            ASSERT_TRUE(store.open(folder_));
            for (const auto& [n, t] : placed) ASSERT_EQ(storedToy(store, n), t) << "toy " << n;
            for (int n = 1;
                 !store.getStringForKey(stored_key::image_toy_onBoard(n).c_str()).empty(); ++n) {
                // A counted toy is one that some placement made whole (a failed sync may still
                // have made its commit durable), never a mix of two or a toy without a place.
                const Toy found = storedToy(store, n);
                bool whole = false;
                for (const Toy& t : tried[n]) whole = whole || found == t;
                ASSERT_TRUE(whole) << "toy " << n << " is " << found.picture << " at " << found.x
                                   << ", " << found.y;
            }
            store.close();
        }
        std::printf("[ faults   ] %d %s failed: %zu of %d placements landed, %d failed\n", faults,
                    failing == FaultVfs::Op::Write ? "writes" : "syncs", placed.size(), k, failed);
        EXPECT_GT(faults, 5) << "the faults must have hit the placements";
        {
            // A fault that lasts: the placement fails, is not counted, and leaves nothing.
            FaultVfs vfs;
            vfs.fault = [failing](FaultVfs::Op op, const std::string&) { return op == failing; };
            launch();
            const int before = _no_of_toy_Board;
            EXPECT_EQ(placeBoardToy(toy(k).picture, toy(k).x, toy(k).y), 0);
            EXPECT_EQ(_no_of_toy_Board, before);
            bw::KeyValueStore::getInstance()->close();
            bw::KeyValueStore store;
            ASSERT_TRUE(store.open(folder_));
            EXPECT_EQ(storedToy(store, before + 1), (Toy{"", -1, -1}));
        }
        EXPECT_FALSE(anySetAside());
        bw::KeyValueStore::getInstance()->close();
        std::error_code ignored;
        for (const fs::directory_entry& e : fs::directory_iterator(folder_)) fs::remove(e, ignored);
        _no_of_toy_Board = 0;
    }
}

// Two programs place 40 toys each on one data folder at the same time (each counted the board
// at its launch): all 80 are on the board afterwards, each whole, none overwritten.
TEST_F(BoardStoreFaults, TwoProgramsPlacingTogetherLoseNoToy) {
    constexpr int kEach = 40;
    // Both launch (and count the empty board) before either places a toy.
    int launched[2], go[2];
    ASSERT_EQ(::pipe(launched), 0);
    ASSERT_EQ(::pipe(go), 0);
    std::vector<pid_t> children;
    for (int who = 0; who < 2; ++who) {
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            launch();
            char byte = 1;
            if (::write(launched[1], &byte, 1) != 1 || ::read(go[0], &byte, 1) != 1) ::_exit(3);
            for (int i = 0; i < kEach; ++i) {
                const Toy t = toy(who * 1000 + i);
                if (placeBoardToy(t.picture, t.x, t.y) == 0) ::_exit(2);
            }
            bw::KeyValueStore::getInstance()->close();  // lands what is still kept
            ::_exit(0);
        }
        children.push_back(pid);
    }
    char bytes[2] = {1, 1};
    ASSERT_EQ(::read(launched[0], bytes, 1) + ::read(launched[0], bytes, 1), 2);
    ASSERT_EQ(::write(go[1], bytes, 2), 2);
    for (int fd : {launched[0], launched[1], go[0], go[1]}) ::close(fd);
    for (pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    launch();
    EXPECT_EQ(_no_of_toy_Board, 2 * kEach);
    bw::KeyValueStore& store = *bw::KeyValueStore::getInstance();
    std::set<std::string> seen;
    for (int n = 1; n <= _no_of_toy_Board; ++n) {
        const Toy found = storedToy(store, n);
        const int k = std::stoi(found.picture.substr(found.picture.find('#') + 1));
        EXPECT_EQ(found, toy(k)) << "toy " << n;
        seen.insert(found.picture);
    }
    EXPECT_EQ(seen.size(), static_cast<size_t>(2 * kEach));
    EXPECT_TRUE(lines_.empty());
}

// A disk with 2 MB free, as a nearly full phone has: three runs of 100 levels, each level a few
// writes of the game's progress and one toy on the board. The store's log must stay small (it
// used to grow to 4 MB before it was folded back, so the disk filled after a few dozen toys and
// every later write failed), and every one of the 300 toys is kept.
TEST_F(BoardStoreFaults, WithTwoMegabytesFreeEveryToyOfThreeLongRunsIsKept) {
    std::map<int, Toy> placed;
    int64_t mostUsed = 0;
    int k = 0;
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        FaultVfs vfs;
        vfs.diskBytes = 2 << 20;
        vfs.trackDurability(true);  // syncs are modelled, so the run does not wait on the disk
        launch();
        for (int level = 0; level < 100; ++level, ++k) {
            for (int i = 0; i < 5; ++i) storeInt("level_progress_" + std::to_string(i), k);
            const int n = placeBoardToy(toy(k).picture, toy(k).x, toy(k).y);
            ASSERT_EQ(n, k + 1) << "level " << level << ": " << (lines_.empty() ? "" : lines_[0]);
            placed[n] = toy(k);
            mostUsed = std::max(mostUsed, vfs.bytesUsed());
        }
        bw::KeyValueStore::getInstance()->close();
    }
    EXPECT_TRUE(lines_.empty()) << lines_.front();
    std::printf("[ disk     ] 300 toys on a 2 MB disk: at most %lld KB used\n",
                static_cast<long long>(mostUsed / 1024));
    EXPECT_LT(mostUsed, 1 << 20) << "the log must stay small";
    launch();
    EXPECT_EQ(_no_of_toy_Board, 300);
    bw::KeyValueStore& store = *bw::KeyValueStore::getInstance();
    for (const auto& [n, t] : placed) ASSERT_EQ(storedToy(store, n), t) << "toy " << n;
}

// In the way of SQLite's own crash tests: the power goes at a random moment while toys are
// placed; every write the disk had not made durable by a sync is lost (or, every other round,
// a random part of them survives). Every toy reported placed before the cut is there, whole,
// and the store opens without being set aside. In half the rounds the writes are made in the
// background, as in a window: a toy is reported placed once its commit has returned.
TEST_F(BoardStoreFaults, EveryToyReportedPlacedSurvivesAPowerCut) {
    constexpr int kRounds = 60;
    std::mt19937 random(7031u);
    std::map<int, Toy> placed;
    int k = 0, cutsMidPlacement = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        {
            FaultVfs vfs;
            vfs.trackDurability(true);
            bw::KeyValueStore& store = *bw::KeyValueStore::getInstance();
            store.setWritesInBackground(round % 4 >= 2);
            launch();
            ASSERT_EQ(_no_of_toy_Board, static_cast<int>(placed.size()));
            vfs.cutAfter(static_cast<int>(random() % 40));
            for (int i = 0; i < 12 && !vfs.powerCut(); ++i, ++k) {
                const size_t failedBefore = store.failedWriteCount();
                const int n = placeBoardToy(toy(k).picture, toy(k).x, toy(k).y);
                store.waitForWrites();
                if (n > 0 && store.failedWriteCount() == failedBefore) placed[n] = toy(k);
            }
            cutsMidPlacement += vfs.powerCut();
            store.close();
            vfs.restoreDurable(round % 2 == 1, random);
        }
        lines_.clear();
        launch();
        EXPECT_FALSE(anySetAside());
        EXPECT_TRUE(lines_.empty()) << lines_.front();
        EXPECT_GE(_no_of_toy_Board, static_cast<int>(placed.size()));
        bw::KeyValueStore& store = *bw::KeyValueStore::getInstance();
        for (const auto& [n, t] : placed) ASSERT_EQ(storedToy(store, n), t) << "toy " << n;
        // A placement cut short may have been durable all the same: then it counts from now.
        for (int n = static_cast<int>(placed.size()) + 1; n <= _no_of_toy_Board; ++n) {
            const Toy found = storedToy(store, n);
            const int at = std::stoi(found.picture.substr(found.picture.find('#') + 1));
            ASSERT_EQ(found, toy(at)) << "toy " << n;
            placed[n] = found;
        }
        bw::KeyValueStore::getInstance()->close();
    }
    std::printf("[ power    ] %d cuts, %d mid-placement, %zu toys reported and found whole\n",
                kRounds, cutsMidPlacement, placed.size());
    EXPECT_GT(cutsMidPlacement, kRounds / 2);
    EXPECT_GT(placed.size(), static_cast<size_t>(kRounds));
}

}  // namespace
