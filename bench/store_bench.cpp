// Sets and gets per second on the SQLite store. Each set is a committed, fully synced
// transaction, so the set numbers measure the disk's sync latency more than SQLite;
// point TMPDIR at the disk the game will use.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <iostream>
#include <string>

#include "platform/sqlite_store.h"

namespace {

class BenchStore {
public:
    BenchStore() {
        std::string pattern = (std::filesystem::temp_directory_path() / "motostreet-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        dir_ = pattern;
        auto opened = platform::SqliteStore::open((dir_ / "progress.db").string());
        if (!opened.isValid()) {
            std::cerr << opened.error << "\n";
            std::abort();
        }
        store = std::move(opened.store);
    }
    ~BenchStore() {
        store.reset();
        std::filesystem::remove_all(dir_);
    }

    std::unique_ptr<platform::SqliteStore> store;

private:
    std::filesystem::path dir_;
};

// Keys the size of the game's ("LV12_Stars"), cycling over a store of realistic size.
constexpr int kKeys = 200;

std::string keyFor(int i) { return "LV" + std::to_string(i % kKeys) + "_Stars"; }

// Wall-clock time: a set waits on the disk, which CPU time does not see.
void BM_SetInt(benchmark::State& state) {
    BenchStore bench;
    int i = 0;
    for (auto _ : state) {
        bench.store->setInt(keyFor(i), i);
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetInt)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The value changes on every set: SQLite skips writing a row whose bytes are unchanged,
// which would measure a no-op.
void BM_SetString(benchmark::State& state) {
    BenchStore bench;
    int i = 0;
    for (auto _ : state) {
        bench.store->setString(keyFor(i), "2024-05-01 10:00:" + std::to_string(i % 60));
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetString)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_GetInt(benchmark::State& state) {
    BenchStore bench;
    for (int i = 0; i < kKeys; ++i) bench.store->setInt(keyFor(i), i);
    int i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(bench.store->getInt(keyFor(i++)));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetInt);

void BM_GetString(benchmark::State& state) {
    BenchStore bench;
    for (int i = 0; i < kKeys; ++i) bench.store->setString(keyFor(i), "2024-05-01 10:00:00");
    int i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(bench.store->getString(keyFor(i++)));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetString);

}  // namespace

BENCHMARK_MAIN();
