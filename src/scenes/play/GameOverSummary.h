// The winner's line of the game-over screen.
#pragma once

#include "match/GameManager.h"
#include "match/Player.h"
#include "platform/core/Core.h"
#include "platform/i18n/Localization.h"
#include "platform/ui/Widgets.h"
#include "scenes/play/PlayLook.h"

namespace rb::play {

// The line under the game-over text: who won, with which team.
class GameOverSummary : public Behaviour {
 public:
  Ref<GameManager> gm;
  Ref<Text> winner;

 protected:
  void Start() override { GameManager::GameEnded.Add(this, &GameOverSummary::Show); }
  void OnDestroy() override { GameManager::GameEnded.Remove(this, &GameOverSummary::Show); }

 private:
  void Show(Player* loser) {
    Player* won = OtherPlayer(gm.get(), loser);
    if (!winner || !won) return;
    winner->text = Localization::Translate("MatchWinner", won->PlayerName(),
                                           won->ChoosenTeam ? won->ChoosenTeam->TeamName : std::string());
    MaterialPtr m = MaterialFor(won);
    auto team = m ? m->Team() : std::nullopt;
    winner->color = team ? Color{team->highlight.r, team->highlight.g, team->highlight.b, 1} : ui::kParchment;
  }
};

}  // namespace rb::play
