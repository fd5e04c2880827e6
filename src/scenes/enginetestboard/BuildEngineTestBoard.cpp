// The engine test board: a plain drag-and-drop board over the chess engine, with the panel
// that starts, asks and resets it.
#include <memory>

#include "match/ChessGame.h"
#include "match/InitializeChessTile.h"
#include "platform/core/Core.h"
#include "platform/render/ArtLibrary.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Widgets.h"
#include "scenes/Scenes.h"
#include "scenes/enginetestboard/DragLook.h"
#include "scenes/enginetestboard/EngineTestBoardBuilders.h"
#include "scenes/enginetestboard/StockfishCalls.h"

namespace rb {

namespace enginetestboard {
namespace {

GameObject* MakeTargetMarker(Transform* parent, const BoardLook& look) {
  GameObject* marker = GameObject::Create("Drop target", parent);
  marker->AddComponent<SpriteRenderer>([&](SpriteRenderer& r) {
    // Eight pixels at 8 / 0.25 = 32 pixels per unit make the marker 0.25 units wide, exactly one
    // square. The texture is white so that the tint set next is the colour shown.
    r.SetSprite(Sprite::FromTexture(Texture::Solid(8, 8, Color::White(), "drop target"), 8 / 0.25f));
    r.SetColor(look.target);
    r.SetSortingLayerName("Tiles");
  });
  marker->SetActive(false);
  return marker;
}

// Connects each button to its ChessGame method. Undo takes two steps: the Undo button calls
// UndoStockfish, and the answer to the question then calls ConfirmUndoStockfish or
// DeniedUndoStockfish.
void Wire(ChessGame* game, const Controls& c) {
  c.start->OnClick.Add(game, &ChessGame::SetStockfish);
  c.custom->OnClick.Add(game, &ChessGame::SetCustomStockfish);
  c.move->OnClick.Add(game, &ChessGame::MoveFromStockfish);
  c.undo->OnClick.Add(game, &ChessGame::UndoStockfish);
  c.restart->OnClick.Add(game, &ChessGame::Restart);
  c.yes->OnClick.Add(game, &ChessGame::ConfirmUndoStockfish);
  c.no->OnClick.Add(game, &ChessGame::DeniedUndoStockfish);
  // Until the engine runs there is nothing to ask, undo or restart.
  for (Button* b : {c.move, c.undo, c.restart}) b->gameObject()->SetActive(false);
  c.undoPanel->SetActive(false);
}

}  // namespace
}  // namespace enginetestboard

// The steps feed each other, so their order is fixed: BuildPanel yields the rectangle that
// BuildStage frames the camera around, and the game then needs both that camera and the panel's
// controls.
void BuildEngineTestBoard() {
  using namespace enginetestboard;
  ArtLibrary::Get().EnsureManifest();
  const BoardLook look = ReadLook();

  GameObject* root = GameObject::Create("EngineTestBoard");
  GameObject* canvas = ui::MakeCanvas("Engine test board interface");
  const Controls controls = BuildPanel(*canvas->transform());
  Camera* camera = BuildStage(*root, look, controls.panel);

  GameObject* board = GameObject::Create("Board", root->transform());
  // The builder is added before the game because the game's initialiser stores a pointer to it.
  // FillTemplates needs both, so it follows.
  auto* builder = board->AddComponent<InitializeChessTile>();
  auto* game = board->AddComponent<ChessGame>([&](ChessGame& g) {
    g.mainCamera = camera;
    g.initializeChessTile = builder;
    g.initStockfishButton = controls.start->gameObject();
    g.stockfishMoveButton = controls.move->gameObject();
    g.restartGameButton = controls.restart->gameObject();
    g.undoMoveButton = controls.undo->gameObject();
    g.undoMovePanel = controls.undoPanel;
    g.difficultyLevelInput = controls.skill;
    g.thinkingTimeInput = controls.time;
    g.customFenInput = controls.fen;
    g.statusText = controls.status;
    g.engine = std::make_shared<StockfishCalls>();
  });
  FillTemplates(*builder, look, game);
  // The field starts with the game's own sample position, so "Play from position" has a text to
  // work with before anything is typed. Setting it this way does not report a change to listeners.
  controls.fen->SetTextWithoutNotify(ChessGame::kCustomFEN);
  board->AddComponent<DragLook>([&](DragLook& d) {
    d.game = game;
    d.marker = MakeTargetMarker(board->transform(), look);
  });
  // Wire deactivates the engine move, undo and restart buttons and the undo question. The game
  // already holds direct references to these objects, so it can switch them on again without
  // searching for them.
  Wire(game, controls);
}

}  // namespace rb
