// The promotion choice of a match: what a pawn on the last rank becomes.
#pragma once

#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "rules/ChessTypes.h"

namespace rb {

class MenuController;
class MenuStateHandler;
class Pawn;

// Lets the player choose what a pawn on the last rank becomes; an engine always takes a queen.
class TradePieceMenu : public Behaviour {
 public:
  // The scene's menu state machine, when the menu is one of its panels: the choice is then a
  // state of its own ("TradePieceState"), which the leave dialog returns to.
  Ref<MenuStateHandler> _menuStateHandler;

  void HandlePawnPromotionRequest(Pawn* pieceToChange);
  // "Queen", "Rook", "Bishop" or "Knight" (the four buttons pass these).
  void TradePiece(const std::string& pieceTypeName);
  void OpenMenu();
  void CloseMenu();
  static PieceTypes PieceTypeFromName(const std::string& name);

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  MenuController* Controller();
  Ref<Pawn> _pieceToChange;
  Ref<MenuController> _menuController;
};

}  // namespace rb
