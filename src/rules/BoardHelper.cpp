#include "rules/BoardHelper.h"

#include <algorithm>
#include <optional>
#include <span>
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

namespace {

// The legality test's copy of the board, without a single piece model: what colour stands on
// each square and the board's piece list reduced to kind, colour, square and step tables. A
// move is played on it exactly as PlayOnCopy plays it on a full copy (the same pieces leave the
// list, the same squares change), then the opposing pieces are asked for the king's square.
class LightCopy {
 public:
  // False when the board holds something the light copy does not know (then use a full copy).
  bool Load(const BoardModel& board) {
    length_ = board.MyLength();
    height_ = board.MyHeight();
    const std::vector<PieceModelPtr>& pieces = board.Pieces();
    base_.assign(static_cast<std::size_t>(length_) * height_, kEmpty);
    entries_.clear();
    for (const PieceModelPtr& p : pieces) {
      if (!p || p->PieceType() == PieceTypes::None) return false;
      BoardPosition at = p->PiecePosition();
      if (!Contains(at)) continue;  // the full copy skips pieces off the board too
      Entry e{p->PieceType(), p->PieceColor(), at, p->MoveablePositionNumbers(), {}};
      if (e.kind == PieceTypes::Pawn) e.attacks = static_cast<const PawnModel&>(*p).AttackablePositions();
      entries_.push_back(e);
      base_[Index(at)] = ColorCode(e.color);
    }
    return true;
  }

  // Whether the mover's king is attacked after the move. `taken` is the square of a pawn taken
  // en passant, if any.
  bool KingAttackedAfter(PieceTypes moverKind, PlayerColors color, BoardPosition from, BoardPosition to,
                         const BoardPosition* taken) {
    squares_ = base_;
    listed_.assign(entries_.size(), 1);
    Unlist(from);
    Unlist(to);
    if (taken && Contains(*taken)) {
      Unlist(*taken);
      squares_[Index(*taken)] = kEmpty;
    }
    squares_[Index(from)] = kEmpty;
    squares_[Index(to)] = ColorCode(color);
    // The first king of the mover's colour in the copy's list; the moved piece comes last.
    const BoardPosition* king = nullptr;
    for (std::size_t i = 0; i < entries_.size() && !king; ++i)
      if (listed_[i] && entries_[i].color == color && entries_[i].kind == PieceTypes::King) king = &entries_[i].at;
    if (!king && moverKind == PieceTypes::King) king = &to;
    if (!king) return false;
    for (std::size_t i = 0; i < entries_.size(); ++i)
      if (listed_[i] && entries_[i].color != color && Reaches(entries_[i], *king)) return true;
    return false;
  }

 private:
  static constexpr std::uint8_t kEmpty = 0;
  struct Entry {
    PieceTypes kind;
    PlayerColors color;
    BoardPosition at;
    std::span<const BoardPosition> steps;    // directions, steps or the pawn's forward step
    std::span<const BoardPosition> attacks;  // the pawn's captures
  };
  static std::uint8_t ColorCode(PlayerColors c) { return c == PlayerColors::WhitePlayer ? 1 : 2; }
  bool Contains(BoardPosition p) const { return p.x >= 0 && p.y >= 0 && p.x < length_ && p.y < height_; }
  std::size_t Index(BoardPosition p) const { return static_cast<std::size_t>(p.x) * height_ + p.y; }
  bool Empty(BoardPosition p) const { return squares_[Index(p)] == kEmpty; }
  void Unlist(BoardPosition square) {
    for (std::size_t i = 0; i < entries_.size(); ++i)
      if (listed_[i] && entries_[i].at == square) {
        listed_[i] = 0;
        return;
      }
  }
  // Whether `target` is among the piece's own targets (the king's steps only: castling never
  // attacks), as the piece models would list them on the copy.
  bool Reaches(const Entry& e, BoardPosition target) const {
    const std::uint8_t own = ColorCode(e.color);
    const BoardPosition d = target - e.at;
    const std::int32_t ax = d.x < 0 ? -d.x : d.x, ay = d.y < 0 ? -d.y : d.y;
    // Most pieces stand nowhere near a line to the king: the tables of each kind never reach
    // those squares, so the walk below can be skipped.
    switch (e.kind) {
      case PieceTypes::Pawn: if (ax > 2 || ay > 1) return false; break;
      case PieceTypes::Knight: if (!((ax == 1 && ay == 2) || (ax == 2 && ay == 1))) return false; break;
      case PieceTypes::King: if (ax > 1 || ay > 1) return false; break;
      case PieceTypes::Bishop: if (ax != ay) return false; break;
      case PieceTypes::Rook: if (ax != 0 && ay != 0) return false; break;
      case PieceTypes::Queen: if (ax != ay && ax != 0 && ay != 0) return false; break;
      case PieceTypes::None: return false;
    }
    switch (e.kind) {
      case PieceTypes::Pawn:
        for (BoardPosition step : e.steps) {
          BoardPosition one = e.at + step;
          if (!Contains(one) || !Empty(one)) continue;
          if (one == target) return true;
          BoardPosition two = e.at + step * 2;
          if (two == target && e.at.x == PawnModel::StartRank(e.color) && Contains(two) && Empty(two)) return true;
        }
        for (BoardPosition step : e.attacks)
          if (step == d && Contains(target) && !Empty(target) && squares_[Index(target)] != own) return true;
        return false;
      case PieceTypes::Knight:
      case PieceTypes::King:
        for (BoardPosition step : e.steps)
          if (step == d) return Contains(target) && squares_[Index(target)] != own;
        return false;
      case PieceTypes::Bishop:
      case PieceTypes::Rook:
      case PieceTypes::Queen:
        for (BoardPosition dir : e.steps) {
          // Only the ray that points at the target can reach it.
          std::int32_t k = dir.x != 0 ? d.x / dir.x : (dir.y != 0 ? d.y / dir.y : 0);
          if (k <= 0 || dir * k != d) continue;
          for (BoardPosition p = e.at + dir; Contains(p); p = p + dir) {
            if (squares_[Index(p)] == own) break;
            if (p == target) return true;
            if (!Empty(p)) break;
          }
        }
        return false;
      case PieceTypes::None: break;
    }
    return false;
  }

  std::int32_t length_ = 0, height_ = 0;
  std::vector<std::uint8_t> base_, squares_;  // 0 empty, 1 white, 2 black
  std::vector<Entry> entries_;
  std::vector<char> listed_;
};

// The square of the pawn a pawn's move to `moveTo` takes en passant, if it does.
std::optional<BoardPosition> TakenEnPassant(const BoardModel& board, const PieceModelBase& mover, BoardPosition moveTo) {
  if (mover.PieceType() != PieceTypes::Pawn || !board.Contains(moveTo)) return std::nullopt;
  const PieceModelBase* occupant = board.Tile(moveTo).Piece().get();
  if (!occupant || occupant->PieceType() != PieceTypes::None || occupant->PieceColor() == mover.PieceColor())
    return std::nullopt;
  auto taken = static_cast<const EnPassantBlockerModel*>(occupant)->OwnerPawn();
  if (!taken) return std::nullopt;
  return taken->PiecePosition();
}

}  // namespace

bool BoardHelper::IsKingInCheck(const BoardModel& board, const PieceModelBase& pieceToMove, BoardPosition moveFrom,
                                BoardPosition moveTo) {
  return LogAndPassOn("BoardHelper.IsKingInCheck", [&] {
    _kingIsInCheck = false;
    board.Tile(moveFrom);  // off the board: the same error as the full copy gives
    board.Tile(moveTo);
    thread_local LightCopy copy;
    if (!copy.Load(board)) {
      BoardModel full(board);
      PlayOnCopy(full, board, pieceToMove, moveFrom, moveTo);
      IsKingChecked(full, pieceToMove.PieceColor());
      return _kingIsInCheck;
    }
    auto taken = TakenEnPassant(board, pieceToMove, moveTo);
    _kingIsInCheck = copy.KingAttackedAfter(pieceToMove.PieceType(), pieceToMove.PieceColor(), moveFrom, moveTo,
                                            taken ? &*taken : nullptr);
    return _kingIsInCheck;
  });
}

void BoardHelper::KeepLegalTargets(const BoardModel& board, const PieceModelBase& piece, BoardPosition from,
                                   std::vector<BoardPosition>& targets) {
  LogAndPassOn("BoardHelper.KeepLegalTargets", [&] {
    board.Tile(from);
    if (targets.empty()) return;
    thread_local LightCopy copy;
    if (!copy.Load(board)) {
      std::erase_if(targets, [&](BoardPosition to) { return !IsMoveLegal(board, piece, from, to); });
      return;
    }
    std::erase_if(targets, [&](BoardPosition to) {
      board.Tile(to);
      auto taken = TakenEnPassant(board, piece, to);
      return copy.KingAttackedAfter(piece.PieceType(), piece.PieceColor(), from, to, taken ? &*taken : nullptr);
    });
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
