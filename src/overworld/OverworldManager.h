// The overworld controller's process-wide notifications.
//
// GameStarted is raised by the match controller at the end of every match set-up; the menus,
// the round limit and the in-match switches listen to it. The overworld itself (worlds, maps,
// the walking figure) joins this class with the overworld.
#pragma once

#include "platform/core/Event.h"

namespace rb {

class OverworldManager {
 public:
  static inline Event<> GameStarted;
};

}  // namespace rb
