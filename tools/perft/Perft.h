// Move-path counting (perft) on the rules model: the number of leaf positions reachable in N
// plies, using only the model's own operations (GetMoveableFields, MovePiece, PromotePawn).
//
// Every position is rebuilt from the start position by replaying its moves, so en passant
// markers and moved-flags behave exactly as in a match.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "positions/StartpositionCollection.h"
#include "rules/BoardModel.h"
#include "rules/CoordinateNotation.h"

namespace rb::perft {

class PerftError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class PerftPosition {
 public:
  // Throws PerftError for an empty FEN, a FEN with a letter that names no piece, or a
  // premove that is not legal where it is played.
  PerftPosition(const std::string& fen, const std::vector<std::string>& preMoves = {});

  // The board after the premoves and then `path`.
  std::unique_ptr<BoardModel> Build(const std::vector<CoordinateMove>& path) const;
  PlayerColors SideToMove(std::size_t pliesPlayed) const;

  // Leaf count after `depth` plies. threads > 1 shares the first ply's moves among threads.
  std::uint64_t Count(int depth, int threads = 1) const;
  // The count below each first move, keyed by its coordinate text.
  std::map<std::string, std::uint64_t> Divide(int depth, int threads = 1) const;

 private:
  std::uint64_t CountBelow(std::vector<CoordinateMove>& path, int depth) const;

  std::shared_ptr<StartpositionCollection> start_;
  std::vector<PieceModelPtr> templates_;
  PlayerColors firstSide_;
  std::vector<CoordinateMove> preMoves_;
};

}  // namespace rb::perft
