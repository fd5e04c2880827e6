/*
 * Waits for the static pawn promotion event, remembers the pawn and either promotes it at once or
 * opens the panel until a button calls TradePiece. Both ways end in TradePiece, which closes the
 * menu first and promotes second.
 */
#include "menus/TradePieceMenu.h"

#include "characters/PawnKingRook.h"
#include "match/Player.h"
#include "menus/MenuController.h"
#include "menus/MenuStateHandler.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace rb {

void TradePieceMenu::Start() { Pawn::PawnPromotion.Add(this, &TradePieceMenu::HandlePawnPromotionRequest); }

// The event is static and outlives this object, so the handler has to be taken off here.
void TradePieceMenu::OnDestroy() { Pawn::PawnPromotion.Remove(this, &TradePieceMenu::HandlePawnPromotionRequest); }

MenuController* TradePieceMenu::Controller() {
  if (!_menuController) _menuController = GetComponent<MenuController>();
  return _menuController.get();
}

void TradePieceMenu::HandlePawnPromotionRequest(Pawn* pieceToChange) {
  LogAndPassOn("TradePieceMenu.HandlePawnPromotionRequest", [&] {
    _pieceToChange = pieceToChange;
    Player* owner = pieceToChange ? pieceToChange->GetOwner() : nullptr;
    // A null pawn, or one without an owner, is treated like a human's and opens the menu.
    if (owner && !owner->IsHuman()) {
      TradePiece("Queen");
      return;
    }
    OpenMenu();
  });
}

PieceTypes TradePieceMenu::PieceTypeFromName(const std::string& name) {
  if (name == "Queen") return PieceTypes::Queen;
  if (name == "Rook") return PieceTypes::Rook;
  if (name == "Bishop") return PieceTypes::Bishop;
  if (name == "Knight") return PieceTypes::Knight;
  // Any other text, including "queen" in lower case, ends up as Pawn.
  return PieceTypes::Pawn;
}

void TradePieceMenu::TradePiece(const std::string& pieceTypeName) {
  LogAndPassOn("TradePieceMenu.TradePiece", [&] {
    CloseMenu();
    if (Pawn* pawn = _pieceToChange.get()) pawn->PromotePawn(PieceTypeFromName(pieceTypeName));
  });
}

void TradePieceMenu::OpenMenu() {
  if (_menuStateHandler) _menuStateHandler->ChangeStateWithAction(MenuActions::TradePieceOpened);
  if (MenuController* c = Controller()) c->OpenMenu();
}

void TradePieceMenu::CloseMenu() {
  // Back to the state the choice was opened from, before the promotion may end the match.
  MenueState* state = MenuStateHandler::CurrentState();
  // An engine's promotion gets here without OpenMenu having run, so MenuClosed is sent only while
  // the choice really is the current state.
  if (_menuStateHandler && state && state->TradePieceMenu())
    _menuStateHandler->ChangeStateWithAction(MenuActions::MenuClosed);
  if (MenuController* c = Controller()) c->CloseMenu();
}

}  // namespace rb
