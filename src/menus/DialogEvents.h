// The character dialogues' notification, raised when a dialogue is about to open so that every
// other open dialogue closes. It lives with the menus, below the overworld and the dialogues,
// so that the overworld's change-world dialog can hear it; the dialogue manager inherits it.
#pragma once

#include "platform/core/Event.h"

namespace rb {

struct DialogEvents {
  static inline Event<> DialogWillBeOpened;
};

}  // namespace rb
