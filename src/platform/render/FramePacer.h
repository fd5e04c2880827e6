// FramePacer: keeps the frame loop from running faster than anyone can see. Call Wait() once a
// frame, after presenting; it sleeps until the next frame is due.
//
//   FramePacer pacer(60);              // 0: no cap (benchmarks)
//   pacer.Wait(window.IsHidden());     // hidden or minimised windows get kHiddenFps
//
// Frames are due on a fixed schedule, so a slow frame is followed by a shorter sleep; after a
// stall the schedule starts again from now instead of racing to catch up. With a working
// vsync the present already waits for the display and Wait() finds the frame due.
#pragma once

#include <chrono>

namespace rb {

class FramePacer {
 public:
  static constexpr double kHiddenFps = 10;
  // The rate used when the display does not say its own.
  static constexpr int kDefaultFps = 60;

  explicit FramePacer(double framesPerSecond = kDefaultFps) { SetRate(framesPerSecond); }
  // Frames per second; 0 or less: as fast as possible.
  void SetRate(double framesPerSecond) { rate_ = framesPerSecond; }
  double Rate() const { return rate_; }

  void Wait(bool hidden = false);

  // The cap for a setting (-1 follows the display, 0 uncapped, N frames a second) and the
  // display's refresh rate (0 when unknown).
  static double RateFor(int setting, int refreshRate);

 private:
  using Clock = std::chrono::steady_clock;
  double rate_ = kDefaultFps;
  Clock::time_point next_{};
};

}  // namespace rb
