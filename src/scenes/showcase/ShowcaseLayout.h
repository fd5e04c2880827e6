#pragma once

#include "platform/core/Math.h"

namespace rb::showcase {

inline constexpr Vec2 kBoardOrigin{-6.4f, -4.0f};  // lower-left corner of square a1

inline Vec3 Square(int column, int row) { return {kBoardOrigin.x + column + 0.5f, kBoardOrigin.y + row + 0.5f, 0}; }

inline int SortOrderFor(float y) { return 100 - static_cast<int>(y * 10); }

}  // namespace rb::showcase
