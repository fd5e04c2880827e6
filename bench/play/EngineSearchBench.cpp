// Frame time of "PlayScene" against the computer while it thinks at difficulty 100 (a search of
// up to 5 s on its own thread), and of the same board on the person's turn with no search.
// The frame loop never waits for the engine, so the two should match: the 99th percentile
// while it searches within 1 ms of the one without. Reports median and p99 (ms) as counters.
//
//   build/<dir>/bench/play/engine_search_bench --benchmark_repetitions=3
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/StockFishAIController.h"
#include "engine/StockfishDemo.h"
#include "match/GameManager.h"
#include "match/Player.h"
#include "platform/core/Core.h"
#include "platform/core/FrameDriver.h"
#include "platform/input/Input.h"
#include "platform/prefs/Preferences.h"
#include "scenes/Scenes.h"
#include "scenes/play/PlayScene.h"
#include "settings/PlayerOptions.h"
#include "support/FrameBench.h"

namespace {

using rb::bench::Backend;

// Black to move: the person plays Black, the computer White and opens with a search.
constexpr const char* kComputerOpens = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1";
constexpr const char* kPersonOpens = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// Loads the scene and runs until the match stands (past the opening fade).
bool Open(rb::FrameDriver& driver, const char* fen) {
  rb::PlaySetup::Current() = {"HumanKingdom", "UndeadLegion", fen};
  rb::PlayerOptions::SetChosenGameMode(rb::GameModes::SinglePlayer);
  driver.runtime().LoadSceneNow("PlayScene");
  if (!driver.RunUntil([] { return rb::GameManager::ActivePlayer() != nullptr; }, 3.0)) return false;
  driver.RunFor(1.0);
  return true;
}

void Frames(benchmark::State& state, bool searching, Backend backend) {
  auto renderer = rb::bench::PrepareFrameBench(state, backend);
  if (!renderer) return;
  if (!rb::StockfishDemo::IsAvailable()) {
    state.SkipWithError("the engine library is not there");
    return;
  }
  rb::Preferences::DeleteAll();
  rb::PlayerOptions::SetDifficulty(100);
  rb::FrameDriver driver;
  rb::InputSystem input(&driver.runtime());
  rb::RegisterAllScenes(driver.runtime());
  if (backend != Backend::None) driver.runtime().AddSystem(renderer.get());

  std::vector<double> frames;
  bool open = false;
  for (auto _ : state) {
    // Without a search the person is to move; with one, a new match whenever the engine answered.
    if (!open || (searching && rb::StockFishAIController::RunningSearches() == 0)) {
      state.PauseTiming();
      rb::StockFishAIController::StopSearches();
      open = Open(driver, searching ? kComputerOpens : kPersonOpens);
      if (!open) {
        state.SkipWithError("the match could not be started");
        break;
      }
      state.ResumeTiming();
    }
    frames.push_back(rb::bench::TimeFrame(driver));
  }
  rb::StockFishAIController::StopSearches();
  driver.runtime().RemoveSystem(renderer.get());
  rb::bench::ReportFrameTimes(state, std::move(frames));
}

void BM_FramesWithoutASearch(benchmark::State& state) { Frames(state, false, Backend::Software); }
void BM_FramesWhileTheEngineSearches(benchmark::State& state) { Frames(state, true, Backend::Software); }
void BM_FramesWithoutASearchNoDrawing(benchmark::State& state) { Frames(state, false, Backend::None); }
void BM_FramesWhileTheEngineSearchesNoDrawing(benchmark::State& state) { Frames(state, true, Backend::None); }

}  // namespace

BENCHMARK(BM_FramesWithoutASearch)->Unit(benchmark::kMillisecond)->MinTime(10.0);
BENCHMARK(BM_FramesWhileTheEngineSearches)->Unit(benchmark::kMillisecond)->MinTime(10.0);
BENCHMARK(BM_FramesWithoutASearchNoDrawing)->Unit(benchmark::kMillisecond)->MinTime(5.0);
BENCHMARK(BM_FramesWhileTheEngineSearchesNoDrawing)->Unit(benchmark::kMillisecond)->MinTime(5.0);
BENCHMARK_MAIN();
