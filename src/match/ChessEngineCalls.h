// The calls of the native chess-engine library that the engine test board makes. The scene
// hands the board one that forwards to the library's binding (StockfishDemo); tests hand it a
// recording one.
#pragma once

#include <string>

namespace rb {

class ChessEngineCalls {
 public:
  virtual ~ChessEngineCalls() = default;
  virtual void cpp_init_stockfish(double skill, double time) = 0;
  virtual void cpp_init_custom_stockfish(double skill, double time, const std::string& customFEN) = 0;
  virtual void cpp_release_resource() = 0;
  virtual void cpp_call_move(int from, int to) = 0;
  virtual void cpp_undo_move() = 0;
  // Blocks for up to the thinking time; the board calls it on a worker thread.
  virtual int cpp_search_move() = 0;
  // Whether a search result names a move (not a stopped search, not "no move").
  virtual bool IsMove(int result) const = 0;
};

}  // namespace rb
