// While a piece is dragged: it is drawn over the others, and the square it would land on is
// marked.
#pragma once

#include <vector>

#include "match/ChessGame.h"
#include "platform/core/Core.h"
#include "platform/render/SpriteRenderer.h"

namespace rb::enginetestboard {

class DragLook : public Behaviour {
 public:
  Ref<ChessGame> game;
  Ref<GameObject> marker;
  int liftBy = 10;  // sorting orders added to the dragged piece

 protected:
  void LateUpdate() override {
    if (!game) return;
    const bool aiming = game->isDragging && game->tiles.contains(game->currentTargetTileIndex);
    if (marker) {
      marker->SetActive(aiming);
      if (aiming) marker->transform()->SetPosition(ChessGame::OnScreenPlane(game->tiles.at(game->currentTargetTileIndex)));
    }
    GameObject* dragged = game->isDragging && game->selectedPiece ? game->selectedPiece->second.get() : nullptr;
    if (dragged == lifted_.get()) return;
    Lift(lifted_.get(), -liftBy);
    Lift(dragged, liftBy);
    lifted_ = dragged;
  }

 private:
  static void Lift(GameObject* piece, int by) {
    if (!piece) return;
    for (SpriteRenderer* r : piece->GetComponentsInChildren<SpriteRenderer>(true)) r->SetSortingOrder(r->SortingOrder() + by);
  }
  Ref<GameObject> lifted_;
};

}  // namespace rb::enginetestboard
