// The store's writes as the game makes them: a board placement (three keys in one synced
// transaction) on a store nobody else uses, and a write while another connection holds the
// write lock, which must come back within a few milliseconds (the write is kept and retried)
// instead of stalling the frame.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <string>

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
    int n = 0;
    for (auto _ : state) store->setIntegerForKey("set_language", ++n);
    state.counters["kept"] = static_cast<double>(store->pendingWriteCount());
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    store->close();  // lands what was kept
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_WriteWhileAnotherProgramHoldsTheLock)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace

BENCHMARK_MAIN();
