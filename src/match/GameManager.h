// The match controller: runs one chess match at a time on the board view.
//
// It creates the two players for the chosen game mode, builds the rules model from the chosen
// record's FEN, places the board view with its characters, decides whose turn it is, and ends
// the match when the side to move has no legal move (stalemate included) or the rounds run
// out. Everyone else coordinates through its process-wide events.
//
// The turn: a character raises RoundSwitched when its scene ends → SwitchActivePlayer (raises
// ActivePlayerSwitched: checkmate test first, then engines and characters) → CheckMoveableTiles
// → the board's re-evaluation → the round limit → the round counter.
#pragma once

#include <memory>

#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/core/Template.h"
#include "platform/render/Material.h"
#include "match/DrawRules.h"
#include "rules/BoardPosition.h"
#include "rules/ChessModel.h"
#include "rules/ChessTypes.h"

namespace rb {

class Board;
class Player;
class StartpositionCollection;

// Process-wide match state that menus and the board share.
class GameManagerData {
 public:
  static inline Event<> SceneChanged;
  static inline PlayerColors Color_Player1 = PlayerColors::WhitePlayer;
  static inline PlayerColors Color_Player2 = PlayerColors::BlackPlayer;
  // While true every tile tap is ignored.
  static inline bool GameIsPaused = false;
  // Why the last match ended (None while it runs); set before GameEnded is raised, so every
  // subscriber (game-over screen, records) can read it.
  static inline MatchEndReasons EndReason = MatchEndReasons::None;
  // While true something is shown over the board (a tutorial video): the match holds its
  // opening move until the board is in view again.
  static inline bool BoardIsCovered = false;
};

class GameManager : public Behaviour {
 public:
  Template PlayerPrefab;
  Template AIController;
  Template BoardPrefab;

  void InitGameManager();
  void ClearGame();
  void RetryGame();
  void EndGame();
  bool IsCheckmate();
  void TestForCheckmate();
  void CheckMoveableTiles();
  void SwitchActivePlayer();

  Board* GetBoard() const { return _boardScript.get(); }
  Player* Player1() const { return _player1.get(); }
  Player* Player2() const { return _player2.get(); }
  ChessModel* MyChessGameModel() const { return _myChessGameModel.get(); }

  // --- process-wide ---
  static inline Event<> RetryStarted;
  static inline Event<> RetryEnded;
  static inline Event<> GameCleared;
  static inline Event<> RoundSwitched;
  static inline Event<> ActivePlayerSwitched;
  // The losing player; none for a draw (nobody lost, nobody won).
  static inline Event<Player*> GameEnded;
  // from, to, special move, extra (promotion kind, castling side, or -1)
  static inline Event<BoardPosition, BoardPosition, SpecialMoves, int> MoveWasDone;

  static Player* ActivePlayer() { return activePlayer_.get(); }
  // Always raises ActivePlayerSwitched, also for the same player.
  static void SetActivePlayer(Player* player);

  // Ends the match: notes the reason, then raises GameEnded(loser). A second end of the same
  // match is ignored.
  static void EndMatch(Player* loser, MatchEndReasons reason);
  // Whether the end was a win of a human over the computer (a draw is nobody's win).
  static bool ComputerLost(const Player* loser);
  // The material a player's characters are drawn with: its team's light one for side 1, else the dark one.
  static MaterialPtr SideMaterial(const Player* player);
  // The chosen record's position as the match plays it. Outside puzzles White always begins,
  // so a position with Black to move is played with White to move; the engine and the record
  // of the game must start from it that way (empty when no record is chosen).
  static std::string FenAsPlayed();

  // Back to a new process: no subscribers, no active player (tests).
  static void ResetForNewProcess();

 protected:
  void OnDestroy() override;

 private:
  void SetColorsFromFEN();
  void CreatePlayers();
  void InitiatePlayers();
  Player* CreateHuman(int number);
  // An engine player for side `number` (2 unless a simulation gives it side 1).
  Player* CreateEngine(bool initialiseEngine, int number = 2);
  Sequence VisualizeMoveFromVectors(BoardPosition fromVector, BoardPosition toVector);
  Sequence RetryRoutine();
  void TestForDraw();
  bool IsActiveKingInCheck() const;
  // The line's first move, played once the board is not covered.
  Sequence OpeningMove(BoardPosition fromVector, BoardPosition toVector);

  std::shared_ptr<StartpositionCollection> _startPositions;
  Ref<Board> _boardScript;
  Ref<Player> _player1;
  Ref<Player> _player2;
  std::unique_ptr<ChessModel> _myChessGameModel;
  DrawRules _drawRules;
  SequenceHandle _openingMove;
  static inline Ref<Player> activePlayer_;
};

}  // namespace rb
