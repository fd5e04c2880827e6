// Frame time of "Overworld" at 1280x720 with the wandering figures about: the overview of the
// first world, and a two-player match standing on its first map (the close-up camera on the
// board, its 32 characters idling). Reports the median and the 99th percentile of single frames
// (ms) as counters.
//
//   build/<dir>/bench/overworld/overworld_bench --benchmark_min_time=5
#include <benchmark/benchmark.h>

#include <vector>

#include "match/GameManager.h"
#include "menus/MenuStateHandler.h"
#include "overworld/LevelSelector.h"
#include "overworld/Map.h"
#include "overworld/PuzzleSelectButton.h"
#include "overworld/PuzzleSelectionManager.h"
#include "platform/core/Core.h"
#include "platform/core/FrameDriver.h"
#include "platform/prefs/Preferences.h"
#include "platform/render/SceneRenderer.h"
#include "scenes/Scenes.h"
#include "settings/PlayerOptions.h"
#include "support/FrameBench.h"

namespace {

using rb::bench::Backend;

// Opens the scene in a mode, past the title; with `match`, starts the first map's match.
bool Open(rb::FrameDriver& driver, rb::GameModesOverworld mode, bool match) {
  driver.runtime().LoadSceneNow("Overworld");
  driver.Step();
  rb::PlayerOptions::SetChosenGameModeOverworld(mode);
  auto* menus = rb::FindObjectOfType<rb::MenuStateHandler>();
  if (!menus) return false;
  menus->ChangeStateWithAction(rb::MenuActions::OverworldSelected);
  driver.RunFor(1.0);
  if (!match) return true;
  rb::GameObject* map = driver.runtime().FindObjectByName("Map Millbrook");
  if (!map) return false;
  map->GetComponent<rb::Map>()->LevelSelector->GetComponent<rb::LevelSelector>()->SelectLevel();
  driver.RunFor(1.5);
  auto* grid = map->GetComponentInChildren<rb::PuzzleSelectionManager>(true);
  if (!grid || grid->Buttons().empty()) return false;
  grid->Buttons().front()->StartGame();
  driver.RunFor(1.5);
  auto* gm = rb::FindObjectOfType<rb::GameManager>();
  return gm && gm->GetBoard();
}

void OverworldFrame(benchmark::State& state, Backend backend, bool match) {
  auto renderer = rb::bench::PrepareFrameBench(state, backend);
  if (!renderer) return;
  rb::ScopedPreferenceStore store;
  rb::FrameDriver driver;
  rb::RegisterAllScenes(driver.runtime());
  if (backend != Backend::None) driver.runtime().AddSystem(renderer.get());
  if (!Open(driver, match ? rb::GameModesOverworld::LocalMultiplayer : rb::GameModesOverworld::Puzzle, match)) {
    state.SkipWithError("the scene could not be opened");
    return;
  }
  std::vector<double> frames;
  for (auto _ : state) frames.push_back(rb::bench::TimeFrame(driver));
  driver.runtime().RemoveSystem(renderer.get());
  rb::bench::ReportFrameTimes(state, std::move(frames));
}

void BM_OverviewSoftware(benchmark::State& state) { OverworldFrame(state, Backend::Software, false); }
void BM_MatchOnMapSoftware(benchmark::State& state) { OverworldFrame(state, Backend::Software, true); }
void BM_MatchOnMapAccelerated(benchmark::State& state) { OverworldFrame(state, Backend::Accelerated, true); }
void BM_MatchOnMapNoDrawing(benchmark::State& state) { OverworldFrame(state, Backend::None, true); }

}  // namespace

BENCHMARK(BM_OverviewSoftware)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_MatchOnMapSoftware)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_MatchOnMapAccelerated)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_MatchOnMapNoDrawing)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK_MAIN();
