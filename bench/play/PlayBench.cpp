// Frame time of "PlayScene" at 1280x720 while a queen takes a pawn with all 32 pieces still on
// the board (after 1.e4 e5 2.Qh5 Nc6, the queen takes on f7): the walk, the strike, the
// victim's recoil and death, up to the frame before the victim is removed. Each capture starts
// from a freshly loaded scene (not timed). Reports the median and the 99th percentile of single
// frames (ms) as counters.
//
//   build/<dir>/bench/play/play_bench --benchmark_min_time=5
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "characters/ChessPiece.h"
#include "match/Board.h"
#include "match/GameManager.h"
#include "match/Tile.h"
#include "platform/core/Core.h"
#include "platform/core/FrameDriver.h"
#include "platform/input/Input.h"
#include "platform/prefs/Preferences.h"
#include "support/QueenCapture.h"
#include "platform/render/ArtLibrary.h"
#include "platform/render/SceneRenderer.h"
#include "scenes/play/PlayScene.h"
#include "scenes/Scenes.h"
#include "settings/PlayerOptions.h"
#include "support/FrameBench.h"

namespace {

using rb::bench::Backend;

constexpr double kCaptureSeconds = 3.4;  // the victim is removed at 3.5 s

void CaptureFrame(benchmark::State& state, Backend backend) {
  auto renderer = rb::bench::PrepareFrameBench(state, backend);
  if (!renderer) return;
  rb::Preferences::DeleteAll();
  rb::FrameDriver driver;
  rb::InputSystem input(&driver.runtime());
  rb::RegisterAllScenes(driver.runtime());
  if (backend != Backend::None) driver.runtime().AddSystem(renderer.get());
  rb::PlaySetup::Current() = {"HumanKingdom", "UndeadLegion", rb::bench::kQueenCaptureFen};
  rb::PlayerOptions::SetChosenGameMode(rb::GameModes::LocalMultiplayer);

  std::vector<double> frames;
  double captureStart = -1;
  std::size_t fewerPieces = 0;
  for (auto _ : state) {
    if (captureStart < 0 || driver.Now() - captureStart > kCaptureSeconds) {
      state.PauseTiming();
      if (!rb::bench::StartQueenCapture(driver)) {
        state.SkipWithError("the capture could not be started");
        break;
      }
      captureStart = driver.Now();
      state.ResumeTiming();
    }
    frames.push_back(rb::bench::TimeFrame(driver));
    if (rb::FindObjectsOfType<rb::ChessPiece>().size() != 32) ++fewerPieces;
  }
  driver.runtime().RemoveSystem(renderer.get());
  rb::bench::ReportFrameTimes(state, std::move(frames));
  state.counters["frames_without_32"] = static_cast<double>(fewerPieces);  // 0: every frame had all pieces
}

void BM_CaptureFrameSoftware(benchmark::State& state) { CaptureFrame(state, Backend::Software); }
void BM_CaptureFrameAccelerated(benchmark::State& state) { CaptureFrame(state, Backend::Accelerated); }
void BM_CaptureFrameNoDrawing(benchmark::State& state) { CaptureFrame(state, Backend::None); }

}  // namespace

BENCHMARK(BM_CaptureFrameSoftware)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_CaptureFrameAccelerated)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_CaptureFrameNoDrawing)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK_MAIN();
