// The engine test board's calls, forwarded to the native library's binding.
#pragma once

#include "engine/StockfishDemo.h"
#include "match/ChessEngineCalls.h"

namespace rb::enginetestboard {

// Holds no state of its own: each override passes straight to StockfishDemo, which is called
// without an object, so separate instances still drive the same engine binding. Code written
// against ChessEngineCalls reaches the native library through it.
class StockfishCalls : public ChessEngineCalls {
 public:
  void cpp_init_stockfish(double skill, double time) override { StockfishDemo::cpp_init_stockfish(skill, time); }
  void cpp_init_custom_stockfish(double skill, double time, const std::string& customFEN) override {
    // The pointer belongs to the caller's string and must not be used once that string changes or
    // is destroyed.
    StockfishDemo::cpp_init_custom_stockfish(skill, time, customFEN.c_str());
  }
  void cpp_release_resource() override { StockfishDemo::cpp_release_resource(); }
  void cpp_call_move(int from, int to) override { StockfishDemo::cpp_call_move(from, to); }
  void cpp_undo_move() override { StockfishDemo::cpp_undo_move(); }
  int cpp_search_move() override { return StockfishDemo::cpp_search_move(); }
  bool IsMove(int result) const override { return StockfishDemo::IsMove(result); }
};

}  // namespace rb::enginetestboard
