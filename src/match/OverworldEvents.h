// The overworld's notification that the match raises: GameStarted, at the end of every match
// set-up. It lives here, below the overworld, so that the match can raise it; the overworld
// controller inherits it, so everyone above knows it as OverworldManager::GameStarted.
#pragma once

#include "platform/core/Event.h"

namespace rb {

struct OverworldEvents {
  static inline Event<> GameStarted;
};

}  // namespace rb
