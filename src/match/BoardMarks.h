// What the board shows besides the tiles' own states: the two squares of the last move,
// tinted until the next move, and the king in check, glowing until the check is gone.
//
// Sits on the board object and lives with it. The marks are sprites on the "Tiles" layer,
// children of their tiles (so they follow either orientation), drawn over the board at any
// transparency: the last-move tint below the tiles' own overlays, the check glow above them.
#pragma once

#include <memory>
#include <optional>
#include <utility>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "rules/BoardPosition.h"
#include "rules/ChessTypes.h"

namespace rb {

class Board;
class Tile;

class BoardMarks : public Behaviour {
 public:
  std::shared_ptr<Sprite> LastMoveSprite;
  Color LastMoveColor{1.0f, 0.86f, 0.35f, 0.42f};
  std::shared_ptr<Sprite> CheckSprite;
  Color CheckColor{1.0f, 0.16f, 0.1f, 0.9f};

  // What is marked now.
  std::optional<std::pair<BoardPosition, BoardPosition>> LastMove() const { return _lastMove; }
  std::optional<BoardPosition> CheckedKing() const { return _checkedKing; }
  // The mark objects (tests, screenshots): from, to, check.
  GameObject* Mark(int index) const { return index >= 0 && index < 3 ? _marks[index].get() : nullptr; }

  void ShowLastMove(BoardPosition from, BoardPosition to, SpecialMoves special, int extra);
  void ShowCheck();

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  Board* MyBoard();
  Tile* TileAt(BoardPosition square);
  GameObject* MakeMark(const char* name, const std::shared_ptr<Sprite>& sprite, Color colour, int order);
  void Place(int index, std::optional<BoardPosition> square);

  Ref<Board> _board;
  Ref<GameObject> _marks[3];
  std::optional<std::pair<BoardPosition, BoardPosition>> _lastMove;
  std::optional<BoardPosition> _checkedKing;
};

}  // namespace rb
