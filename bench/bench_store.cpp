// The store's writes as the game makes them: a board placement (three keys in one synced
// transaction) on a store nobody else uses, the board's build (four flushed deletes) while
// another connection holds the write lock, which must come back within a few milliseconds
// (the writes are kept and retried) instead of stalling the frame, and a frame with a right
// answer's writes with the commits on the game's thread and on the store's writer thread.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "app/Globals.h"

#include "platform/TempFolder.h"
#include "storage/KeyValueStore.h"

namespace {

void BM_PlaceBoardToy(benchmark::State& state) {
    const std::string folder = bw::makeTempFolder("bw-bench-store");
    bw::KeyValueStore* store = bw::KeyValueStore::getInstance();
    store->open(folder);
    _no_of_toy_Board = 0;
    for (auto _ : state) {
        if (placeBoardToy("Board_view_Toy_3.png", 412.5f, 380.25f) == 0) std::abort();
    }
    store->close();
    _no_of_toy_Board = 0;
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_PlaceBoardToy)->Unit(benchmark::kMillisecond);

void BM_WriteWhileAnotherProgramHoldsTheLock(benchmark::State& state) {
    const std::string folder = bw::makeTempFolder("bw-bench-store");
    bw::KeyValueStore* store = bw::KeyValueStore::getInstance();
    store->open(folder);
    store->setIntegerForKey("set_language", 1);
    sqlite3* other = nullptr;
    if (sqlite3_open((folder + "/store.sqlite").c_str(), &other) != SQLITE_OK ||
        sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        std::abort();
    // What the board's build does while the lock is held: four deletes, each flushed. Only the
    // first write of the whole run waits for the lock; the longest call is reported.
    double longestMs = 0;
    for (auto _ : state) {
        for (int wagon = 1; wagon <= 4; ++wagon) {
            const auto start = std::chrono::steady_clock::now();
            storeDelete(stored_key::image_toy_no(wagon));
            const std::chrono::duration<double, std::milli> took =
                std::chrono::steady_clock::now() - start;
            longestMs = std::max(longestMs, took.count());
        }
    }
    state.counters["longest_ms"] = longestMs;
    state.counters["kept"] = static_cast<double>(store->pendingWriteCount());
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    store->close();  // lands what was kept
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_WriteWhileAnotherProgramHoldsTheLock)->Unit(benchmark::kMillisecond)->Iterations(50);

// What a frame with a right answer costs the game's thread in the store, as in a window: each
// iteration is one frame of 16 ms in which the game stores a level's progress (three flushed
// keys) and places a toy. Argument 0: the commits are made on the game's thread (as headless);
// 1: by the store's writer thread (as in a window). The longest frame's time in the store is the
// most the store adds to a frame gap; every write has landed (synced) at the end.
void BM_FrameWithWrites(benchmark::State& state) {
    const bool background = state.range(0) == 1;
    const std::string folder = bw::makeTempFolder("bw-bench-store");
    bw::KeyValueStore* store = bw::KeyValueStore::getInstance();
    store->setWritesInBackground(background);
    store->open(folder);
    _no_of_toy_Board = 0;
    double longestMs = 0, totalMs = 0;
    auto nextFrame = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < 3; ++i)
            storeInt("level_progress_" + std::to_string(i), _no_of_toy_Board);
        if (placeBoardToy("Board_view_Toy_3.png", 412.5f, 380.25f) == 0) std::abort();
        store->retryPendingWrites();  // what the frame loop does once a frame
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - start;
        longestMs = std::max(longestMs, took.count());
        totalMs += took.count();
        nextFrame += std::chrono::milliseconds(16);
        std::this_thread::sleep_until(nextFrame);
    }
    store->waitForWrites();
    state.counters["longest_ms"] = longestMs;
    state.counters["mean_ms"] = totalMs / static_cast<double>(state.iterations());
    state.counters["failed"] = static_cast<double>(store->failedWriteCount());
    store->close();
    _no_of_toy_Board = 0;
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_FrameWithWrites)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(60)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
