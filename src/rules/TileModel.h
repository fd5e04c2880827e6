// One square of the logical board: its coordinates and what stands on it (a piece model,
// an en passant marker, or nothing).
#pragma once

#include <memory>

#include "rules/BoardPosition.h"
#include "rules/PieceModelBase.h"

namespace rb {

class TileModel {
 public:
  TileModel() = default;
  TileModel(std::int32_t x, std::int32_t y) : _position(x, y) {}
  explicit TileModel(BoardPosition position) : _position(position) {}

  BoardPosition MyPosition() const { return _position; }
  void SetMyPosition(BoardPosition position) { _position = position; }

  const PieceModelPtr& Piece() const { return _piece; }
  void SetPiece(PieceModelPtr piece) { _piece = std::move(piece); }

 private:
  BoardPosition _position;
  PieceModelPtr _piece;
};

}  // namespace rb
