/*
 * Connects a match to the menus of its scene: the match's start and end events become menu
 * actions, and the end also fills in the game-over texts. Start subscribes to both static events
 * and OnDestroy takes the same two handlers off again. Surrender only asks GameManager to end the
 * match; the screen is filled when GameEnded arrives with the loser.
 */
#include "menus/IngameMenu.h"

#include "match/GameManager.h"
#include "match/Player.h"
#include "menus/MenuStateHandler.h"
#include "match/OverworldEvents.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Log.h"
#include "platform/i18n/Localization.h"
#include "positions/catalogue/Puzzle.h"
#include "settings/GameModes.h"
#include "settings/PlayerOptions.h"

namespace rb {

void IngameMenu::Awake() { _menuStateHandler = GetComponent<MenuStateHandler>(); }

// Looks the component up again while the reference is empty, so an event that arrives before Awake
// still finds it. The result can be null, which is why callers test it.
MenuStateHandler* IngameMenu::Handler() {
  if (!_menuStateHandler) _menuStateHandler = GetComponent<MenuStateHandler>();
  return _menuStateHandler.get();
}

void IngameMenu::Start() {
  // ShowGameOverScreen leaves this shared flag true, so the next menu to start has to clear it.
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
    if (active && active->IsHuman()) GameManager::EndMatch(active, MatchEndReasons::Surrender);
  });
}

void IngameMenu::ShowGameOverScreen(Player* loosingPlayer) {
  LogAndPassOn("IngameMenu.ShowGameOverScreen", [&] {
    GameManagerData::GameIsPaused = true;
    // Stays null for a draw (no loser) and when no GameManager is found; TextsFor then does
    // without a winner's name.
    Player* winner = nullptr;
    if (loosingPlayer)
      if (GameManager* gm = FindObjectOfType<GameManager>())
        winner = gm->Player1() == loosingPlayer ? gm->Player2() : gm->Player1();
    GameOverTexts texts = TextsFor(loosingPlayer, winner, GameManagerData::EndReason, _winKey, _looseKey);
    if (GameOverText) GameOverText->text = texts.headline;
    if (GameOverReasonText) GameOverReasonText->text = texts.reason;
    // Comes after the texts are set, so the panel opens with this match's result.
    if (MenuStateHandler* h = Handler()) h->ChangeStateWithAction(MenuActions::GameEnded);
  });
}

namespace {

// A tutorial lesson won by playing its moves: "the rounds are used up" says nothing to a learner.
bool IsLesson() {
  const Puzzle* record = PlayerOptions::ChosenPuzzle();
  return record && !record->IsPuzzle && PlayerOptions::ChosenGameMode() == GameModes::Puzzle &&
         PlayerOptions::ChosenGameModeOverworld() == GameModesOverworld::Tutorial;
}

}  // namespace

GameOverTexts IngameMenu::TextsFor(const Player* loser, const Player* winner, MatchEndReasons reason,
                                   std::string_view winKey, std::string_view looseKey) {
  GameOverTexts texts;
  std::string loserName = loser ? loser->PlayerName() : std::string();
  std::string winnerName = winner ? winner->PlayerName() : std::string();
  // True when exactly one side is human. A human beaten by the computer gives the lose key, a
  // beaten computer the win key; with two humans this is false and the headline names the winner.
  bool againstComputer = (loser && winner) ? loser->IsHuman() != winner->IsHuman() : false;
  if (!loser)
    texts.headline = Localization::Translate("DrawText");
  else if (againstComputer || !winner)
    texts.headline = Localization::Translate(loser->IsHuman() ? looseKey : winKey);
  else
    texts.headline = Localization::Translate("WinnerText", winnerName);

  switch (reason) {
    case MatchEndReasons::Checkmate: texts.reason = Localization::Translate("EndCheckmate", loserName); break;
    case MatchEndReasons::Stalemate: texts.reason = Localization::Translate("EndStalemate", loserName); break;
    case MatchEndReasons::Surrender: texts.reason = Localization::Translate("EndSurrender", loserName); break;
    case MatchEndReasons::RoundLimit:
      // With no loser the limit is a draw, and IsLesson is not asked. With a loser, a lesson gets
      // its own text and other matches the decided one.
      texts.reason = Localization::Translate(!loser ? "EndRoundLimit" : IsLesson() ? "EndLessonDone" : "EndRoundLimitDecided");
      break;
    case MatchEndReasons::DeadPosition: texts.reason = Localization::Translate("EndDeadPosition"); break;
    case MatchEndReasons::Repetition: texts.reason = Localization::Translate("EndRepetition"); break;
    case MatchEndReasons::FiftyMoves: texts.reason = Localization::Translate("EndFiftyMoves"); break;
    // Leaves the reason empty, which blanks the line on the screen.
    case MatchEndReasons::None: break;
  }
  return texts;
}

}  // namespace rb
