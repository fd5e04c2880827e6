// Stockfish's own move-path counts ("go perft N"), read through pipes from the Debian binary.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace rb::testing {

struct StockfishPerftResult {
  std::uint64_t total = 0;
  std::map<std::string, std::uint64_t> divide;  // count below each first move
};

// Runs /usr/games/stockfish (or $RUNEBOARD_STOCKFISH) without a shell. `moves` are played
// from the FEN first ("e2e4 d7d5"). Throws std::runtime_error if the engine cannot be run or
// does not answer within the deadline.
StockfishPerftResult StockfishPerft(const std::string& fen, const std::string& moves, int depth,
                                    double deadlineSeconds = 120.0);

}  // namespace rb::testing
