// Game time of the running frame. All values are in seconds.
#pragma once

#include <cstdint>

namespace rb {

class Time {
 public:
  static constexpr double kFixedDeltaTime = 0.02;

  // Length of the current frame (inside FixedUpdate: the fixed step).
  static float DeltaTime();
  // Game time at the start of the current frame.
  static double SinceStart();
  static float FixedDeltaTime() { return static_cast<float>(kFixedDeltaTime); }
  // Frames started so far; the first frame is 1.
  static std::uint64_t FrameCount();
};

}  // namespace rb
