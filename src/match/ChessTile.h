// One square of the engine test board: which square it is, for the pointer wiring of the scene.
#pragma once

#include "platform/core/Behaviour.h"

namespace rb {

class ChessTile : public Behaviour {
 public:
  int index = 0;  // 8 * rank + file: a1 = 0, h1 = 7, h8 = 63
};

}  // namespace rb
