// The computer opponent: a player that is not human and plays by tapping the board's tiles
// itself, so its moves take the same animation and bookkeeping path as a person's.
//
// It keeps the chess-engine library in step with the board (every played move is reported,
// by every controller of the match: twice in a simulation, where the library drops the
// repeat) and, on its turn, asks the library for a move on a fresh worker thread. The result
// comes back to the main thread through the MainThreadDispatcher; 0.5 s later the controller
// taps the from-tile, then the to-tile twice, 0.2 s apart (shorter at a faster scene speed).
// A result that is no move (a search stopped by a new game, no legal move, no library), that
// arrives after the turn passed, or after the controller is gone taps nothing.
//
// The library outlives matches: the first match of the process initialises it, every later
// one releases and initialises it again. When a second controller is in the scene while it
// initialises, it leaves the library alone (the simulation asks only one of its two).
#pragma once

#include <string>

#include "match/EngineOpponent.h"
#include "match/Player.h"
#include "platform/core/Object.h"
#include "rules/BoardPosition.h"
#include "rules/ChessTypes.h"

namespace rb {

class Board;
class GameManager;

// The library's strength from the stored difficulty (0..100), in single precision:
// skill D × 0.4 − 20 (−20..20), thinking time D × 50 ms (0..5000).
struct EngineStrength {
  float skill = 0;
  float time = 0;
  static EngineStrength FromDifficulty(float difficulty);
};

class StockFishAIController : public Player, public EngineOpponent {
 public:
  StockFishAIController();

  // EngineOpponent
  void InitAI(GameManager* manager) override;
  void InitAIBoard(float difficulty, const std::string& customConstellation) override;

  void RestartAIWithNewValues(float difficulty, float thinkingTime, const std::string& customConstellation);
  void ResetStockfishWithNewValues(float difficulty, float thinkingTime, const std::string& customConstellation);
  void InitAIBoardFirstTime(float difficulty, float thinkingTime, const std::string& customConstellation);
  void RestartAIWithOldValues();
  void ResetStockgishWithOldValues();

  // GameManager::MoveWasDone: reports a played move to the library.
  void SimulateMove(BoardPosition fromVector, BoardPosition toVector, SpecialMoves moveType, int specialNumber);
  // GameManager::ActivePlayerSwitched: searches when it is this controller's turn.
  void MakeMove();

  static int GetStockPositionFromBoardPosition(BoardPosition boardPosition);
  static BoardPosition GetBoardPositionFromStockPosition(int stockPosition);

  // Starts the search on a new worker thread.
  void StockfishEnginePerformAnalysis();
  // Shows a search result on the board (main thread): checks it, waits 0.5 s, taps.
  Sequence VisualizeMoveMent(int move);
  Sequence VisualizeMoveFromVectors(BoardPosition fromVector, BoardPosition toVector);

  bool AnotherStockfishRunning() const { return _anotherStockfishrunning; }
  bool FirstRound() const { return _firstRound; }
  static bool HasAlreadyPlayed() { return _hasAlreadyPlayed; }

  // Worker threads of searches that have not finished yet (any controller, any match).
  static int RunningSearches();
  // Waits for every search thread to end (tests; the results still go to the dispatcher).
  static void WaitForSearches();
  // For the end of the program: stops a running search in the library at once, then waits.
  static void StopSearches();
  // Back to a fresh process: the library counts as never initialised (tests).
  static void ResetForNewProcess();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  static void MakeMoveTask(Ref<StockFishAIController> controller);
  void ResultArrived(int move);

  static inline bool _hasAlreadyPlayed = false;
  bool _anotherStockfishrunning = false;
  bool _gameobjectIsDestroyed = false;
  Ref<Board> _board;
  bool _firstRound = true;
};

}  // namespace rb
