// Piece models: what a piece is, where it stands and which squares its own movement rule
// reaches. The lists ignore the safety of the own king; BoardModel filters them.
//
// Ownership: a board owns its models through std::shared_ptr (PieceModelPtr). Anyone else who
// refers to a model (a character, an event handler) holds a std::weak_ptr, or a PieceModelPtr
// when it must keep the model alive; no one keeps a raw pointer to a model. A model's own
// events die with it, so a subscription never reaches a freed model.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "platform/core/Event.h"
#include "rules/ChessTypes.h"

namespace rb {

class BoardModel;
class PieceModelBase;
using PieceModelPtr = std::shared_ptr<PieceModelBase>;

class PieceModelBase : public std::enable_shared_from_this<PieceModelBase> {
 public:
  // The square just reached.
  Event<BoardPosition> MoveDone;
  // Raised on every write of PieceColor, also when the value does not change.
  Event<> PieceColorChanged;

  virtual ~PieceModelBase() = default;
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

  // GetMoveableFields into a caller's list (cleared first); the legality test reuses one list.
  virtual void CollectMoveableFields(const BoardModel& board, std::vector<BoardPosition>& out) const = 0;

 protected:
  PieceModelBase() = default;
  PieceModelBase(BoardPosition position, PlayerColors color) : _pieceColor(color), _position(position) {}

  // Runs on every write of PieceColor, before PieceColorChanged is raised (the pawn rebuilds
  // its tables here, so every subscriber already sees the new direction).
  virtual void ColorWritten() {}

  mutable PieceTypes _pieceType = PieceTypes::None;
  std::span<const BoardPosition> _moveablePositionNumbers;
  PlayerColors _pieceColor = PlayerColors::WhitePlayer;
  BoardPosition _position{0, 0};
};

// Jumping pieces: one step of the table each (knight, king).
class PieceModelBaseOneStepMovement : public PieceModelBase {
 public:
  std::vector<BoardPosition> GetMoveableFields(const BoardModel& board) const override;
  void CollectMoveableFields(const BoardModel& board, std::vector<BoardPosition>& out) const override;

 protected:
  using PieceModelBase::PieceModelBase;
};

// Sliding pieces: along each direction until something is in the way (bishop, rook, queen).
class PieceModelBaseContinuousMovement : public PieceModelBase {
 public:
  std::vector<BoardPosition> GetMoveableFields(const BoardModel& board) const override;
  void CollectMoveableFields(const BoardModel& board, std::vector<BoardPosition>& out) const override;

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

  // Marks the rook as moved before MoveDone reaches anyone else, then the base step.
  void MakeMove(BoardModel& board, BoardPosition from, BoardPosition to) override;

 private:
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
