// How the scenes move things over the board: each axis on its own toward the target at the same
// speed (so a longer walk runs diagonally first, then straight), always at depth 0.
//
// Board positions go through parent transforms, whose world→local→world round trip does not
// give back the same float, so "there" means within a hair.
#pragma once

#include <cmath>

#include "platform/core/Math.h"

namespace rb {

inline bool SamePlace(float a, float b) { return a == b || std::fabs(a - b) < 1e-4f; }

inline bool Arrived(Vec3 position, Vec2 target) {
  return SamePlace(position.x, target.x) && SamePlace(position.y, target.y);
}

// One step of at most `maxStep` on each axis, landing on the target when the rest is shorter.
inline Vec3 StepEachAxis(Vec3 position, Vec2 target, float maxStep) {
  return {mathf::MoveTowards(position.x, target.x, maxStep), mathf::MoveTowards(position.y, target.y, maxStep), 0};
}

}  // namespace rb
