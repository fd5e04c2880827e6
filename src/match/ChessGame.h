// The engine test board: a drag-and-drop chess board over the native chess-engine library,
// without characters, rules model or match controller. The scene's buttons, input fields and
// pointer events call the public methods; no other part of the game refers to it.
//
// The board enforces no chess rule: every drop on another square is a move and goes to the
// engine unchanged (the library ignores what is not legal in its own game). Undo takes the
// move back in the engine only; the pieces stay where they are.
//
// Squares are numbered as the engine numbers them: 8 * rank + file (a1 = 0, h8 = 63).
//
// Where it departs from a plain reading, for the player's sake:
//  - the engine's search runs on a worker thread and its move is played when it comes back,
//    so the window keeps drawing during a search of up to 3 s; a result for a position that
//    has changed since (restart, undo, another move, another search) is dropped;
//  - a result that names no move, or starts on an empty square, moves nothing (logged);
//  - a custom position is checked first, lays its pieces out on the board and shows the
//    engine buttons; Restart brings back the normal start;
//  - releasing a drag before the engine runs puts the piece back on its square.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "match/ChessEngineCalls.h"
#include "match/InitializeChessTile.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Singleton.h"
#include "platform/render/Camera.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

namespace rb {

class ChessGame : public Singleton<ChessGame> {
 public:
  static constexpr double kDefaultSkill = 5, kDefaultTime = 1;       // SetStockfish, empty fields
  static constexpr double kResetSkill = 10, kResetTime = 1000;       // ResetStockfish, empty fields
  static constexpr double kCustomSkill = 10, kCustomTime = 3000;     // SetCustomStockfish
  static constexpr const char* kCustomFEN = "rnbqkbnr/pp1ppppp/8/2p5/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 2";

  Ref<Camera> mainCamera;
  Ref<GameObject> initStockfishButton, stockfishMoveButton, restartGameButton, undoMoveButton, undoMovePanel;
  Ref<TextInput> difficultyLevelInput, thinkingTimeInput;
  std::map<int, Vec3> tiles;
  std::map<int, Ref<GameObject>> pieces;
  std::map<int, Ref<GameObject>> initialPiecePosition;
  std::optional<std::pair<int, Ref<GameObject>>> selectedPiece;
  Ref<InitializeChessTile> initializeChessTile;
  bool isDragging = false;
  int currentTargetTileIndex = -1;
  bool hasGameStarted = false;

  // The library (set by the scene); without it the engine calls do nothing.
  std::shared_ptr<ChessEngineCalls> engine;
  // The position SetCustomStockfish plays from when it holds text (kCustomFEN otherwise).
  Ref<TextInput> customFenInput;
  // One line for the player: thinking, a refused position, an undone move.
  Ref<Text> statusText;

  void DragPiece(int index);
  void SetCurrentTargetedTile(int index);
  void ValidatePieceMove();
  void MovePiece();
  void ReturnPieceToOriginalPosition();
  void SetStockfish();
  void SetCustomStockfish();
  void MoveFromStockfish();
  void Restart();
  void ResetStockfish();
  void UndoStockfish();
  void ConfirmUndoStockfish();
  void DeniedUndoStockfish();
  void StockfishEngineDoMove(int from, int to);
  // Starts the engine's search; its encoded move (from in bits 6-11, to in bits 0-5) is played
  // when it comes back on the main thread.
  void StockfishEnginePerformAnalysis();

  bool IsSearching() const { return searching_; }
  // Where a point of the board's plane (x, height, z) is drawn: x and z flat on the screen,
  // mirrored so that a1 is at the bottom left as White sees it.
  static Vec3 OnScreenPlane(Vec3 boardPoint) { return {-boardPoint.x, -boardPoint.z, 0}; }

 protected:
  void Start() override;
  void Update() override;

 private:
  void PlaySearchResult(int result, unsigned generation);
  // Both fields hold numbers: true with them in skill and time.
  bool ReadInputs(double& skill, double& time) const;
  void ShowEngineButtons();
  void Say(const std::string& line);
  void PlaceAt(GameObject* piece, Vec3 boardPoint);

  std::vector<Ref<GameObject>> customPieces_;  // laid out by SetCustomStockfish, gone on Restart
  bool searching_ = false;
  unsigned generation_ = 0;  // changes whenever the engine's position does
};

}  // namespace rb
