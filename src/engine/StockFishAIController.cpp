/*
 * Plays the computer's side with an engine library that all controllers share. MoveWasDone feeds
 * moves to the library, and ActivePlayerSwitched starts a search on a worker thread when the turn
 * is this player's. The result returns through the main thread dispatcher, is checked against the
 * state of the match and is then played by changing the state of tiles. InitAI supplies the board
 * and the events, InitAIBoard the engine's game; both are needed before a turn can be played.
 * Search threads are kept in one list and must be joined.
 */
#include "engine/StockFishAIController.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "engine/EngineLibrary.h"
#include "engine/StockfishDemo.h"
#include "match/Board.h"
#include "match/GameManager.h"
#include "match/MatchComponents.h"
#include "match/Tile.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/MainThreadDispatcher.h"
#include "platform/core/Runtime.h"
#include "positions/catalogue/Puzzle.h"
#include "settings/PlayerOptions.h"

namespace rb {
namespace {

// Every search thread that was started and not joined yet. Finished ones are joined when the
// next search starts (on the main thread), the rest by WaitForSearches.
struct SearchThreads {
  // The flag is shared with the worker, which sets it as its last step, so it stays valid wherever
  // the vector moves the entry.
  struct Entry {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };
  std::mutex mutex;
  std::vector<Entry> entries;

  void Reap(bool all) {
    std::vector<Entry> joining;
    {
      std::lock_guard lock(mutex);
      // Entries to keep go to the front; those to join, being finished ones or with `all` every
      // one, are moved out behind them.
      auto keep = std::stable_partition(entries.begin(), entries.end(),
                                        [all](const Entry& e) { return !all && !e.done->load(); });
      std::move(keep, entries.end(), std::back_inserter(joining));
      entries.erase(keep, entries.end());
    }
    // Joined after the lock is released, so a long search being waited for does not block
    // Running() or a new entry. With `all` false these threads have set their flag already and the
    // join is short.
    for (Entry& e : joining) e.thread.join();
  }
  int Running() {
    std::lock_guard lock(mutex);
    // Finished threads still waiting to be joined do not count.
    return static_cast<int>(std::count_if(entries.begin(), entries.end(), [](const Entry& e) { return !e.done->load(); }));
  }
};

SearchThreads& Searches() {
  static auto* threads = new SearchThreads();  // a search may still run while statics go away
  return *threads;
}

const char* WhyNoMove(int move) {
  if (move == StockfishDemo::Stale) return "its search was stopped (a new game or a report came in meanwhile)";
  if (move == StockfishDemo::NoMove) return "the library has no move (no game, no legal move, or no engine)";
  return "the result names no move";
}

}  // namespace

// Linear in the difficulty: 0 gives skill -20 and time 0, 50 gives 0 and 2500, 100 gives 20 and
// 5000.
EngineStrength EngineStrength::FromDifficulty(float difficulty) {
  return {difficulty * 0.4f - 20.0f, difficulty * 50.0f};
}

StockFishAIController::StockFishAIController() { SetIsHuman(false); }

void StockFishAIController::Awake() {
  _gameobjectIsDestroyed = false;
  SetIsHuman(false);
}

void StockFishAIController::OnDestroy() {
  // The sequences and ResultArrived read this flag, as a search can outlast the player that began
  // it.
  _gameobjectIsDestroyed = true;
  GameManager::ActivePlayerSwitched.Remove(this, &StockFishAIController::MakeMove);
  GameManager::MoveWasDone.Remove(this, &StockFishAIController::SimulateMove);
}

void StockFishAIController::InitAI(GameManager* manager) {
  LogAndPassOn("StockFishAIController.InitAI", [&] {
    _board = manager ? manager->GetBoard() : nullptr;
    GameManager::ActivePlayerSwitched.Add(this, &StockFishAIController::MakeMove);
    GameManager::MoveWasDone.Add(this, &StockFishAIController::SimulateMove);
  });
}

void StockFishAIController::InitAIBoard(float difficulty, const std::string& customConstellation) {
  LogAndPassOn("StockFishAIController.InitAIBoard", [&] {
    // Controllers of a cleared match are on their way out (destroyed at the end of the frame):
    // they do not count, or a match set up right after a clear would keep the old game.
    int controllers = 0;
    for (StockFishAIController* c : FindObjectsOfType<StockFishAIController>(true))
      if (!c->IsDestroyPending() && !c->gameObject()->IsDestroyPending()) ++controllers;
    // This controller is normally among those counted, so two means another one is live. The
    // library holds one game for all, and setting it up again here would replace that game.
    if (controllers >= 2) {
      _anotherStockfishrunning = true;
      return;
    }
    EngineStrength strength = EngineStrength::FromDifficulty(difficulty);
    // The first set-up has nothing to release; later ones go through the restart, which gives up
    // the old game first.
    if (_hasAlreadyPlayed)
      RestartAIWithNewValues(strength.skill, strength.time, customConstellation);
    else
      InitAIBoardFirstTime(strength.skill, strength.time, customConstellation);
  });
}

void StockFishAIController::RestartAIWithNewValues(float difficulty, float thinkingTime,
                                                   const std::string& customConstellation) {
  LogAndPassOn("StockFishAIController.RestartAIWithNewValues", [&] {
    auto library = EngineLibrary::Current();
    // Released before the new game is set up. StopSearches relies on the same call to end a search
    // under way.
    library->cpp_release_resource();
    if (!customConstellation.empty())
      library->cpp_init_custom_stockfish(difficulty, thinkingTime, customConstellation.c_str());
    else
      library->cpp_init_stockfish(difficulty, thinkingTime);
  });
}

void StockFishAIController::ResetStockfishWithNewValues(float difficulty, float thinkingTime,
                                                        const std::string& customConstellation) {
  RestartAIWithNewValues(difficulty, thinkingTime, customConstellation);
}

void StockFishAIController::InitAIBoardFirstTime(float difficulty, float thinkingTime,
                                                 const std::string& customConstellation) {
  LogAndPassOn("StockFishAIController.InitAIBoardFirstTime", [&] {
    _hasAlreadyPlayed = true;
    auto library = EngineLibrary::Current();
    if (!customConstellation.empty())
      library->cpp_init_custom_stockfish(difficulty, thinkingTime, customConstellation.c_str());
    else
      library->cpp_init_stockfish(difficulty, thinkingTime);
  });
}

void StockFishAIController::RestartAIWithOldValues() { EngineLibrary::Current()->cpp_new_game(); }
void StockFishAIController::ResetStockgishWithOldValues() { EngineLibrary::Current()->cpp_new_game(); }

// Numbers squares as x * 8 + y, so {3, 4} is 28. Negative coordinates count as 0, which makes {-1,
// 5} square 5; there is no upper limit.
int StockFishAIController::GetStockPositionFromBoardPosition(BoardPosition p) {
  return std::max(p.x, 0) * 8 + std::max(p.y, 0);
}

// Reverses the numbering for 0..63: 28 gives {3, 4} again.
BoardPosition StockFishAIController::GetBoardPositionFromStockPosition(int s) { return {s / 8, s % 8}; }

// The library's position follows the match through this handler; a search result is not applied to
// it elsewhere in this class. What specialNumber means depends on the move type: the side for
// castling, the piece type for a promotion. En passant passes on the start square alone.
void StockFishAIController::SimulateMove(BoardPosition fromVector, BoardPosition toVector, SpecialMoves moveType,
                                         int specialNumber) {
  LogAndPassOn("StockFishAIController.SimulateMove", [&] {
    auto library = EngineLibrary::Current();
    const int from = GetStockPositionFromBoardPosition(fromVector);
    const int to = GetStockPositionFromBoardPosition(toVector);
    switch (moveType) {
      case SpecialMoves::Castle:
        library->cpp_castle_move(specialNumber);
        break;
      case SpecialMoves::EnPassant:
        library->cpp_enpassant_move(from);
        break;
      case SpecialMoves::Promotion:
        library->cpp_promotion_move(from, to, specialNumber);
        break;
      default:
        library->cpp_call_move(from, to);
        break;
    }
  });
}

void StockFishAIController::MakeMove() {
  LogAndPassOn("StockFishAIController.MakeMove", [&] {
    if (GameManager::ActivePlayer() != this) {
      // If the other side has the first turn, the flag is used up here, and the computer's first
      // turn in a scripted line is already searched.
      _firstRound = false;
      return;
    }
    // Nobody taps the computer's pieces for it; its own taps do not go through the pointer.
    if (Board* board = _board.get())
      for (Tile* t : board->Tiles()) t->IsClickable = false;

    Puzzle* record = PlayerOptions::ChosenPuzzle();
    const bool scripted =
        PlayerOptions::ChosenGameMode() == GameModes::Puzzle && record && !record->GetMoves().empty();
    // With 3 rounds allowed, 3 remaining means the line has not begun and 0 that it is used up;
    // only 1 and 2 go on.
    if (scripted && (MaxRounds::RemainingRounds() >= PlayerOptions::MaxRounds() || MaxRounds::RemainingRounds() <= 0))
      return;  // before the line's first move, or after the last allowed one
    if (!scripted) {
      StockfishEnginePerformAnalysis();
      return;
    }
    if (_firstRound) {
      _firstRound = false;  // the match controller plays the line's opening move
      return;
    }
    StockfishEnginePerformAnalysis();
  });
}

void StockFishAIController::StockfishEnginePerformAnalysis() {
  LogAndPassOn("StockFishAIController.StockfishEnginePerformAnalysis", [&] {
    SearchThreads& searches = Searches();
    // Collects finished threads only, so the main thread does not wait for a search still running.
    searches.Reap(false);
    auto done = std::make_shared<std::atomic<bool>>(false);
    // The worker carries a Ref and not a bare pointer, because the player can be gone before the
    // search ends. The flag is set after MakeMoveTask, so a thread that counts as finished has
    // already queued its result.
    std::thread thread([self = Ref<StockFishAIController>(this), done]() mutable {
      MakeMoveTask(std::move(self));
      done->store(true);
    });
    std::lock_guard lock(searches.mutex);
    searches.entries.push_back({std::move(thread), std::move(done)});
  });
}

// On the worker thread: only the search; the controller is not touched here.
void StockFishAIController::MakeMoveTask(Ref<StockFishAIController> controller) {
  const int move = EngineLibrary::Current()->cpp_search_move();
  // The Ref is resolved on the main thread, where the controller may be used.
  MainThreadDispatcher::Enqueue([controller = std::move(controller), move] {
    if (StockFishAIController* c = controller.get())
      c->ResultArrived(move);
    else
      Log::Debug("an engine move arrived after its player was gone; dropped");
  });
}

void StockFishAIController::ResultArrived(int move) {
  // A player that is destroyed or inactive by now drops the result without a log line.
  if (_gameobjectIsDestroyed || !gameObject()->ActiveInHierarchy()) return;
  StartSequence(VisualizeMoveMent(move));
}

// Conditions are checked before the pause and again after it, since the match can end or the
// player disappear in between. The turn itself is checked only after the pause.
Sequence StockFishAIController::VisualizeMoveMent(int move) {
  const int from = StockfishDemo::from_sq(move);
  const int to = StockfishDemo::to_sq(move);
  Board* board = _board.get();
  if (!board || board->Tiles().empty()) co_return;
  // The search began with the turn, before the match saw the mate (or another end): nothing is owed.
  if (GameManagerData::EndReason != MatchEndReasons::None) {
    Log::Debug("{}'s search ended after the match had ended; nothing played", PlayerName());
    co_return;
  }
  // The squares decoded above are used only past this check; a result that is no move ends here
  // with its reason logged.
  if (!StockfishDemo::IsMove(move)) {
    Log::Warning("{} plays nothing this turn: {}", PlayerName(), WhyNoMove(move));
    co_return;
  }
  co_await Wait(0.5 * PlayerOptions::TurnWaitScale());
  if (_gameobjectIsDestroyed) co_return;
  if (GameManagerData::EndReason != MatchEndReasons::None) co_return;
  if (GameManager::ActivePlayer() != this) {
    Log::Warning("{}'s move {}→{} came after its turn had passed; not played", PlayerName(), from, to);
    co_return;
  }
  StartSequence(VisualizeMoveFromVectors(GetBoardPositionFromStockPosition(from), GetBoardPositionFromStockPosition(to)));
}

Sequence StockFishAIController::VisualizeMoveFromVectors(BoardPosition fromVector, BoardPosition toVector) {
  // Held as Refs and tested again after each pause, because a tile can be destroyed while the
  // sequence waits.
  Ref<Tile> fromTile, toTile;
  if (Board* board = _board.get())
    for (Tile* tile : board->Tiles()) {
      if (tile->NumberOnBoard == fromVector) fromTile = tile;
      if (tile->NumberOnBoard == toVector) toTile = tile;
    }
  // The pauses shrink with the player's scene speed (1x: 0.2 s).
  const double pause = 0.2 * PlayerOptions::TurnWaitScale();
  // Changes the start tile once and the target tile twice. At 1x, counted from the beginning of
  // VisualizeMoveMent, that is after about 0.5, 0.7 and 0.9 seconds.
  if (fromTile) fromTile->ChangeState();
  co_await Wait(pause);
  if (toTile) toTile->ChangeState();
  co_await Wait(pause);
  if (toTile) toTile->ChangeState();
}

int StockFishAIController::RunningSearches() { return Searches().Running(); }

// Blocks until every search has ended. Their results are queued by then, but the dispatcher has
// yet to deliver them.
void StockFishAIController::WaitForSearches() { Searches().Reap(true); }

void StockFishAIController::StopSearches() {
  // Releasing ends a running search early, so the join below need not wait out the full thinking
  // time. With no search running, the library's game is left alone.
  if (Searches().Running() > 0) EngineLibrary::Current()->cpp_release_resource();
  Searches().Reap(true);
}

void StockFishAIController::ResetForNewProcess() {
  // Waits first, so that no search of the old run is still using the library when the next set-up
  // counts as the first.
  WaitForSearches();
  _hasAlreadyPlayed = false;
}

}  // namespace rb
