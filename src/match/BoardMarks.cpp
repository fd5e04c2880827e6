/*
 * Keeps three sprites on the board in step with the match. Start makes them hidden and subscribes
 * to the static events of GameManager: each finished move places the first two, each change of the
 * active player tests that player's king again for the third. Both paths end in Place, which hangs
 * a mark on the tile it finds or hides it.
 */
#include "match/BoardMarks.h"

#include "match/Board.h"
#include "match/GameManager.h"
#include "match/Player.h"
#include "match/Tile.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "rules/BoardHelper.h"
#include "rules/KingModel.h"

namespace rb {

void BoardMarks::Start() {
  LogAndPassOn("BoardMarks.Start", [&] {
    _marks[0] = MakeMark("Last move from", LastMoveSprite, LastMoveColor, -1);
    _marks[1] = MakeMark("Last move to", LastMoveSprite, LastMoveColor, -1);
    _marks[2] = MakeMark("Check", CheckSprite, CheckColor, 1);
    GameManager::MoveWasDone.Add(this, &BoardMarks::ShowLastMove);
    GameManager::ActivePlayerSwitched.Add(this, &BoardMarks::ShowCheck);
    // A switch raised before the subscription above would be missed, so the check is tested once
    // by hand.
    ShowCheck();
  });
}

void BoardMarks::OnDestroy() {
  GameManager::MoveWasDone.Remove(this, &BoardMarks::ShowLastMove);
  GameManager::ActivePlayerSwitched.Remove(this, &BoardMarks::ShowCheck);
}

Board* BoardMarks::MyBoard() {
  // The lookup repeats on each call until it finds a board, then the reference is kept.
  if (!_board) _board = GetComponent<Board>();
  return _board.get();
}

Tile* BoardMarks::TileAt(BoardPosition square) {
  if (Board* board = MyBoard())
    for (Tile* t : board->Tiles())
      if (t->NumberOnBoard == square) return t;
  return nullptr;
}

GameObject* BoardMarks::MakeMark(const char* name, const std::shared_ptr<Sprite>& sprite, Color colour, int order) {
  GameObject* go = GameObject::Create(name, transform());
  go->AddComponent<SpriteRenderer>([&](SpriteRenderer& r) {
    r.SetSprite(sprite);
    r.SetColor(colour);
    r.SetSortingLayerName("Tiles");
    r.SetSortingOrder(order);
  });
  go->SetActive(false);
  return go;
}

// No square, or a square without a tile, hides the mark.
void BoardMarks::Place(int index, std::optional<BoardPosition> square) {
  GameObject* mark = _marks[index].get();
  if (!mark) return;
  Tile* tile = square ? TileAt(*square) : nullptr;
  if (!tile) {
    mark->SetActive(false);
    return;
  }
  mark->transform()->SetParent(tile->transform());
  mark->transform()->SetLocalPosition({0, 0, 0});
  mark->SetActive(true);
}

void BoardMarks::ShowLastMove(BoardPosition from, BoardPosition to, SpecialMoves, int) {
  LogAndPassOn("BoardMarks.ShowLastMove", [&] {
    _lastMove = std::make_pair(from, to);
    Place(0, from);
    Place(1, to);
  });
}

void BoardMarks::ShowCheck() {
  LogAndPassOn("BoardMarks.ShowCheck", [&] {
    // Forgetting the king first means that a lifted check, or a missing board or player, ends in
    // Place with no square and so hides the glow.
    _checkedKing.reset();
    Board* board = MyBoard();
    Player* active = GameManager::ActivePlayer();
    if (board && active && board->MyBoardModel()) {
      const BoardModel& model = *board->MyBoardModel();
      BoardHelper helper;
      helper.IsKingChecked(model, active->PlayerColor);
      if (helper.KingIsInCheck())
        if (auto king = BoardHelper::GetKing(model, active->PlayerColor)) _checkedKing = king->PiecePosition();
    }
    Place(2, _checkedKing);
  });
}

}  // namespace rb
