// Piece models: what a piece is, where it stands and which squares its own movement rule
// reaches. The lists ignore the safety of the own king; BoardModel filters them.
//
// Ownership: a board owns its models through std::shared_ptr; every model is an rb::Trackable,
// so an event subscription or an rb::Ref<PieceModelBase> held by someone else (a character)
// simply goes quiet once the model is freed, and never reaches freed memory.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Trackable.h"
#include "rules/ChessTypes.h"

namespace rb {

class BoardModel;
class PieceModelBase;
using PieceModelPtr = std::shared_ptr<PieceModelBase>;

class PieceModelBase : public Trackable, public std::enable_shared_from_this<PieceModelBase> {
 public:
  // The square just reached.
  Event<BoardPosition> MoveDone;
  // Raised on every write of PieceColor, also when the value does not change.
  Event<> PieceColorChanged;

  ~PieceModelBase() override = default;
  PieceModelBase(const PieceModelBase&) = delete;
  PieceModelBase& operator=(const PieceModelBase&) = delete;

  // The kind, remembered after the first question (the marker, whose kind is None, asks every time).
  PieceTypes PieceType() const;

  PlayerColors PieceColor() const { return _pieceColor; }
  void SetPieceColor(PlayerColors color);

  BoardPosition PiecePosition() const { return _position; }
  void SetPiecePosition(BoardPosition position) { _position = position; }

  // The step table: directions for sliding pieces, steps for jumping pieces, the forward step of a pawn.
  std::span<const BoardPosition> MoveablePositionNumbers() const { return _moveablePositionNumbers; }

  // Called by BoardModel::MovePiece before the board's tiles change. The base sets the
  // position and raises MoveDone(to).
  virtual void MakeMove(BoardModel& board, BoardPosition from, BoardPosition to);
  // Drops every subscriber of MoveDone and PieceColorChanged.
  virtual void DestroyThis();
  // A fresh model of the same class on the same square with the same colour; moved-flags,
  // remembered kind and subscribers start anew.
  virtual PieceModelPtr Clone() const = 0;
  // The own target list, in step-table order, without the king-safety filter.
  virtual std::vector<BoardPosition> GetMoveableFields(const BoardModel& board) const = 0;
  virtual void SetMoveablePositionNumbers() = 0;
  virtual PieceTypes SetMyType() const = 0;

  // True when the square lies off the given board.
  bool IsOutOfBounce(BoardPosition square, const BoardModel& board) const;

 protected:
  PieceModelBase() = default;
  PieceModelBase(BoardPosition position, PlayerColors color) : _pieceColor(color), _position(position) {}

  mutable PieceTypes _pieceType = PieceTypes::None;
  std::span<const BoardPosition> _moveablePositionNumbers;
  PlayerColors _pieceColor = PlayerColors::WhitePlayer;
  BoardPosition _position{0, 0};
};

// Jumping pieces: one step of the table each (knight, king).
class PieceModelBaseOneStepMovement : public PieceModelBase {
 public:
  std::vector<BoardPosition> GetMoveableFields(const BoardModel& board) const override;

 protected:
  using PieceModelBase::PieceModelBase;
};

// Sliding pieces: along each direction until something is in the way (bishop, rook, queen).
class PieceModelBaseContinuousMovement : public PieceModelBase {
 public:
  std::vector<BoardPosition> GetMoveableFields(const BoardModel& board) const override;

 protected:
  using PieceModelBase::PieceModelBase;
  void GetFieldsForContinuosMovement(BoardPosition direction, const BoardModel& board,
                                     std::vector<BoardPosition>& out) const;
};

class KnightModel final : public PieceModelBaseOneStepMovement {
 public:
  KnightModel();
  KnightModel(BoardPosition position, PlayerColors color);
  PieceModelPtr Clone() const override;
  void SetMoveablePositionNumbers() override;
  PieceTypes SetMyType() const override { return PieceTypes::Knight; }
};

class BishopModel final : public PieceModelBaseContinuousMovement {
 public:
  BishopModel();
  BishopModel(BoardPosition position, PlayerColors color);
  PieceModelPtr Clone() const override;
  void SetMoveablePositionNumbers() override;
  PieceTypes SetMyType() const override { return PieceTypes::Bishop; }
};

class RookModel final : public PieceModelBaseContinuousMovement {
 public:
  RookModel();
  RookModel(BoardPosition position, PlayerColors color);
  PieceModelPtr Clone() const override;
  void SetMoveablePositionNumbers() override;
  PieceTypes SetMyType() const override { return PieceTypes::Rook; }

  // True from the rook's first move on (its part of a castling included).
  bool HasMoved() const { return _hasMoved; }

 private:
  void SetHasMoved(BoardPosition reached);
  bool _hasMoved = false;
};

class QueenModel final : public PieceModelBaseContinuousMovement {
 public:
  QueenModel();
  QueenModel(BoardPosition position, PlayerColors color);
  PieceModelPtr Clone() const override;
  void SetMoveablePositionNumbers() override;
  PieceTypes SetMyType() const override { return PieceTypes::Queen; }
};

}  // namespace rb
