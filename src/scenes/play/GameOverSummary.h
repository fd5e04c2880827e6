// The colour of the game-over headline.
#pragma once

#include "match/GameManager.h"
#include "match/Player.h"
#include "platform/core/Core.h"
#include "platform/ui/Widgets.h"
#include "scenes/play/PlayLook.h"

namespace rb::play {

// The headline (its text comes from the in-game menu) takes the winner's team colour, and the
// plain gold of the game for a draw.
class GameOverSummary : public Behaviour {
 public:
  Ref<GameManager> gm;
  Ref<Text> headline;

 protected:
  void Start() override { GameManager::GameEnded.Add(this, &GameOverSummary::Show); }
  void OnDestroy() override { GameManager::GameEnded.Remove(this, &GameOverSummary::Show); }

 private:
  void Show(Player* loser) {
    if (!headline) return;
    Player* won = loser ? OtherPlayer(gm.get(), loser) : nullptr;
    MaterialPtr m = won ? GameManager::SideMaterial(won) : nullptr;
    auto team = m ? m->Team() : std::nullopt;
    headline->color = team ? Color{team->highlight.r, team->highlight.g, team->highlight.b, 1} : ui::kGold;
  }
};

}  // namespace rb::play
