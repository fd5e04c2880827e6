// The help screen and the piece symbols it shows over the characters.
//
// HelpMenuController toggles the help screen and announces its visibility; every character
// carries a PieceHelpScript (a small symbol: the piece's chess glyph in its owner's colour)
// that shows while the help screen is open, and that Tab shows and hides in a match. The symbol
// is drawn one sorting step above its character and turned with the board, so it reads from its
// owner's side.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "rules/ChessTypes.h"

namespace rb {

class ChessPiece;
class GameObject;

class HelpMenuController : public Behaviour {
 public:
  // The help screen.
  Ref<GameObject> CanvasToToggle;
  static inline Event<bool> HelpMenuToggled;

  // Bound to the help button.
  void ToggleHelpScreen();
  bool IsShown() const;
};

// A pair of integers giving a direction on the screen (x right, y up).
struct ScreenDirection {
  int x = 0, y = 0;
};

class PieceHelpScript : public Behaviour {
 public:
  PieceTypes _pieceType = PieceTypes::None;
  // Black bishop, rook, queen, pawn, knight, king (0–5), then the same six in white (6–11).
  std::vector<std::shared_ptr<Sprite>> _sprites;

  void ToggleHelpSymbol(bool isActive);
  void SetPieceColor(PlayerColors color);
  // Up (0, 1): upright; down: upside down; left: a quarter turn counter-clockwise; any other
  // direction a quarter turn clockwise.
  void SetSpriteDirection(ScreenDirection direction);

  bool IsShown() const;
  static int SpriteIndex(PieceTypes type, PlayerColors owner);
  // The degrees (counter-clockwise) SetSpriteDirection turns to.
  static float RotationFor(ScreenDirection direction);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void OnDestroy() override;

 private:
  void FaceTheBoard();
  Ref<ChessPiece> _myPiece;
  Ref<SpriteRenderer> _renderer;
  Ref<SpriteRenderer> _rendererParent;
};

namespace PieceSymbols {
// The twelve symbol pictures in PieceHelpScript's order, drawn once from the chess glyphs of
// the symbols font (DejaVu Sans): a filled glyph with an outline on a round badge.
const std::vector<std::shared_ptr<Sprite>>& Sprites();
// Adds a symbol to a character: a child of its body (the object with its sprite renderer),
// hidden until the help screen or Tab shows it.
GameObject* Attach(GameObject& body, PieceTypes type);
}  // namespace PieceSymbols

}  // namespace rb
