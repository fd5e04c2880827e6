// The "EngineTestBoard" scene with the real chess engine: a piece dragged with the pointer as a
// player drags it, the engine's answer on the board, the buttons and the undo question, and the
// pictures a person looks at (test-output/enginetestboard/).
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/StockfishDemo.h"
#include "match/ChessGame.h"
#include "platform/core/Core.h"
#include "platform/core/FrameDriver.h"
#include "platform/i18n/Localization.h"
#include "platform/input/Input.h"
#include "platform/render/ArtLibrary.h"
#include "platform/render/Camera.h"
#include "platform/render/SceneRenderer.h"
#include "platform/ui/Widgets.h"
#include "scenes/Scenes.h"
#include "support/TestSupport.h"

namespace rb::testing {
namespace {

class EngineTestBoardScene : public ::testing::Test {
 protected:
  void SetUp() override {
    if (auto problem = ArtLibrary::Get().CheckInstalled(); !problem.empty()) GTEST_SKIP() << problem;
    if (!StockfishDemo::IsAvailable()) GTEST_SKIP() << StockfishDemo::LoadError();
    Localization::ReadTables();
    Localization::SetLanguage("English");
    RegisterAllScenes(driver.runtime());
    driver.runtime().LoadSceneNow("EngineTestBoard");
    driver.StepFrames(2);  // the board builds itself when it starts
    game = FindObjectOfType<ChessGame>();
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(game->pieces.size(), 32u);
  }

  Vec2 ScreenOf(int square) { return Camera::Main()->WorldToScreenPoint(ChessGame::OnScreenPlane(game->tiles.at(square))); }
  GameObject* PieceOn(int square) {
    auto found = game->pieces.find(square);
    return found == game->pieces.end() ? nullptr : found->second.get();
  }
  void Press(const std::string& name) {
    GameObject* go = driver.runtime().FindObjectByName(name);
    ASSERT_NE(go, nullptr) << name;
    input.Tap(go->GetComponent<RectTransform>()->ScreenRect().Center());
    driver.Step();
  }
  // Presses on a square, moves the pointer in steps to `to` (a square, or a screen point) and,
  // unless `hold`, lets go there.
  void DragTo(int from, Vec2 to, bool hold = false) {
    const Vec2 start = ScreenOf(from);
    input.MovePointer(start);
    driver.Step();
    input.PressPointer(start);
    driver.Step();
    for (int i = 1; i <= 12; ++i) {
      input.MovePointer(start + (to - start) * (i / 12.0f));
      driver.Step();
    }
    driver.StepFrames(6);  // the piece catches up with the pointer
    if (hold) return;
    input.ReleasePointer(to);
    driver.Step();
  }
  bool WaitForTheEngine() {
    for (int i = 0; i < 8000 && game->IsSearching(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      driver.Step();
    }
    return !game->IsSearching();
  }
  void Shot(const std::string& file) {
    renderer->DrawFrame();
    renderer->Capture()->SavePng(OutputDir("enginetestboard") / file);
  }

  FrameDriver driver{1.0 / 60.0};
  InputSystem input{&driver.runtime()};
  std::unique_ptr<SceneRenderer> renderer = SceneRenderer::Offscreen(1280, 720);
  Ref<ChessGame> game;
};

TEST_F(EngineTestBoardScene, ADraggedPawnIsAMoveAndTheEngineAnswersOnTheBoard) {
  Shot("start.png");
  Press("Start engine");
  EXPECT_TRUE(game->hasGameStarted);
  EXPECT_FALSE(driver.runtime().FindObjectByName("Start engine")->ActiveSelf());

  Ref<GameObject> pawn = PieceOn(12);
  // Held over e3 near its border with e4, on its way.
  const Vec2 onTheWay = ScreenOf(20) + (ScreenOf(28) - ScreenOf(20)) * 0.4f + Vec2{18, 0};
  DragTo(12, onTheWay, /*hold=*/true);
  EXPECT_TRUE(game->isDragging);
  EXPECT_EQ(game->currentTargetTileIndex, 20);
  EXPECT_LT(Vec2::Distance(Camera::Main()->WorldToScreenPoint(pawn->transform()->Position()), onTheWay), 12.0f);
  Shot("mid-drag.png");
  for (int i = 1; i <= 6; ++i) {
    input.MovePointer(onTheWay + (ScreenOf(28) - onTheWay) * (i / 6.0f));
    driver.Step();
  }
  EXPECT_EQ(game->currentTargetTileIndex, 28);
  input.ReleasePointer(ScreenOf(28));
  driver.Step();
  EXPECT_EQ(PieceOn(28), pawn.get());
  EXPECT_EQ(StockfishDemo::Moves().value_or("?"), "e2e4");

  Press("Engine move");
  ASSERT_TRUE(WaitForTheEngine());
  const std::string moves = StockfishDemo::Moves().value_or("");
  ASSERT_EQ(moves.size(), 9u) << moves;  // "e2e4 xxxx": the engine's answer, reported back
  const int from = (moves[6] - '1') * 8 + (moves[5] - 'a'), to = (moves[8] - '1') * 8 + (moves[7] - 'a');
  EXPECT_EQ(PieceOn(from), nullptr) << moves;
  ASSERT_NE(PieceOn(to), nullptr) << moves;
  EXPECT_EQ(Camera::Main()->WorldToScreenPoint(PieceOn(to)->transform()->Position()).x, ScreenOf(to).x);
  Shot("engine-answered.png");
}

TEST_F(EngineTestBoardScene, APieceDroppedOffTheBoardOrOnThePanelGoesBack) {
  Press("Start engine");
  Ref<GameObject> knight = PieceOn(6);
  const Vec3 home = knight->transform()->Position();
  for (Vec2 away : {Vec2{4, 4}, Vec2{1100, 360}}) {  // the window's corner, the panel
    DragTo(6, away);
    EXPECT_EQ(PieceOn(6), knight.get());
    EXPECT_EQ(knight->transform()->Position(), home);
  }
  EXPECT_EQ(StockfishDemo::Moves().value_or("?"), "");
}

TEST_F(EngineTestBoardScene, UndoAsksFirstAndRestartBringsTheCapturedBack) {
  Press("Start engine");
  DragTo(11, ScreenOf(51));  // d2 takes d7: no rule is checked
  EXPECT_EQ(game->pieces.size(), 31u);
  Press("Undo");
  EXPECT_TRUE(driver.runtime().FindObjectByName("Undo question")->ActiveSelf());
  Shot("undo-question.png");
  Press("Undo no");
  EXPECT_FALSE(driver.runtime().FindObjectByName("Undo question")->ActiveSelf());
  Press("Restart");
  EXPECT_EQ(game->pieces, game->initialPiecePosition);
  for (const auto& [n, piece] : game->pieces) EXPECT_TRUE(piece->ActiveSelf()) << n;
}

TEST_F(EngineTestBoardScene, ThePositionButtonPlaysThePositionInTheField) {
  Press("Play from position");
  EXPECT_TRUE(game->hasGameStarted);
  ASSERT_NE(PieceOn(34), nullptr);  // c5
  // The engine plays the position in the field: placement and side to move.
  const std::string fen = StockfishDemo::Fen().value_or("?"), wanted = ChessGame::kCustomFEN;
  EXPECT_EQ(fen.substr(0, fen.find(' ') + 2), wanted.substr(0, wanted.find(' ') + 2));
  Shot("custom-position.png");
}

}  // namespace
}  // namespace rb::testing
