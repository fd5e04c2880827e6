// Debian's Stockfish driven through pipes (no shell), for checks against the rules model.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace rb::testing {

// One engine process: /usr/games/stockfish, or $RUNEBOARD_STOCKFISH. Every failure (cannot
// start, closed pipe, no answer within the deadline) throws std::runtime_error.
class StockfishProcess {
 public:
  StockfishProcess();
  ~StockfishProcess();
  StockfishProcess(const StockfishProcess&) = delete;
  StockfishProcess& operator=(const StockfishProcess&) = delete;

  void Send(const std::string& line);
  // Lines up to and including the first one that starts with `prefix`.
  std::vector<std::string> ReadUntil(const std::string& prefix, double deadlineSeconds);

 private:
  pid_t pid_ = -1;
  int in_ = -1;
  int out_ = -1;
  std::string buffer_;
};

struct StockfishPerftResult {
  std::uint64_t total = 0;
  std::map<std::string, std::uint64_t> divide;  // count below each first move
};

// "go perft N" after "position fen FEN moves MOVES".
StockfishPerftResult StockfishPerft(const std::string& fen, const std::string& moves, int depth,
                                    double deadlineSeconds = 120.0);

}  // namespace rb::testing
