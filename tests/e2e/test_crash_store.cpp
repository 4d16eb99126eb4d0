// The reward board survives a dead battery: a writer process places board toys the way the
// board screen does (placeBoardToy: x, y and the picture in one transaction) and is killed
// with SIGKILL at a random moment, again and again over one data folder; every toy it
// reported as placed must be there afterwards with its three keys intact. A store file that is
// damaged on disk (cut in half, or random bytes) is set aside and the game starts on a fresh
// store with whatever could still be read from it.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "GameHarness.h"
#include "app/Globals.h"

#include "platform/TempFolder.h"
#include "storage/KeyValueStore.h"

namespace {

namespace fs = std::filesystem;

std::string tempFolder(const char* name) {
    return bw::makeTempFolder(name);
}

// What the writer stores for toy n: exact in a float, different for every toy.
std::string toyImage(int n) {
    return "Board_toy_" + std::to_string(n % 37 + 1) + ".png#" + std::to_string(n);
}
float toyX(int n) {
    return 100.25f + static_cast<float>(n % 800);
}
float toyY(int n) {
    return 50.5f + static_cast<float>(n / 800) + 0.125f * (n % 4);
}

// The writer, in the forked child: opens the store the way the game does, counts the board
// the way the game does at launch, then places toys one after another through the game's own
// placement, writing each toy's number to `out` once it is stored (in the background, as in a
// window: once the writer thread's commit has returned). Never returns.
[[noreturn]] void writer(const std::string& folder, int out, bool background) {
    bw::KeyValueStore* store = bw::KeyValueStore::getInstance();
    store->setWritesInBackground(background);
    store->open(folder);
    int next = restoreBoardCount() + 1;
    const char ready[] = "R\n";
    if (::write(out, ready, 2) != 2) _exit(3);
    for (int placed = 0; placed < 100000; ++placed, ++next) {
        if (placeBoardToy(toyImage(next), toyX(next), toyY(next)) != next) _exit(4);
        store->waitForWrites();
        if (store->failedWriteCount() != 0) _exit(4);
        char line[24];
        int len = std::snprintf(line, sizeof line, "%d\n", next);
        if (::write(out, line, static_cast<size_t>(len)) != len) _exit(3);
    }
    _exit(0);
}

struct Kill {
    std::vector<int> reported;  // toy numbers the writer finished
    bool killed = false;        // died of SIGKILL (not of anything else)
};

// Reads whole lines from `in` until EOF, or, when `untilReady`, until the writer is ready and
// has reported at least `reports` toys.
void readLines(int in, std::string& pending, Kill& kill, bool untilReady, bool* ready,
               size_t reports = 0) {
    char buffer[4096];
    for (;;) {
        ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n <= 0) return;
        pending.append(buffer, static_cast<size_t>(n));
        size_t end;
        while ((end = pending.find('\n')) != std::string::npos) {
            std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            if (line == "R") {
                *ready = true;
            } else {
                kill.reported.push_back(std::stoi(line));
            }
        }
        if (untilReady && *ready && kill.reported.size() >= reports) return;
    }
}

// One writer, killed `delayUs` microseconds after it is ready and has reported `reports` toys
// (delayUs < 0: at once, while it opens). Waiting for reports first keeps every run making
// progress however slow the machine's disk is; the delay puts the kill anywhere in a write.
Kill runAndKill(const std::string& folder, int delayUs, size_t reports, bool background) {
    Kill kill;
    int fds[2];
    if (::pipe(fds) != 0) return kill;
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        writer(folder, fds[1], background);
    }
    ::close(fds[1]);
    std::string pending;
    bool ready = false;
    if (delayUs >= 0) {
        readLines(fds[0], pending, kill, true, &ready, reports);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
    }
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    kill.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    readLines(fds[0], pending, kill, false, &ready);  // what it wrote before it died
    ::close(fds[0]);
    return kill;
}

std::vector<std::string> setAsideFiles(const std::string& folder) {
    std::vector<std::string> out;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        if (name.find(".corrupt-") != std::string::npos) out.push_back(name);
    }
    return out;
}

TEST(CrashStore, EveryReportedToySurvivesSigkillMidWrite) {
    const std::string folder = tempFolder("bw-crash-store");
    ASSERT_FALSE(folder.empty());
    // The writer uses the shared store; no connection of ours may be carried into the child.
    bw::KeyValueStore::getInstance()->close();

    constexpr int kKills = 200;
    std::mt19937 random(20240611u);
    std::uniform_int_distribution<int> delay(0, 12000);  // µs: several toys at most
    std::vector<int> done;                               // every toy reported so far
    int partialTorn = 0;
    for (int round = 0; round < kKills; ++round) {
        // One kill in ten lands while the store is opening (and checking itself).
        const int delayUs = random() % 10 == 0 ? -1 : delay(random);
        // Every other round the writes are made in the background, as in a window.
        Kill kill = runAndKill(folder, delayUs, random() % 4, round % 2 == 1);
        ASSERT_TRUE(kill.killed) << "round " << round << ": the writer died of something else";
        done.insert(done.end(), kill.reported.begin(), kill.reported.end());

        SCOPED_TRACE("round " + std::to_string(round));
        bw::KeyValueStore store;
        ASSERT_TRUE(store.open(folder));
        // Newest toys every round; the whole board every tenth round and at the end.
        const size_t from = (round % 10 == 9 || round == kKills - 1)
                                ? 0
                                : done.size() - std::min(done.size(), kill.reported.size() + 3);
        for (size_t i = from; i < done.size(); ++i) {
            const int n = done[i];
            ASSERT_EQ(store.getStringForKey(stored_key::image_toy_onBoard(n).c_str()), toyImage(n))
                << "toy " << n;
            ASSERT_EQ(store.getFloatForKey(stored_key::toy_onBoard_X(n).c_str(), -1), toyX(n))
                << "toy " << n;
            ASSERT_EQ(store.getFloatForKey(stored_key::toy_onBoard_Y(n).c_str(), -1), toyY(n))
                << "toy " << n;
        }
        // The toy being placed at the kill: each of its keys is absent or whole, never torn.
        const int next = done.empty() ? 1 : done.back() + 1;
        const std::string image =
            store.getStringForKey(stored_key::image_toy_onBoard(next).c_str());
        if (!image.empty() && image != toyImage(next)) ++partialTorn;
        const float x = store.getFloatForKey(stored_key::toy_onBoard_X(next).c_str(), -1);
        if (x != -1 && x != toyX(next)) ++partialTorn;
        store.close();
        ASSERT_TRUE(setAsideFiles(folder).empty())
            << "a kill left a store that had to be set aside";
    }
    EXPECT_EQ(partialTorn, 0);
    // The kills must have landed mid-placement often enough to mean something.
    EXPECT_GT(done.size(), static_cast<size_t>(kKills / 2));
    std::set<int> unique(done.begin(), done.end());
    EXPECT_EQ(unique.size(), done.size()) << "a reported toy was placed twice";
    // A toy the kill caught mid-placement must not count as placed: its picture, which marks
    // it, is written last. Otherwise the board would show it at a position never chosen.
    int halfPlaced = 0;
    {
        bw::KeyValueStore store;
        store.open(folder);
        // Every toy the board counts (an unbroken run of pictures, as at launch) has its
        // own position; a toy killed after its picture but before its report is whole too.
        for (int n = 1; !store.getStringForKey(stored_key::image_toy_onBoard(n).c_str()).empty();
             ++n) {
            if (store.getFloatForKey(stored_key::toy_onBoard_X(n).c_str(), -1) != toyX(n) ||
                store.getFloatForKey(stored_key::toy_onBoard_Y(n).c_str(), -1) != toyY(n))
                ++halfPlaced;
        }
    }
    std::printf("[ crash    ] %d kills, %zu toys reported and found intact, %d half placed\n",
                kKills, done.size(), halfPlaced);
    EXPECT_EQ(halfPlaced, 0);

    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

// --- A store damaged on disk ---------------------------------------------------------------------

enum class Damage { TruncatedToHalf, RandomBytes };

class DamagedStore : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedStore, IsSetAsideAndTheGameStartsFresh) {
    GameHarness game(5);
    const std::string file = game.dataFolder() + "/store.sqlite";
    {
        // A board of toys and an open level, enough rows for a file of many pages.
        for (int n = 1; n <= 40; ++n) {
            storeString(stored_key::image_toy_onBoard(n), toyImage(n));
            storeFloat(stored_key::toy_onBoard_X(n), toyX(n));
            storeFloat(stored_key::toy_onBoard_Y(n), toyY(n));
        }
        for (int n = 0; n < 200; ++n)
            storeString("filler" + std::to_string(n), std::string(200, 'a' + n % 26));
        storeInt(stored_key::kLevelOpen, 3);
        bw::KeyValueStore::getInstance()->close();  // checkpoints: everything is in the file
    }
    ASSERT_FALSE(fs::exists(file + "-wal") && fs::file_size(file + "-wal") > 0);
    const uintmax_t size = fs::file_size(file);
    ASSERT_GT(size, 16384u);
    std::vector<char> damaged;
    if (GetParam() == Damage::TruncatedToHalf) {
        fs::resize_file(file, size / 2);
    } else {
        std::mt19937 random(99);
        damaged.resize(size);
        for (char& c : damaged) c = static_cast<char>(random());
        std::ofstream(file, std::ios::binary | std::ios::trunc).write(damaged.data(), size);
    }

    game.launch();
    game.advance(0.5);
    EXPECT_EQ(game.screenClass(), "Loading_Screen");
    EXPECT_EQ(game.countLogContaining("is damaged"), 1);
    EXPECT_EQ(game.countLogContaining("moved to"), 1);
    bw::KeyValueStore* store = bw::KeyValueStore::getInstance();
    if (GetParam() == Damage::TruncatedToHalf) {
        // The first half of the file still reads: the board's toys (written first) are kept,
        // each whole; the level, written last, was in the half that is gone.
        EXPECT_EQ(_no_of_toy_Board, 40);
        for (int n = 1; n <= _no_of_toy_Board; ++n) {
            EXPECT_EQ(store->getStringForKey(stored_key::image_toy_onBoard(n).c_str()),
                      toyImage(n));
            EXPECT_EQ(store->getFloatForKey(stored_key::toy_onBoard_X(n).c_str()), toyX(n));
            EXPECT_EQ(store->getFloatForKey(stored_key::toy_onBoard_Y(n).c_str()), toyY(n));
        }
    } else {
        EXPECT_EQ(_no_of_toy_Board, 0) << "nothing of random bytes can be read";
    }
    EXPECT_EQ(store->getIntegerForKey(stored_key::kLevelOpen, -1), -1);

    // The damaged file is kept beside the fresh one, untouched.
    const std::vector<std::string> aside = setAsideFiles(game.dataFolder());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(aside[0], "store.sqlite.corrupt-1");
    const std::string asidePath = game.dataFolder() + "/" + aside[0];
    if (GetParam() == Damage::TruncatedToHalf) {
        EXPECT_EQ(fs::file_size(asidePath), size / 2);
    } else {
        std::ifstream in(asidePath, std::ios::binary);
        std::vector<char> kept{std::istreambuf_iterator<char>(in),
                               std::istreambuf_iterator<char>()};
        EXPECT_TRUE(kept == damaged);
    }

    // The fresh store works and keeps what the game writes from now on.
    storeString(stored_key::image_toy_onBoard(41), "Board_toy_2.png");
    store->close();
    EXPECT_EQ(store->getStringForKey(stored_key::image_toy_onBoard(41).c_str()), "Board_toy_2.png");
    EXPECT_EQ(setAsideFiles(game.dataFolder()).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(OnDisk, DamagedStore,
                         ::testing::Values(Damage::TruncatedToHalf, Damage::RandomBytes),
                         [](const ::testing::TestParamInfo<Damage>& info) {
                             return info.param == Damage::TruncatedToHalf ? "TruncatedToHalf"
                                                                          : "RandomBytes";
                         });

}  // namespace
