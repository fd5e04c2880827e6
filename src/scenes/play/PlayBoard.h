// The board view of the match scene: 64 tiles with their overlays and tap areas, the
// chessboard under them (square colours follow the orientation, its alpha is the board
// transparency preference), a wooden frame, the square names along two edges, gold marks along
// the two home ranks, and a shade over the squares while the help screen is shown.
#pragma once

#include <memory>

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/core/Template.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"

namespace rb {

class Board;
class OrientationVisibilityScript;

// The overlays of the tile states, drawn once per process.
struct TileOverlays {
  std::shared_ptr<Sprite> moveable, attackable, markedToMove, markedToAttack, selected;
  // The board marks: the last move's two squares, the king in check.
  std::shared_ptr<Sprite> lastMove, check;
  static const TileOverlays& Get();
};

// Colours the chessboard and writes the square names once the tiles exist, wherever the
// orientation put them.
class BoardDecor : public Behaviour {
 public:
  Ref<TileMap> chessboard;
  Ref<Transform> labels;
  // The home-rank marks are laid out for "JRPG" and turned for "Classic"; they show only while
  // the stored orientation is the one this board was built with (a switch waits for the next
  // match, and so do they).
  Ref<OrientationVisibilityScript> homeRanks;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void Decorate();
  Ref<Board> _board;
};

// A board view with everything above: the match controller's board template.
Template PlayBoardTemplate();

// The light and dark square colours (before the board's transparency).
inline constexpr Color kLightSquare{0.94f, 0.88f, 0.72f, 1};
inline constexpr Color kDarkSquare{0.42f, 0.29f, 0.19f, 1};

}  // namespace rb
