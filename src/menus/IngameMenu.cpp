#include "menus/IngameMenu.h"

#include "match/GameManager.h"
#include "match/Player.h"
#include "menus/MenuStateHandler.h"
#include "match/OverworldEvents.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/i18n/Localization.h"

namespace rb {

void IngameMenu::Awake() { _menuStateHandler = GetComponent<MenuStateHandler>(); }

MenuStateHandler* IngameMenu::Handler() {
  if (!_menuStateHandler) _menuStateHandler = GetComponent<MenuStateHandler>();
  return _menuStateHandler.get();
}

void IngameMenu::Start() {
  GameManagerData::GameIsPaused = false;
  GameManager::GameEnded.Add(this, &IngameMenu::ShowGameOverScreen);
  OverworldEvents::GameStarted.Add(this, &IngameMenu::HandleGameStart);
}

void IngameMenu::OnDestroy() {
  GameManager::GameEnded.Remove(this, &IngameMenu::ShowGameOverScreen);
  OverworldEvents::GameStarted.Remove(this, &IngameMenu::HandleGameStart);
}

void IngameMenu::HandleGameStart() {
  LogAndPassOn("IngameMenu.HandleGameStart", [&] {
    if (MenuStateHandler* h = Handler()) h->ChangeStateWithAction(MenuActions::PuzzleSelected);
  });
}

void IngameMenu::Surrender() {
  LogAndPassOn("IngameMenu.Surrender", [&] {
    Player* active = GameManager::ActivePlayer();
    if (active && active->IsHuman()) GameManager::GameEnded.Raise(active);
  });
}

void IngameMenu::ShowGameOverScreen(Player* loosingPlayer) {
  LogAndPassOn("IngameMenu.ShowGameOverScreen", [&] {
    GameManagerData::GameIsPaused = true;
    bool humanLost = loosingPlayer && loosingPlayer->IsHuman();
    if (GameOverText) GameOverText->text = Localization::Translate(humanLost ? _looseKey : _winKey);
    if (MenuStateHandler* h = Handler()) h->ChangeStateWithAction(MenuActions::GameEnded);
  });
}

}  // namespace rb
