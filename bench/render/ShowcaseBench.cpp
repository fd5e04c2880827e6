// Frame time of the showcase at 1280x720, drawn offscreen (SDL's software renderer): every
// character animating, two point lights over the ambient, the interface on top.
// Reports the median and the 99th percentile of single frames (ms) as counters.
//
//   build/<dir>/bench/render/render_bench --benchmark_min_time=5s
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "platform/core/Core.h"
#include "platform/core/FrameDriver.h"
#include "platform/input/Input.h"
#include "platform/render/ArtLibrary.h"
#include "platform/render/SceneRenderer.h"
#include "scenes/Scenes.h"
#include "support/FrameBench.h"

namespace {

using rb::bench::Backend;

void ShowcaseFrame(benchmark::State& state, Backend backend) {
  bool draw = backend != Backend::None;
  auto renderer = rb::bench::PrepareFrameBench(state, backend);
  if (!renderer) return;
  rb::FrameDriver driver;
  rb::InputSystem input(&driver.runtime());
  rb::RegisterAllScenes(driver.runtime());
  if (draw) driver.runtime().AddSystem(renderer.get());
  driver.runtime().LoadSceneNow("Showcase");
  driver.RunFor(2.0);  // past the fade, the panel open, every picture uploaded
  std::vector<double> frames;
  for (auto _ : state) frames.push_back(rb::bench::TimeFrame(driver));
  driver.runtime().RemoveSystem(renderer.get());
  rb::bench::ReportFrameTimes(state, std::move(frames));
}

// SDL's software renderer into memory (what the tests use).
void BM_ShowcaseFrameSoftware(benchmark::State& state) { ShowcaseFrame(state, Backend::Software); }
// OpenGL on SDL's offscreen driver (llvmpipe here).
void BM_ShowcaseFrameAccelerated(benchmark::State& state) { ShowcaseFrame(state, Backend::Accelerated); }
// The same frames without drawing: what the game's own code and the animators cost.
void BM_ShowcaseFrameNoDrawing(benchmark::State& state) { ShowcaseFrame(state, Backend::None); }

}  // namespace

BENCHMARK(BM_ShowcaseFrameSoftware)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_ShowcaseFrameAccelerated)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_ShowcaseFrameNoDrawing)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK_MAIN();
