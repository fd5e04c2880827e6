// The match scene's buttons.
#pragma once

#include "characters/Effects.h"
#include "match/Board.h"
#include "match/GameManager.h"
#include "match/MatchComponents.h"
#include "match/Player.h"
#include "match/Tile.h"
#include "menus/IngameMenu.h"
#include "menus/TradePieceMenu.h"
#include "platform/core/Core.h"
#include "platform/i18n/Localization.h"
#include "platform/ui/Widgets.h"
#include "scenes/play/ConfirmPanel.h"
#include "settings/PlayerOptions.h"

namespace rb::play {

// The match buttons: surrender only while the side to move could tap (not while a move plays:
// that move might still end the match a second time), no second restart while one is under
// way (two would build two boards), and nothing of an interrupted scene left behind.
// Surrender, and a restart while the match is still on, ask once before they give it up.
class MatchControls : public Behaviour {
 public:
  Ref<GameManager> gm;
  Ref<IngameMenu> menu;
  Ref<TradePieceMenu> promotion;
  Ref<ConfirmPanel> confirm;
  Ref<Button> surrender, restart, playAgain, speed;
  // Shown while one of the dialogs' contents is: the question, the leave dialog.
  Ref<GameObject> shade;
  Ref<GameObject> dialogs[2];
  static constexpr const char* kMainMenuScene = "MainMenu";

  void Retry() {
    if (_retrying || !gm) return;
    gm->RetryGame();
  }
  // The scene goes, and with it the match (a search still running finds nobody to tell).
  void ToMainMenu() { Runtime::Get().LoadScene(kMainMenuScene); }
  // The in-game Restart: a match under way is given up, so it asks first.
  void AskRetry() {
    if (_retrying || !gm) return;
    if (GameManagerData::GameIsPaused || !confirm) {
      Retry();
      return;
    }
    confirm->Ask(Localization::Translate("GiveUpQuestion"), [this] { Retry(); });
  }
  void GiveUp() {
    if (!CanSurrender() || !menu) return;
    menu->Surrender();
  }
  void AskGiveUp() {
    if (!CanSurrender() || !menu) return;
    if (!confirm) {
      GiveUp();
      return;
    }
    confirm->Ask(Localization::Translate("GiveUpQuestion"), [this] { GiveUp(); });  // checked again on Yes
  }
  // 1× → 2× → 4× → 1×, kept as the player's setting.
  void CycleSpeed() { PlayerOptions::CycleSceneSpeed(); }
  bool CanSurrender() const {
    Player* active = GameManager::ActivePlayer();
    if (_retrying || GameManagerData::GameIsPaused || !active || !active->IsHuman() || !gm || !gm->GetBoard()) return false;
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
    GameManager::GameEnded.Add(this, &MatchControls::MatchEnded);
  }
  void OnDestroy() override {
    GameManager::RetryStarted.Remove(this, &MatchControls::RetryStarted);
    GameManager::RetryEnded.Remove(this, &MatchControls::RetryEnded);
    GameManager::GameCleared.Remove(this, &MatchControls::SweepEffects);
    GameManager::GameEnded.Remove(this, &MatchControls::MatchEnded);
  }
  void LateUpdate() override {
    if (surrender) surrender->SetInteractable(CanSurrender());
    if (restart) restart->SetInteractable(!_retrying);
    if (playAgain) playAgain->SetInteractable(!_retrying);
    if (shade) {
      bool asking = false;
      for (const Ref<GameObject>& d : dialogs) asking = asking || (d && d->ActiveSelf());
      if (shade->ActiveSelf() != asking) shade->SetActive(asking);
    }
    if (speed)
      if (Text* label = speed->GetComponentInChildren<Text>()) label->text = Localization::Translate("SceneSpeed", PlayerOptions::SceneSpeed());
  }

 private:
  void RetryStarted() {
    _retrying = true;
    if (promotion) promotion->CloseMenu();  // its pawn goes with the old board
    if (confirm) confirm->No();
  }
  void RetryEnded() { _retrying = false; }
  void MatchEnded(Player*) {
    if (confirm) confirm->No();  // nothing left to give up
  }
  // A spell or an arrow stands on its own, not under the board: one whose caster went with the
  // cleared board would stay for good.
  void SweepEffects() {
    for (Spell* spell : FindObjectsOfType<Spell>(true)) Destroy(spell->gameObject());
    for (ShootArrow* arrow : FindObjectsOfType<ShootArrow>(true)) Destroy(arrow->gameObject());
  }
  bool _retrying = false;
};

}  // namespace rb::play
