/*
 * Keeps a grid of tiles and a piece list in step while a position is built, changed and torn down.
 * Construction lays out the tiles, then clones the pieces that stand on the board into both the
 * list and their tiles. MovePiece lets the piece act first through MakeMove, then empties the old
 * tile, removes a captured model, fills the new tile and tells the subscribers. Target queries
 * take the piece's own list and let BoardHelper strike out what leaves its king attacked.
 */
#include "rules/BoardModel.h"
#include "rules/PiecePool.h"

#include <algorithm>
#include <stdexcept>

#include "platform/core/Log.h"
#include "rules/BoardHelper.h"
#include "rules/PieceModelBase.h"

namespace rb {

std::span<TileModel> BoardModel::TileGrid::operator[](std::int32_t x) {
  if (x < 0 || x >= length_) throw std::out_of_range(fmt::format("rank index {} is off the board", x));
  // Tiles lie rank after rank, so with a height of 8 rank 2 covers tiles 16 to 23.
  return {tiles_ + static_cast<std::size_t>(x) * height_, static_cast<std::size_t>(height_)};
}

std::span<const TileModel> BoardModel::TileGrid::operator[](std::int32_t x) const {
  if (x < 0 || x >= length_) throw std::out_of_range(fmt::format("rank index {} is off the board", x));
  return {tiles_ + static_cast<std::size_t>(x) * height_, static_cast<std::size_t>(height_)};
}

BoardModel::BoardModel(std::int32_t height, std::int32_t length, const std::vector<PieceModelPtr>& pieces)
    : _height(std::max(height, 0)), _length(std::max(length, 0)) {
  // The tiles must exist first, because InitPieces reaches them through Tile.
  InitTiles();
  InitPieces(pieces);
}

BoardModel::BoardModel(const BoardModel& oldBoard)
    : Trackable(), _height(oldBoard._height), _length(oldBoard._length) {
  InitTiles();
  InitPieces(oldBoard._pieces);
}

void BoardModel::InitTiles() {
  _board.length_ = _length;
  _board.height_ = _height;
  std::size_t count = static_cast<std::size_t>(_length) * static_cast<std::size_t>(_height);
  // Exactly 64 tiles still fit inline; a 9 × 8 board needs 72 and goes to the heap. Inline, tiles_
  // points into this same object, so a memberwise copy of the grid would point at another board's
  // tiles.
  if (count <= TileGrid::kInline) {
    _board.tiles_ = _board.inline_.data();
  } else {
    _board.heap_.resize(count);
    _board.tiles_ = _board.heap_.data();
  }
  // Fresh tiles are empty; they only need their coordinates.
  for (std::int32_t x = 0; x < _length; ++x)
    for (std::int32_t y = 0; y < _height; ++y) _board.tiles_[static_cast<std::size_t>(x) * _height + y].SetMyPosition({x, y});
}

void BoardModel::InitPieces(const std::vector<PieceModelPtr>& pieces) {
  _pieces.clear();
  _pieces.reserve(pieces.size());
  for (const PieceModelPtr& given : pieces) {
    if (!given) continue;
    BoardPosition p = given->PiecePosition();
    if (!Contains(p)) continue;
    PieceModelPtr copy = given->Clone();
    // The list and the tile share one model, which lets RemovePieceByPositionNumber find a tile's
    // occupant in the list by pointer.
    _pieces.push_back(copy);
    Tile(p).SetPiece(std::move(copy));
  }
}

TileModel& BoardModel::Tile(BoardPosition square) {
  if (!Contains(square)) throw std::out_of_range(fmt::format("square {} is off the board", square));
  return _board.tiles_[static_cast<std::size_t>(square.x) * _height + square.y];
}

const TileModel& BoardModel::Tile(BoardPosition square) const {
  if (!Contains(square)) throw std::out_of_range(fmt::format("square {} is off the board", square));
  return _board.tiles_[static_cast<std::size_t>(square.x) * _height + square.y];
}

void BoardModel::MovePiece(BoardPosition from, BoardPosition to) {
  LogAndPassOn("BoardModel.MovePiece", [&] {
    PieceModelPtr piece = Tile(from).Piece();
    if (!piece) return;
    Tile(to);  // both squares must be on the board before anything changes
    // MakeMove runs while both tiles are still unchanged. A castling king moves its rook from here
    // through a nested MovePiece, whose event therefore comes before the king's.
    piece->MakeMove(*this, from, to);
    // Emptying the start tile before the removal matters when both squares are equal: the removal
    // then finds nothing, and the mover is put back instead of destroyed.
    Tile(from).SetPiece(nullptr);
    RemovePieceByPositionNumber(to);
    Tile(to).SetPiece(piece);
    PieceWasMoved.Raise(piece, from, to);
  });
}

void BoardModel::RemovePieceByPositionNumber(BoardPosition position) {
  LogAndPassOn("BoardModel.RemovePieceByPositionNumber", [&] {
    // This copy keeps the model alive after the list and the tile let go of it.
    PieceModelPtr occupant = Tile(position).Piece();
    if (!occupant) return;
    occupant->DestroyThis();
    auto it = std::find(_pieces.begin(), _pieces.end(), occupant);
    // A marker stands on a tile without being listed, so finding nothing here is normal.
    if (it != _pieces.end()) _pieces.erase(it);
    Tile(position).SetPiece(nullptr);
  });
}

void BoardModel::PlacePieceOnBoard(const PieceModelPtr& piece) {
  LogAndPassOn("BoardModel.PlacePieceOnBoard", [&] {
    if (!piece) throw std::invalid_argument("no piece to place");
    Tile(piece->PiecePosition()).SetPiece(piece);
  });
}

std::vector<BoardPosition> BoardModel::GetMoveableFields(BoardPosition from) const {
  return LogAndPassOn("BoardModel.GetMoveableFields", [&] {
    std::vector<BoardPosition> result;
    // Hold the piece: the tests below must not depend on the tile keeping it.
    PieceModelPtr piece = Tile(from).Piece();
    if (!piece) return result;
    result = piece->GetMoveableFields(*this);
    BoardHelper helper;
    helper.KeepLegalTargets(*this, *piece, from, result);
    return result;
  });
}

namespace {
PieceModelPtr MakePromotedPiece(PieceTypes kind, BoardPosition square, PlayerColors color) {
  switch (kind) {
    case PieceTypes::Knight: return MakePiece<KnightModel>(square, color);
    case PieceTypes::Bishop: return MakePiece<BishopModel>(square, color);
    case PieceTypes::Rook: return MakePiece<RookModel>(square, color);
    case PieceTypes::Queen: return MakePiece<QueenModel>(square, color);
    default: break;
  }
  throw std::invalid_argument(
      fmt::format("a pawn can only become a knight, bishop, rook or queen, not kind {}", static_cast<int>(kind)));
}
}  // namespace

void BoardModel::PromotePawn(BoardPosition square, PieceTypes pieceNumber) {
  LogAndPassOn("BoardModel.PromotePawn", [&] {
    Tile(square);
    auto it = std::find_if(_pieces.begin(), _pieces.end(),
                           [&](const PieceModelPtr& p) { return p->PiecePosition() == square; });
    if (it == _pieces.end()) throw std::invalid_argument(fmt::format("no pawn to promote on {}", square));
    // The new piece is made before the pawn is erased, so an unsuitable kind throws with the board
    // unchanged.
    PieceModelPtr promoted = MakePromotedPiece(pieceNumber, square, (*it)->PieceColor());
    _pieces.erase(it);
    Tile(square).SetPiece(promoted);
    _pieces.push_back(std::move(promoted));
  });
}

void BoardModel::DestroyThis() {
  LogAndPassOn("BoardModel.DestroyThis", [&] {
    PieceWasMoved.Clear();
    // The loop runs over a copy, so a change to the list during a piece's DestroyThis cannot
    // invalidate it.
    std::vector<PieceModelPtr> pieces = _pieces;
    for (const PieceModelPtr& piece : pieces) piece->DestroyThis();
  });
}

}  // namespace rb
