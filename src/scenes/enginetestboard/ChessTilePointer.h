// The pointer wiring of one square: a press on a square drags the piece on it for as long as
// the button is held, and the square under the pointer is the drop target (none once the
// pointer leaves the board or goes over the panel).
#pragma once

#include "match/ChessGame.h"
#include "match/ChessTile.h"
#include "platform/core/Core.h"
#include "platform/input/Input.h"

namespace rb::enginetestboard {

class ChessTilePointer : public Behaviour, public PointerHandler {
 public:
  Ref<ChessGame> game;

  void OnPointerPress() override {
    dragging_ = true;
    Drag();
  }
  void OnPointerRelease() override { dragging_ = false; }
  void OnPointerEnter() override {
    if (game && Tile()) game->SetCurrentTargetedTile(Tile()->index);
  }
  void OnPointerExit() override {
    if (game) game->SetCurrentTargetedTile(-1);
  }

 protected:
  void Update() override {
    if (dragging_ && Input::GetMouseButton(0)) Drag();
  }

 private:
  ChessTile* Tile() const { return GetComponent<ChessTile>(); }
  void Drag() {
    if (game && Tile()) game->DragPiece(Tile()->index);
  }
  bool dragging_ = false;
};

}  // namespace rb::enginetestboard
