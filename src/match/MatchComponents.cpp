/*
 * Reacts to the match's process-wide events: counts down a round limit and ends the match,
 * displays that count, toggles the win effects and plays the retry fades. The limit and its
 * display share one static counter, which MaxRounds sets at GameStarted and lowers on
 * RoundSwitched. Handlers are added and removed in pairs, either over the component's whole life
 * or while it is enabled.
 */
#include "match/MatchComponents.h"

#include <cmath>

#include "match/GameManager.h"
#include "match/Player.h"
#include "match/OverworldEvents.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "positions/catalogue/Puzzle.h"
#include "settings/PlayerOptions.h"

namespace rb {

// ---------------------------------------------------------------- round limit

void MaxRounds::Start() {
  _gameManager = FindObjectOfType<GameManager>();
  OverworldEvents::GameStarted.Add(this, &MaxRounds::ActivateRule);
  GameManager::GameCleared.Add(this, &MaxRounds::DeactivateRule);
}

void MaxRounds::OnDestroy() {
  OverworldEvents::GameStarted.Remove(this, &MaxRounds::ActivateRule);
  GameManager::GameCleared.Remove(this, &MaxRounds::DeactivateRule);
  // CheckMaxRounds is subscribed per match, so it may still be attached if the component is
  // destroyed before GameCleared.
  GameManager::RoundSwitched.Remove(this, &MaxRounds::CheckMaxRounds);
}

// A limit of 0 means unlimited: no countdown is attached, and the display hides itself on the same
// test.
void MaxRounds::ActivateRule() {
  if (PlayerOptions::MaxRounds() == 0) return;
  remainingRounds_ = PlayerOptions::MaxRounds();
  GameManager::RoundSwitched.Add(this, &MaxRounds::CheckMaxRounds);
}

void MaxRounds::DeactivateRule() { GameManager::RoundSwitched.Remove(this, &MaxRounds::CheckMaxRounds); }

// One call is one ply. With a limit of 3, the third call brings the counter to 0 and ends the
// match. The controller is looked up again if the reference from Start is empty.
void MaxRounds::CheckMaxRounds() {
  LogAndPassOn("MaxRounds.CheckMaxRounds", [&] {
    --remainingRounds_;
    if (remainingRounds_ < 1) {
      if (!_gameManager) _gameManager = FindObjectOfType<GameManager>();
      if (_gameManager) _gameManager->EndGame();
    }
  });
}

// ---------------------------------------------------------------- round counter

void RoundCounterDisplay::Start() {
  LogAndContinue("RoundCounterDisplay.Start", [&] {
    GameManager::RoundSwitched.Add(this, &RoundCounterDisplay::ChangeText);
    GameManager::GameEnded.Add(this, &RoundCounterDisplay::DeactivateText);
    OverworldEvents::GameStarted.Add(this, &RoundCounterDisplay::ActivateText);
    OverworldEvents::GameStarted.Add(this, &RoundCounterDisplay::ChangeText);
    _started = true;
    ChangeText();
    ChangeSymbol();
    ActivateText();
  });
}

void RoundCounterDisplay::OnEnable() {
  ChangeText();
  ChangeSymbol();
}

void RoundCounterDisplay::OnDestroy() {
  GameManager::RoundSwitched.Remove(this, &RoundCounterDisplay::ChangeText);
  GameManager::GameEnded.Remove(this, &RoundCounterDisplay::DeactivateText);
  OverworldEvents::GameStarted.Remove(this, &RoundCounterDisplay::ActivateText);
  OverworldEvents::GameStarted.Remove(this, &RoundCounterDisplay::ChangeText);
}

// Plies are halved and rounded up to full moves: 5 plies left of 10 gives 2.5 and 5, shown as
// "3/5".
void RoundCounterDisplay::ChangeText() {
  LogAndContinue("RoundCounterDisplay.ChangeText", [&] {
    if (!_counterText) return;
    int remaining = static_cast<int>(std::ceil(MaxRounds::RemainingRounds() * 0.5));
    int total = static_cast<int>(std::ceil(PlayerOptions::MaxRounds() * 0.5));
    _counterText->text = fmt::format("{}/{}", remaining, total);
  });
}

// Leaves the image as it is when there is no chosen record. It can hide the image but does not
// show it again; that is left to Show.
void RoundCounterDisplay::ChangeSymbol() {
  LogAndContinue("RoundCounterDisplay.ChangeSymbol", [&] {
    Puzzle* record = PlayerOptions::ChosenPuzzle();
    if (!_winconditionImage || !record) return;
    _winconditionImage->SetSprite(record->PlayerShouldWinAfterRounds ? WinSprite : LooseSprite);
    // Only a record's own limit wins or loses; any other limit ends in a draw, so no symbol.
    if (record->MaxRounds() <= 0) _winconditionImage->gameObject()->SetActive(false);
  });
}

void RoundCounterDisplay::Show(bool visible) {
  if (_backgroundImage) _backgroundImage->SetActive(visible);
  if (_counterText) _counterText->gameObject()->SetActive(visible);
  if (_winconditionImage) _winconditionImage->gameObject()->SetActive(visible);
}

void RoundCounterDisplay::ActivateText() {
  LogAndContinue("RoundCounterDisplay.ActivateText", [&] {
    // Show must come before ChangeSymbol. It switches the symbol on with the rest, and
    // ChangeSymbol then hides it for a record without its own limit; the other order would leave
    // it visible.
    Show(PlayerOptions::MaxRounds() > 0);
    ChangeSymbol();
    ChangeText();
  });
}

void RoundCounterDisplay::DeactivateText(Player*) {
  LogAndContinue("RoundCounterDisplay.DeactivateText", [&] { Show(false); });
}

// ---------------------------------------------------------------- win effects and fade

void GameEndObjectHandler::OnEnable() {
  GameManager::GameEnded.Add(this, &GameEndObjectHandler::ShowEffectIfWon);
  GameManager::GameCleared.Add(this, &GameEndObjectHandler::CancelWinEffects);
}

void GameEndObjectHandler::OnDisable() {
  // The holder is a separate object, so it is switched off here explicitly; once unsubscribed,
  // this component would no longer hear GameCleared.
  CancelWinEffects();
  GameManager::GameEnded.Remove(this, &GameEndObjectHandler::ShowEffectIfWon);
  GameManager::GameCleared.Remove(this, &GameEndObjectHandler::CancelWinEffects);
}

// With _shownOnHumanWin true, a losing engine gives false != true and the effects show; a losing
// human gives true != true and they are hidden. With the flag false the two cases swap. A draw has
// no loser and hides them either way. Between two humans the loser is human, so only the false
// setting shows anything.
void GameEndObjectHandler::ShowEffectIfWon(Player* loosingPlayer) {
  if (loosingPlayer && (loosingPlayer->IsHuman() != _shownOnHumanWin))
    ShowWinEffects();
  else
    CancelWinEffects();
}

void GameEndObjectHandler::ShowWinEffects() {
  if (WinEffectHolder) WinEffectHolder->SetActive(true);
}

void GameEndObjectHandler::CancelWinEffects() {
  if (WinEffectHolder) WinEffectHolder->SetActive(false);
}

void RetryFadeHandler::OnEnable() {
  GameManager::RetryStarted.Add(this, &RetryFadeHandler::FadeOut);
  GameManager::RetryEnded.Add(this, &RetryFadeHandler::FadeIn);
}

void RetryFadeHandler::OnDisable() {
  GameManager::RetryStarted.Remove(this, &RetryFadeHandler::FadeOut);
  GameManager::RetryEnded.Remove(this, &RetryFadeHandler::FadeIn);
}

// A missing animator is accepted silently, while an animator without the state logs the state's
// name and plays nothing.
void RetryFadeHandler::FadeOut() {
  if (!_anim) return;
  if (!_anim->HasState("FadeOut")) {
    Log::Error("FadeOut");
    return;
  }
  _anim->Play("FadeOut");
}

void RetryFadeHandler::FadeIn() {
  if (!_anim) return;
  if (!_anim->HasState("FadeIn")) {
    Log::Error("FadeIn");
    return;
  }
  _anim->Play("FadeIn");
}

}  // namespace rb
