// Keeps the player's full-screen choice for the next start: whatever switched it (F11, which the
// window handles itself, or the options panel's box), the new state is stored under "FullScreen"
// in the frame it changed. The state the game started in is not stored (a one-off --fullscreen
// stays a one-off).
#pragma once

#include "platform/core/Behaviour.h"

namespace rb {

class FullScreenKeeper : public Behaviour {
 protected:
  void Awake() override;
  void LateUpdate() override;

 private:
  bool _seen = false;
};

}  // namespace rb
