// The walker's animator: standing and walking, each facing up, sideways or down, chosen by the
// parameters CharacterAppearance drives — float "speed" (distance of the last physics step) and
// integer "orientation" (0 up, 2 sideways, 4 down).
#pragma once

#include <memory>
#include <vector>

#include "platform/anim/Animation.h"

namespace rb {

// The controller with its clips made of `sheet`'s sprites (any sheet will do: CharacterAppearance
// swaps each shown sprite for the one of the same name from the walker's own sheet).
// Throws std::runtime_error naming a sprite the sheet lacks.
std::shared_ptr<AnimatorController> MakeWalkerController(const std::vector<std::shared_ptr<Sprite>>& sheet);

}  // namespace rb
