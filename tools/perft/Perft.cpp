/*
 * Counts the move sequences of a given length from a position, to test move generation. The
 * constructor checks the FEN and plays the opening moves, keeping the start templates and those
 * moves; boards are rebuilt from them whenever needed, so no move is ever taken back. Count sums
 * the result of Divide, which splits the tree into tasks for its threads, and CountBelow walks
 * each task's subtree.
 */
#include "perft/Perft.h"

#include <atomic>
#include <thread>

#include <fmt/format.h>

#include "positions/FEN2StartpositionCollectionConverter.h"
#include "rules/PieceModelBase.h"

namespace rb::perft {

PerftPosition::PerftPosition(const std::string& fen, const std::vector<std::string>& preMoves) {
  start_ = FEN2StartpositionCollectionConverter::GetStartpositionCollectionFromFEN(fen);
  if (!start_) throw PerftError("the FEN is empty");
  templates_ = start_->GetStartPositionsAsPieceModels();
  // Compares the models made with the start positions read; fewer models mean that a letter gave
  // none.
  if (templates_.size() != start_->StartPositionList().size()) {
    throw PerftError(fmt::format("the FEN '{}' holds a letter that names no piece", fen));
  }
  firstSide_ = FEN2StartpositionCollectionConverter::GetStartingPlayerFromFEN(fen);
  std::vector<CoordinateMove> none;
  auto board = Build(none);
  for (const std::string& text : preMoves) {
    auto move = ParseCoordinateMove(text);
    if (!move) throw PerftError(fmt::format("'{}' is not a move in coordinate notation", text));
    // The side follows from the moves accepted so far, so the list must grow only after a move has
    // been played.
    PlayerColors side = SideToMove(preMoves_.size());
    std::vector<CoordinateMove> legal = LegalMovesOf(*board, side);
    bool found = false;
    for (const CoordinateMove& m : legal) found = found || m == *move;
    if (!found) throw PerftError(fmt::format("'{}' is not a legal move there", text));
    PlayMove(*board, *move);
    preMoves_.push_back(*move);
  }
}

PlayerColors PerftPosition::SideToMove(std::size_t pliesPlayed) const {
  return pliesPlayed % 2 == 0 ? firstSide_ : Opponent(firstSide_);
}

std::unique_ptr<BoardModel> PerftPosition::Build(const std::vector<CoordinateMove>& path) const {
  auto board = std::make_unique<BoardModel>(8, 8, templates_);
  for (const CoordinateMove& m : preMoves_) PlayMove(*board, m);
  for (const CoordinateMove& m : path) PlayMove(*board, m);
  return board;
}

// The path is extended and shortened again around each call, so the caller finds it unchanged.
std::uint64_t PerftPosition::CountBelow(std::vector<CoordinateMove>& path, int depth) const {
  if (depth <= 0) return 1;
  std::vector<CoordinateMove> moves;
  {
    // The inner scope frees the board before the recursion, so a deep search does not hold one
    // board per level.
    auto board = Build(path);
    moves = LegalMovesOf(*board, SideToMove(preMoves_.size() + path.size()));
  }
  // The last ply is counted from the list without playing its moves, which saves building a board
  // for each leaf.
  if (depth == 1) return moves.size();
  std::uint64_t total = 0;
  for (const CoordinateMove& m : moves) {
    path.push_back(m);
    total += CountBelow(path, depth - 1);
    path.pop_back();
  }
  return total;
}

std::map<std::string, std::uint64_t> PerftPosition::Divide(int depth, int threads) const {
  std::map<std::string, std::uint64_t> result;
  if (depth <= 0) return result;
  std::vector<CoordinateMove> rootMoves;
  {
    auto board = Build({});
    rootMoves = LegalMovesOf(*board, SideToMove(preMoves_.size()));
  }
  // The work is shared out as the paths of two plies (some 400 from the start position), so
  // that many threads finish close together; each thread adds to its first move's count.
  struct Task {
    std::size_t root;
    std::vector<CoordinateMove> path;
  };
  std::vector<Task> tasks;
  for (std::size_t i = 0; i < rootMoves.size(); ++i) {
    // Short searches and single threads are split by first move only.
    if (depth < 3 || threads <= 1) {
      tasks.push_back({i, {rootMoves[i]}});
      continue;
    }
    std::vector<CoordinateMove> first{rootMoves[i]};
    auto board = Build(first);
    std::vector<CoordinateMove> replies = LegalMovesOf(*board, SideToMove(preMoves_.size() + 1));
    // A first move that leaves no reply adds no task; its count stays 0 but it is still listed.
    for (const CoordinateMove& reply : replies) tasks.push_back({i, {rootMoves[i], reply}});
  }
  std::vector<std::atomic<std::uint64_t>> counts(rootMoves.size());
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    for (std::size_t t = next++; t < tasks.size(); t = next++) {
      std::vector<CoordinateMove> path = tasks[t].path;
      // Only the plies beyond the task's path remain: at depth 5 a two-ply path leaves 3.
      counts[tasks[t].root] += CountBelow(path, depth - static_cast<int>(path.size()));
    }
  };
  // Each thread builds and owns its own boards; the shared start templates are only read.
  if (threads <= 1) {
    work();
  } else {
    // The threads join when the pool goes out of scope, so the counts are complete before they are
    // read below.
    std::vector<std::jthread> pool;
    for (int t = 0; t < threads; ++t) pool.emplace_back(work);
  }
  // Adds rather than assigns, so that root moves with the same text would share one entry without
  // losing any count.
  for (std::size_t i = 0; i < rootMoves.size(); ++i) result[ToCoordinate(rootMoves[i])] += counts[i];
  return result;
}

std::uint64_t PerftPosition::Count(int depth, int threads) const {
  // Depth 0 is the position itself, one node; Divide would return an empty map and the sum would
  // be 0.
  if (depth <= 0) return 1;
  std::uint64_t total = 0;
  for (const auto& [move, n] : Divide(depth, threads)) total += n;
  return total;
}

}  // namespace rb::perft
