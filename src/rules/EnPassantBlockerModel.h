// The en passant marker: a model of kind None on the square a pawn skipped with its double
// step. An opposing pawn may capture onto it, which takes the pawn that made the double step.
// It stands on a tile but is never in the board's piece list, and it removes itself once the
// reply to the double step has been played.
#pragma once

#include <memory>

#include "platform/core/Object.h"
#include "platform/core/Trackable.h"
#include "rules/PieceModelBase.h"

namespace rb {

class PawnModel;

// The marker subscribes to its board; as an rb::Trackable its subscription is skipped once it is
// freed, even if it never got to unsubscribe.
class EnPassantBlockerModel final : public PieceModelBase, public Trackable {
 public:
  // An unattached marker: no board, no owner, no subscription.
  EnPassantBlockerModel();
  // Subscribes RaiseTick to the board's PieceWasMoved.
  EnPassantBlockerModel(BoardPosition position, std::shared_ptr<PawnModel> ownerPawn, BoardModel& boardModel,
                        PlayerColors color);

  std::shared_ptr<PawnModel> OwnerPawn() const { return _ownerPawn.lock(); }
  void SetOwnerPawn(std::shared_ptr<PawnModel> pawn) { _ownerPawn = pawn; }
  // The board the marker lives on, or none (unattached, or the board is gone).
  BoardModel* Board() const { return _boardModel.get(); }
  int Tick() const { return _tick; }

  // Takes the owner pawn off the board, from wherever it stands.
  void RemoveMyPawn(BoardModel& board);
  // PieceWasMoved handler: the first event is the double step itself; at the second the marker goes.
  void RaiseTick(const PieceModelPtr& piece, BoardPosition from, BoardPosition to);

  void DestroyThis() override;
  PieceModelPtr Clone() const override;
  std::vector<BoardPosition> GetMoveableFields(const BoardModel& board) const override;
  void CollectMoveableFields(const BoardModel& board, std::vector<BoardPosition>& out) const override;
  void SetMoveablePositionNumbers() override;
  PieceTypes SetMyType() const override { return PieceTypes::None; }

 private:
  int _tick = 0;
  std::weak_ptr<PawnModel> _ownerPawn;
  Ref<BoardModel> _boardModel;
};

}  // namespace rb
