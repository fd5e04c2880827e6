// perft: counts the positions reachable in N plies on the rules model.
#include "platform/app/CommandLine.h"

#include <chrono>
#include <iostream>
#include <sstream>

#include <fmt/format.h>

#include "perft/Perft.h"

int main(int argc, char** argv) {
  rb::CommandLine app{
      "Counts the leaf positions reachable in N plies from a FEN on Runeboard's rules model\n"
      "(perft). Only the piece placement and the side to move of the FEN are read: castling\n"
      "follows from unmoved kings and rooks, en passant from a double step played with --moves.\n"
      "A pawn move to the last rank counts once per promotion kind."};
  std::string fen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
  int depth = 1;
  std::string moves;
  bool divide = false;
  int threads = 1;
  app.Add("--fen", fen, "position to start from (default: the ordinary start position)");
  app.Add("-d,--depth", depth, "number of plies").Range(0, 12);
  app.Add("--moves", moves, "moves played first, in coordinate notation, e.g. \"e2e4 d7d5\"");
  app.Flag("--divide", divide, "also print the count below every first move");
  app.Add("-j,--threads", threads, "threads sharing the first ply's moves").Range(1, 64);
  if (auto exit = app.Parse(argc, argv)) return *exit;

  std::vector<std::string> preMoves;
  std::istringstream in(moves);
  // Extraction splits on any run of whitespace, so "e2e4  d7d5" gives two moves and an empty
  // --moves leaves the list empty.
  for (std::string m; in >> m;) preMoves.push_back(m);
  try {
    // An empty FEN or an illegal premove throws PerftError here, which the handler below turns
    // into a message and exit code 1. The clock starts after this, so setting up is not timed.
    rb::perft::PerftPosition position(fen, preMoves);
    auto start = std::chrono::steady_clock::now();
    auto counts = position.Divide(depth, threads);
    // At depth 0 the position itself is the one leaf and there is no first move to sum, hence the
    // 1. At depth 1 the ordinary start position has twenty first moves with one leaf each, so the
    // total is 20.
    std::uint64_t total = depth == 0 ? 1 : 0;
    for (const auto& [move, n] : counts) {
      total += n;
      if (divide) fmt::print("{}: {}\n", move, n);
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (divide) fmt::print("\n");
    fmt::print("Nodes searched: {}\n", total);
    // The time goes to stderr, so stdout holds just the counts and can be compared between runs.
    fmt::print(stderr, "{:.3f} s\n", seconds);
  } catch (const std::exception& e) {
    fmt::print(stderr, "perft: {}\n", e.what());
    return 1;
  }
  return 0;
}
