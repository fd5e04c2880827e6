// The in-game menu: surrender, the game-over text, and the menu states at the start and the
// end of a match.
#pragma once

#include <string>

#include "match/DrawRules.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/ui/Graphic.h"

namespace rb {

class MenuStateHandler;
class Player;

// The two lines of the game-over screen: who won (or "Draw"), and how the match ended.
struct GameOverTexts {
  std::string headline;
  std::string reason;
};

class IngameMenu : public Behaviour {
 public:
  // The headline; `GameOverReasonText` (optional) the line below it.
  Ref<Text> GameOverText;
  Ref<Text> GameOverReasonText;
  std::string _winKey = "WinText";
  std::string _looseKey = "LooseText";

  void HandleGameStart();
  // Only a human to move can give up; that human loses.
  void Surrender();
  void ShowGameOverScreen(Player* loosingPlayer);

  // In the current language. Against the computer (one human) the headline speaks to the
  // player with the win and lose keys; otherwise it names the winner.
  static GameOverTexts TextsFor(const Player* loser, const Player* winner, MatchEndReasons reason,
                                std::string_view winKey = "WinText", std::string_view looseKey = "LooseText");

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  MenuStateHandler* Handler();
  Ref<MenuStateHandler> _menuStateHandler;
};

}  // namespace rb
