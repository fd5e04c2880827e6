// Shared by the frame-time benchmarks: the renderer to measure, one timed frame, and the
// median and 99th percentile reported as counters (ms).
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "platform/core/FrameDriver.h"
#include "platform/core/Log.h"
#include "platform/render/ArtLibrary.h"
#include "platform/render/SceneRenderer.h"

namespace rb::bench {

enum class Backend { None, Software, Accelerated };

// The offscreen renderer for a backend at 1280x720 (also for None, which measures without
// drawing), or nullptr after marking the benchmark skipped (art not installed, no OpenGL).
inline std::unique_ptr<SceneRenderer> PrepareFrameBench(benchmark::State& state, Backend backend) {
  if (auto problem = ArtLibrary::Get().CheckInstalled(); !problem.empty()) {
    state.SkipWithError(problem.c_str());
    return nullptr;
  }
  Log::SetMinimumLevel(LogLevel::Warning);
  auto renderer = backend == Backend::Accelerated ? SceneRenderer::OffscreenAccelerated(1280, 720)
                                                  : SceneRenderer::Offscreen(1280, 720);
  if (!renderer) {
    state.SkipWithError("no accelerated offscreen renderer here");
    return nullptr;
  }
  state.SetLabel(backend == Backend::None ? "no drawing" : renderer->BackendName());
  return renderer;
}

// Runs one frame and returns how long it took in ms.
inline double TimeFrame(FrameDriver& driver) {
  auto t0 = std::chrono::steady_clock::now();
  driver.Step();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

inline void ReportFrameTimes(benchmark::State& state, std::vector<double> frames) {
  if (frames.empty()) return;
  std::sort(frames.begin(), frames.end());
  state.counters["median_ms"] = frames[frames.size() / 2];
  state.counters["p99_ms"] = frames[std::min(frames.size() - 1, frames.size() * 99 / 100)];
  state.counters["frames"] = static_cast<double>(frames.size());
}

}  // namespace rb::bench
