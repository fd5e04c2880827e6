// A deterministic clock for tests and tools: runs frames of a fixed length on a Runtime.
//
//   FrameDriver driver;              // its own Runtime, 60 frames a second
//   driver.RunFor(2.75);             // 165 frames
//   driver.RunUntil([&] { return done; }, 10.0);
#pragma once

#include <functional>

#include "platform/core/Runtime.h"

namespace rb {

class FrameDriver {
 public:
  explicit FrameDriver(double frameTime = 1.0 / 60.0) : frameTime_(frameTime) {}

  Runtime& runtime() { return runtime_; }
  double FrameTime() const { return frameTime_; }
  double Now() const { return runtime_.TimeSinceStart(); }

  void Step() { runtime_.RunFrame(frameTime_); }
  void Step(double deltaTime) { runtime_.RunFrame(deltaTime); }
  void StepFrames(int frames) {
    for (int i = 0; i < frames; ++i) Step();
  }
  // Runs whole frames until `seconds` more have passed (rounded to the nearest frame).
  void RunFor(double seconds) {
    long frames = static_cast<long>(seconds / frameTime_ + 0.5);
    for (long i = 0; i < frames; ++i) Step();
  }
  // Runs frames until the condition holds (checked after each frame) or `maxSeconds` pass.
  bool RunUntil(const std::function<bool()>& condition, double maxSeconds) {
    double end = Now() + maxSeconds;
    while (!condition()) {
      if (Now() + 1e-9 >= end) return false;
      Step();
    }
    return true;
  }

 private:
  Runtime runtime_;
  double frameTime_;
};

}  // namespace rb
