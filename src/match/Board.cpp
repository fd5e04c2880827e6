/*
 * Builds the visible board from a rules model and keeps the two connected during a match.
 * InitBoardPieces stores the model and players, InitTiles creates one tile per square and raises
 * TilesInitiated, and that event runs InitTeams, which puts a character on the tile of each piece.
 * InitBoardForPlaying does the same and then also follows GameManager's move and round events;
 * OnDestroy ends those subscriptions and destroys the model.
 */
#include "match/Board.h"

#include "match/BoardCharacter.h"
#include "match/GameManager.h"
#include "match/PieceCollection.h"
#include "match/Player.h"
#include "match/Tile.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "rules/PieceModelBase.h"
#include "settings/PlayerOptions.h"

namespace rb {

void Board::InitBoardForPlaying(Player* player1, Player* player2, std::shared_ptr<BoardModel> board) {
  LogAndPassOn("Board.InitBoardForPlaying", [&] {
    InitBoardPieces(player1, player2, std::move(board));
    GameManager::MoveWasDone.Add(this, &Board::PromotePawn);
    GameManager::RoundSwitched.Add(this, &Board::DeHighlightFields);
    _subscribed = true;
  });
}

void Board::InitBoardPieces(Player* player1, Player* player2, std::shared_ptr<BoardModel> board) {
  LogAndPassOn("Board.InitBoardPieces", [&] {
    _myBoardModel = std::move(board);
    _p1 = player1;
    _p2 = player2;
    // Has to come before InitTiles, which raises this event as its last step; subscribed later,
    // InitTeams would miss it and the tiles would stay empty.
    TilesInitiated.Add(this, &Board::InitTeams);
    InitTiles();
  });
}

// InitTiles passes the rank as `i` and the mirrored file as `j`. For tile {0, 0} of an 8×8 board
// that is (0, 7), which with the default factor -3.5 gives (-3.5, 3.5) in the default layout,
// (-3.5, -3.5) in Classic with White at the bottom and (3.5, 3.5) with Black there. Classic swaps
// the axes, and its 7 assumes eight ranks and files.
Vec2 Board::GetVectorForOrientation(int i, int j) const {
  float f = PositionAdjustmentFactor;
  if (PlayerOptions::BoardOrientation() != "Classic" || PlayerOptions::ChosenGameMode() == GameModes::Simulation)
    return {f + static_cast<float>(i), f + static_cast<float>(j)};
  const Player* bottom = ClassicBottomPlayer();
  if (bottom && bottom->PlayerColor == PlayerColors::BlackPlayer)
    return {f + static_cast<float>(j), f + 7.0f - static_cast<float>(i)};
  return {f + 7.0f - static_cast<float>(j), f + static_cast<float>(i)};
}

// Two humans, two computers or a missing player all fall back to player 1, which may be null;
// GetVectorForOrientation then uses White's view.
Player* Board::ClassicBottomPlayer() const {
  if (_p1 && !_p1->IsHuman() && _p2 && _p2->IsHuman()) return _p2.get();
  return _p1.get();
}

void Board::InitTiles() {
  _tiles.clear();
  const int length = _myBoardModel->MyLength();
  const int height = _myBoardModel->MyHeight();
  // Rank outside, file inside: this nesting produces the index order that Tiles() promises.
  for (int x = 0; x < length; ++x) {
    for (int y = 0; y < height; ++y) {
      Vec2 p = GetVectorForOrientation(x, height - 1 - y);
      GameObject* go = Instantiate(_tilePrefab, transform());
      go->transform()->SetLocalPosition({p.x, p.y, 0});
      go->transform()->SetLocalRotation(0);
      auto* tile = go->GetComponent<Tile>();
      if (!tile) throw std::runtime_error("the tile template has no Tile");
      tile->InitTile(this, {x, y});
      _tiles.emplace_back(tile);
    }
  }
  TilesInitiated.Raise();
}

void Board::InitTeams() {
  LogAndPassOn("Board.InitTeams", [&] {
    if (_p1 && _p1->ChoosenTeam) _p1->ChoosenTeam->InitCharacters();
    if (_p2 && _p2->ChoosenTeam) _p2->ChoosenTeam->InitCharacters();
    std::vector<PieceModelPtr> pieces = _myBoardModel->Pieces();
    for (const PieceModelPtr& piece : pieces) {
      Tile* tile = nullptr;
      for (Tile* t : Tiles())
        if (t->NumberOnBoard == piece->PiecePosition()) {
          tile = t;
          break;
        }
      // A piece whose position matches no tile gets no character but stays in the model.
      if (!tile) continue;
      // Every colour other than player 1's goes to player 2, so the players must have different
      // colours.
      Player* owner = piece->PieceColor() == _p1->PlayerColor ? _p1.get() : _p2.get();
      if (!owner->ChoosenTeam) throw std::runtime_error("player " + owner->PlayerName() + " has no team");
      const Template& character = owner->ChoosenTeam->Characters.at(piece->PieceType());
      GameObject* go = Instantiate(character, tile->transform()->Position());
      go->transform()->SetRotation(0);
      go->SetActive(true);
      auto* chessPiece = go->GetComponent<BoardCharacter>();
      if (!chessPiece) throw std::runtime_error("character template \"" + character.Name() + "\" has no ChessPiece");
      chessPiece->PrepareForTeam(owner);
      tile->SetChar(chessPiece);
    }
  });
}

// Compares floats without tolerance: a tile at x = -3.5 is not found with -3.49. Callers need the
// tile's exact world coordinates.
Tile* Board::GetFieldCondition(Vec2 position) const {
  for (const Ref<Tile>& ref : _tiles) {
    Tile* t = ref.get();
    if (!t) continue;
    Vec3 p = t->transform()->Position();
    if (p.x == position.x && p.y == position.y) return t;
  }
  return nullptr;
}

std::optional<std::vector<BoardPosition>> Board::GetMoveableFields(BoardPosition position) const {
  return LogAndPassOn("Board.GetMoveableFields", [&]() -> std::optional<std::vector<BoardPosition>> {
    if (!_myBoardModel) return std::nullopt;
    return _myBoardModel->GetMoveableFields(position);
  });
}

void Board::DeHighlightFields() {
  LogAndPassOn("Board.DeHighlightFields", [&] {
    for (Tile* t : Tiles()) t->CheckIfCharIsMoveable();
  });
}

void Board::UnmarkFields() {
  for (Tile* t : Tiles()) t->UnMark();
}

// Receives every played move and ignores all but promotions. The origin square is unused; the
// model is given only the promotion square and the piece number.
void Board::PromotePawn(BoardPosition, BoardPosition tilePromotionwasOn, SpecialMoves specialMove, int pieceNumber) {
  LogAndPassOn("Board.PromotePawn", [&] {
    if (specialMove == SpecialMoves::Promotion && _myBoardModel)
      _myBoardModel->PromotePawn(tilePromotionwasOn, pieceNumber);
  });
}

// Returns a snapshot of non-owning pointers. Once a tile is destroyed the later ones move up, so
// the index formula holds only while all tiles exist.
std::vector<Tile*> Board::Tiles() const {
  std::vector<Tile*> out;
  out.reserve(_tiles.size());
  for (const Ref<Tile>& t : _tiles)
    if (Tile* tile = t.get()) out.push_back(tile);
  return out;
}

// The events are static and outlive the board, so a handler left behind would be called on a
// destroyed object. The model is shared, yet DestroyThis is called on it even if others still hold
// it.
void Board::OnDestroy() {
  GameManager::MoveWasDone.Remove(this, &Board::PromotePawn);
  GameManager::RoundSwitched.Remove(this, &Board::DeHighlightFields);
  if (_myBoardModel) _myBoardModel->DestroyThis();
}

}  // namespace rb
