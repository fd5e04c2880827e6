// The computer player against a stand-in library: how it starts the library, what it reports,
// when it searches, and how a result becomes three taps on the board.
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "engine/FakeEngineLibrary.h"
#include "engine/StockFishAIController.h"
#include "match/MatchWorld.h"
#include "menus/IngameMenu.h"
#include "menus/TradePieceMenu.h"
#include "platform/core/Log.h"
#include "platform/core/MainThreadDispatcher.h"

namespace rb::testing {
namespace {

// Plays matches with the computer as one or both players and checks the calls that reach the fake
// library, the moves on the board and the log. The fixture installs the fake and a template that
// builds the controller, and each test then scripts results before the search can return. Searches
// run on worker threads and their results come back through the main-thread dispatcher, so a test
// must let the search go, wait for it and then step frames before looking at the board. Tests that
// inspect a running search hold the fake before the match starts.
Template EngineTemplate() {
  return Template("Engine", [](GameObject& go) { go.AddComponent<StockFishAIController>(); });
}

class Opponent : public MatchWorld {
 public:
  void SetUp() override {
    MatchWorld::SetUp();
    // The controller and the dispatcher keep static state. Without these resets an earlier test
    // would decide whether the next first match releases the library, or leave its results
    // waiting.
    StockFishAIController::ResetForNewProcess();
    MainThreadDispatcher::Clear();
    EngineLibrary::Replace(fake);
    // A test that assigns its own hook replaces this one, so it has to set the controller template
    // again.
    extraSetUp = [this] { gm->AIController = EngineTemplate(); };
  }
  void TearDown() override {
    // The order matters: a held search cannot return, so waiting for it before letting it go would
    // hang. The fake is replaced only after the searches have ended.
    fake->Let();
    StockFishAIController::WaitForSearches();
    EngineLibrary::Replace(nullptr);
  }

  // A controller on its own, outside a match.
  StockFishAIController* LoneController() {
    auto* c = GameObject::Create("Engine")->AddComponent<StockFishAIController>();
    c->InitAI(nullptr);
    return c;
  }
  // Asks player 1 first, so with two computer players it returns that one. Null means neither
  // player is a computer.
  StockFishAIController* Engine() const {
    for (Player* p : {gm->Player1(), gm->Player2()})
      if (auto* c = dynamic_cast<StockFishAIController*>(p)) return c;
    return nullptr;
  }
  // Lets every search return and its result reach the main thread.
  void DeliverResults() {
    fake->Let();
    StockFishAIController::WaitForSearches();
  }

  std::shared_ptr<FakeEngineLibrary> fake = std::make_shared<FakeEngineLibrary>();
};

TEST_F(Opponent, DifficultyBecomesSkillAndTimeAndOnlyTheFirstMatchSkipsTheRelease) {
  struct Case {
    float difficulty;
    std::string fen;
    std::vector<std::string> calls;
  };
  const std::string fen = "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1";
  // The expected numbers fit skill = 0.4 * difficulty - 20 and time = 50 * difficulty: 50 gives 0
  // and 2500, 100 gives 20 and 5000. The order of the cases counts, because only the very first
  // start goes without a release.
  const Case cases[] = {
      {0, "", {"init -20 0"}},  // the first match of the process: no release
      {50, "", {"release", "init 0 2500"}},
      {100, fen, {"release", "init 20 5000 " + fen}},
  };
  for (const Case& c : cases) {
    StockFishAIController* engine = LoneController();
    // Drops anything recorded while the controller was created, so the comparison covers
    // InitAIBoard alone.
    fake->Forget();
    engine->InitAIBoard(c.difficulty, c.fen);
    EXPECT_EQ(fake->Calls(), c.calls) << "difficulty " << c.difficulty;
    EXPECT_TRUE(StockFishAIController::HasAlreadyPlayed());
    // Destroyed objects go at the end of the frame. Without the step the next controller could
    // find this one still there and leave the library alone.
    Destroy(engine->gameObject());
    driver.Step();
  }
  EXPECT_EQ(EngineStrength::FromDifficulty(57).time, 2850.0f);
}

TEST_F(Opponent, ASecondControllerLeavesTheLibraryAloneAndBothReportEveryMove) {
  // The hold must come before Start, because White's search begins with the match and could
  // otherwise finish before the checks below.
  fake->Hold();
  fake->Answer(FakeEngineLibrary::Result(12, 28));  // e2e4 for White's search
  Start(kStartFen, GameModes::Simulation);
  // The worker thread records the search, so the call list is complete only after this wait.
  ASSERT_TRUE(fake->WaitForSearches(1));
  EXPECT_EQ(fake->Calls(), std::vector<std::string>({"init -20 0 " + std::string(kStartFen), "search"}))
      << "player 1 starts the library";
  auto* second = dynamic_cast<StockFishAIController*>(gm->Player2());
  ASSERT_NE(second, nullptr);
  fake->Forget();
  second->InitAIBoard(50, "");
  EXPECT_TRUE(second->AnotherStockfishRunning());
  EXPECT_TRUE(fake->Calls().empty()) << "the second controller never touches the library";

  DeliverResults();
  ASSERT_TRUE(FinishTurn());
  // Both controllers write to the same fake, so one move on the board appears twice in its list.
  EXPECT_EQ(fake->Count("move 12 28"), 2) << "both controllers report the move";
  // Forget did not clear the search threads, so 2 means White's search plus Black's. No second
  // answer is scripted, so Black's search returns NoMove.
  EXPECT_TRUE(fake->WaitForSearches(2)) << "Black searches as its turn comes";
}

TEST_F(Opponent, AControllerOfAClearedMatchDoesNotCountAsSecond) {
  Start(kStartFen, GameModes::SinglePlayer);
  fake->Forget();
  gm->ClearGame();  // its players go at the end of the frame
  // No frame is stepped in between, so the old controller still exists while the new one starts.
  // It must not make the new one count as second, or neither library call would be recorded.
  gm->InitGameManager();
  EXPECT_EQ(fake->Calls(), std::vector<std::string>({"release", "init -20 0 " + std::string(kStartFen)}))
      << "a match set up right after a clear still gets a fresh library game";
  EXPECT_FALSE(Engine()->AnotherStockfishRunning());
}

TEST_F(Opponent, ReportsEachKindOfMoveWithTheLibrarysSquareNumbers) {
  struct Case {
    BoardPosition from, to;
    SpecialMoves kind;
    int extra;
    std::string call;
  };
  // A square number is row * 8 + column, counted from 0: e5 is row 4, column 4, so 36, and a7 is 6
  // * 8 + 0 = 48. The extra value is the side for castling and the piece kind for a promotion. En
  // passant reports the from-square alone.
  const Case cases[] = {
      {Sq("e2"), Sq("e4"), SpecialMoves::None, -1, "move 12 28"},
      {Sq("e1"), Sq("g1"), SpecialMoves::Castle, 0, "castle 0"},
      {Sq("e8"), Sq("c8"), SpecialMoves::Castle, 1, "castle 1"},
      {Sq("e5"), Sq("d6"), SpecialMoves::EnPassant, -1, "en passant 36"},
      {Sq("a7"), Sq("a8"), SpecialMoves::Promotion, 5, "promotion 48 56 5"},
      {Sq("b2"), Sq("b1"), SpecialMoves::Promotion, 2, "promotion 9 1 2"},
      {{-1, -3}, Sq("a2"), SpecialMoves::None, -1, "move 0 8"},  // a negative square counts as 0
  };
  // No match is needed: the controller hears the static MoveWasDone event, which the loop raises
  // by hand.
  LoneController();
  for (const Case& c : cases) {
    fake->Forget();
    GameManager::MoveWasDone.Raise(c.from, c.to, c.kind, c.extra);
    EXPECT_EQ(fake->Calls(), std::vector<std::string>{c.call});
  }
  // The way back: 28 = 3 * 8 + 4, which is row 3, column 4, or e4.
  EXPECT_EQ(StockFishAIController::GetBoardPositionFromStockPosition(28), Sq("e4"));
  EXPECT_EQ(StockFishAIController::GetBoardPositionFromStockPosition(63), Sq("h8"));
}

TEST_F(Opponent, ScriptedPuzzleTurnRules) {
  record.FEN = kStartFen;
  record.PossibleMovesString = "e2e4 e7e5 g1f3 b8c6";
  // The record is passed by pointer and changed again for each case, so the test relies on those
  // later changes being seen.
  PlayerOptions::SetChosenPuzzle(&record);
  PlayerOptions::SetMaxRounds(4);
  struct Case {
    GameModes mode;
    std::string line;
    int remaining;
    bool firstRoundPassed;  // another player had a turn before
    bool searches;
    const char* why;
  };
  // With a scripted line, the computer searches here only when 3 of the 4 rounds remain and
  // another player has already had a turn. The last two cases break one condition for being
  // scripted, the line or the puzzle mode, and then even a first turn with 4 remaining searches.
  const Case cases[] = {
      {GameModes::Puzzle, "e2e4 e7e5 g1f3 b8c6", 4, true, false, "the counter still equals the limit"},
      {GameModes::Puzzle, "e2e4 e7e5 g1f3 b8c6", 5, true, false, "the counter above the limit"},
      {GameModes::Puzzle, "e2e4 e7e5 g1f3 b8c6", 0, true, false, "the rounds are used up"},
      {GameModes::Puzzle, "e2e4 e7e5 g1f3 b8c6", 3, false, false, "its first turn is the recorded opening move"},
      {GameModes::Puzzle, "e2e4 e7e5 g1f3 b8c6", 3, true, true, "a later turn of the line"},
      {GameModes::Puzzle, "", 4, false, true, "a puzzle record without a line is not scripted"},
      {GameModes::SinglePlayer, "e2e4 e7e5 g1f3 b8c6", 4, false, true, "a skirmish is never scripted"},
  };
  auto* human = GameObject::Create("Human")->AddComponent<Player>();
  for (const Case& c : cases) {
    PlayerOptions::SetChosenGameMode(c.mode);
    record.PossibleMovesString = c.line;
    MaxRounds::SetRemainingRounds(c.remaining);
    StockFishAIController* engine = LoneController();
    // The controller must exist before the human's turn, or it could not notice that somebody else
    // has played.
    if (c.firstRoundPassed) GameManager::SetActivePlayer(human);
    fake->Forget();
    GameManager::SetActivePlayer(engine);
    // The search is recorded on its worker thread, so counting without this wait could miss it.
    // Nothing is held here, so the search ends by itself.
    StockFishAIController::WaitForSearches();
    EXPECT_EQ(fake->Count("search"), c.searches ? 1 : 0) << c.why;
    Destroy(engine->gameObject());
    driver.Step();
  }
  // After skipping its first scripted turn it plays the next one.
  PlayerOptions::SetChosenGameMode(GameModes::Puzzle);
  record.PossibleMovesString = "e2e4 e7e5 g1f3 b8c6";
  MaxRounds::SetRemainingRounds(3);
  StockFishAIController* engine = LoneController();
  fake->Forget();
  // This turn is skipped as the recorded opening and uses up the first round. Activating the same
  // player again counts as a new turn, so the single search counted at the end belongs to the
  // second activation.
  GameManager::SetActivePlayer(engine);
  EXPECT_FALSE(engine->FirstRound());
  GameManager::SetActivePlayer(engine);
  StockFishAIController::WaitForSearches();
  EXPECT_EQ(fake->Count("search"), 1);
}

// Black to move in a match against the computer: the person takes Black, the computer White,
// and White opens.
constexpr const char* kComputerOpens = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1";

TEST_F(Opponent, ShowsAResultAsThreeTapsStartingHalfASecondAfterItArrives) {
  fake->Hold();
  fake->Answer(FakeEngineLibrary::Result(12, 28));
  Start(kComputerOpens, GameModes::SinglePlayer);
  ASSERT_EQ(GameManager::ActivePlayer(), White());
  ASSERT_FALSE(White()->IsHuman());
  ASSERT_TRUE(fake->WaitForSearches(1));
  Tile* from = TileAt("e2");
  Tile* to = TileAt("e4");
  from->OnPointerPress();  // the person cannot move the computer's pieces
  EXPECT_EQ(from->ActualState, TileStates::Selectable);
  // One second is longer than the 0.9 seconds the three taps need, so an empty journal shows that
  // the taps wait for the result and not just for the clock.
  driver.RunFor(1.0);
  EXPECT_TRUE(journal.moves.empty()) << "nothing moves while the search runs";

  DeliverResults();
  driver.Step();  // the dispatcher hands the result over in this frame
  const double arrived = driver.Now();
  // -1 means not seen yet. The lambda runs repeatedly while frames pass, and the check for a
  // negative value keeps the first time each state appears.
  double selectedAt = -1, markedAt = -1;
  ASSERT_TRUE(driver.RunUntil(
      [&] {
        if (selectedAt < 0 && from->ActualState == TileStates::Selected) selectedAt = driver.Now();
        if (markedAt < 0 && to->ActualState == TileStates::MarkedToMove) markedAt = driver.Now();
        return !journal.moves.empty();
      },
      3.0));
  // Times are read once per frame, so each may be off by one frame. The small addition absorbs
  // rounding.
  const double frame = driver.FrameTime() + 1e-6;
  EXPECT_NEAR(selectedAt - arrived, 0.5, frame) << "the from-tile (1,4) first";
  EXPECT_NEAR(markedAt - arrived, 0.7, frame) << "then the to-tile (3,4)";
  EXPECT_NEAR(journal.moves[0].at - arrived, 0.9, frame) << "and the to-tile once more";
  EXPECT_EQ(journal.moves[0].from, Sq("e2"));
  EXPECT_EQ(journal.moves[0].to, Sq("e4"));
  EXPECT_NE(fake->SearchThreads().at(0), std::this_thread::get_id()) << "the search runs on a worker thread";
  ASSERT_TRUE(FinishTurn());
  EXPECT_EQ(fake->Count("move 12 28"), 1);
  EXPECT_EQ(GameManager::ActivePlayer(), Black());
}

TEST_F(Opponent, OnlyAPersonCanGiveUp) {
  fake->Hold();
  // No answer is scripted yet, and the hold keeps the computer's turn open while the button is
  // tried.
  Start(kComputerOpens, GameModes::SinglePlayer);
  auto* menu = GameObject::Create("Menus")->AddComponent<IngameMenu>();
  driver.Step();
  menu->Surrender();
  EXPECT_TRUE(journal.ended.empty()) << "the computer's turn ignores the button";
  // An answer can follow the start of the search, because the fake reads its script only after the
  // hold ends.
  fake->Answer(FakeEngineLibrary::Result(12, 28));
  DeliverResults();
  ASSERT_TRUE(FinishTurn());
  ASSERT_EQ(GameManager::ActivePlayer(), Black());
  menu->Surrender();
  ASSERT_EQ(journal.ended.size(), 1u);
  EXPECT_EQ(journal.ended[0].first, Black()) << "the person to move loses";
}

TEST_F(Opponent, ASearchWithoutAMoveTapsNothingAndSaysSoOnce) {
  // The third value is a move from e2 to e2, 12 * 64 + 12 = 780. It looks like a normal result but
  // must be refused like the two special ones.
  for (int result : {int(StockfishDemo::Stale), int(StockfishDemo::NoMove), FakeEngineLibrary::Result(12, 12)}) {
    ScopedLogCapture log;
    fake->Answer(result);
    Start(kComputerOpens, GameModes::SinglePlayer);
    StockFishAIController::WaitForSearches();
    // Well past the 0.9 seconds of a normal move, so a late tap would show up.
    driver.RunFor(2.0);
    EXPECT_TRUE(journal.moves.empty());
    EXPECT_EQ(TileAt("e2")->ActualState, TileStates::Selectable) << "not even the from-tile was tapped";
    EXPECT_EQ(log.Count("plays nothing this turn", LogLevel::Warning), 1) << result;
    // The manager goes too, and the step completes the removal, so the next round begins without
    // this match. The journal belongs to the fixture and has to be emptied by hand.
    gm->ClearGame();
    Destroy(gm->gameObject());
    driver.Step();
    journal.moves.clear();
  }
}

TEST_F(Opponent, AResultAfterTheMatchWasClearedDoesNothing) {
  // The match is gone while the search still runs...
  fake->Hold();
  fake->Answer(FakeEngineLibrary::Result(12, 28));
  Start(kComputerOpens, GameModes::SinglePlayer);
  gm->ClearGame();
  // The players leave at the end of the frame, so their absence can be checked only after this
  // step.
  driver.Step();
  EXPECT_EQ(FindObjectsOfType<StockFishAIController>(true).size(), 0u);
  DeliverResults();
  driver.RunFor(1.5);
  EXPECT_TRUE(journal.moves.empty());
  // Zero shows that the late result was taken from the queue and dropped, not left for a later
  // match.
  EXPECT_EQ(MainThreadDispatcher::PendingCount(), 0);

  // ... or goes during the half second before the taps.
  fake->Answer(FakeEngineLibrary::Result(12, 28));
  gm->InitGameManager();
  driver.Step();
  DeliverResults();
  // 0.3 seconds lies inside the half second before the first tap, so the clear hits a move that
  // has arrived but is not yet shown. The 1.5 seconds after it cover the time of all three taps.
  driver.RunFor(0.3);
  gm->ClearGame();
  driver.RunFor(1.5);
  EXPECT_TRUE(journal.moves.empty());
}

TEST_F(Opponent, TheComputersPawnBecomesAQueenWithoutTheChoice) {
  // Replaces the fixture's hook, so the controller template is set here again beside the menu.
  extraSetUp = [this] {
    gm->AIController = EngineTemplate();
    GameObject::Create("TradePieceMenu")->AddComponent<TradePieceMenu>();
  };
  fake->Answer(FakeEngineLibrary::Result(48, 56));  // a7a8
  Start("4k3/P7/8/8/8/8/8/4K3 b - - 0 1", GameModes::SinglePlayer);
  DeliverResults();
  ASSERT_TRUE(FinishTurn(5));
  // The promotion is still requested once, as for a person, but it completes without the test
  // choosing a piece. Kind 5 in the library call is the queen.
  ASSERT_EQ(journal.promotionRequests.size(), 1u);
  EXPECT_EQ(ModelAt("a8")->PieceType(), PieceTypes::Queen);
  EXPECT_EQ(fake->Count("promotion 48 56 5"), 1);
}

}  // namespace
}  // namespace rb::testing
