// The match scene's round counter refresh.
#pragma once

#include "match/MatchComponents.h"
#include "platform/core/Core.h"
#include "settings/PlayerOptions.h"

namespace rb::play {

// Shows the counter after the round limit has counted the round (both listen to the end of a
// round; the limit subscribes at every match start, after the counter did).
class RoundCounterFollower : public Behaviour {
 public:
  Ref<RoundCounterDisplay> display;

 protected:
  void LateUpdate() override {
    int remaining = MaxRounds::RemainingRounds(), total = PlayerOptions::MaxRounds();
    if (!display || (remaining == _remaining && total == _total)) return;
    _remaining = remaining;
    _total = total;
    display->ChangeText();
  }

 private:
  int _remaining = -1, _total = -1;
};

}  // namespace rb::play
