// Whole matches against the real engine library and the real stockfish, on the deterministic
// clock: game time stands still while the engine thinks, so the same timelines hold as with
// people. Every move the board plays must be accepted by the library.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <string>
#include <thread>

#include "e2e/EngineAgreement.h"
#include "engine/StockFishAIController.h"
#include "engine/StockfishDemo.h"
#include "match/MatchWorld.h"
#include "menus/TradePieceMenu.h"
#include "platform/core/Log.h"
#include "platform/core/MainThreadDispatcher.h"

namespace rb::testing {
namespace {

using namespace std::chrono_literals;

class EngineMatch : public MatchWorld {
 public:
  void SetUp() override {
    if (!StockfishDemo::IsAvailable()) GTEST_SKIP() << StockfishDemo::LoadError();
    MatchWorld::SetUp();
    StockFishAIController::ResetForNewProcess();
    MainThreadDispatcher::Clear();
    extraSetUp = [this] {
      gm->AIController = Template("Engine", [](GameObject& go) { go.AddComponent<StockFishAIController>(); });
      GameObject::Create("TradePieceMenu")->AddComponent<TradePieceMenu>();
      GameObject::Create("Round limit")->AddComponent<MaxRounds>();
    };
  }
  void TearDown() override { StockFishAIController::StopSearches(); }

  // Runs the match until the turn ends or the match ends. While the engine thinks the game
  // clock stands still (real time passes, up to a minute).
  bool NextTurn(double maxGameSeconds = 15) {
    const std::size_t rounds = journal.rounds.size(), ended = journal.ended.size();
    const double until = driver.Now() + maxGameSeconds;
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (journal.rounds.size() == rounds && journal.ended.size() == ended) {
      if (StockFishAIController::RunningSearches() > 0) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(1ms);
        continue;
      }
      if (driver.Now() > until) return false;
      driver.Step();
    }
    return true;
  }

  // The person's move: a preferred one when it is legal here, else the first legal one.
  void PlayHumanMove(std::vector<std::pair<const char*, const char*>>& preferred) {
    for (auto it = preferred.begin(); it != preferred.end(); ++it) {
      Tile* from = TileAt(it->first);
      auto targets = board()->GetMoveableFields(from->NumberOnBoard);
      if (from->Piece && targets && std::find(targets->begin(), targets->end(), Sq(it->second)) != targets->end()) {
        auto [f, t] = *it;
        preferred.erase(preferred.begin(), it + 1);
        Play(f, t);
        return;
      }
    }
    for (Tile* tile : board()->Tiles()) {
      if (tile->ActualState != TileStates::Selectable) continue;
      auto targets = board()->GetMoveableFields(tile->NumberOnBoard);
      if (!targets || targets->empty()) continue;
      tile->ChangeState();
      for (Tile* t : board()->Tiles())
        if (t->NumberOnBoard == targets->front()) {
          t->ChangeState();
          t->ChangeState();
        }
      return;
    }
    FAIL() << "the person has no move although the match goes on";
  }

  // The library's game is the board's: as many moves, the same placement. Stops the match
  // first (no more taps) and lets the last search end.
  void ExpectLibraryInStep(std::size_t boardMoves) {
    GameManagerData::GameIsPaused = true;
    StockFishAIController::WaitForSearches();
    driver.Step();
    std::string moves = StockfishDemo::Moves().value_or("<none>");
    EXPECT_EQ(WordCount(moves), static_cast<int>(boardMoves)) << moves;
    std::string fen = StockfishDemo::Fen().value_or("");
    EXPECT_EQ(fen.substr(0, fen.find(' ')), FenPlacement(*board()->MyBoardModel()));
  }

  // Library warnings that mean a report was refused or a move dropped.
  static int Refusals(const ScopedLogCapture& log) {
    return log.Count("ignored the report", LogLevel::Warning) + log.Count("dropped the move", LogLevel::Warning);
  }
};

TEST_F(EngineMatch, APersonPlaysWhiteByTapsAndTheEngineAnswersUntilTheEnd) {
  ScopedLogCapture log(LogLevel::Info);
  PlayerOptions::SetDifficulty(30);
  // White can only push pawns while Black's rooks look at the back rank.
  Start("3rr1k1/5ppp/8/8/8/8/P4PPP/6K1 w - - 0 1", GameModes::SinglePlayer);
  ASSERT_TRUE(gm->Player1()->IsHuman());
  ASSERT_FALSE(gm->Player2()->IsHuman());
  std::vector<std::pair<const char*, const char*>> preferred = {{"a2", "a3"}, {"a3", "a4"}, {"h2", "h3"}, {"a4", "a5"}};
  int engineMoves = 0;
  for (int ply = 0; ply < 120 && journal.ended.empty(); ++ply) {
    if (GameManager::ActivePlayer()->IsHuman()) {
      if (ply >= 100) {  // a long game: give up, which ends it too
        GameManager::GameEnded.Raise(GameManager::ActivePlayer());
        break;
      }
      PlayHumanMove(preferred);
    } else {
      ++engineMoves;
    }
    ASSERT_TRUE(NextTurn()) << "ply " << ply << " never ended";
  }
  ASSERT_EQ(journal.ended.size(), 1u) << "the match ended once";
  EXPECT_GT(engineMoves, 0);
  ExpectLibraryInStep(journal.moves.size());
  EXPECT_EQ(Refusals(log), 0) << "every reported move was accepted";
}

TEST_F(EngineMatch, ThreeSimulationsBackToBackEachToItsEnd) {
  ScopedLogCapture log(LogLevel::Info);
  PlayerOptions::SetDifficulty(60);
  // Two rooks and castling rights against a lone king: the engine mates in a few moves.
  Start("4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", GameModes::Simulation);
  for (int match = 0; match < 3; ++match) {
    SCOPED_TRACE("match " + std::to_string(match + 1));
    for (int ply = 0; ply < 200 && journal.ended.empty(); ++ply) ASSERT_TRUE(NextTurn()) << "ply " << ply;
    ASSERT_EQ(journal.ended.size(), 1u) << "the simulation never ended";
    ExpectLibraryInStep(journal.moves.size());
    EXPECT_EQ(Refusals(log), 0);
    journal.moves.clear();
    journal.ended.clear();
    gm->ClearGame();
    driver.Step();
    GameManagerData::GameIsPaused = false;
    gm->InitGameManager();
    driver.Step();
  }
}

// A position with Black to move, against the computer and watched: White opens all the same,
// so the engine must search for White. Told Black was to move, it found only black moves,
// which no tile of White's took, and the match stood still.
class BlackToMove : public EngineMatch, public ::testing::WithParamInterface<GameModes> {};

TEST_P(BlackToMove, WhiteOpensAndTheMatchGoesOn) {
  ScopedLogCapture log(LogLevel::Info);
  PlayerOptions::SetDifficulty(20);
  Start("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", GetParam());
  ASSERT_FALSE(GameManager::ActivePlayer()->IsHuman());
  ASSERT_EQ(GameManager::ActivePlayer()->PlayerColor, PlayerColors::WhitePlayer);
  std::vector<std::pair<const char*, const char*>> preferred = {{"e7", "e5"}, {"b8", "c6"}, {"g8", "f6"}};
  for (int ply = 0; ply < 6 && journal.ended.empty(); ++ply) {
    if (GameManager::ActivePlayer()->IsHuman()) PlayHumanMove(preferred);
    ASSERT_TRUE(NextTurn()) << "ply " << ply << " never ended";
  }
  ASSERT_GE(journal.moves.size(), 6u);
  EXPECT_LE(journal.moves.front().from.x, 1) << "a white piece made the first move";
  ExpectLibraryInStep(journal.moves.size());
  EXPECT_EQ(Refusals(log), 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, BlackToMove, ::testing::Values(GameModes::SinglePlayer, GameModes::Simulation),
                         [](const ::testing::TestParamInfo<GameModes>& mode) {
                           return std::string(mode.param == GameModes::SinglePlayer ? "AgainstTheComputer" : "Watched");
                         });

TEST_F(EngineMatch, AResultArrivingAfterTheMatchWasLeftTapsNothing) {
  PlayerOptions::SetDifficulty(100);  // a long search
  Start("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1", GameModes::SinglePlayer);
  ASSERT_FALSE(GameManager::ActivePlayer()->IsHuman());
  ASSERT_EQ(StockFishAIController::RunningSearches(), 1);
  gm->ClearGame();
  Destroy(gm->gameObject());
  driver.Step();
  StockFishAIController::WaitForSearches();
  driver.RunFor(2.0);
  EXPECT_TRUE(journal.moves.empty());
  EXPECT_EQ(MainThreadDispatcher::PendingCount(), 0);
}

TEST_F(EngineMatch, TheGameGoesOnWhenTheEngineProcessIsKilled) {
  ScopedLogCapture log(LogLevel::Info);
  PlayerOptions::SetDifficulty(30);
  Start(kStartFen, GameModes::Simulation);
  for (int ply = 0; ply < 4; ++ply) ASSERT_TRUE(NextTurn());
  int pid = StockfishDemo::EnginePid();
  ASSERT_GT(pid, 0);
  ASSERT_EQ(::kill(pid, SIGKILL), 0);
  // Between two moves, then once more while it may be thinking.
  for (int ply = 0; ply < 4 && journal.ended.empty(); ++ply) ASSERT_TRUE(NextTurn()) << "after the kill, ply " << ply;
  while (StockFishAIController::RunningSearches() == 0 && journal.ended.empty()) driver.Step();
  if (int again = StockfishDemo::EnginePid(); again > 0 && again != pid) ::kill(again, SIGKILL);
  for (int ply = 0; ply < 4 && journal.ended.empty(); ++ply) ASSERT_TRUE(NextTurn()) << "after the second kill, ply " << ply;
  ExpectLibraryInStep(journal.moves.size());
  EXPECT_EQ(Refusals(log), 0);
  EXPECT_GE(journal.moves.size(), 12u);
}

}  // namespace
}  // namespace rb::testing
