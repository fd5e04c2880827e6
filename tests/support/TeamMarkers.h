// How many visible pixels of a picture still show the art's magenta team markers (0 once a figure
// wears its own colours). For tests that link the render library.
#pragma once

#include <cstdint>

#include "platform/render/TeamColor.h"
#include "platform/render/Texture.h"

namespace rb::testing {

inline int MarkerPixels(const Texture& t) {
  int n = 0;
  for (int i = 0; i < t.Width() * t.Height(); ++i) {
    const std::uint8_t* p = t.Pixels() + i * 4;
    n += p[3] > 0 && teamcolor::IsMarker(p[0], p[1], p[2]);
  }
  return n;
}

}  // namespace rb::testing
