// The character dialogues' process-wide notification: raised when a dialogue is about to open,
// so that every other open dialogue closes. The dialogues themselves join this class later.
#pragma once

#include "platform/core/Event.h"

namespace rb {

class DialogManager {
 public:
  static inline Event<> DialogWillBeOpened;
};

}  // namespace rb
