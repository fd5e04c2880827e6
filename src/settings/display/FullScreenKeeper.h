// Keeps the player's full-screen choice for the next start: whatever switched it (F11, which the
// window handles itself, or the options panel's box), the new state is stored under "FullScreen"
// as it changes. The state the game started in is not stored (a one-off --fullscreen
// stays a one-off).
#pragma once

#include "platform/core/Behaviour.h"

namespace rb {

class FullScreenKeeper : public Behaviour {
 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void Keep(bool fullScreen);
};

}  // namespace rb
