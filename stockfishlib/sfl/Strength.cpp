/*
 * Cleans both inputs first, then derives the engine's limits from them.
 */
#include "sfl/Strength.h"

#include <algorithm>
#include <cmath>

namespace rb::sfl {

Strength MapStrength(double skill, double timeMs) {
  // Comes before the clamp, which would let NaN through; +infinity also becomes the lowest.
  if (!std::isfinite(skill)) skill = -20;
  if (!std::isfinite(timeMs)) timeMs = 0;
  skill = std::clamp(skill, -20.0, 20.0);
  timeMs = std::clamp(timeMs, 0.0, 5000.0);

  Strength s;
  // Halves round up: skill -19 gives 0.5, so level 1.
  s.skillLevel = std::clamp(static_cast<int>(std::lround((skill + 20.0) / 2.0)), 0, 20);
  s.depthLimit = s.skillLevel < 20 ? s.skillLevel + 1 : 0;
  s.moveTimeMs = std::max(1, static_cast<int>(std::lround(timeMs)));
  s.randomMoveChance = skill < -10.0 ? (-10.0 - skill) * 0.05 : 0.0;
  return s;
}

}  // namespace rb::sfl
