// One piece of a start position.
#pragma once

#include "rules/ChessTypes.h"

namespace rb {

// Plain value for one piece: its kind, its square and its colour, each changeable on its own.
// Nothing here checks the combination, so two pieces may share a square. A default-built one has
// kind None and colour White.
class StartPos {
 public:
  StartPos() = default;
  StartPos(PieceTypes pieceType, BoardPosition positionNumber, PlayerColors color)
      : _pieceOnPosition(pieceType), _positionNumber(positionNumber), _playerColors(color) {}

  PieceTypes PieceType() const { return _pieceOnPosition; }
  void SetPieceType(PieceTypes t) { _pieceOnPosition = t; }
  BoardPosition PositionNumber() const { return _positionNumber; }
  void SetPositionNumber(BoardPosition p) { _positionNumber = p; }
  PlayerColors Color() const { return _playerColors; }
  void SetColor(PlayerColors c) { _playerColors = c; }

  // Equal only when kind, square and colour all match.
  friend bool operator==(const StartPos&, const StartPos&) = default;

 private:
  PieceTypes _pieceOnPosition = PieceTypes::None;
  BoardPosition _positionNumber;
  PlayerColors _playerColors = PlayerColors::WhitePlayer;
};

}  // namespace rb
