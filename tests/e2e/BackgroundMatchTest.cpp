// The main menu's background match with the real engine: match after match on the maps of the
// overworld, each ended by mate, a draw or the ply cap, every move accepted by the library.
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>
#include <vector>
#include <string>

#include "e2e/EngineAgreement.h"
#include "e2e/PlayWorldWithEngine.h"
#include "engine/StockFishAIController.h"
#include "engine/StockfishDemo.h"
#include "overworld/Map.h"
#include "platform/core/Log.h"
#include "platform/core/MainThreadDispatcher.h"
#include "positions/catalogue/Puzzle.h"
#include "scenes/mainmenu/BackgroundGameLoader.h"
#include "settings/display/TeamColors.h"

namespace rb::testing {
namespace {

class BackgroundMatch : public PlayWorldWithEngine {
 public:
  void SetUp() override {
    PlayWorldWithEngine::SetUp();
    if (IsSkipped()) return;
    PlayerOptions::SetDifficulty(4);  // 0.2 s a move
    PlayerOptions::SetSceneSpeed(4);
    driver.runtime().LoadSceneNow("MainMenu");
    loader = FindObjectOfType<BackgroundGameLoader>();
  }

  // Runs until the loader has started `match`; while an engine thinks the clock stands still.
  // At every end the library's game must be the board's.
  void RunUntilMatch(int match) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(240);
    bool checkedThisEnd = false;
    while (loader->MatchesStarted() < match) {
      ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "match " << loader->MatchesStarted() << " never ended";
      if (loader->BetweenMatches() && !checkedThisEnd && loader->_actualGameManager) {
        StockFishAIController::WaitForSearches();
        ExpectLibraryInStep();
        checkedThisEnd = true;
        plies.push_back(loader->PliesThisMatch());
      }
      if (!loader->BetweenMatches()) checkedThisEnd = false;
      if (StockFishAIController::RunningSearches() > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        continue;
      }
      driver.Step();
      if (GameObject* map = loader->_actualChosenMap.get()) maps.insert(map->GetComponent<Map>()->Identifier);
    }
  }
  // Steps until `done`; while an engine thinks the clock stands still.
  template <class Done>
  bool RunWithEngineUntil(Done done, double maxGameSeconds) {
    const double until = driver.Now() + maxGameSeconds;
    while (!done()) {
      if (StockFishAIController::RunningSearches() > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        continue;
      }
      if (driver.Now() > until) return false;
      driver.Step();
    }
    return true;
  }
  void ExpectLibraryInStep() {
    Board* board = loader->_actualGameManager->GetBoard();
    ASSERT_NE(board, nullptr);
    std::string moves = StockfishDemo::Moves().value_or("<none>");
    EXPECT_EQ(WordCount(moves), loader->PliesThisMatch()) << moves;
    std::string fen = StockfishDemo::Fen().value_or("");
    EXPECT_EQ(fen.substr(0, fen.find(' ')), FenPlacement(*board->MyBoardModel()));
  }
  static int Refusals(const ScopedLogCapture& log) {
    return log.Count("ignored the report", LogLevel::Warning) + log.Count("dropped the move", LogLevel::Warning);
  }

  BackgroundGameLoader* loader = nullptr;
  std::set<std::string> maps;
  std::vector<int> plies;  // of each ended match
};

TEST_F(BackgroundMatch, MatchesFollowEachOtherOnTheOverworldsMapsEndingAtThePlyCapAtTheLatest) {
  ScopedLogCapture log(LogLevel::Info);
  ASSERT_NE(loader, nullptr);
  loader->MaxPlies = 14;  // the cap of 300, shortened for the test
  driver.Step();
  EXPECT_EQ(PlayerOptions::ChosenGameMode(), GameModes::Simulation) << "engine against engine";
  RunUntilMatch(5);
  ASSERT_EQ(plies.size(), 4u);
  for (int n : plies) {
    EXPECT_GT(n, 0);
    EXPECT_LE(n, 14) << "no match goes past the cap";
  }
  EXPECT_EQ(Refusals(log), 0) << "every reported move was accepted";
  EXPECT_GE(maps.size(), 2u) << "the matches stand on random maps";
  EXPECT_LE(loader->PliesThisMatch(), 14);
  Shot("main-menu-background-match.png");
}

// Both sides were "player 2": the same team in the same dark colour on both sides.
TEST_F(BackgroundMatch, TheTwoSidesPlayTheirWorldsTwoTeamsInColoursThatDiffer) {
  ASSERT_NE(loader, nullptr);
  driver.Step();
  GameManager* gm = loader->_actualGameManager.get();
  ASSERT_NE(gm, nullptr);
  Player* one = gm->Player1();
  Player* two = gm->Player2();
  ASSERT_TRUE(one && two);
  EXPECT_EQ(one->PlayerNumber(), 1);
  EXPECT_EQ(two->PlayerNumber(), 2);
  auto* teams = loader->_actualChosenMap->GetComponent<MapTeams>();
  ASSERT_NE(teams, nullptr);
  EXPECT_EQ(one->ChoosenTeam.get(), teams->player1.get());
  EXPECT_EQ(two->ChoosenTeam.get(), teams->player2.get());
  MaterialPtr light = GameManager::SideMaterial(one), dark = GameManager::SideMaterial(two);
  ASSERT_TRUE(light && dark);
  EXPECT_FALSE(TeamColorChoice::LookAlike(light->GetColor(Material::kMainColor), dark->GetColor(Material::kMainColor)));
  // Every character wears its own side's material.
  int checked = 0;
  for (Tile* tile : gm->GetBoard()->Tiles()) {
    ChessPiece* c = AsChessPiece(tile->Piece.get());
    if (!c || !c->GetOwner()) continue;
    SpriteRenderer* r = c->GetComponentInChildren<SpriteRenderer>(true);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->GetMaterial(), c->GetOwner() == one ? light : dark);
    ++checked;
  }
  EXPECT_EQ(checked, 32);
}

// The colours chosen in the options are worn from the first match on (they were only after a
// match of the player's had recoloured the teams).
TEST_F(BackgroundMatch, TheSidesWearTheColoursChosenInTheOptions) {
  ColorCollection* shipped = ColorCollection::Shipped();
  ASSERT_NE(shipped, nullptr);
  const auto& schemes = shipped->GetColors();
  ASSERT_GE(schemes.size(), 2u);
  std::size_t second = 1;
  while (second < schemes.size() && TeamColorChoice::LookAlike(schemes[0].PrimaryColor, schemes[second].PrimaryColor)) ++second;
  ASSERT_LT(second, schemes.size());
  TeamColorChoice::Store(1, static_cast<int>(second));
  TeamColorChoice::Store(2, 0);
  driver.runtime().LoadSceneNow("MainMenu");
  loader = FindObjectOfType<BackgroundGameLoader>();
  ASSERT_NE(loader, nullptr);
  driver.Step();
  GameManager* gm = loader->_actualGameManager.get();
  ASSERT_TRUE(gm && gm->Player1() && gm->Player2());
  EXPECT_EQ(GameManager::SideMaterial(gm->Player1())->GetColor(Material::kMainColor), schemes[second].PrimaryColor);
  EXPECT_EQ(GameManager::SideMaterial(gm->Player2())->GetColor(Material::kMainColor), schemes[0].PrimaryColor);
}

// The main menu has no promotion choice: an engine's pawn on the last rank used to wait there
// for ever. Here the promotion is White's only move.
TEST_F(BackgroundMatch, AnEnginesPawnOnTheLastRankBecomesAQueenAndTheMatchGoesOn) {
  ScopedLogCapture log(LogLevel::Info);
  ASSERT_NE(loader, nullptr);
  loader->record->FEN = "8/P7/8/3k4/8/8/5q2/7K w - - 0 1";
  ASSERT_TRUE(RunWithEngineUntil([&] { return loader->PliesThisMatch() >= 2 || loader->BetweenMatches(); }, 30))
      << "the promotion never finished its turn";
  EXPECT_EQ(StockfishDemo::Moves().value_or("").rfind("a7a8q", 0), 0u) << StockfishDemo::Moves().value_or("");
  EXPECT_EQ(Refusals(log), 0);
}

TEST_F(BackgroundMatch, ADrawnPositionEndsAtOnceAndTheNextMatchStarts) {
  ASSERT_NE(loader, nullptr);
  loader->record->FEN = "4k3/8/8/8/8/8/8/4K3 w - - 0 1";  // kings alone: dead from the start
  RunUntilMatch(3);
  EXPECT_EQ(loader->PliesThisMatch(), 0);
}

// A side that never moves (here: the match paused under it) must not freeze the background.
TEST_F(BackgroundMatch, AMatchInWhichNobodyMovesGivesWayToTheNext) {
  ScopedLogCapture log(LogLevel::Info);
  ASSERT_NE(loader, nullptr);
  ASSERT_TRUE(RunWithEngineUntil([&] { return loader->PliesThisMatch() >= 2; }, 20)) << "the first match never got going";
  GameManagerData::GameIsPaused = true;  // no more taps
  RunUntilMatch(2);
  EXPECT_EQ(log.Count("nobody moved", LogLevel::Warning), 1);
  EXPECT_FALSE(GameManagerData::GameIsPaused) << "the next match plays";
  ASSERT_TRUE(RunWithEngineUntil([&] { return loader->PliesThisMatch() >= 1; }, 20)) << "the next match never got going";
}

}  // namespace
}  // namespace rb::testing
