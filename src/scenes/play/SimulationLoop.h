// Nobody presses "Play again" in a simulation: the next match starts by itself a few seconds
// after the end (for watching, and for long unattended runs with --matches).
#pragma once

#include "match/GameManager.h"
#include "match/Player.h"
#include "platform/core/Core.h"
#include "scenes/play/MatchControls.h"
#include "settings/PlayerOptions.h"

namespace rb::play {

class SimulationLoop : public Behaviour {
 public:
  Ref<MatchControls> controls;
  double pause = 3.0;  // seconds the final position stays on the screen

 protected:
  void Start() override { GameManager::GameEnded.Add(this, &SimulationLoop::Ended); }
  void OnDestroy() override { GameManager::GameEnded.Remove(this, &SimulationLoop::Ended); }

 private:
  void Ended(Player*) {
    if (PlayerOptions::ChosenGameMode() == GameModes::Simulation) StartSequence(Next());
  }
  Sequence Next() {
    co_await Wait(pause);
    if (MatchControls* c = controls.get()) c->Retry();
  }
};

}  // namespace rb::play
