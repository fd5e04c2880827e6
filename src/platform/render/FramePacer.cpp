#include "platform/render/FramePacer.h"

#include <algorithm>
#include <thread>

namespace rb {

void FramePacer::Wait(bool hidden) {
  double rate = hidden ? (rate_ > 0 ? std::min(rate_, kHiddenFps) : kHiddenFps) : rate_;
  Clock::time_point now = Clock::now();
  if (rate <= 0) {
    next_ = now;
    return;
  }
  auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
  next_ += period;
  // Behind by more than a frame (a stall): start the schedule again from now, at once.
  if (next_ < now - period) next_ = now;
  // Ahead by more than a frame (the rate just went down): one whole frame from now.
  if (next_ > now + period) next_ = now + period;
  if (next_ > now) std::this_thread::sleep_until(next_);
}

double FramePacer::RateFor(int setting, int refreshRate) {
  if (setting == 0) return 0;
  if (setting > 0) return setting;
  return refreshRate > 0 ? refreshRate : kDefaultFps;
}

}  // namespace rb
