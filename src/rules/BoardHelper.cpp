#include "rules/BoardHelper.h"

#include <algorithm>
#include <string>

#include "platform/core/Log.h"
#include "rules/EnPassantBlockerModel.h"
#include "rules/KingModel.h"
#include "rules/PawnModel.h"

namespace rb {
namespace {
void RemoveFirstAt(std::vector<PieceModelPtr>& pieces, BoardPosition square) {
  auto it = std::find_if(pieces.begin(), pieces.end(), [&](const PieceModelPtr& p) { return p->PiecePosition() == square; });
  if (it != pieces.end()) pieces.erase(it);
}
}  // namespace

bool BoardHelper::IsMoveLegal(const BoardModel& board, const PieceModelBase& charToMove, BoardPosition moveFrom,
                              BoardPosition moveTo) {
  return !IsKingInCheck(board, charToMove, moveFrom, moveTo);
}

bool BoardHelper::IsKingInCheck(const BoardModel& board, const PieceModelBase& pieceToMove, BoardPosition moveFrom,
                                BoardPosition moveTo) {
  return LogAndPassOn("BoardHelper.IsKingInCheck", [&] {
    _kingIsInCheck = false;
    PlayerColors color = pieceToMove.PieceColor();
    BoardModel copy(board);
    PlayOnCopy(copy, board, pieceToMove, moveFrom, moveTo);
    IsKingChecked(copy, color);
    return _kingIsInCheck;
  });
}

std::unique_ptr<BoardModel> BoardHelper::InitBoard(const BoardModel& board, const PieceModelBase& charToMove,
                                                   BoardPosition moveFrom, BoardPosition moveTo) {
  auto copy = std::make_unique<BoardModel>(board);
  PlayOnCopy(*copy, board, charToMove, moveFrom, moveTo);
  return copy;
}

void BoardHelper::PlayOnCopy(BoardModel& copyBoard, const BoardModel& board, const PieceModelBase& charToMove,
                             BoardPosition moveFrom, BoardPosition moveTo) {
  BoardModel* copy = &copyBoard;
  PieceModelPtr moved = charToMove.Clone();
  moved->SetPiecePosition(moveTo);
  auto& pieces = copy->Pieces();
  RemoveFirstAt(pieces, moveFrom);
  RemoveFirstAt(pieces, moveTo);
  // A pawn taking en passant also takes the pawn beside it; judging the move with that pawn
  // still standing would offer captures that expose the king along the rank and refuse
  // captures of a checking pawn.
  if (charToMove.PieceType() == PieceTypes::Pawn && board.Contains(moveTo)) {
    const PieceModelBase* occupant = board.Tile(moveTo).Piece().get();
    auto* marker = occupant && occupant->PieceType() == PieceTypes::None
                       ? static_cast<const EnPassantBlockerModel*>(occupant)
                       : nullptr;
    if (marker && marker->PieceColor() != charToMove.PieceColor()) {
      if (auto taken = marker->OwnerPawn(); taken && copy->Contains(taken->PiecePosition())) {
        BoardPosition takenSquare = taken->PiecePosition();
        RemoveFirstAt(pieces, takenSquare);
        copy->Tile(takenSquare).SetPiece(nullptr);
      }
    }
  }
  pieces.push_back(moved);
  copy->Tile(moveFrom).SetPiece(nullptr);
  copy->Tile(moveTo).SetPiece(moved);
}

void BoardHelper::IsKingChecked(const BoardModel& board, PlayerColors colorToLookFor) {
  std::shared_ptr<KingModel> king = GetKing(board, colorToLookFor);
  if (!king) return;
  for (const PieceModelPtr& piece : board.Pieces()) {
    if (piece->PieceColor() == colorToLookFor) continue;
    FindKingForSpecificPiece(*piece, *king, board);
    if (_kingIsInCheck) return;
  }
}

void BoardHelper::FindKingForSpecificPiece(const PieceModelBase& pieceToLookFrom, const KingModel& king,
                                           const BoardModel& board) {
  std::vector<BoardPosition>& targets = _targets;
  if (pieceToLookFrom.PieceType() == PieceTypes::King) {
    // Only the king's own steps: castling never attacks anything.
    static_cast<const KingModel&>(pieceToLookFrom).PieceModelBaseOneStepMovement::CollectMoveableFields(board, targets);
  } else {
    pieceToLookFrom.CollectMoveableFields(board, targets);
  }
  if (std::find(targets.begin(), targets.end(), king.PiecePosition()) != targets.end()) _kingIsInCheck = true;
}

std::shared_ptr<KingModel> BoardHelper::GetKing(const BoardModel& board, PlayerColors activePlayer) {
  for (const PieceModelPtr& piece : board.Pieces()) {
    if (piece->PieceColor() != activePlayer) continue;
    if (piece->PieceType() == PieceTypes::King) return std::static_pointer_cast<KingModel>(piece);
  }
  return nullptr;
}

void BoardHelper::LogBoardColors(const BoardModel& board) {
  for (std::int32_t x = 0; x < board.MyLength(); ++x) {
    std::string line;
    for (std::int32_t y = 0; y < board.MyHeight(); ++y) {
      const PieceModelPtr& p = board.Tile({x, y}).Piece();
      line += !p ? "O" : p->PieceColor() == PlayerColors::WhitePlayer ? "W" : "B";
    }
    Log::Info("{}", line);
  }
}

void BoardHelper::LogBoardTypes(const BoardModel& board) {
  for (std::int32_t y = 0; y < board.MyHeight(); ++y) {
    std::string line;
    for (std::int32_t x = 0; x < board.MyLength(); ++x) {
      const PieceModelPtr& p = board.Tile({x, y}).Piece();
      if (!p) {
        line += " --- ";
        continue;
      }
      switch (p->PieceType()) {
        case PieceTypes::None: line += " EN "; break;
        case PieceTypes::Pawn: line += " PA "; break;
        case PieceTypes::Knight: line += " KN "; break;
        case PieceTypes::Bishop: line += " BI  "; break;
        case PieceTypes::Rook: line += " RO "; break;
        case PieceTypes::Queen: line += " QU "; break;
        case PieceTypes::King: line += " KI  "; break;
      }
    }
    Log::Info("{}", line);
  }
}

}  // namespace rb
