// The engine test board's logic with a recording engine: the board it builds, drops, captures,
// restart, the engine's numbers, the custom position, the engine's move and the undo.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "match/ChessGame.h"
#include "match/ChessTile.h"
#include "match/InitializeChessTile.h"
#include "platform/core/Core.h"
#include "platform/core/FrameDriver.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/Selectable.h"

namespace rb::testing {
namespace {

// Remembers every call; a search answers `answer`.
class RecordingEngine : public ChessEngineCalls {
 public:
  // Whole doubles print without a decimal point, so skill 10 and time 1000 are noted as "init 10
  // 1000", the form the expectations use.
  void cpp_init_stockfish(double skill, double time) override { Note(fmt::format("init {} {}", skill, time)); }
  void cpp_init_custom_stockfish(double skill, double time, const std::string& fen) override {
    Note(fmt::format("custom {} {} {}", skill, time, fen));
  }
  void cpp_release_resource() override { Note("release"); }
  void cpp_call_move(int from, int to) override { Note(fmt::format("move {} {}", from, to)); }
  void cpp_undo_move() override { Note("undo"); }
  int cpp_search_move() override {
    Note("search");
    return answer;
  }
  // A result holds the target square in bits 0 to 5 and the origin in bits 6 to 11. Either of bits
  // 16 and 17 marks an answer that is no move, and so do equal squares. For example, 52 * 64 + 36
  // = 3364 reads back as 52 and 36.
  bool IsMove(int result) const override { return (result & 0x30000) == 0 && (result >> 6 & 63) != (result & 63); }

  // Returns a copy made under the lock, because the search notes its call from a worker thread
  // while the test reads the list.
  std::vector<std::string> Calls() {
    std::lock_guard lock(mutex_);
    return calls_;
  }
  void Forget() {
    std::lock_guard lock(mutex_);
    calls_.clear();
  }
  // The default has bit 16 set, so a search for which the test chose no answer moves nothing.
  // Tests set it before they start a search.
  int answer = 0x10000;

 private:
  void Note(std::string call) {
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(call));
  }
  std::mutex mutex_;
  std::vector<std::string> calls_;
};

// Squares count from a1 = 0 along the rank, so h1 is 7, e2 is 12 and h8 is 63.
int Encoded(int from, int to) { return from * 64 + to; }

// Builds the scene in code, with empty objects in place of the artwork, and drives ChessGame
// through the methods its buttons and pointer events would call. The tests then compare three
// things: the game's piece map, the positions and active state of the objects, and the calls noted
// by the engine. The fixture and the game share one engine object, so the test can read the calls
// and set the next answer.
class EngineTestBoard : public ::testing::Test {
 protected:
  void SetUp() override {
    GameObject* cam = GameObject::Create("Camera");
    cam->AddComponent<Camera>([](Camera& c) { c.SetOrthographicSize(1.25f); });
    GameObject* root = GameObject::Create("Board");
    auto plain = [](const std::string& name) { return Template(name, [](GameObject&) {}); };
    auto* builder = root->AddComponent<InitializeChessTile>([&](InitializeChessTile& b) {
      // Each square's look leaves a child named after it.
      auto look = [](const std::string& name) {
        return Template("square", [name](GameObject& go) { GameObject::Create(name, go.transform()); });
      };
      b.blackTile = look("dark");
      b.whiteTile = look("light");
      // The templates carry FEN letters as names, upper case for White, so a test can tell a piece
      // by its object's name.
      b.wPawn = plain("P"), b.wKnight = plain("N"), b.wBishop = plain("B");
      b.wRook = plain("R"), b.wQueen = plain("Q"), b.wKing = plain("K");
      b.bPawn = plain("p"), b.bKnight = plain("n"), b.bBishop = plain("b");
      b.bRook = plain("r"), b.bQueen = plain("q"), b.bKing = plain("k");
    });
    auto field = [](const std::string& name) { return GameObject::Create(name)->AddComponent<TextInput>(); };
    auto button = [](const std::string& name) { return GameObject::Create(name); };
    game = root->AddComponent<ChessGame>([&](ChessGame& g) {
      g.mainCamera = cam->GetComponent<Camera>();
      g.initializeChessTile = builder;
      g.difficultyLevelInput = field("skill");
      g.thinkingTimeInput = field("time");
      g.customFenInput = field("fen");
      g.initStockfishButton = button("init");
      g.stockfishMoveButton = button("move");
      g.restartGameButton = button("restart");
      g.undoMoveButton = button("undo");
      g.undoMovePanel = button("confirm");
      g.engine = engine;
    });
    // Puts the buttons into the state before the engine runs; only the init button stays visible.
    // Without this, the test that they appear on start would prove nothing.
    for (GameObject* hidden : {game->stockfishMoveButton.get(), game->restartGameButton.get(),
                               game->undoMoveButton.get(), game->undoMovePanel.get()})
      hidden->SetActive(false);
    driver.Step();  // Start builds the board
  }

  GameObject* PieceOn(int square) {
    auto found = game->pieces.find(square);
    return found == game->pieces.end() ? nullptr : found->second.get();
  }
  Vec3 ScreenSquare(int square) { return ChessGame::OnScreenPlane(game->tiles.at(square)); }
  Vec3 Where(GameObject* piece) { return piece->transform()->Position(); }
  // A drag from one square released over another (-1: off the board), as the pointer wiring does it.
  void Drop(int from, int target) {
    // The order matters: the button must be held for a frame before the piece is picked up, and
    // the target must be set before the release, since the frame after the release carries out the
    // drop.
    input.PressPointer({10, 10});
    driver.Step();
    game->DragPiece(from);
    game->SetCurrentTargetedTile(target);
    input.ReleasePointer({10, 10});
    driver.Step();
  }
  // The search runs on a worker thread: wait for its answer in real time, a frame at a time.
  bool WaitForAnswer() {
    // Sleeps at least a millisecond per round, so it gives up after 5000 rounds, a little over
    // five seconds at the earliest, and returns false. The Step in each round gives the game a
    // frame in which to take over the answer.
    for (int i = 0; i < 5000 && game->IsSearching(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      driver.Step();
    }
    return !game->IsSearching();
  }
  // Clears the calls made by the start, so that a test sees only those caused by its own actions.
  void StartEngine() {
    game->SetStockfish();
    engine->Forget();
  }

  // The driver is declared first because the input system takes its runtime. Members are built in
  // this order and destroyed in reverse.
  FrameDriver driver{1.0 / 60.0};
  InputSystem input{&driver.runtime()};
  std::shared_ptr<RecordingEngine> engine = std::make_shared<RecordingEngine>();
  Ref<ChessGame> game;
};

TEST_F(EngineTestBoard, BuildsSixtyFourSquaresAndTheStartPosition) {
  ASSERT_EQ(game->tiles.size(), 64u);
  // Tiles are 0.25 apart, centred on the origin: x = 0.875 - 0.25 * file and z = 0.875 - 0.25 *
  // rank, both counted from 0. Square 7 is file 7, rank 0, hence x = -0.875.
  EXPECT_EQ(game->tiles.at(0), Vec3(0.875f, -0.02f, 0.875f));
  EXPECT_EQ(game->tiles.at(7), Vec3(-0.875f, -0.02f, 0.875f));
  EXPECT_EQ(game->tiles.at(63), Vec3(-0.875f, -0.02f, -0.875f));
  for (int n : {0, 1, 8, 9, 36, 63}) {
    GameObject* square = driver.runtime().FindObjectByName(std::to_string(n));
    ASSERT_NE(square, nullptr) << n;
    ASSERT_NE(square->GetComponent<ChessTile>(), nullptr);
    EXPECT_EQ(square->GetComponent<ChessTile>()->index, n);
    EXPECT_EQ(Where(square), ScreenSquare(n));
  }
  auto look = [&](int n) { return driver.runtime().FindObjectByName(std::to_string(n))->transform()->Children().at(0)->gameObject()->name(); };
  EXPECT_EQ(look(0), "dark");  // a1
  EXPECT_EQ(look(1), "light");
  EXPECT_EQ(look(8), "light");
  EXPECT_EQ(look(9), "dark");
  EXPECT_EQ(look(63), "dark");  // h8
  // White at the bottom left as White sees the board.
  EXPECT_LT(ScreenSquare(0).x, 0);
  EXPECT_LT(ScreenSquare(0).y, 0);
  EXPECT_GT(ScreenSquare(63).x, 0);
  EXPECT_GT(ScreenSquare(63).y, 0);
  EXPECT_NEAR(ScreenSquare(1).x - ScreenSquare(0).x, 0.25f, 1e-6);

  const std::vector<std::pair<std::vector<int>, std::string>> table = {
      {{0, 7}, "R"}, {{56, 63}, "r"}, {{1, 6}, "N"}, {{57, 62}, "n"}, {{2, 5}, "B"}, {{58, 61}, "b"},
      {{3}, "Q"},    {{59}, "q"},     {{4}, "K"},    {{60}, "k"},
      {{8, 9, 10, 11, 12, 13, 14, 15}, "P"}, {{48, 49, 50, 51, 52, 53, 54, 55}, "p"}};
  for (const auto& [squares, name] : table)
    for (int n : squares) {
      ASSERT_NE(PieceOn(n), nullptr) << n;
      EXPECT_EQ(PieceOn(n)->name(), name) << n;
      // Pieces are placed from height 0 and tiles from -0.02, so their projected depths may
      // differ. That is why later checks compare a piece with its square by xy() only.
      EXPECT_EQ(Where(PieceOn(n)), ChessGame::OnScreenPlane({game->tiles.at(n).x, 0, game->tiles.at(n).z}));
    }
  EXPECT_EQ(game->pieces.size(), 32u);
  EXPECT_EQ(game->initialPiecePosition, game->pieces);
}

// The victim is given by its square before the drop, because the test has to take hold of that
// piece before the mover replaces it in the map.
struct DropCase {
  std::string name;
  int from, target;
  bool moves;
  int victim;  // -1: none
};

TEST_F(EngineTestBoard, DropsAndCaptures) {
  const std::vector<DropCase> cases = {
      {"released off the board goes back", 12, -1, false, -1},
      {"released on its own square goes back", 12, 12, false, -1},
      {"onto an empty square is a move", 12, 28, true, -1},
      {"onto the other colour hides the victim", 3, 51, true, 51},
      {"onto its own colour hides that piece just the same", 0, 1, true, 1},
      {"no chess rule: a rook jumps over everything", 63, 32, true, -1},
  };
  StartEngine();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts each case from the full set of pieces. Restart itself calls the engine, so the calls
    // are cleared again afterwards.
    game->Restart();
    engine->Forget();
    // Both pieces are held by reference before the drop, because the map entries for their squares
    // change with it.
    Ref<GameObject> mover = PieceOn(c.from);
    Ref<GameObject> victim = c.victim >= 0 ? PieceOn(c.victim) : nullptr;
    input.MovePointer({0, 0});
    driver.Step();
    Drop(c.from, c.target);
    EXPECT_FALSE(game->selectedPiece.has_value());
    EXPECT_FALSE(game->isDragging);
    if (c.moves) {
      EXPECT_EQ(PieceOn(c.target), mover.get());
      EXPECT_EQ(PieceOn(c.from), nullptr);
      EXPECT_EQ(Where(mover.get()).xy(), ScreenSquare(c.target).xy());
      EXPECT_EQ(engine->Calls(), (std::vector<std::string>{fmt::format("move {} {}", c.from, c.target)}));
    } else {
      EXPECT_EQ(PieceOn(c.from), mover.get());
      EXPECT_EQ(Where(mover.get()).xy(), ScreenSquare(c.from).xy());
      EXPECT_TRUE(engine->Calls().empty());
    }
    if (victim) {
      // A captured piece leaves the map but its object is only switched off, which lets Restart
      // bring it back.
      EXPECT_FALSE(victim->ActiveSelf());
      EXPECT_EQ(game->pieces.size(), 31u);
    } else {
      EXPECT_EQ(game->pieces.size(), 32u);
    }
  }
}

TEST_F(EngineTestBoard, ADragMovesThePieceAThirdOfTheWayAFrameAt60Hz) {
  Ref<GameObject> pawn = PieceOn(12);
  const Vec3 start = Where(pawn.get());
  const Vec2 screen = game->mainCamera->WorldToScreenPoint({0.5f, 0.5f, 0});
  // The pointer position has to be taken in by a frame before DragPiece reads it.
  input.MovePointer(screen);
  driver.Step();
  game->DragPiece(12);
  EXPECT_TRUE(game->isDragging);
  ASSERT_TRUE(game->selectedPiece.has_value());
  EXPECT_EQ(game->selectedPiece->first, 12);
  const Vec3 pointer = game->mainCamera->ScreenToWorldPoint(screen);
  // One call closes a third of the gap between piece and pointer, on each axis. With a gap of 0.6
  // the piece would move 0.2.
  EXPECT_NEAR(Where(pawn.get()).x, start.x + (pointer.x - start.x) / 3, 1e-4);
  EXPECT_NEAR(Where(pawn.get()).y, start.y + (pointer.y - start.y) / 3, 1e-4);
  // Dragging over another piece keeps hold of the first.
  game->DragPiece(13);
  EXPECT_EQ(game->selectedPiece->first, 12);
}

TEST_F(EngineTestBoard, ADragBeforeTheEngineRunsGoesBackOnRelease) {
  Ref<GameObject> pawn = PieceOn(12);
  input.MovePointer({100, 100});
  driver.Step();
  // SetStockfish has not been called, so even a drop on an empty square is undone and the engine
  // hears nothing.
  Drop(12, 28);
  EXPECT_FALSE(game->isDragging);
  EXPECT_EQ(PieceOn(12), pawn.get());
  EXPECT_EQ(Where(pawn.get()).xy(), ScreenSquare(12).xy());
  EXPECT_TRUE(engine->Calls().empty());
}

TEST_F(EngineTestBoard, RestartAfterCapturesBringsEveryPieceBack) {
  StartEngine();
  const auto start = game->pieces;
  Drop(3, 51);   // white queen takes d7
  Drop(60, 3);   // the black king goes where the queen stood
  Drop(51, 59);  // queen takes the black queen
  Drop(0, 8);    // a rook takes its own pawn
  // Three of the four drops capture: the d7 pawn, the black queen and White's own a2 pawn. The
  // king's move to d1 finds the square already empty, so 32 - 3 = 29 remain.
  EXPECT_EQ(game->pieces.size(), 29u);
  engine->Forget();
  game->Restart();
  EXPECT_EQ(game->pieces, start);
  for (const auto& [n, piece] : game->pieces) {
    ASSERT_TRUE(piece) << n;
    EXPECT_TRUE(piece->ActiveSelf()) << n;
    EXPECT_EQ(Where(piece.get()).xy(), ScreenSquare(n).xy()) << n;
  }
  EXPECT_EQ(game->currentTargetTileIndex, -1);
  // Restart releases the engine and starts it again with the reset defaults 10 and 1000, not with
  // the 5 and 1 of the first start.
  EXPECT_EQ(engine->Calls(), (std::vector<std::string>{"release", "init 10 1000"}));
}

struct NumbersCase {
  std::string skill, time;
  std::string set, reset;  // the init calls of SetStockfish and of ResetStockfish
};

// The two fields count only as a pair: if either is empty, not a number or too large for a double,
// both values are replaced. The defaults are 5 and 1 for SetStockfish, 10 and 1000 for
// ResetStockfish. Surrounding spaces and negative numbers are accepted.
TEST_F(EngineTestBoard, TheEnginesNumbersFromTheFieldsOrTheTwoDefaultPairs) {
  const std::vector<NumbersCase> cases = {
      {"", "", "init 5 1", "init 10 1000"},
      {"12", "", "init 5 1", "init 10 1000"},
      {"", "300", "init 5 1", "init 10 1000"},
      {"12", "300", "init 12 300", "init 12 300"},
      {" -7.5 ", "2500", "init -7.5 2500", "init -7.5 2500"},
      {"twelve", "300", "init 5 1", "init 10 1000"},  // not numbers: the defaults, with a warning
      {"12", "1e999", "init 5 1", "init 10 1000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.skill + " / " + c.time);
    game->difficultyLevelInput->SetText(c.skill);
    game->thinkingTimeInput->SetText(c.time);
    engine->Forget();
    game->SetStockfish();
    game->ResetStockfish();
    EXPECT_EQ(engine->Calls(), (std::vector<std::string>{c.set, "release", c.reset}));
  }
}

TEST_F(EngineTestBoard, StartingTheEngineShowsItsButtons) {
  EXPECT_FALSE(game->hasGameStarted);
  game->SetStockfish();
  EXPECT_TRUE(game->hasGameStarted);
  EXPECT_FALSE(game->initStockfishButton->ActiveSelf());
  for (auto& b : {game->stockfishMoveButton, game->restartGameButton, game->undoMoveButton}) EXPECT_TRUE(b->ActiveSelf());
  EXPECT_FALSE(game->undoMovePanel->ActiveSelf());
}

TEST_F(EngineTestBoard, TheCustomPositionIsCheckedPlayedWith10And3000AndLaidOut) {
  game->SetCustomStockfish();
  // The FEN field is still empty here, so the built-in position is used.
  EXPECT_EQ(engine->Calls(), (std::vector<std::string>{std::string("custom 10 3000 ") + ChessGame::kCustomFEN}));
  EXPECT_TRUE(game->hasGameStarted);
  EXPECT_TRUE(game->stockfishMoveButton->ActiveSelf());
  // 1. e4 c5 2. Nf3
  ASSERT_NE(PieceOn(28), nullptr);
  EXPECT_EQ(PieceOn(28)->name(), "P");
  EXPECT_EQ(PieceOn(21)->name(), "N");
  EXPECT_EQ(PieceOn(34)->name(), "p");
  // The squares the three moves left: e2, g1 and c7.
  for (int empty : {12, 6, 50}) EXPECT_EQ(PieceOn(empty), nullptr) << empty;
  EXPECT_EQ(game->pieces.size(), 32u);
  // The custom position gets pieces of its own. The normal set is hidden, not destroyed, so that
  // Restart can show it again.
  for (auto& [n, piece] : game->initialPiecePosition) EXPECT_FALSE(piece->ActiveSelf()) << n;

  // Restart: the normal start again, the position's own pieces gone.
  std::vector<Ref<GameObject>> custom;
  for (auto& [n, piece] : game->pieces) custom.push_back(piece);
  game->Restart();
  // Gives the destruction of the custom pieces a frame to finish; after it, references to them
  // test as false.
  driver.Step();
  EXPECT_EQ(game->pieces, game->initialPiecePosition);
  for (auto& piece : custom) EXPECT_FALSE(piece);
}

TEST_F(EngineTestBoard, APositionThatCannotBePlayedIsRefusedBeforeTheEngineSeesIt) {
  // One position without any piece, one where Black has a second queen instead of a king, and one
  // with a letter that names no piece. A refusal must leave the board and the started flag
  // untouched, which lets the valid position below be accepted in the same scene.
  for (const std::string fen : {"8/8/8/8/8/8/8/8 w - - 0 1", "rnbqqbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1",
                                "xnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1"}) {
    SCOPED_TRACE(fen);
    game->customFenInput->SetText(fen);
    game->SetCustomStockfish();
    EXPECT_TRUE(engine->Calls().empty());
    EXPECT_FALSE(game->hasGameStarted);
    EXPECT_EQ(game->pieces, game->initialPiecePosition);
  }
  game->customFenInput->SetText("4k3/8/8/8/8/8/8/4K2R w K - 0 1");
  game->SetCustomStockfish();
  EXPECT_EQ(engine->Calls(), (std::vector<std::string>{"custom 10 3000 4k3/8/8/8/8/8/8/4K2R w K - 0 1"}));
  EXPECT_EQ(game->pieces.size(), 3u);
}

TEST_F(EngineTestBoard, TheEnginesMoveIsPlayedLikeADrop) {
  StartEngine();
  Drop(12, 28);  // e2e4
  Ref<GameObject> pawn = PieceOn(52);
  // 5 << 12 sets bits 12 and 14, above the two squares and below the no-move bits, so the answer
  // still reads as 52 to 36.
  engine->answer = Encoded(52, 36) | (5 << 12);  // e7e5 (higher bits are not read)
  engine->Forget();
  game->MoveFromStockfish();
  game->MoveFromStockfish();  // a second press while it thinks starts nothing
  ASSERT_TRUE(WaitForAnswer());
  EXPECT_EQ(PieceOn(36), pawn.get());
  EXPECT_EQ(PieceOn(52), nullptr);
  EXPECT_EQ(Where(pawn.get()).xy(), ScreenSquare(36).xy());
  // The single "search" shows that the second press was ignored. The engine is also told its own
  // move, just as it is told a dropped one.
  EXPECT_EQ(engine->Calls(), (std::vector<std::string>{"search", "move 52 36"}));
  EXPECT_EQ(game->currentTargetTileIndex, 36);
}

TEST_F(EngineTestBoard, AnswersThatNameNoMoveOrAStalePositionMoveNothing) {
  StartEngine();
  struct Case {
    std::string name;
    int answer;
    bool restartWhileThinking;
  };
  for (const auto& c : std::vector<Case>{{"a stopped search", 0x10000, false},
                                         {"no move", 0x20000, false},
                                         {"from an empty square", Encoded(28, 36), false},
                                         {"for a position restarted since", Encoded(52, 36), true}}) {
    SCOPED_TRACE(c.name);
    const auto before = game->pieces;
    engine->answer = c.answer;
    game->MoveFromStockfish();
    // Runs before the next frame, so the answer cannot have been played on the board yet.
    if (c.restartWhileThinking) game->Restart();
    ASSERT_TRUE(WaitForAnswer());
    EXPECT_EQ(game->pieces, before);
    // rfind with position 0 looks only at the beginning of the text, so this rejects "move ..."
    // while allowing "search", "release" and "init".
    for (const auto& call : engine->Calls()) EXPECT_EQ(call.rfind("move", 0), std::string::npos) << call;
    engine->Forget();
  }
}

TEST_F(EngineTestBoard, UndoAsksFirstAndChangesOnlyTheEngine) {
  StartEngine();
  Drop(12, 28);
  const auto after = game->pieces;
  engine->Forget();
  game->UndoStockfish();
  EXPECT_TRUE(game->undoMovePanel->ActiveSelf());
  game->DeniedUndoStockfish();
  EXPECT_FALSE(game->undoMovePanel->ActiveSelf());
  EXPECT_TRUE(engine->Calls().empty());

  ScopedLogCapture log;
  game->UndoStockfish();
  game->ConfirmUndoStockfish();
  EXPECT_FALSE(game->undoMovePanel->ActiveSelf());
  EXPECT_EQ(engine->Calls(), (std::vector<std::string>{"undo"}));
  EXPECT_EQ(log.Count("Undone Move Success"), 1);
  // The pawn stays on e4: confirming takes the move back in the engine but leaves the pieces on
  // the board where they are.
  EXPECT_EQ(game->pieces, after);
}

}  // namespace
}  // namespace rb::testing
