// The in-game menu: surrender, the game-over text, and the menu states at the start and the
// end of a match.
#pragma once

#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/ui/Graphic.h"

namespace rb {

class MenuStateHandler;
class Player;

class IngameMenu : public Behaviour {
 public:
  Ref<Text> GameOverText;
  std::string _winKey = "WinText";
  std::string _looseKey = "LooseText";

  void HandleGameStart();
  // Only a human to move can give up; that human loses.
  void Surrender();
  void ShowGameOverScreen(Player* loosingPlayer);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  MenuStateHandler* Handler();
  Ref<MenuStateHandler> _menuStateHandler;
};

}  // namespace rb
