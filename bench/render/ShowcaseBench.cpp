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

namespace {

enum class Backend { None, Software, Accelerated };

void ShowcaseFrame(benchmark::State& state, Backend backend) {
  bool draw = backend != Backend::None;
  if (auto problem = rb::ArtLibrary::Get().CheckInstalled(); !problem.empty()) {
    state.SkipWithError(problem.c_str());
    return;
  }
  rb::Log::SetMinimumLevel(rb::LogLevel::Warning);
  rb::FrameDriver driver;
  rb::InputSystem input(&driver.runtime());
  auto renderer = backend == Backend::Accelerated ? rb::SceneRenderer::OffscreenAccelerated(1280, 720)
                                                 : rb::SceneRenderer::Offscreen(1280, 720);
  if (!renderer) {
    state.SkipWithError("no accelerated offscreen renderer here");
    return;
  }
  state.SetLabel(draw ? renderer->BackendName() : "no drawing");
  rb::RegisterAllScenes(driver.runtime());
  if (draw) driver.runtime().AddSystem(renderer.get());
  driver.runtime().LoadSceneNow("Showcase");
  driver.RunFor(2.0);  // past the fade, the panel open, every picture uploaded
  std::vector<double> frames;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    driver.Step();
    frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  driver.runtime().RemoveSystem(renderer.get());
  std::sort(frames.begin(), frames.end());
  if (frames.empty()) return;
  state.counters["median_ms"] = frames[frames.size() / 2];
  state.counters["p99_ms"] = frames[std::min(frames.size() - 1, frames.size() * 99 / 100)];
  state.counters["frames"] = static_cast<double>(frames.size());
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
