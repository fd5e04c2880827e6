// The preference store: a committed write (what a dragged volume slider costs per step), a
// read, and opening a store that holds a player's whole progress.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "platform/prefs/PreferenceStore.h"

namespace {

// The static local runs its lambda on the first call only, so the directory is made and its
// removal registered once; the process id in the name keeps simultaneous runs apart.
std::filesystem::path ScratchDir() {
  static const auto dir = [] {
    auto d = std::filesystem::temp_directory_path() / ("runeboard-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    // atexit takes a plain function pointer, so the lambda cannot capture d and must rebuild the
    // same path. The error_code overload keeps a failed removal from throwing during exit.
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(std::filesystem::temp_directory_path() /
                                      ("runeboard-bench-" + std::to_string(::getpid())),
                                  ec);
    });
    return d;
  }();
  return dir;
}

// Google Benchmark may call a benchmark function several times while settling its iteration count,
// so leftovers go first, including SQLite's -wal and -shm side files. Removing an absent file is
// no error.
std::filesystem::path Scratch(const char* name) {
  auto dir = ScratchDir();
  auto file = dir / name;
  std::filesystem::remove(file);
  std::filesystem::remove(file.string() + "-wal");
  std::filesystem::remove(file.string() + "-shm");
  return file;
}

void BM_CommittedWrite(benchmark::State& state) {
  auto store = rb::PreferenceStore::Open(Scratch("write.sqlite3"));
  float v = 0;
  for (auto _ : state) {
    // The value changes each step, so no write repeats the one before.
    store->SetFloat("MusicVolume", v);
    v += 0.001f;
  }
}
BENCHMARK(BM_CommittedWrite);

void BM_Read(benchmark::State& state) {
  auto store = rb::PreferenceStore::Open(Scratch("read.sqlite3"));
  for (int i = 0; i < 200; ++i) store->SetInt("01_01_" + std::to_string(i), i);
  // Key 100 is among the 200 written, so this times a hit, not the -1 fallback.
  for (auto _ : state) benchmark::DoNotOptimize(store->GetInt("01_01_100", -1));
}
BENCHMARK(BM_Read);

void BM_OpenWithProgress(benchmark::State& state) {
  auto file = Scratch("open.sqlite3");
  {
    auto store = rb::PreferenceStore::Open(file);
    for (int i = 0; i < 500; ++i) store->SetInt("puzzle_" + std::to_string(i), 1);
  }
  // The returned handle is a temporary, so its destruction is timed along with the opening.
  for (auto _ : state) benchmark::DoNotOptimize(rb::PreferenceStore::Open(file));
}
BENCHMARK(BM_OpenWithProgress)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
