// The match scene's director.
#pragma once

#include <memory>

#include "match/GameManager.h"
#include "platform/core/Core.h"
#include "positions/catalogue/Puzzle.h"

namespace rb::play {

// Starts the match once every component of the scene has started.
class PlayDirector : public Behaviour {
 public:
  Ref<GameManager> gm;
  std::unique_ptr<Puzzle> record;  // the match's record; lives as long as the scene

 protected:
  void Start() override { StartSequence(Begin()); }

 private:
  Sequence Begin() {
    co_await NextFrame();
    if (gm) LogAndContinue("PlayScene: starting the match", [&] { gm->InitGameManager(); });
  }
};

}  // namespace rb::play
