// The pointer over the board: the gauntlet over a square that takes a tap now (a lit square: a
// piece that can move, a target, a marked square), the arrow everywhere else.
#pragma once

#include "match/GameManager.h"
#include "match/Tile.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/input/Input.h"
#include "settings/display/CursorManager.h"

namespace rb::play {

class TileCursorLook : public Behaviour, public PointerHandler {
 public:
  Ref<Tile> tile;

  void OnPointerEnter() override { _hovered = true; }
  void OnPointerExit() override {
    _hovered = false;
    Show();
  }

 protected:
  // The square's state changes under a resting pointer too (a tap, the other side's move).
  void LateUpdate() override {
    if (_hovered) Show();
  }
  void OnDisable() override {
    _hovered = false;
    Show();
  }

 private:
  void Show() {
    bool lit = _hovered && tile && tile->IsClickable && !GameManagerData::GameIsPaused &&
               tile->ActualState != TileStates::Nothing;
    CursorStates state = lit ? CursorStates::Base_Highlighted : CursorStates::Base;
    if (state == _shown) return;
    _shown = state;
    CursorManager::CursorChange.Raise(state);
  }
  bool _hovered = false;
  CursorStates _shown = CursorStates::Base;
};

}  // namespace rb::play
