// The logical board: a grid of tiles, the list of pieces standing on them, and the one
// operation that changes a position (MovePiece). MovePiece trusts its caller; legality is
// applied when the targets of a piece are asked for (GetMoveableFields).
#pragma once

#include <array>
#include <memory>
#include <span>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Trackable.h"
#include "rules/PieceModelBase.h"
#include "rules/TileModel.h"

namespace rb {

class BoardModel : public Trackable {
 public:
  // Raised once at the end of every MovePiece that moved a piece: (piece, from, to).
  Event<const PieceModelPtr&, BoardPosition, BoardPosition> PieceWasMoved;

  // Builds the tiles, then places clones of the given pieces (pieces off the board are skipped).
  BoardModel(std::int32_t height, std::int32_t length, const std::vector<PieceModelPtr>& pieces);
  // A fresh board with clones of the old board's pieces. No subscribers, no en passant marker
  // (it is not in the piece list), no moved-flags: the copy used by the legality test.
  explicit BoardModel(const BoardModel& oldBoard);
  BoardModel& operator=(const BoardModel&) = delete;
  // A move would silently fall back to the copy above and lose markers and moved-flags.
  BoardModel(BoardModel&&) = delete;
  ~BoardModel() override = default;

  std::int32_t MyHeight() const { return _height; }  // extent of y (files)
  std::int32_t MyLength() const { return _length; }  // extent of x (ranks)

  // Board()[x][y] is the tile at (x, y).
  class TileGrid {
   public:
    TileGrid() = default;
    TileGrid(const TileGrid&) = delete;
    TileGrid& operator=(const TileGrid&) = delete;

    std::span<TileModel> operator[](std::int32_t x);
    std::span<const TileModel> operator[](std::int32_t x) const;
    std::int32_t Length() const { return length_; }

   private:
    friend class BoardModel;
    // An 8 × 8 board keeps its tiles inline: board copies are made for every legality test.
    static constexpr std::size_t kInline = 64;
    std::array<TileModel, kInline> inline_{};
    std::vector<TileModel> heap_;
    TileModel* tiles_ = nullptr;
    std::int32_t length_ = 0;
    std::int32_t height_ = 0;
  };
  TileGrid& Board() { return _board; }
  const TileGrid& Board() const { return _board; }

  // The tile of a square on the board; throws std::out_of_range for a square off the board.
  TileModel& Tile(BoardPosition square);
  const TileModel& Tile(BoardPosition square) const;
  bool Contains(BoardPosition square) const {
    return square.x >= 0 && square.y >= 0 && square.x < _length && square.y < _height;
  }

  // Both colours, kings included, in the order they were given; promoted pieces at the end.
  std::vector<PieceModelPtr>& Pieces() { return _pieces; }
  const std::vector<PieceModelPtr>& Pieces() const { return _pieces; }

  // Moves the piece on `from` to `to` (no legality check). Nothing happens for an empty square.
  void MovePiece(BoardPosition from, BoardPosition to);
  // Destroys the model on `position` (a captured piece or a marker) and clears the tile.
  void RemovePieceByPositionNumber(BoardPosition position);
  // Puts the model on the tile of its own position; the piece list is not changed (markers only).
  void PlacePieceOnBoard(const PieceModelPtr& piece);
  // The legal targets of the piece on `from`, in the order of the piece's own list.
  std::vector<BoardPosition> GetMoveableFields(BoardPosition from) const;
  // Replaces the pawn on `square` by a new, unmoved piece of kind `pieceNumber` (Knight..Queen).
  void PromotePawn(BoardPosition square, PieceTypes pieceNumber);
  void PromotePawn(BoardPosition square, std::int32_t pieceNumber) {
    PromotePawn(square, static_cast<PieceTypes>(pieceNumber));
  }
  // Ends the board's use: drops every subscriber, then destroys every piece model.
  void DestroyThis();

 private:
  void InitTiles();
  void InitPieces(const std::vector<PieceModelPtr>& pieces);

  std::int32_t _height;
  std::int32_t _length;
  TileGrid _board;
  std::vector<PieceModelPtr> _pieces;
};

}  // namespace rb
