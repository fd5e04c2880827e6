// The match scene's buttons.
#pragma once

#include "characters/Effects.h"
#include "match/Board.h"
#include "match/GameManager.h"
#include "match/MatchComponents.h"
#include "match/Tile.h"
#include "menus/IngameMenu.h"
#include "menus/TradePieceMenu.h"
#include "platform/core/Core.h"
#include "platform/ui/Widgets.h"

namespace rb::play {

// The match buttons: surrender only while the side to move could tap (not while a move plays:
// that move might still end the match a second time), no second restart while one is under
// way (two would build two boards), and nothing of an interrupted scene left behind.
class MatchControls : public Behaviour {
 public:
  Ref<GameManager> gm;
  Ref<IngameMenu> menu;
  Ref<TradePieceMenu> promotion;
  Ref<Button> surrender, restart, playAgain;

  void Retry() {
    if (_retrying || !gm) return;
    gm->RetryGame();
  }
  void GiveUp() {
    if (!CanSurrender() || !menu) return;
    menu->Surrender();
  }
  bool CanSurrender() const {
    if (_retrying || GameManagerData::GameIsPaused || !GameManager::ActivePlayer() || !gm || !gm->GetBoard()) return false;
    for (Tile* t : gm->GetBoard()->Tiles())
      if (t->IsClickable) return true;
    return false;
  }
  bool Retrying() const { return _retrying; }

 protected:
  void Start() override {
    GameManager::RetryStarted.Add(this, &MatchControls::RetryStarted);
    GameManager::RetryEnded.Add(this, &MatchControls::RetryEnded);
    GameManager::GameCleared.Add(this, &MatchControls::SweepEffects);
  }
  void OnDestroy() override {
    GameManager::RetryStarted.Remove(this, &MatchControls::RetryStarted);
    GameManager::RetryEnded.Remove(this, &MatchControls::RetryEnded);
    GameManager::GameCleared.Remove(this, &MatchControls::SweepEffects);
  }
  void LateUpdate() override {
    if (surrender) surrender->SetInteractable(CanSurrender());
    if (restart) restart->SetInteractable(!_retrying);
    if (playAgain) playAgain->SetInteractable(!_retrying);
  }

 private:
  void RetryStarted() {
    _retrying = true;
    if (promotion) promotion->CloseMenu();  // its pawn goes with the old board
  }
  void RetryEnded() { _retrying = false; }
  // A spell or an arrow stands on its own, not under the board: one whose caster went with the
  // cleared board would stay for good.
  void SweepEffects() {
    for (Spell* spell : FindObjectsOfType<Spell>(true)) Destroy(spell->gameObject());
    for (ShootArrow* arrow : FindObjectsOfType<ShootArrow>(true)) Destroy(arrow->gameObject());
  }
  bool _retrying = false;
};

}  // namespace rb::play
